# JUCE 7.0.5's LV2 wrapper resizes its audio buffer at the start of every run() keeping the
# old samples, and AudioBuffer only skips the reallocation when the new block is no longer
# than the last one: a host that varies its block sizes makes run() allocate and free.
# Nothing needs those samples (inputs are copied in and the processor writes every output),
# so the wrapper is compiled from a copy made here with that one call changed. Only this
# translation unit of the plug-in differs from Debian's JUCE; the modules stay as they are.
function(quorvane_use_patched_lv2_client)
    set(wrapper_target juce_audio_plugin_client_LV2)
    get_target_property(wrapper_sources ${wrapper_target} INTERFACE_SOURCES)
    list(FILTER wrapper_sources INCLUDE REGEX "/juce_audio_plugin_client_LV2\\.cpp$")
    list(LENGTH wrapper_sources count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "The LV2 wrapper target no longer compiles juce_audio_plugin_client_LV2.cpp; "
                            "review cmake/Lv2ClientCopy.cmake against this JUCE version.")
    endif()
    get_filename_component(client_dir "${wrapper_sources}" DIRECTORY)
    set(original "${client_dir}/LV2/juce_LV2_Client.cpp")

    set(old_call "audio.setSize (audio.getNumChannels(), static_cast<int> (numSteps), true, false, true);")
    set(new_call "audio.setSize (audio.getNumChannels(), static_cast<int> (numSteps), false, false, true);")

    file(READ "${original}" text)
    string(FIND "${text}" "${old_call}" first)
    string(FIND "${text}" "${old_call}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "The buffer resize in ${original} is not there exactly once: "
                            "this JUCE version changed the LV2 wrapper's run(). Check whether it still "
                            "reallocates for growing blocks and update cmake/Lv2ClientCopy.cmake.")
    endif()
    string(REPLACE "${old_call}" "${new_call}" text "${text}")

    set(copy "${CMAKE_BINARY_DIR}/juce_lv2_client/juce_LV2_Client.cpp")
    # Only a changed copy is rewritten, so that a new configure does not rebuild the plug-in.
    set(previous "")
    if(EXISTS "${copy}")
        file(READ "${copy}" previous)
    endif()
    if(NOT previous STREQUAL text)
        file(WRITE "${copy}" "${text}")
    endif()
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")

    get_target_property(all_sources ${wrapper_target} INTERFACE_SOURCES)
    list(TRANSFORM all_sources REPLACE ".*/juce_audio_plugin_client_LV2\\.cpp$" "${copy}")
    set_property(TARGET ${wrapper_target} PROPERTY INTERFACE_SOURCES "${all_sources}")
endfunction()

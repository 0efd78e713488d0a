# What the checked copies of JUCE's files share (cmake/Lv2ClientCopy.cmake,
# cmake/JuceWindowingCopy.cmake, cmake/JuceCoreCopy.cmake, cmake/StandaloneWindowCopy.cmake).

# Replaces the one occurrence of `old` in the variable named by text_var with `new`; `what`
# names the change in the error when the original differs.
function(quorvane_replace_once text_var old new what)
    string(FIND "${${text_var}}" "${old}" first)
    string(FIND "${${text_var}}" "${old}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "JUCE's ${what} is not there exactly once: this JUCE version changed the file "
                            "copied. Review the change against it and update the copy's cmake/ file.")
    endif()
    string(REPLACE "${old}" "${new}" result "${${text_var}}")
    set(${text_var} "${result}" PARENT_SCOPE)
endfunction()

# Only a changed copy is rewritten, so that a new configure does not recompile it.
function(quorvane_write_if_changed path text)
    set(previous "")
    if(EXISTS "${path}")
        file(READ "${path}" previous)
    endif()
    if(NOT previous STREQUAL text)
        file(WRITE "${path}" "${text}")
    endif()
endfunction()

# The path of the one source named file_name that the JUCE target compiles into whoever
# links it; another JUCE version that compiles it otherwise stops the configure.
function(quorvane_juce_source target file_name out_var)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    string(REPLACE "." "\\." pattern "${file_name}")
    list(FILTER sources INCLUDE REGEX "/${pattern}$")
    list(LENGTH sources count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "The JUCE target ${target} no longer compiles ${file_name}; review the "
                            "copies in cmake/ against this JUCE version.")
    endif()
    set(${out_var} "${sources}" PARENT_SCOPE)
endfunction()

# Compiles the copy in place of the JUCE target's source named file_name.
function(quorvane_compile_copy_instead target file_name copy)
    quorvane_juce_source(${target} ${file_name} original)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(FIND sources "${original}" index)
    list(REMOVE_AT sources ${index})
    list(INSERT sources ${index} "${copy}")
    set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES "${sources}")
endfunction()

# The path of `relative_path` in the folder of the JUCE module that `target` compiles.
function(quorvane_juce_module_file target relative_path out_var)
    quorvane_juce_source(${target} ${target}.cpp module_sources)
    get_filename_component(module_dir "${module_sources}" DIRECTORY)
    set(${out_var} "${module_dir}/${relative_path}" PARENT_SCOPE)
endfunction()

# Compiles the JUCE module `target` from a copy of its unity file in which the one native
# file `native_file` (a path below the module's folder) is `patched_text`; every other file
# of the module is Debian's own, included from where it lies. `include_text` is the unity
# file's include of the native file, with as much around it as makes it unique there.
function(quorvane_compile_module_with_copy target native_file patched_text include_text)
    quorvane_juce_source(${target} ${target}.cpp module_sources)
    get_filename_component(module_dir "${module_sources}" DIRECTORY)
    get_filename_component(native_name "${native_file}" NAME)
    set(copy_dir "${CMAKE_BINARY_DIR}/${target}_copy")
    quorvane_write_if_changed("${copy_dir}/${native_name}" "${patched_text}")

    file(READ "${module_sources}" unity_text)
    string(REPLACE "#include \"${native_file}\"" "#include \"${native_name}.copy\"" marked_text "${include_text}")
    quorvane_replace_once(unity_text "${include_text}" "${marked_text}" "unity file's include of ${native_name}")
    string(REPLACE "#include \"" "#include \"${module_dir}/" unity_text "${unity_text}")
    string(REPLACE "#include \"${module_dir}/${native_name}.copy\"" "#include \"${copy_dir}/${native_name}\""
           unity_text "${unity_text}")
    set(unity_copy "${copy_dir}/${target}.cpp")
    quorvane_write_if_changed("${unity_copy}" "${unity_text}")
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 "${module_dir}/${native_file}" "${module_sources}")
    quorvane_compile_copy_instead(${target} ${target}.cpp "${unity_copy}")
endfunction()

# What the checked copies of JUCE's files share (cmake/Lv2ClientCopy.cmake,
# cmake/JuceWindowingCopy.cmake).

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

# What the checked copies of JUCE's files share (cmake/Lv2ClientCopy.cmake,
# cmake/JuceWindowingCopy.cmake, cmake/JuceFileBrowserCopy.cmake, cmake/JuceCoreCopy.cmake,
# cmake/StandaloneWindowCopy.cmake).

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
    # Once a copy of the module's unity file stands in, the original is where it was found.
    get_property(module_sources GLOBAL PROPERTY QUORVANE_UNITY_OF_${target})
    if(NOT module_sources)
        quorvane_juce_source(${target} ${target}.cpp module_sources)
    endif()
    get_filename_component(module_dir "${module_sources}" DIRECTORY)
    set(${out_var} "${module_dir}/${relative_path}" PARENT_SCOPE)
endfunction()

# Compiles the JUCE module `target` from a copy of its unity file in which the file
# `native_file` (a path below the module's folder) is `patched_text`; every file of the module
# not copied so is Debian's own, included from where it lies. `include_text` is the unity
# file's include of that file, with as much around it as makes it unique there. Called again
# for the same module, the unity copy includes every file copied so far.
function(quorvane_compile_module_with_copy target native_file patched_text include_text)
    # The includes replaced, kept by number: their texts hold newlines and semicolons. The
    # module's own unity file is found the first time, before the copy stands in for it, and
    # the copy is written once, after the last call: a copy written again at each call would
    # change on every configure and compile the module anew.
    get_property(count GLOBAL PROPERTY QUORVANE_COPIES_OF_${target})
    if(NOT count)
        set(count 0)
        quorvane_juce_source(${target} ${target}.cpp module_sources)
        set_property(GLOBAL PROPERTY QUORVANE_UNITY_OF_${target} "${module_sources}")
        cmake_language(EVAL CODE
            "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL quorvane_write_unity_copy [[${target}]])")
        quorvane_compile_copy_instead(${target} ${target}.cpp "${CMAKE_BINARY_DIR}/${target}_copy/${target}.cpp")
    endif()
    get_property(module_sources GLOBAL PROPERTY QUORVANE_UNITY_OF_${target})
    get_filename_component(module_dir "${module_sources}" DIRECTORY)
    get_filename_component(native_name "${native_file}" NAME)
    quorvane_write_if_changed("${CMAKE_BINARY_DIR}/${target}_copy/${native_name}" "${patched_text}")
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 "${module_dir}/${native_file}" "${module_sources}")

    set_property(GLOBAL PROPERTY QUORVANE_COPY_${target}_${count}_FILE "${native_file}")
    set_property(GLOBAL PROPERTY QUORVANE_COPY_${target}_${count}_INCLUDE "${include_text}")
    math(EXPR count "${count} + 1")
    set_property(GLOBAL PROPERTY QUORVANE_COPIES_OF_${target} ${count})
endfunction()

# Writes the copy of the module's unity file that includes every file copied for it.
function(quorvane_write_unity_copy target)
    get_property(module_sources GLOBAL PROPERTY QUORVANE_UNITY_OF_${target})
    get_property(count GLOBAL PROPERTY QUORVANE_COPIES_OF_${target})
    get_filename_component(module_dir "${module_sources}" DIRECTORY)
    set(copy_dir "${CMAKE_BINARY_DIR}/${target}_copy")
    file(READ "${module_sources}" unity_text)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        get_property(copied_file GLOBAL PROPERTY QUORVANE_COPY_${target}_${index}_FILE)
        get_property(copied_include GLOBAL PROPERTY QUORVANE_COPY_${target}_${index}_INCLUDE)
        get_filename_component(copied_name "${copied_file}" NAME)
        string(REPLACE "#include \"${copied_file}\"" "#include \"${copied_name}.copy\"" marked_text
               "${copied_include}")
        quorvane_replace_once(unity_text "${copied_include}" "${marked_text}"
                              "unity file's include of ${copied_name}")
    endforeach()
    string(REPLACE "#include \"" "#include \"${module_dir}/" unity_text "${unity_text}")
    foreach(index RANGE ${last})
        get_property(copied_file GLOBAL PROPERTY QUORVANE_COPY_${target}_${index}_FILE)
        get_filename_component(copied_name "${copied_file}" NAME)
        string(REPLACE "#include \"${module_dir}/${copied_name}.copy\"" "#include \"${copy_dir}/${copied_name}\""
               unity_text "${unity_text}")
    endforeach()
    quorvane_write_if_changed("${copy_dir}/${target}.cpp" "${unity_text}")
endfunction()

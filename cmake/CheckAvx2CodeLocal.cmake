# Fails when the AVX2 builds of the shaping stages define code that other files can link to.
# An inline helper that the compiler left out of line there is a weak symbol of the same name
# as the plain build's; the linker keeps one of the two for every caller, and if it kept the
# AVX2 one, a processor without AVX2 would fault in plain code. Only names of its own
# namespace (the stage table and the particle packets) may be seen from outside.
#   cmake -DNM=nm -DOBJDUMP=objdump "-DOBJECTS=a.o;b.o" -P CheckAvx2CodeLocal.cmake
set(objects "")
foreach(candidate IN LISTS OBJECTS)
    if(candidate MATCHES "Avx2\\.cpp\\.o$")
        list(APPEND objects "${candidate}")
    endif()
endforeach()
if(NOT objects)
    message(FATAL_ERROR "no object of an AVX2 source among: ${OBJECTS}")
endif()

foreach(object IN LISTS objects)
    execute_process(COMMAND "${NM}" --defined-only --demangle "${object}"
                    OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${NM} could not read ${object}")
    endif()
    string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
    set(shared "")
    foreach(line IN LISTS lines)
        # Code or data that another object can bind to, unless named in Utilities::avx2; weak
        # and unique symbols never (the personality routine's reference is the runtime's data).
        if(line MATCHES " [TD] " AND NOT line MATCHES " [TD] Utilities::avx2::")
            string(APPEND shared "\n  ${line}")
        endif()
        if(line MATCHES " [WVui] " AND NOT line MATCHES "DW\\.ref\\.__gxx_personality_v0")
            string(APPEND shared "\n  ${line}")
        endif()
    endforeach()
    if(shared)
        message(FATAL_ERROR "${object} shares symbols with other objects:${shared}")
    endif()

    # Its start-up code (the framework's headers construct objects at load time) runs on every
    # processor, so it must hold no vector instruction.
    execute_process(COMMAND "${OBJDUMP}" -d -j .text.startup "${object}"
                    OUTPUT_VARIABLE startup ERROR_QUIET)
    if(startup MATCHES "%[xyz]mm")
        message(FATAL_ERROR "the start-up code of ${object} uses vector registers:\n${startup}")
    endif()
endforeach()
message(STATUS "the AVX2 objects keep their code to themselves")

# Fails when the AVX2 build of the shaping stages defines code that other files can link to.
# An inline helper that the compiler left out of line there is a weak symbol of the same name
# as the plain build's; the linker keeps one of the two for every caller, and if it kept the
# AVX2 one, a processor without AVX2 would fault in plain code. Only the stage table may be
# seen from outside.
#   cmake -DNM=nm "-DOBJECTS=a.o;b.o" -P CheckAvx2CodeLocal.cmake
set(object "")
foreach(candidate IN LISTS OBJECTS)
    if(candidate MATCHES "WaveShapingAvx2\\.cpp\\.o$")
        set(object "${candidate}")
    endif()
endforeach()
if(NOT object)
    message(FATAL_ERROR "no object of WaveShapingAvx2.cpp among: ${OBJECTS}")
endif()

execute_process(COMMAND "${NM}" --defined-only --demangle "${object}"
                OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${NM} could not read ${object}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(shared "")
foreach(line IN LISTS lines)
    # Code or data that another object can bind to: T, W, V, u, i (D is the table, allowed).
    if(line MATCHES " [TWVui] " AND NOT line MATCHES "DW\\.ref\\.__gxx_personality_v0")
        string(APPEND shared "\n  ${line}")
    endif()
    if(line MATCHES " D " AND NOT line MATCHES "Utilities::avx2::stages$")
        string(APPEND shared "\n  ${line}")
    endif()
endforeach()
if(shared)
    message(FATAL_ERROR "the AVX2 shaping stages share symbols with other objects:${shared}")
endif()
message(STATUS "the AVX2 shaping stages keep their code to themselves")

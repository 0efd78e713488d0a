# Run after JUCE has written the LV2 bundle's description (cmake -DBUNDLE=<dir> -P this file).
# JUCE 7.0.5 gives the labelled values (scale points) of discrete parameters as fractions of
# 0..1 while their ranges and the values hosts send are plain, so a host that offers those
# labels would send wrong values; and it writes the author's e-mail without its scheme, which
# reads as a file path. Both are corrected here, in place; running it twice changes nothing.
cmake_minimum_required(VERSION 3.22)

if(NOT BUNDLE OR NOT EXISTS "${BUNDLE}/dsp.ttl")
    message(FATAL_ERROR "No LV2 description to correct in '${BUNDLE}'")
endif()
file(READ "${BUNDLE}/dsp.ttl" rest)

set(number "-?[0-9]+(\\.[0-9]*)?(e[-+]?[0-9]+)?")
set(out "")
while(TRUE)
    string(FIND "${rest}" "lv2:scalePoint " at)
    if(at EQUAL -1)
        break()
    endif()
    string(SUBSTRING "${rest}" 0 ${at} before)
    string(SUBSTRING "${rest}" ${at} -1 rest)

    # The range of the same parameter is the last one written before its scale points.
    string(FIND "${before}" "lv2:minimum " rangeAt REVERSE)
    string(SUBSTRING "${before}" ${rangeAt} -1 range)
    if(NOT range MATCHES "^lv2:minimum (${number}) ;[ \t\n]*lv2:maximum (${number})[ \t\n]*;")
        message(FATAL_ERROR "Unexpected parameter range before a scale point list: ${range}")
    endif()
    set(minimum "${CMAKE_MATCH_1}")
    set(maximum "${CMAKE_MATCH_4}")

    string(FIND "${rest}" "] .\n" listEnd)
    math(EXPR listEnd "${listEnd} + 4")
    string(SUBSTRING "${rest}" 0 ${listEnd} points)
    string(SUBSTRING "${rest}" ${listEnd} -1 rest)
    string(REGEX MATCHALL "rdf:value " values "${points}")
    list(LENGTH values count)

    # Discrete parameters step through whole numbers (choices, switches): the i-th label of
    # n stands at minimum + i * (maximum - minimum) / (n - 1), exactly.
    if(NOT minimum MATCHES "^-?[0-9]+$" OR NOT maximum MATCHES "^-?[0-9]+$" OR count LESS 2)
        message(FATAL_ERROR "Scale points over a range that is not whole steps: ${minimum} .. ${maximum}")
    endif()
    math(EXPR span "${maximum} - ${minimum}")
    math(EXPR remainder "${span} % (${count} - 1)")
    if(NOT remainder EQUAL 0)
        message(FATAL_ERROR "${count} scale points do not divide ${minimum} .. ${maximum} into whole steps")
    endif()
    math(EXPR step "${span} / (${count} - 1)")

    set(fixed "")
    set(value "${minimum}")
    while(TRUE)
        string(FIND "${points}" "rdf:value " valueAt)
        if(valueAt EQUAL -1)
            break()
        endif()
        math(EXPR valueEnd "${valueAt} + 10")
        string(SUBSTRING "${points}" 0 ${valueEnd} head)
        string(SUBSTRING "${points}" ${valueEnd} -1 points)
        string(FIND "${points}" " ;" numberEnd)
        string(SUBSTRING "${points}" ${numberEnd} -1 points)
        string(APPEND fixed "${head}${value}")
        math(EXPR value "${value} + ${step}")
    endwhile()
    string(APPEND out "${before}${fixed}${points}")
endwhile()
string(APPEND out "${rest}")

# foaf:mbox takes a mailto: URI.
string(REGEX REPLACE "foaf:mbox <([^:>]+)>" "foaf:mbox <mailto:\\1>" out "${out}")

file(WRITE "${BUNDLE}/dsp.ttl" "${out}")

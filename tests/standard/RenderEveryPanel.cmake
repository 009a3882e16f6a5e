# Renders every panel the catalogue builds with the render tool, then checks that each standard
# model of the listings came out as a PNG (LG_AR1 and CH_KOMP have no parameters, hence no panel).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${RENDER} all ${OUT} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)

if(NOT status EQUAL 0)
    message(FATAL_ERROR "the render tool failed: ${status}")
endif()

set(missing "")
set(count 0)

foreach(listing IN LISTS LISTINGS)
    file(STRINGS ${listing} models REGEX "^model ")

    foreach(line IN LISTS models)
        string(REGEX REPLACE "^model ([A-Z0-9_]+) .*" "\\1" model "${line}")

        if(model STREQUAL "LG_AR1" OR model STREQUAL "CH_KOMP")
            continue()
        endif()

        math(EXPR count "${count} + 1")

        if(NOT EXISTS ${OUT}/${model}.png)
            list(APPEND missing ${model})
            continue()
        endif()

        file(SIZE ${OUT}/${model}.png size)

        if(size LESS 100)
            list(APPEND missing ${model})
        endif()
    endforeach()
endforeach()

if(missing)
    message(FATAL_ERROR "no picture of: ${missing}")
endif()

message(STATUS "${count} standard panels rendered to ${OUT}")

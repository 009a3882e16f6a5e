# Renders every panel of the catalogue into OUT and checks that each model of MODELS has a
# picture and nothing else was drawn; then that what the tool cannot draw (a model outside the
# catalogue, a folder it cannot write to) is named on stderr with a failed exit status.
# Run by CTest: cmake -DRENDER=... -DRUNNER=... -DOUT=... -DMODELS=... -P RenderPanels.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${RUNNER} ${RENDER} all ${OUT}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "the render tool failed: ${result}\n${err}")
endif()

if(err MATCHES "cannot draw")
    message(FATAL_ERROR "the render tool could not draw every model:\n${err}")
endif()

list(LENGTH MODELS expected)

if(NOT expected EQUAL 94)
    message(FATAL_ERROR "MODELS holds ${expected} models, the catalogue 94")
endif()

foreach(model IN LISTS MODELS)
    if(NOT EXISTS ${OUT}/${model}.png)
        message(FATAL_ERROR "no picture of ${model}")
    endif()

    file(SIZE ${OUT}/${model}.png size)

    if(size EQUAL 0)
        message(FATAL_ERROR "an empty picture of ${model}")
    endif()
endforeach()

file(GLOB pictures ${OUT}/*.png)
list(LENGTH pictures drawn)

if(NOT drawn EQUAL 94 OR NOT out MATCHES "94 of 94 panels written")
    message(FATAL_ERROR "${drawn} pictures drawn, not 94:\n${out}")
endif()

# A model outside the catalogue is named, the others are still drawn.
set(named ${OUT}-named)
file(REMOVE_RECURSE ${named})
execute_process(COMMAND ${RUNNER} ${RENDER} all ${named} CH_KOMP NOT_A_DEVICE LG_AR1
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)

if(result EQUAL 0 OR NOT err MATCHES "cannot draw NOT_A_DEVICE: no panel" OR err MATCHES "cannot draw (CH_KOMP|LG_AR1)"
   OR NOT err MATCHES "1 not drawn: NOT_A_DEVICE")
    message(FATAL_ERROR "an unknown model was not reported (status ${result}):\n${err}")
endif()

if(NOT EXISTS ${named}/CH_KOMP.png OR NOT EXISTS ${named}/LG_AR1.png OR EXISTS ${named}/NOT_A_DEVICE.png)
    message(FATAL_ERROR "the models beside the unknown one were not drawn")
endif()

file(REMOVE_RECURSE ${named})

# A folder below a plain file cannot be made: every picture is named as not written.
set(blocked ${OUT}-blocked)
file(REMOVE_RECURSE ${blocked})
file(WRITE ${blocked} "not a folder")
execute_process(COMMAND ${RUNNER} ${RENDER} all ${blocked}/renders WAVES_L2 LG_AR1
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE ${blocked})

if(result EQUAL 0 OR NOT err MATCHES "cannot draw WAVES_L2: [^\n]*not written" OR NOT err MATCHES "cannot draw LG_AR1: [^\n]*not written"
   OR NOT out MATCHES "0 of 2 panels written")
    message(FATAL_ERROR "an unwritable folder was not reported (status ${result}):\n${out}\n${err}")
endif()

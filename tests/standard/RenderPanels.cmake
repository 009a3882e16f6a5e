# Renders every panel the catalogue builds into OUT and checks that each model of MODELS has a
# picture. Run by CTest: cmake -DRENDER=... -DRUNNER=... -DOUT=... -DMODELS=... -P RenderPanels.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${RUNNER} ${RENDER} all ${OUT} RESULT_VARIABLE result OUTPUT_QUIET)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "the render tool failed: ${result}")
endif()

foreach(model IN LISTS MODELS)
    file(SIZE ${OUT}/${model}.png size)

    if(NOT EXISTS ${OUT}/${model}.png OR size EQUAL 0)
        message(FATAL_ERROR "no picture of ${model}")
    endif()
endforeach()

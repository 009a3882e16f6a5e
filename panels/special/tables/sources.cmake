target_sources(Tessivox PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/BricSysEx.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BricPrograms.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BricProgramData1.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BricProgramData2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BricValueNames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BricTimeRanges.cpp
    ${CMAKE_CURRENT_LIST_DIR}/M5000Presets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/M5000ValueNames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Rnd5254Texts.cpp
)

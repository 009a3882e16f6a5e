target_sources(Tessivox PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/BufferGraph.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MeterComp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MeterGainComp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RadioButton.cpp)

# The chain-slot pieces' own embedded art.
juce_add_binary_data(TessivoxSlotArt
    HEADER_NAME SlotArt.h
    NAMESPACE SlotArt
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/art/radio_on.png
        ${CMAKE_CURRENT_LIST_DIR}/art/radio_off.png)
set_target_properties(TessivoxSlotArt PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(Tessivox PRIVATE TessivoxSlotArt)

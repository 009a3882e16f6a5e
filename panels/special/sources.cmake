# Every source directly in panels/special/ belongs to the library (the tables list their own).
file(GLOB _tessivox_special_panel_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(Tessivox PRIVATE ${_tessivox_special_panel_sources})

# The tape machine's counters use a free seven-segment font (Debian's fonts-dseg, SIL Open
# Font License), embedded in the program; without it the counters fall back to the default
# typeface.
set(TESSIVOX_COUNTER_FONT /usr/share/fonts/truetype/dseg/DSEG7Classic-Regular.ttf)
if(EXISTS ${TESSIVOX_COUNTER_FONT})
    juce_add_binary_data(TessivoxCounterFont
        HEADER_NAME CounterFontData.h
        NAMESPACE CounterFontData
        SOURCES ${TESSIVOX_COUNTER_FONT})
    set_target_properties(TessivoxCounterFont PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(Tessivox PRIVATE TessivoxCounterFont)
    target_compile_definitions(Tessivox PRIVATE TESSIVOX_HAS_COUNTER_FONT=1)
else()
    message(WARNING "fonts-dseg is not installed: the TELE_M15 counters use the default typeface")
endif()

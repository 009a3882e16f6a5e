# Every source directly in panels/standard/ belongs to the library.
file(GLOB _tessivox_standard_panel_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(Tessivox PRIVATE ${_tessivox_standard_panel_sources})

# Every source directly in panels/special/ belongs to the library (the tables list their own).
file(GLOB _tessivox_special_panel_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(Tessivox PRIVATE ${_tessivox_special_panel_sources})

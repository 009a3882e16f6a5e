# Every source of the offline pages belongs to the library.
file(GLOB _tessivox_offline_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(Tessivox PRIVATE ${_tessivox_offline_sources})

# Every source of the file store belongs to the library.
file(GLOB _tessivox_filestore_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(Tessivox PRIVATE ${_tessivox_filestore_sources})

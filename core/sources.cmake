# Every source directly in core/ and core/web/ belongs to the library; the link and the audio
# transport list their own.
file(GLOB _tessivox_core_sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_LIST_DIR}/*.cpp
    ${CMAKE_CURRENT_LIST_DIR}/web/*.cpp)
target_sources(Tessivox PRIVATE ${_tessivox_core_sources})

find_package(Boost 1.74 REQUIRED)
pkg_check_modules(TESSIVOX_CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(Tessivox PUBLIC Boost::boost PkgConfig::TESSIVOX_CURL)

include(${CMAKE_CURRENT_LIST_DIR}/settings.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/link/sources.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/audio/sources.cmake OPTIONAL)

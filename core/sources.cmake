target_sources(Tessivox PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/MainProcessor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Session.cpp
    ${CMAKE_CURRENT_LIST_DIR}/web/HttpClient.cpp)

find_package(Boost 1.74 REQUIRED)
pkg_check_modules(TESSIVOX_CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(Tessivox PUBLIC Boost::boost PkgConfig::TESSIVOX_CURL)

include(${CMAKE_CURRENT_LIST_DIR}/settings.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/link/sources.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/audio/sources.cmake OPTIONAL)

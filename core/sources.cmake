target_sources(Tessivox PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/MainProcessor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Session.cpp)

include(${CMAKE_CURRENT_LIST_DIR}/settings.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/link/sources.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/audio/sources.cmake OPTIONAL)

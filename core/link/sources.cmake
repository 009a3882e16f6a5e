target_sources(Tessivox PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Connect.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StudioLink.cpp)

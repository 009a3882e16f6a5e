target_sources(Tessivox PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CFS.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CFSDir.cpp)

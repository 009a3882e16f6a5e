target_sources(Tessivox PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AudioParameter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeviceTable1.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeviceTable2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeviceTable3.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeviceTable4.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeviceTable5.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeviceTable6.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeviceTable7.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeviceTable8.cpp
)

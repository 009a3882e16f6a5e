# Every source of the offline pages belongs to the library.
file(GLOB _tessivox_offline_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(Tessivox PRIVATE ${_tessivox_offline_sources})

# The offline pages' own pictures (drawn by offline/art/make_art.py), embedded in the program.
juce_add_binary_data(TessivoxOfflineArt
    HEADER_NAME OfflineArt.h
    NAMESPACE OfflineArt
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/art/page_background.png
        ${CMAKE_CURRENT_LIST_DIR}/art/recent_normal.png
        ${CMAKE_CURRENT_LIST_DIR}/art/recent_pressed.png
        ${CMAKE_CURRENT_LIST_DIR}/art/download_normal.png
        ${CMAKE_CURRENT_LIST_DIR}/art/download_pressed.png
        ${CMAKE_CURRENT_LIST_DIR}/art/playhead.png
        ${CMAKE_CURRENT_LIST_DIR}/art/batch_background.png
        ${CMAKE_CURRENT_LIST_DIR}/art/browser_background.png)
set_target_properties(TessivoxOfflineArt PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(Tessivox PRIVATE TessivoxOfflineArt)

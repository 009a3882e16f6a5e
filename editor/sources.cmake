# Every source of the editor and its pages belongs to the library.
file(GLOB _tessivox_editor_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(Tessivox PRIVATE ${_tessivox_editor_sources})

# The editor's own pictures (drawn by editor/art/make_art.py), embedded in the program.
juce_add_binary_data(TessivoxEditorArt
    HEADER_NAME EditorArt.h
    NAMESPACE EditorArt
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/art/editor_background.png
        ${CMAKE_CURRENT_LIST_DIR}/art/equipment_background.png
        ${CMAKE_CURRENT_LIST_DIR}/art/title.png)
set_target_properties(TessivoxEditorArt PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(Tessivox PRIVATE TessivoxEditorArt)

# Embedded pictures go into the plug-in's shared objects too.
if(TARGET TessivoxFrameworkImages)
    set_target_properties(TessivoxFrameworkImages PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()

# The pictures of the preferences and schedule pages and of the guided tour (drawn by
# editor/art/make_page_art.py).
juce_add_binary_data(TessivoxPageArt
    HEADER_NAME PageArt.h
    NAMESPACE PageArt
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/art/settings_picture.png
        ${CMAKE_CURRENT_LIST_DIR}/art/cancel_cross.png
        ${CMAKE_CURRENT_LIST_DIR}/art/tour_close.png)
set_target_properties(TessivoxPageArt PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(Tessivox PRIVATE TessivoxPageArt)

# Every source directly in panels/framework/ belongs to the library.
file(GLOB _tessivox_framework_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(Tessivox PRIVATE ${_tessivox_framework_sources})

# The program's own pictures (button faces, slider thumbs, the left/right selector), embedded.
file(GLOB _tessivox_framework_images CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/images/*.png)
juce_add_binary_data(TessivoxFrameworkImages
    HEADER_NAME FrameworkImages.h
    NAMESPACE FrameworkImages
    SOURCES ${_tessivox_framework_images})
target_link_libraries(Tessivox PRIVATE TessivoxFrameworkImages)

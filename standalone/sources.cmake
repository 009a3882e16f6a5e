# The standalone program's shell. The library holds its classes (the tests build them); the
# program's entry point belongs to the standalone target alone.
file(GLOB _tessivox_standalone_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(REMOVE_ITEM _tessivox_standalone_sources ${CMAKE_CURRENT_LIST_DIR}/Main.cpp)
target_sources(Tessivox PRIVATE ${_tessivox_standalone_sources})

if(TARGET Tessivox_Standalone)
    target_sources(Tessivox_Standalone PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Main.cpp)
    target_compile_definitions(Tessivox_Standalone PRIVATE
        JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1
        JUCE_USE_CUSTOM_PLUGIN_STANDALONE_ENTRYPOINT=1)
    find_package(X11 REQUIRED)
    target_link_libraries(Tessivox_Standalone PRIVATE X11::X11)
endif()

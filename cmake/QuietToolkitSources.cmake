# The toolkit's own module sources are compiled inside our targets, with our warning flags; what
# they warn about is the toolkit's, not ours. They are compiled without warnings, so that a build
# prints nothing but what the project's own code has to say.
function(tessivox_quiet_toolkit_sources)
    file(GLOB _toolkit_sources "${JUCE_MODULES_DIR}/*/juce_*.cpp")

    # Every folder of the build: source properties hold for the targets made in their folder.
    set(_folders "${CMAKE_SOURCE_DIR}")
    set(_pending "${CMAKE_SOURCE_DIR}")
    while(_pending)
        list(POP_FRONT _pending _folder)
        get_property(_children DIRECTORY "${_folder}" PROPERTY SUBDIRECTORIES)
        list(APPEND _folders ${_children})
        list(APPEND _pending ${_children})
    endwhile()

    set_source_files_properties(${_toolkit_sources} DIRECTORY ${_folders} PROPERTIES COMPILE_OPTIONS "-w")
endfunction()

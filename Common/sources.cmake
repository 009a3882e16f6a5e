# The client-server protocol: classes generated from ClientAudioIntf.proto by Debian's protoc
# (into the build tree), and the helpers around them.
find_package(Protobuf REQUIRED)

set(TESSIVOX_PROTO_SOURCE ${CMAKE_CURRENT_LIST_DIR}/ClientAudioIntf.proto)
set(TESSIVOX_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(_tessivox_proto_out ${TESSIVOX_GENERATED_DIR}/Common)
file(MAKE_DIRECTORY ${_tessivox_proto_out})

add_custom_command(
    OUTPUT ${_tessivox_proto_out}/ClientAudioIntf.pb.cc ${_tessivox_proto_out}/ClientAudioIntf.pb.h
    COMMAND protobuf::protoc --cpp_out=${_tessivox_proto_out} -I${CMAKE_CURRENT_LIST_DIR} ${TESSIVOX_PROTO_SOURCE}
    DEPENDS ${TESSIVOX_PROTO_SOURCE} protobuf::protoc
    COMMENT "Generating the ClientAudio protocol classes"
    VERBATIM)

# Generated code is not held to the project's warning flags.
set_source_files_properties(${_tessivox_proto_out}/ClientAudioIntf.pb.cc PROPERTIES
    COMPILE_OPTIONS "-w"
    SKIP_PRECOMPILE_HEADERS ON)

target_sources(Tessivox PRIVATE
    ${_tessivox_proto_out}/ClientAudioIntf.pb.cc
    ${CMAKE_CURRENT_LIST_DIR}/Envelope.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileStoreEnums.cpp)

# Included as "Common/ClientAudioIntf.pb.h"; a system folder, so its headers raise no warnings.
target_include_directories(Tessivox SYSTEM PUBLIC ${TESSIVOX_GENERATED_DIR})
target_link_libraries(Tessivox PUBLIC protobuf::libprotobuf-lite)

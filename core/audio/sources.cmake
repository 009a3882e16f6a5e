target_sources(Tessivox PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SampleConverters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Codec.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FlacCodec.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OpusCodec.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SampleRateConverter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QueueHistory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServerToClientChan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReceiveChannelList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ClientToServer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WakeSignal.cpp)

# The converters and the receive ring's sample loops run over every sample; without trapping-math
# semantics (which change no result) their loops vectorise.
set_source_files_properties(
    ${CMAKE_CURRENT_LIST_DIR}/SampleConverters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServerToClientChan.cpp
    PROPERTIES COMPILE_OPTIONS "-O3;-fno-trapping-math")

# The audio transport's coders and resampler. libFLAC also comes in through JUCE's system
# libraries; it is named here as well since these sources call it directly.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TESSIVOX_AUDIO_CODECS REQUIRED IMPORTED_TARGET flac opus)
find_library(TESSIVOX_ZITA_RESAMPLER zita-resampler REQUIRED)
find_path(TESSIVOX_ZITA_RESAMPLER_INCLUDE zita-resampler/resampler.h REQUIRED)
target_include_directories(Tessivox PUBLIC ${TESSIVOX_ZITA_RESAMPLER_INCLUDE})
target_link_libraries(Tessivox PUBLIC PkgConfig::TESSIVOX_AUDIO_CODECS ${TESSIVOX_ZITA_RESAMPLER})

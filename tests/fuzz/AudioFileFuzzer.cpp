// libFuzzer target: arbitrary bytes as a user's audio file, through the header check and the
// reader made after it, which then reads the whole file as the upload does. The first byte
// chooses the kind (even: WAV, odd: AIFF); the rest is the file. Checks that
//   - a reader is made only for a header the check accepted, and it reads no more frames than
//     the data chunk holds;
//   - every read of the whole length returns, and succeeds.
// The sanitizers catch memory errors and undefined behaviour; libFuzzer's malloc limit catches a
// header that makes a reader allocate what the file does not hold, its time-out a read that
// makes no progress.

#include "filestore/LocalAudioFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <vector>

using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t*, std::size_t);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;

    const auto kind = (data[0] & 1) != 0 ? filestore::AudioFileKind::aiff : filestore::AudioFileKind::wav;
    ++data;
    --size;

    juce::MemoryInputStream headerStream (data, size, false);
    const auto verdict = filestore::checkAudioHeader (headerStream, kind);

    auto opened = filestore::openAudioStream (std::make_unique<juce::MemoryInputStream> (data, size, true), kind);
    check (opened.verdict.check == verdict.check || opened.reader == nullptr);

    if (opened.reader == nullptr)
        return 0;

    auto& reader = *opened.reader;
    const auto& header = opened.verdict.header;
    check (verdict.check == filestore::AudioFileCheck::ok);
    check (reader.lengthInSamples >= 0 && reader.lengthInSamples <= header.frames);
    check (header.frames * header.channels * (header.bitsPerSample / 8) <= (juce::int64) size);

    // The whole file in passes, as the upload reads it: integer codes, or floats.
    constexpr int pass = 1024;
    std::vector<int> codes ((size_t) header.channels * pass);
    int* channels[2] = { codes.data(), codes.data() + pass };

    for (juce::int64 start = 0; start < reader.lengthInSamples; start += pass)
    {
        const auto count = (int) std::min<juce::int64> (pass, reader.lengthInSamples - start);
        check (reader.read (channels, header.channels, start, count, false));
    }

    return 0;
}

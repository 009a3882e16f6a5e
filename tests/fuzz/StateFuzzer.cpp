// libFuzzer target: arbitrary bytes through MainProcessor::setStateInformation of one real
// processor, the way a host hands back a saved project. The first byte chooses the form: even,
// the rest is the XML text of a state blob (magic number and length added here, so the fuzzer
// works on the text); odd, the rest is handed over as it is. After every restore the processor
// must still save a state that reads back.

#include "core/MainProcessor.h"
#include "core/SafeXml.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>

namespace
{
MainProcessor& processor()
{
    static auto* instance = []
    {
        fuzzing::silenceLog();
        auto* p = new MainProcessor(); // lives for the whole run
        p->prepareToPlay (48000.0, 512);
        return p;
    }();

    return *instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t*, std::size_t);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;

    auto& p = processor();
    const bool raw = (data[0] & 1) != 0;
    ++data;
    --size;

    juce::MemoryBlock blob;

    if (raw)
    {
        blob.append (data, size);
    }
    else
    {
        blob.append ("VC2!", 4);
        const auto length = (std::uint32_t) size + 1;
        blob.append (&length, 4);
        blob.append (data, size);
        blob.append ("", 1);
    }

    p.setStateInformation (blob.getData(), (int) blob.getSize());

    juce::MemoryBlock saved;
    p.getStateInformation (saved);

    if (readXmlFromBinarySafely (saved.getData(), (int) saved.getSize()) == nullptr)
        std::abort();

    return 0;
}

// libFuzzer target: arbitrary bytes through the one safe XML reader, as text and as a host state
// blob. Checks that
//   - whatever the checker accepts, JUCE's parser reads without failing;
//   - a document read once and written out again by JUCE is accepted again (the program's own
//     files are never refused);
//   - the tree reader accepts the same texts and builds the tree JUCE's ValueTree::fromXml
//     builds from the parsed document.
// The sanitizers catch over-reads, stack exhaustion and undefined behaviour on the way; the
// fuzzer's own time-out catches a hang.

#include "core/SafeXml.h"
#include "tests/core/ToolkitTree.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>

using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t*, std::size_t);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzzing::silenceLog();

    const auto* text = reinterpret_cast<const char*> (data);
    const auto accepted = checkXmlText (text, size) == XmlCheck::ok;
    auto parsed = readXmlSafely (data, size);
    check (accepted == (parsed != nullptr));

    const auto tree = readValueTreeSafely (data, size);

    if (parsed != nullptr)
    {
        const auto written = parsed->toString();
        auto again = readXmlSafely (written);
        check (again != nullptr);
        check (tessivox::test::sameAsToolkitTree (tree, juce::ValueTree::fromXml (*parsed)));
    }
    else
    {
        check (! tree.isValid());
    }

    // The same bytes as the text of a host state blob.
    juce::MemoryBlock blob;
    blob.append ("VC2!", 4);
    const auto length = (std::uint32_t) size;
    blob.append (&length, 4);
    blob.append (data, size);
    readXmlFromBinarySafely (blob.getData(), (int) blob.getSize());

    return 0;
}

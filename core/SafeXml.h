#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <functional>
#include <memory>

// The one way the program reads XML: host state, user.xml, the presets files, the deployment file
// and every XML text that comes from the server. The text is checked before JUCE's parser sees it:
// valid UTF-8 without NUL bytes, no larger than the size cap, and a well-formed document of the
// plain subset the program writes (an optional XML declaration, elements, quoted attributes,
// text, comments, CDATA, the five named entities and numeric character references), one root
// element, nested no deeper than the depth cap. Anything else (document types, processing
// instructions inside the document, unknown entities, other encodings) is refused: the reader
// logs one line and returns null, which every caller already handles as "no usable file or
// state". The check is linear in the size of the text and uses no recursion.
//
// An attribute whose name begins "base64:" is a block of bytes to JUCE's value trees, whose
// reader allocates the size its text declares before it reads a byte of it: a document with such
// a block declaring more bytes than its text holds (or no plain number, or a reference anywhere in
// it, which the toolkit never writes there) is refused too.
struct XmlReadLimits
{
    std::size_t maxBytes = 32 * 1024 * 1024;
    int maxDepth = 256;
};

// Why a text was refused, or ok.
enum class XmlCheck
{
    ok,
    empty,
    tooLarge,
    invalidUtf8,
    nulByte,
    tooDeep,
    malformed,
    unsupported,
    oversizedBlock
};

const char* describe (XmlCheck) noexcept;

// JUCE's text of a block of bytes, "<size>.<base64>" (MemoryBlock::toBase64Encoding), which
// MemoryBlock::fromBase64Encoding reads by allocating <size> bytes first: true when that size is
// plain decimal digits and no more than the characters after the dot can hold, so that reading it
// never allocates more than the text's own length. A text without a dot holds no block (JUCE reads
// nothing) and is true as well.
bool isBoundedBase64Block (const char* text, std::size_t length) noexcept;

// Reads such a text into `block`; false, and `block` as it was, when the text holds no block or a
// block larger than its data.
bool readBase64BlockSafely (const juce::String& text, juce::MemoryBlock& block);

// Checks a text without parsing it. Used by the readers below; exposed for tests.
XmlCheck checkXmlText (const char* text, std::size_t size, const XmlReadLimits& limits = {}) noexcept;

// Reads a document from raw bytes (UTF-8, an optional byte-order mark). `what` names the source
// in the log line of a refusal.
std::unique_ptr<juce::XmlElement> readXmlSafely (const void* data, std::size_t size,
                                                 juce::StringRef what = "xml",
                                                 const XmlReadLimits& limits = {});

std::unique_ptr<juce::XmlElement> readXmlSafely (const juce::String& text,
                                                 juce::StringRef what = "xml",
                                                 const XmlReadLimits& limits = {});

// Reads a document straight into a value tree, as juce::ValueTree::fromXml would build it from
// readXmlSafely's element, without the parsed document in between: for large texts the program
// reads as trees (the file store's directory). A refusal is logged as above and gives an invalid
// tree.
juce::ValueTree readValueTreeSafely (const void* data, std::size_t size, juce::StringRef what = "xml",
                                     const XmlReadLimits& limits = {});

juce::ValueTree readValueTreeSafely (const juce::String& text, juce::StringRef what = "xml",
                                     const XmlReadLimits& limits = {});

// Called for each element of a tree being read, once its attributes are set and before it joins
// its parent (invalid for the root, at depth 0): the reader's caller adds its own properties while
// the element is at hand. The elements of a refused text are thrown away with it.
using XmlElementHook = std::function<void (juce::ValueTree& element, const juce::ValueTree& parent, int depth)>;

juce::ValueTree readValueTreeSafely (const juce::String& text, juce::StringRef what, const XmlReadLimits& limits,
                                     const XmlElementHook& onElement);

// Reads a file; a missing file gives null without a log line, a file above the size cap is not
// loaded at all.
std::unique_ptr<juce::XmlElement> readXmlFileSafely (const juce::File& file,
                                                     const XmlReadLimits& limits = {});

// Reads the XML that JUCE's AudioProcessor::copyXmlToBinary wrote (a magic number, the text's
// length, the UTF-8 text), as hosts hand it back in setStateInformation.
std::unique_ptr<juce::XmlElement> readXmlFromBinarySafely (const void* data, int sizeInBytes,
                                                           const XmlReadLimits& limits = {});

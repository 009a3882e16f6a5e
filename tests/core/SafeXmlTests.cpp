/*
 * Checks how XML text, base64 blocks and saved plug-in state are read when the input is well
 * formed, damaged or declares more than it holds. The tests climb through the layers: checkXmlText
 * judges raw bytes, readXmlSafely and readValueTreeSafely turn text into objects and log what they
 * refuse, and the processor takes whole state blobs. Accepted input is compared with what was
 * written or with the toolkit's own tree. Refused input must give no result and must not touch a
 * block or parameter that already holds a value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MainProcessor.h"
#include "core/SafeXml.h"
#include "tests/core/HostileXml.h"
#include "tests/core/ToolkitTree.h"
#include "tests/support/TestHelpers.h"

using tessivox::test::LogCapture;

namespace
{
struct CheckCase
{
    const char* name;
    // Kept as a std::string so that its length travels with it: the check takes a pointer and a
    // size, and one case has a NUL in the middle.
    std::string text;
    XmlCheck expected;
};

// Builds a single chain of elements, so nested (2) is two opening tags followed by two closing
// ones and the depth equals the argument.
std::string nested (int depth)
{
    std::string text;

    for (int i = 0; i < depth; ++i)
        text += "<a>";

    for (int i = 0; i < depth; ++i)
        text += "</a>";

    return text;
}

std::string withNul()
{
    std::string text = "<a>x</a>";
    // Index 3 is the x between the tags. Overwriting it keeps the length at 8, whereas a NUL typed
    // into the literal would end the string there.
    text[3] = '\0';
    return text;
}
} // namespace

TEST (SafeXml, ChecksTheTextBeforeTheParserSeesIt)
{
    // Some texts have two faults, and the expected value fixes which one is reported: the text cut
    // off inside a multi-byte sequence also leaves its element open, yet must give invalidUtf8.
    // For binary values, each character after the dot carries 6 bits, so AAAAAA holds 36 bits:
    // enough for 4 bytes, not for 5. In the last case the references spell 9999999 and a dot, so
    // the size must be judged after they are resolved.
    const CheckCase cases[] = {
        { "declaration, comments, CDATA, entities", "\xef\xbb\xbf<?xml version=\"1.0\"?>\r\n<!-- c -->"
          "<a x='1' y=\"&amp;&lt;&gt;&quot;&apos;&#13;&#x1F600;\">t &gt; u<b/><![CDATA[<raw>]]><c></c ></a>\n<!-- end -->",
          XmlCheck::ok },
        { "empty root", "<root/>", XmlCheck::ok },
        { "non-ASCII text", "<a n=\"\xc3\xa9\xe2\x82\xac\">\xf0\x9f\x8e\xb8</a>", XmlCheck::ok },
        { "depth at the cap", nested (256), XmlCheck::ok },
        { "depth over the cap", nested (257), XmlCheck::tooDeep },
        { "ends inside a multi-byte sequence", "<a b=\"\xc3", XmlCheck::invalidUtf8 },
        { "overlong form", "<a>\xc0\xaf</a>", XmlCheck::invalidUtf8 },
        { "surrogate", "<a>\xed\xa0\x80</a>", XmlCheck::invalidUtf8 },
        { "NUL byte", withNul(), XmlCheck::nulByte },
        { "nothing", "", XmlCheck::empty },
        { "processing instruction inside an element", "<a><?pi x?>text</a>", XmlCheck::unsupported },
        { "document type", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", XmlCheck::unsupported },
        { "unknown entity", "<a>&e;</a>", XmlCheck::unsupported },
        { "character zero", "<a>&#0;</a>", XmlCheck::malformed },
        { "character beyond Unicode", "<a x=\"&#99999999;\"/>", XmlCheck::malformed },
        { "mismatched close tag", "<a><b></a></b>", XmlCheck::malformed },
        { "unclosed element", "<a><b></b>", XmlCheck::malformed },
        { "two roots", "<a/><b/>", XmlCheck::malformed },
        { "text before the root", "x<a/>", XmlCheck::malformed },
        { "unquoted attribute", "<a x=1/>", XmlCheck::malformed },
        { "attributes run together", "<a x=\"1\"y=\"2\"/>", XmlCheck::malformed },
        { "less-than inside an attribute", "<a x=\"<\"/>", XmlCheck::malformed },
        { "unterminated comment", "<a><!-- x</a>", XmlCheck::malformed },
        { "unterminated CDATA", "<a><![CDATA[x</a>", XmlCheck::malformed },
        { "binary values as the toolkit writes them", "<a base64:b=\"4.AAAAAA\" base64:c=\"0.\" base64:d=\"no block\"/>",
          XmlCheck::ok },
        { "a binary value's size only in another attribute", "<a c=\"2000000000.AAAA\"/>", XmlCheck::ok },
        { "a binary value declaring a byte more than it holds", "<a base64:b=\"5.AAAAAA\"/>", XmlCheck::oversizedBlock },
        { "a binary value declaring two gigabytes", "<a base64:b=\"2000000000.AAAA\"/>", XmlCheck::oversizedBlock },
        { "a negative binary size", "<a base64:b=\"-1.AAAA\"/>", XmlCheck::oversizedBlock },
        { "a binary size past 64 bits", "<a base64:b=\"99999999999999999999999.AAAA\"/>", XmlCheck::oversizedBlock },
        { "a binary size behind references", "<a base64:b=\"&#57;&#57;&#57;&#57;&#57;&#57;&#57;&#46;AAAA\"/>",
          XmlCheck::oversizedBlock },
    };

    for (const auto& c : cases)
        EXPECT_EQ (checkXmlText (c.text.data(), c.text.size()), c.expected) << c.name;

    // The text is 3 + 100 + 4 = 107 bytes, well formed and shallow, so only the limit of 64 passed
    // here can refuse it.
    const std::string big = "<a>" + std::string (100, 'x') + "</a>";
    EXPECT_EQ (checkXmlText (big.data(), big.size(), { 64, 256 }), XmlCheck::tooLarge);
}

// The toolkit's text of a block of bytes, read only where the size it declares fits its text:
// every block the toolkit writes reads back.
TEST (SafeXml, ReadsABlockOfBytesOnlyAsLargeAsItsText)
{
    // The small sizes cover each way the bits can fill the last character: 1 byte takes 2
    // characters, 2 take 3, 3 take exactly 4, and 4 take 6. Zero bytes must also survive the trip.
    for (const int bytes : { 0, 1, 2, 3, 4, 5, 100, 4097 })
    {
        juce::MemoryBlock written;

        for (int i = 0; i < bytes; ++i)
            written.append (&i, 1);

        // Starts with a byte in it, so the case of 0 bytes shows that a successful read replaces
        // the old content.
        juce::MemoryBlock read ("x", 1);
        EXPECT_TRUE (readBase64BlockSafely (written.toBase64Encoding(), read)) << bytes;
        EXPECT_EQ (read, written) << bytes;

        juce::ValueTree tree ("a");
        tree.setProperty ("blob", juce::var (written), nullptr);
        // The same bytes once more as a tree property, which the toolkit writes as a base64
        // attribute. It must come back as binary data, not as the text of that attribute.
        const auto back = readValueTreeSafely (tree.toXmlString(), "a tree");
        ASSERT_TRUE (back.isValid()) << bytes;
        EXPECT_TRUE (back["blob"].isBinaryData()) << bytes;
        EXPECT_EQ (back["blob"].getBinaryData()->getSize(), (size_t) bytes);
    }

    // In turn: no size at all, one byte more than 36 bits can hold, a negative size, a size beyond
    // a signed 32-bit integer, and a space before an otherwise good size.
    for (const auto* text : { "no block", "5.AAAAAA", "-1.AAAA", "4000000000.AAAA", " 4.AAAAAA" })
    {
        juce::MemoryBlock kept ("kept", 4);
        EXPECT_FALSE (readBase64BlockSafely (text, kept)) << text;
        EXPECT_EQ (kept, juce::MemoryBlock ("kept", 4)) << text;
    }
}

TEST (SafeXml, ReadsWhatTheProgramWritesAndLogsARefusal)
{
    juce::XmlElement root ("user");
    auto* settings = root.createNewChildElement ("settings");
    // Mixes the characters XML must escape with line breaks, a tab, a control character and
    // non-ASCII text, since a setting can hold any of them and has to read back unchanged.
    settings->setAttribute ("email", juce::String (juce::CharPointer_UTF8 ("a&b<c>\"d'\r\n\t\x01 \xc3\xa9")));
    settings->setAttribute ("logFileName", juce::String (juce::CharPointer_UTF8 ("/home/\xe2\x82\xac/log.txt")));
    root.createNewChildElement ("serverData")->addTextElement ("line one\nline <two> & three");

    auto read = readXmlSafely (root.toString(), "user.xml");
    ASSERT_NE (read, nullptr);
    // False means that the order of attributes counts too.
    EXPECT_TRUE (read->isEquivalentTo (&root, false));

    const LogCapture log;
    EXPECT_EQ (readXmlSafely (juce::String ("<a><?pi x?>text</a>"), "presets.xml"), nullptr);
    EXPECT_TRUE (log.contains (" xml, refused presets.xml: unsupported construct")) << log.getLines().joinIntoString ("|");
}

TEST (SafeXml, ReadsATreeAsTheToolkitBuildsItFromTheDocument)
{
    const CheckCase cases[] = {
        { "declaration, comments, CDATA, entities", "\xef\xbb\xbf<?xml version=\"1.0\"?>\r\n<!-- c -->"
          "<a x='1' y=\"&amp;&lt;&gt;&quot;&apos;&#13;&#x1F600;\">t &gt; u<b/><![CDATA[<raw>]]><c></c ></a>\n<!-- end -->",
          XmlCheck::ok },
        { "a directory", "<Item type=\"root\" key=\"1000\"><Item type=\"directory\" name=\"Source\" key=\"1001\">"
          "<Item type=\"file\" name=\"A &amp; B \xc3\xa9\" key=\"20\" samples=\"480000\"/>text<Item key='21' name=\"&#233;&#xe9;x\"/>"
          "</Item><Item type=\"directory\" key=\"1002\"></Item></Item>", XmlCheck::ok },
        { "white space kept in values", "<a v=\"two\r\n lines\t \" w = 'x' />", XmlCheck::ok },
        { "binary and repeated attributes", "<r><a base64:blob=\"" + juce::MemoryBlock ("Hello", 5).toBase64Encoding().toStdString()
          + "\" base64:bad=\"*\" y=\"\" blob=\"text\" base64:y=\"" + juce::MemoryBlock ("z", 1).toBase64Encoding().toStdString()
          + "\"/><b x=\"1\" x=\"2\" y=\"3\"/><b x=\"1\" y=\"4\"/></r>", XmlCheck::ok },
        { "depth at the cap", nested (256), XmlCheck::ok },
        { "mismatched close tag", "<a><b></a></b>", XmlCheck::malformed },
        { "unknown entity", "<a x=\"&e;\"/>", XmlCheck::unsupported },
    };

    for (const auto& c : cases)
    {
        // The length is passed in bytes, not characters, because the cases contain multi-byte
        // sequences.
        const auto text = juce::String::fromUTF8 (c.text.data(), (int) c.text.size());
        const LogCapture log;
        const auto tree = readValueTreeSafely (text, "directory");

        // A refusal shows in two ways: the tree is invalid, and the log names the source given to
        // the reader along with the reason.
        if (c.expected != XmlCheck::ok)
        {
            EXPECT_FALSE (tree.isValid()) << c.name;
            EXPECT_TRUE (log.contains (juce::String (" xml, refused directory: ") + describe (c.expected))) << c.name;
            continue;
        }

        // Parses the same text a second time by way of an XmlElement, so the toolkit's fromXml
        // supplies the expected tree. Where an attribute is repeated, as x is with 1 and then 2,
        // the tree under test must hold x once, with the value 1.
        const auto parsed = readXmlSafely (text);
        ASSERT_NE (parsed, nullptr) << c.name;
        EXPECT_TRUE (tessivox::test::sameAsToolkitTree (tree, juce::ValueTree::fromXml (*parsed))) << c.name << "\n"
            << tree.toXmlString() << "\n" << juce::ValueTree::fromXml (*parsed).toXmlString();
    }
}

TEST (SafeXml, HostileStatesLeaveTheProcessorAsItWas)
{
    MainProcessor processor;
    auto* parameter = processor.getParameterState().getParameter ("BM_LIM2_1:_Color_M/S_Link");
    ASSERT_NE (parameter, nullptr);
    parameter->setValueNotifyingHost (1.0f);
    const auto before = parameter->getValue();

    // One processor takes all the texts in a row, so a change made by any of them fails the check
    // straight after it.
    for (const auto& hostile : tessivox::test::hostileXmlTexts ("Tessivox"))
    {
        // The text as a host hands it back: the state blob that copyXmlToBinary writes.
        juce::MemoryBlock blob;
        blob.append ("VC2!", 4);
        // Counts the NUL appended after the text, so a text of 10 bytes declares 11 and makes a
        // blob of 4 + 4 + 11 = 19 bytes.
        const auto length = (juce::uint32) hostile.text.size() + 1;
        blob.append (&length, 4);
        blob.append (hostile.text.data(), hostile.text.size());
        blob.append ("", 1);

        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (parameter->getValue(), before) << hostile.name;
    }

    // Bytes that are no state blob at all.
    processor.setStateInformation ("VC2!\xff\xff\xff\x7f<", 9);
    // Four bytes are too few even for the tag and the length, which take eight.
    processor.setStateInformation ("junk", 4);
    EXPECT_EQ (parameter->getValue(), before);
}

TEST (SafeXml, AStateBlobIsReadNoFurtherThanTheBytesHandedOver)
{
    // The text is 32 bytes, so the declared lengths are 32, 33 and 0x7fffffff, while 40 bytes are
    // handed over each time.
    const std::string text = "<Tessivox><settings/></Tessivox>";
    const std::string beyond = "<beyond/>";   // what follows in memory: not the caller's to hand over

    // The declared length as the text's, one more (a writer's NUL that is not there), and far more.
    for (const auto declared : { (juce::uint32) text.size(), (juce::uint32) text.size() + 1, (juce::uint32) 0x7fffffff })
    {
        // On the heap, and no NUL anywhere after the text.
        std::vector<char> memory { 'V', 'C', '2', '!' };
        // The length is stored with its low byte first, whatever the machine's own byte order.
        const auto length = juce::ByteOrder::swapIfBigEndian (declared);
        memory.insert (memory.end(), reinterpret_cast<const char*> (&length), reinterpret_cast<const char*> (&length) + 4);
        memory.insert (memory.end(), text.begin(), text.end());
        // Taken before the extra element is added, so that element lies in the same allocation but
        // outside the size passed on. Reading into it would add a second root or a stray
        // character, and the result would be null.
        const auto handedOver = (int) memory.size();
        memory.insert (memory.end(), beyond.begin(), beyond.end());

        const auto xml = readXmlFromBinarySafely (memory.data(), handedOver);
        ASSERT_NE (xml, nullptr) << declared;
        EXPECT_TRUE (xml->hasTagName ("Tessivox"));
        EXPECT_NE (xml->getChildByName ("settings"), nullptr);
    }
}

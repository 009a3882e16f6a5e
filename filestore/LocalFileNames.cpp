#include "filestore/LocalFileNames.h"

#include "core/Folders.h"
#include "filestore/ResultWavFile.h"

static_assert (filestore::maxNameBytes + 4 + ResultWavFile::temporaryNameExtraBytes <= filestore::maxFileNameBytes);

namespace filestore
{
namespace
{
bool isForbidden (juce::juce_wchar c)
{
    // Control characters (C0, DEL, C1), the separators of every platform, and what Windows
    // refuses in a name: a file made here must open on any system the user copies it to.
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029
        || juce::String ("/\\:*?\"<>|").containsChar (c);
}

// The longest start of `name` that is at most `maxBytes` bytes of UTF-8, cut between characters.
juce::String cutToBytes (const juce::String& name, int maxBytes)
{
    auto p = name.getCharPointer();
    int bytes = 0, characters = 0;

    while (! p.isEmpty())
    {
        const auto size = (int) juce::CharPointer_UTF8::getBytesRequiredFor (p.getAndAdvance());

        if (bytes + size > maxBytes)
            break;

        bytes += size;
        ++characters;
    }

    return name.substring (0, characters);
}
} // namespace

juce::String sanitiseName (const juce::String& serverName)
{
    juce::String name;
    int length = 0;

    for (auto p = serverName.getCharPointer(); ! p.isEmpty() && length < maxNameLength * 4; ++length)
    {
        const auto c = p.getAndAdvance();
        name += isForbidden (c) ? juce::juce_wchar ('_') : c;
    }

    name = name.trim();

    while (name.startsWithChar ('.') || name.endsWithChar ('.'))
        name = (name.startsWithChar ('.') ? name.substring (1) : name.dropLastCharacters (1)).trim();

    name = cutToBytes (name.substring (0, maxNameLength), maxNameBytes).trimEnd();

    while (name.endsWithChar ('.'))
        name = name.dropLastCharacters (1).trimEnd();

    if (name.isEmpty())
        return fallbackName;

    return name;
}

juce::File wavFileIn (const juce::File& folder, const juce::String& serverName)
{
    if (! Folders::isUsable (folder))
        return {};

    auto name = serverName;

    if (name.endsWithIgnoreCase (".wav"))
        name = name.dropLastCharacters (4);

    // Joined as it is: getChildFile would take a name that starts with "~" for the home folder.
    const auto file = juce::File (folder.getFullPathName() + juce::File::getSeparatorString()
                                  + sanitiseName (name) + ".wav");

    // The name holds no separator, so the file lies in the folder; the check costs nothing and
    // keeps the rule in one place.
    if (file.getParentDirectory() != folder || ! file.isAChildOf (folder))
        return {};

    return file;
}

bool isAcceptableTarget (const juce::File& file)
{
    if (file == juce::File() || ! file.hasFileExtension ("wav") || file.isDirectory())
        return false;

    // A path that steps through "." or ".." may end anywhere.
    for (const auto& part : juce::StringArray::fromTokens (file.getFullPathName(), juce::String (juce::File::getSeparatorString()), {}))
        if (part == "." || part == "..")
            return false;

    return Folders::isUsable (file.getParentDirectory()) && file.getParentDirectory().isDirectory();
}
} // namespace filestore

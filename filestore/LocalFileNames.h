#pragma once

// Local file names made from names that the studio server gave. The server is untrusted: its
// names may hold separators, "..", control characters or thousands of characters, and none of
// that may ever reach the path of a file the program writes.

#include <juce_core/juce_core.h>

namespace filestore
{
// Longest name part kept, in characters (before ".wav").
inline constexpr int maxNameLength = 120;

// Longest name part kept, in UTF-8 bytes: the name with ".wav", and the temporary sibling it is
// written into first (ResultWavFile), stay within the 255 bytes a file system takes for a name.
inline constexpr int maxFileNameBytes = 255;
inline constexpr int maxNameBytes = maxFileNameBytes - 4 - 23;

// Used when nothing of the server's name is usable.
inline constexpr char fallbackName[] = "Untitled";

// One path component made from the server's name: separators, control characters and the
// characters that no common file system takes become "_", leading and trailing blanks and dots go,
// it is cut to maxNameLength characters and maxNameBytes bytes (between two characters), and an
// empty result, "." or ".." becomes fallbackName. A leading "~" is an ordinary character.
juce::String sanitiseName (const juce::String& serverName);

// The WAV file for a server name in `folder`: the sanitised name with its own ".wav" ending (any
// other ending the server gave is part of the name). Empty when the folder is not a usable
// absolute folder or the result would not lie directly inside it.
juce::File wavFileIn (const juce::File& folder, const juce::String& serverName);

// True when `file` is a ".wav" file directly inside an existing folder: what the file store
// accepts as the target of a download or a bounce.
bool isAcceptableTarget (const juce::File& file);
} // namespace filestore

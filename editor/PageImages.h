#pragma once

#include <juce_graphics/juce_graphics.h>

class Session;
class UserSettings;

// The editor's pictures: its own (embedded, decoded once through the image cache) and the
// installed rack backgrounds of the studio servers. [message thread]
namespace pageimages
{
juce::Image editorBackground();      // 1330 x 900
juce::Image title();                 // 196 x 48, with transparency
juce::Image equipmentBackground();   // 1288 x 664

// The background file of a server by its name: the maker's rack and the two partner racks;
// empty for any other name.
juce::String rackBackgroundFileName (const juce::String& serverName, const Session& session);

// The background picture of the server chosen in the settings; invalid when it has none or
// the file is missing.
juce::Image rackBackground (const Session& session, const UserSettings& settings);
} // namespace pageimages

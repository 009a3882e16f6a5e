/*
 * Supplies images from two sources: embedded PNG data, and rack background files picked by server
 * name. rackBackground goes from the selected server through rackBackgroundFileName to the loader
 * and gives an invalid image as soon as a step yields nothing, so its result needs an isValid
 * check before use.
 */
#include "editor/PageImages.h"

#include "EditorArt.h"
#include "core/Session.h"
#include "panels/framework/ImageRoots.h"
#include "panels/framework/PictureCache.h"

namespace pageimages
{
juce::Image editorBackground()
{
    return pictures::fromMemory (EditorArt::editor_background_png, EditorArt::editor_background_pngSize);
}

juce::Image title()
{
    return pictures::fromMemory (EditorArt::title_png, EditorArt::title_pngSize);
}

juce::Image equipmentBackground()
{
    return pictures::fromMemory (EditorArt::equipment_background_png, EditorArt::equipment_background_pngSize);
}

juce::String rackBackgroundFileName (const juce::String& serverName, const Session& session)
{
    const auto& deployment = session.getDeployment();

    // Turned away before the comparisons, so that an unnamed server cannot match a partner rack
    // whose name is empty too.
    if (serverName.isEmpty())
        return {};

    if (serverName == PresetStore::makerServerName)
        return "qv_bg.png";

    if (serverName == deployment.firstPartnerRack)
        return "partner1_bg.png";

    if (serverName == deployment.secondPartnerRack)
        return "partner2_bg.png";

    return {};
}

juce::Image rackBackground (const Session& session, const UserSettings& settings)
{
    const auto server = settings.getSelectedServer();

    if (! server.has_value())
        return {};

    const auto name = rackBackgroundFileName (server->name, session);

    if (name.isEmpty())
        return {};

    return images::loadRackBackground (name);
}
} // namespace pageimages

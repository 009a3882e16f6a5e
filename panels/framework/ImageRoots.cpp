/*
 * Picks the three folders that pictures come from and turns names into files and loaded images
 * below them. The functions in the images namespace ask ImageRoots::get() at each path lookup and
 * keep no folder, so a test override or newly installed artwork takes effect at the next lookup. A
 * load function first forms the file with its partner function, then hands it to the picture cache
 * through loadCached.
 */
#include "panels/framework/ImageRoots.h"

#include "core/Constants.h"
#include "core/Folders.h"
#include "panels/framework/PanelCatalogue.h"
#include "panels/framework/PictureCache.h"

#include <mutex>
#include <optional>

namespace
{
// Guards testRoots, which get() may read on one thread while another sets or clears it.
std::mutex rootsLock;
std::optional<ImageRoots> testRoots;

// A folder holds artwork when it has any entry at all.
bool holdsArtwork (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;

    // Not recursive, and the first entry ends the loop, so a large folder costs no more than a
    // small one. A subfolder counts as an entry too.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        juce::ignoreUnused (entry);
        return true;
    }

    return false;
}

juce::Image loadCached (const juce::File& file)
{
    // An empty file means that no path could be formed; the cache is not asked then.
    if (file == juce::File())
        return {};

    return pictures::fromFile (file);
}
} // namespace

ImageRoots ImageRoots::get()
{
    {
        const std::lock_guard<std::mutex> hold (rootsLock);

        if (testRoots.has_value())
            return *testRoots;
    }

    const auto common = Folders::commonDataFolder();
    const ImageRoots installed { Folders::childOf (common, equipmentImageFolder), Folders::childOf (common, thumbnailFolder),
                                 Folders::childOf (common, serverBackgroundFolder) };

    // The choice is made for all three folders together: with only thumbnails installed, equipment
    // and backgrounds also come from the installed folders, with no mix of the two sets.
    if (holdsArtwork (installed.equipment) || holdsArtwork (installed.thumbnails) || holdsArtwork (installed.rackBackgrounds))
        return installed;

    const auto standin = Folders::childOf (common, standinImageFolder);
    return standin.isDirectory() ? standinBelow (standin) : installed;
}

ImageRoots ImageRoots::standinBelow (const juce::File& root)
{
    return { root.getChildFile ("Equipment"), root.getChildFile ("Thumbs"), root.getChildFile ("Backgrounds") };
}

void ImageRoots::setForTests (const ImageRoots& roots)
{
    const std::lock_guard<std::mutex> hold (rootsLock);
    testRoots = roots;
}

void ImageRoots::clearForTests()
{
    const std::lock_guard<std::mutex> hold (rootsLock);
    testRoots.reset();
}

namespace images
{
juce::File equipmentFile (const juce::String& relativePath)
{
    return Folders::childOf (ImageRoots::get().equipment, relativePath);
}

juce::Image loadEquipmentImage (const juce::String& relativePath)
{
    return loadCached (equipmentFile (relativePath));
}

juce::File thumbnailFile (const juce::String& modelId)
{
    if (! panels::isCatalogueModel (modelId))
        return {};

    return Folders::childOf (ImageRoots::get().thumbnails, modelId + ".jpg");
}

juce::Image loadThumbnail (const juce::String& modelId)
{
    return loadCached (thumbnailFile (modelId));
}

juce::File rackBackgroundFile (const juce::String& name)
{
    return Folders::childOf (ImageRoots::get().rackBackgrounds, name);
}

juce::Image loadRackBackground (const juce::String& name)
{
    return loadCached (rackBackgroundFile (name));
}
} // namespace images

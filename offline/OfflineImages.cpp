/*
 * Hands the offline pages their embedded pictures by passing PNG bytes and their length to the
 * shared picture cache.
 */
#include "offline/OfflineImages.h"

#include "OfflineArt.h"
#include "panels/framework/PictureCache.h"

namespace offlineimages
{
namespace
{
// The single way from this list to the cache, so a change in how pictures are decoded needs one
// edit.
juce::Image fromMemory (const void* data, int size)
{
    return pictures::fromMemory (data, size);
}
} // namespace

// Data and size must name the same picture, here and below: the size tells the decoder where the
// bytes end.
juce::Image pageBackground() { return fromMemory (OfflineArt::page_background_png, OfflineArt::page_background_pngSize); }
juce::Image recentNormal() { return fromMemory (OfflineArt::recent_normal_png, OfflineArt::recent_normal_pngSize); }
juce::Image recentPressed() { return fromMemory (OfflineArt::recent_pressed_png, OfflineArt::recent_pressed_pngSize); }
juce::Image downloadNormal() { return fromMemory (OfflineArt::download_normal_png, OfflineArt::download_normal_pngSize); }
juce::Image downloadPressed() { return fromMemory (OfflineArt::download_pressed_png, OfflineArt::download_pressed_pngSize); }
juce::Image playhead() { return fromMemory (OfflineArt::playhead_png, OfflineArt::playhead_pngSize); }
juce::Image batchBackground() { return fromMemory (OfflineArt::batch_background_png, OfflineArt::batch_background_pngSize); }
juce::Image browserBackground() { return fromMemory (OfflineArt::browser_background_png, OfflineArt::browser_background_pngSize); }
} // namespace offlineimages

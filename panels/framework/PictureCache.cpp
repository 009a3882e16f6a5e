#include "panels/framework/PictureCache.h"

#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace pictures
{
namespace
{
struct Maps
{
    std::unordered_map<juce::int64, juce::Image> files;        // by the file's hash, as the toolkit keys them
    std::unordered_map<const void*, juce::Image> embedded;     // by the embedded data's address

    // The frames of the held pictures, by picture and frame count; they hold their picture, so
    // its address names no other while they are here.
    std::map<std::pair<const juce::ImagePixelData*, int>, std::shared_ptr<const Frames>> strips;
};

struct Held
{
    std::mutex lock;
    int holders = 0;
    Maps maps;
};

// Never destroyed: a Holder may still go after the statics of the process.
Held& held()
{
    static auto& instance = *new Held();
    return instance;
}

// The picture held under `key`, else the one `load` decodes (outside the lock), which is held
// from then on when it is valid and a Holder lives.
template <typename Key, typename Load>
juce::Image find (std::unordered_map<Key, juce::Image>& map, const Key& key, Load&& load)
{
    auto& h = held();

    {
        const std::lock_guard<std::mutex> hold (h.lock);

        if (const auto found = map.find (key); found != map.end())
            return found->second;
    }

    auto image = load();

    if (image.isValid())
    {
        const std::lock_guard<std::mutex> hold (h.lock);

        if (h.holders > 0)
            map.emplace (key, image);
    }

    return image;
}
} // namespace

Holder::Holder()
{
    auto& h = held();
    const std::lock_guard<std::mutex> hold (h.lock);
    ++h.holders;
}

Holder::~Holder()
{
    auto& h = held();
    Maps released;   // the pictures go with it, outside the lock

    const std::lock_guard<std::mutex> hold (h.lock);

    if (--h.holders == 0)
        std::swap (released, h.maps);
}

juce::Image fromFile (const juce::File& file)
{
    return find (held().maps.files, file.hashCode64(), [&] { return juce::ImageCache::getFromFile (file); });
}

juce::Image fromMemory (const void* data, int size)
{
    return find (held().maps.embedded, data, [&] { return juce::ImageCache::getFromMemory (data, size); });
}

int numHeld()
{
    auto& h = held();
    const std::lock_guard<std::mutex> hold (h.lock);
    return (int) (h.maps.files.size() + h.maps.embedded.size());
}

std::shared_ptr<const Frames> framesOf (const juce::Image& picture, int numFrames)
{
    numFrames = juce::jmax (1, numFrames);
    const std::pair<const juce::ImagePixelData*, int> key { picture.getPixelData(), numFrames };
    auto& h = held();

    if (key.first != nullptr)
    {
        const std::lock_guard<std::mutex> hold (h.lock);

        if (const auto found = h.maps.strips.find (key); found != h.maps.strips.end())
            return found->second;
    }

    auto frames = std::make_shared<Frames>();
    frames->reserve ((size_t) numFrames);
    const int width = picture.getWidth(), height = picture.getHeight() / numFrames;

    for (int i = 0; i < numFrames; ++i)
        frames->push_back (picture.isValid() && height > 0 ? picture.getClippedImage ({ 0, i * height, width, height })
                                                           : juce::Image());

    if (key.first != nullptr)
    {
        const std::lock_guard<std::mutex> hold (h.lock);

        if (h.holders > 0)
            h.maps.strips.emplace (key, frames);
    }

    return frames;
}

void releaseForTests()
{
    auto& h = held();
    Maps released;
    const std::lock_guard<std::mutex> hold (h.lock);
    std::swap (released, h.maps);
}
} // namespace pictures

#include "editor/ChainState.h"

#include "core/Session.h"

namespace chainstate
{
namespace
{
const juce::Identifier audioTag ("Audio");

// The slot settings an "Audio" element carries, in the order they are written.
enum class Kind { integer, real, flag };

struct Setting
{
    const char* name;
    Kind kind;
    double fallback;
};

constexpr Setting settings[] = {
    { "link", Kind::integer, 0.0 },
    { "mid_side", Kind::integer, 0.0 },
    { "gain_left", Kind::real, 1.0 },
    { "gain_right", Kind::real, 1.0 },
    { "gain_link", Kind::integer, 1.0 },
    { "analog", Kind::flag, 0.0 },
    { "mix", Kind::real, 1.0 },
    { "in", Kind::integer, 1.0 },
};
} // namespace

void appendAudio (juce::XmlElement& chain, const juce::ValueTree& slot)
{
    auto* audio = chain.createNewChildElement (audioTag.toString());

    for (const auto& setting : settings)
    {
        const auto& value = slot.getProperty (setting.name);

        switch (setting.kind)
        {
            case Kind::integer: audio->setAttribute (setting.name, (int) value); break;
            case Kind::real:    audio->setAttribute (setting.name, (double) value); break;
            case Kind::flag:    audio->setAttribute (setting.name, (bool) value ? "1" : "0"); break;
        }
    }
}

void appendAudioForRack (juce::XmlElement& chain, const juce::ValueTree& rack)
{
    for (const auto& slot : rack)
        appendAudio (chain, slot);
}

void applyChainAudio (juce::ValueTree rack, const juce::XmlElement& chain, const Session& session)
{
    std::vector<const juce::XmlElement*> deviceElements;

    for (auto* child : chain.getChildIterator())
        if (isDeviceElement (*child))
            deviceElements.push_back (child);

    int index = 0, slotIndex = 0;

    for (auto* audio : chain.getChildWithTagNameIterator (audioTag.toString()))
    {
        const auto k = (size_t) index++;

        if (k < deviceElements.size() && ! isUsable (*deviceElements[k], session))
            continue;

        if (slotIndex >= rack.getNumChildren())
            break;

        auto slot = rack.getChild (slotIndex++);

        for (const auto& setting : settings)
        {
            switch (setting.kind)
            {
                case Kind::integer:
                    slot.setProperty (setting.name, audio->getIntAttribute (setting.name, (int) setting.fallback), nullptr);
                    break;
                case Kind::real:
                    slot.setProperty (setting.name, audio->getDoubleAttribute (setting.name, setting.fallback), nullptr);
                    break;
                case Kind::flag:
                    slot.setProperty (setting.name, audio->getBoolAttribute (setting.name, setting.fallback != 0.0), nullptr);
                    break;
            }
        }
    }
}

bool isDeviceElement (const juce::XmlElement& element)
{
    return element.hasTagName ("Single") || element.hasTagName ("Dual");
}

bool isUsable (const juce::XmlElement& element, const Session& session)
{
    int left = 0, right = 0;
    return getDeviceIds (element, left, right) && session.getEquip (left) != nullptr && session.getEquip (right) != nullptr;
}

bool getDeviceIds (const juce::XmlElement& element, int& left, int& right)
{
    if (element.hasTagName ("Single"))
    {
        left = right = element.getIntAttribute ("id", 0);
        return true;
    }

    if (element.hasTagName ("Dual") && element.getNumChildElements() >= 2)
    {
        left = element.getChildElement (0)->getIntAttribute ("id", 0);
        right = element.getChildElement (1)->getIntAttribute ("id", 0);
        return true;
    }

    return false;
}

int appendSlotsFromChain (juce::ValueTree rack, const juce::XmlElement& chain, const Session& session)
{
    for (auto* child : chain.getChildIterator())
    {
        int left = 0, right = 0;

        if (isUsable (*child, session) && getDeviceIds (*child, left, right))
            rack.appendChild (session.createSlot (left, right), nullptr);
    }

    return chain.getNumChildElements() > 0 ? 0 : -1;
}
juce::XmlElement* findElementByName (juce::XmlElement* root, const juce::String& name)
{
    if (root == nullptr)
        return nullptr;

    for (auto* child : root->getChildIterator())
    {
        if (child->getStringAttribute ("name") == name)
            return child;

        if (child->getNumChildElements() > 0)
            if (auto* found = findElementByName (child, name))
                return found;
    }

    return nullptr;
}
} // namespace chainstate

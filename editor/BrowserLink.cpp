#include "editor/BrowserLink.h"

#include "core/DeploymentSettings.h"

namespace browserlink
{
namespace
{
Opener& testOpener()
{
    static Opener opener;
    return opener;
}
} // namespace

bool isSafeAddress (const juce::String& address)
{
    if (! address.startsWithIgnoreCase ("https://"))
        return false;

    for (auto c : address)
        if (c <= ' ' || c == 0x7f)
            return false;

    // The host (and port) alone: no user name, nothing empty.
    const auto authority = address.substring (8)
                               .upToFirstOccurrenceOf ("/", false, false)
                               .upToFirstOccurrenceOf ("?", false, false)
                               .upToFirstOccurrenceOf ("#", false, false);

    if (authority.isEmpty()
        || ! authority.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]"))
        return false;

    const juce::URL url (address);
    return url.isWellFormed() && url.getScheme().equalsIgnoreCase ("https");
}

juce::String addressFor (const DeploymentSettings& deployment, const juce::String& key)
{
    const auto address = deployment.getBrowserPage (key);
    return isSafeAddress (address) ? address : juce::String();
}

bool open (const juce::String& address)
{
    if (! isSafeAddress (address))
        return false;

    const juce::URL url (address);

    if (auto& opener = testOpener())
        return opener (url);

    return url.launchInDefaultBrowser();
}

void setOpenerForTests (Opener opener)
{
    testOpener() = std::move (opener);
}
} // namespace browserlink

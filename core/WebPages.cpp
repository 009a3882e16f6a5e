/*
 * Turns a deployment setting into a web page address and opens it in the browser. The address is
 * checked twice by isSafePage, once in pageFor and again in open, which takes a URL from anywhere.
 * A launcher set for tests lives in one static function object that open asks first.
 */
#include "core/WebPages.h"

#include "core/DeploymentSettings.h"

namespace webpages
{
namespace
{
Launcher& testLauncher()
{
    static Launcher launcher;
    return launcher;
}
} // namespace

bool isSafePage (const juce::String& address)
{
    if (! address.startsWithIgnoreCase ("https://"))
        return false;

    for (auto c : address)
        if (c <= ' ' || c == 0x7f)
            return false;

    // A host (and port) of plain characters: no user name, no empty host.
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

juce::URL pageFor (const DeploymentSettings& deployment, const juce::String& key)
{
    const auto address = key.isNotEmpty() ? deployment.getBrowserPage (key) : juce::String();
    return isSafePage (address) ? juce::URL (address) : juce::URL();
}

bool open (const juce::URL& page)
{
    // Passing true keeps the query parameters in the text, so they are checked too.
    if (! isSafePage (page.toString (true)))
        return false;

    // An empty std::function tests false, which leads on to the browser.
    if (auto& launcher = testLauncher())
        return launcher (page);

    return page.launchInDefaultBrowser();
}

void setLauncherForTests (Launcher launcher)
{
    testLauncher() = std::move (launcher);
}
} // namespace webpages

#pragma once

#include <juce_core/juce_core.h>

#include <functional>

struct DeploymentSettings;

// The web pages the program opens in the system's browser (a panel's "Buy" and help buttons, the
// guided tour's support page and videos). Their addresses are deployment settings; only an absolute https address with a host is ever opened, so a bad
// or hostile setting can never launch a local file, a program or another scheme.
namespace webpages
{
// The page the deployment names under `key`, or an empty URL when it names none or the address
// is not an absolute https address.
juce::URL pageFor (const DeploymentSettings& deployment, const juce::String& key);

// True for an absolute https address with a host and without blanks or control characters.
bool isSafePage (const juce::String& address);

// Opens an address that isSafePage accepts in the default browser; false when refused or the
// launch failed. [message thread]
bool open (const juce::URL& page);

// Tests only: hands every launch to `launcher` instead of the browser; an empty function
// restores the browser. [message thread]
using Launcher = std::function<bool (const juce::URL&)>;
void setLauncherForTests (Launcher launcher);
} // namespace webpages

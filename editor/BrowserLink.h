#pragma once

#include <juce_core/juce_core.h>

#include <functional>

struct DeploymentSettings;

// The web pages the pages and the guided tour open in the system's browser (the support page
// and the tutorial videos). Their addresses are deployment settings; only an absolute https
// address with a plain host is ever opened, so a bad or hostile setting cannot launch a local
// file, a program or another scheme. [message thread]
namespace browserlink
{
// True for an absolute https address with a host and without blanks or control characters.
bool isSafeAddress (const juce::String& address);

// The address the deployment names under `key`, or an empty text when it names none or the
// address is not safe.
juce::String addressFor (const DeploymentSettings& deployment, const juce::String& key);

// Opens a safe address in the default browser; false when refused or the launch failed.
bool open (const juce::String& address);

// Tests only: hands every launch to `opener` instead of the browser; an empty function
// restores the browser.
using Opener = std::function<bool (const juce::URL&)>;
void setOpenerForTests (Opener opener);
} // namespace browserlink

#pragma once

#include <juce_core/juce_core.h>

#include <map>

// Values that belong to a deployment, not to the code: where the web service lives and how
// to sign its requests, the addresses and partner names of the built-in server list, and the
// web pages the program opens in the browser. They come from one read-only file that the
// installer puts in the all-users product folder ("deployment.xml"), read once when the
// Session is built. A missing or unreadable file gives empty settings.
//
// The file:
//
//   <deployment>
//     <webService baseAddress="https://host.example/" credential="name:password"/>
//     <studioServers address="studio.example" relayAddress="relay.example"
//                    firstPartnerRack="..." secondPartnerRack="..."/>
//     <browser>
//       <page key="support" address="https://..."/>
//       ...
//     </browser>
//   </deployment>
//
// The credential is a secret: nothing ever writes it to the log.
struct DeploymentSettings
{
    juce::String webServiceBase;       // scheme and host, ending in "/"
    juce::String webServiceCredential; // user name, ":", password
    juce::String studioServerAddress;  // "ipAddr" of the built-in servers
    juce::String cloudRelayAddress;    // "awsAddr" of the built-in servers
    juce::String firstPartnerRack;     // name of the second built-in server
    juce::String secondPartnerRack;    // name of the third built-in server
    std::map<juce::String, juce::String> browserPages; // key -> web address

    // The address of a browser page, or an empty text when the deployment names none.
    juce::String getBrowserPage (const juce::String& key) const;

    // Reads the installed file (Folders::deploymentFile()). [any thread]
    static DeploymentSettings load();

    // Reads the given file; missing or not a deployment file gives empty settings.
    static DeploymentSettings loadFrom (const juce::File&);
};

/*
 * Turns the wrapper type and JUCE's host detection into the flags the offline pages read: of()
 * asks, make() decides. Reaper counts in both host groups, so both facts hold there.
 */
#include "offline/OfflineHost.h"

OfflineHost OfflineHost::of (const juce::AudioProcessor& processor)
{
    const juce::PluginHostType host;
    return make (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone,
                 host.isAbletonLive() || host.isReaper(), host.isLogic() || host.isReaper());
}

OfflineHost OfflineHost::make (bool standalone, bool liveOrReaper, bool logicOrReaper)
{
    OfflineHost host;
    host.standalone = standalone;
    host.formatChoiceFree = standalone || liveOrReaper;
    host.latencyIncludesDelay = standalone || logicOrReaper;
    return host;
}

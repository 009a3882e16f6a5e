// The folder scanner built as a small library of its own, loaded and unloaded by a test the way a
// host loads and unloads the plug-in. Only these two functions are seen from outside.

#include "offline/FolderScanner.h"

#define TESSIVOX_SCAN_MODULE_API extern "C" __attribute__ ((visibility ("default")))

// Starts a scanner whose listing is `listing (context)`, code of the loading program that can
// block for as long as it likes; the scanner lists at once.
TESSIVOX_SCAN_MODULE_API void* tessivoxStartScanner (void (*listing) (void*), void* context)
{
    auto* scanner = new FolderScanner (nullptr, [] {},
                                       [listing, context] (const juce::File&, const juce::FileFilter*, bool,
                                                           const std::function<bool()>&)
    {
        listing (context);
        return std::vector<FolderEntry>();
    });

    scanner->request (juce::File::getSpecialLocation (juce::File::tempDirectory), false, 1);
    return scanner;
}

// Destroys the scanner, as the browser's going does.
TESSIVOX_SCAN_MODULE_API void tessivoxDestroyScanner (void* scanner)
{
    delete static_cast<FolderScanner*> (scanner);
}

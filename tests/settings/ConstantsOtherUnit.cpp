#include "core/Constants.h"

// The constants as a second translation unit sees them.
const char* const* constantsSeenElsewhere()
{
    static const char* const seen[] = { productFolder, equipmentImageFolder, thumbnailFolder,
                                        serverBackgroundFolder, sourceDirKey, recorderDirKey };
    return seen;
}

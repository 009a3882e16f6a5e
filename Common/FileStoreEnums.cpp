/*
 * Turns state and event numbers into log texts. The three state enumerations and the
 * offline-process events are looked up in local tables indexed by value, while the two upload
 * events are passed on to the schema's generated name functions.
 */
#include "Common/FileStoreEnums.h"

#include <array>

namespace ClientAudio
{
namespace
{
// Returns a reference into the table itself, so callers must pass one that outlives the call;
// theirs are static.
template <std::size_t size>
const std::string& lookUp (const std::array<std::string, size>& names, std::int32_t value)
{
    static const std::string empty;
    return (value >= 0 && static_cast<std::size_t> (value) < size) ? names[static_cast<std::size_t> (value)] : empty;
}
} // namespace

const std::string& file_upload_state_Name (std::int32_t value)
{
    // Order must follow the enumerator values, since the value is the index: 6 gives
    // WAITING_TO_SEND, 7 gives the empty text.
    static const std::array<std::string, 7> names { "DISCONNECTED", "IDLE", "UPLOADING", "CAPTURING",
                                                    "WRITING", "UPLOADED", "WAITING_TO_SEND" };
    return lookUp (names, value);
}

const std::string& file_upload_event_Name (std::int32_t value)
{
    // The class qualifier matters: without it this function would call itself.
    return msg_cfs_add_audio_from_file::file_upload_event_Name (value);
}

const std::string& playback_upload_state_Name (std::int32_t value)
{
    static const std::array<std::string, 6> names { "DISCONNECTED", "IDLE", "ARMED",
                                                    "CAPTURING", "COMPLETING", "CAPTURED" };
    return lookUp (names, value);
}

const std::string& playback_upload_event_Name (std::int32_t value)
{
    return msg_cfs_add_audio_from_playback::playback_upload_event_Name (value);
}

const std::string& offline_process_state_Name (std::int32_t value)
{
    static const std::array<std::string, 6> names { "DISCONNECTED", "IDLE", "LOADING",
                                                    "CAPTURED", "PROCESSING", "PROCESSED" };
    return lookUp (names, value);
}

const std::string& offline_process_event_Name (std::int32_t value)
{
    // A new event needs both its text at its own index and a larger array size.
    static const std::array<std::string, 8> names { "DISCONNECT", "CANCEL_EVENT", "CONNECT", "LOAD_START",
                                                    "LOAD_STOP", "DISK_LOAD_COMPLETE", "START_PROCESSING_EVENT",
                                                    "PROCESS_COMPLETE_EVENT" };
    return lookUp (names, value);
}
} // namespace ClientAudio

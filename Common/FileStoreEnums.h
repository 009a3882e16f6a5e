#pragma once

// States and events of the file store's three state machines, with the name functions whose
// texts the file store writes into its log.
//
// The two upload events travel on the link (the `event` field of CFS_ADD_AUDIO_FROM_FILE and
// CFS_ADD_AUDIO_FROM_PLAYBACK) and are the schema's nested enumerations; the states and the
// offline-process events never leave the client and are plain C++ enumerations.

#include "Common/ClientAudioIntf.pb.h"

#include <cstdint>
#include <string>

namespace ClientAudio
{
using file_upload_event = msg_cfs_add_audio_from_file::file_upload_event;
using playback_upload_event = msg_cfs_add_audio_from_playback::playback_upload_event;

enum class file_upload_state : std::int32_t
{
    DISCONNECTED = 0,
    IDLE = 1,
    UPLOADING = 2,
    CAPTURING = 3,
    WRITING = 4,
    UPLOADED = 5,
    WAITING_TO_SEND = 6
};

enum class playback_upload_state : std::int32_t
{
    DISCONNECTED = 0,
    IDLE = 1,
    ARMED = 2,
    CAPTURING = 3,
    COMPLETING = 4,
    CAPTURED = 5
};

enum class offline_process_state : std::int32_t
{
    DISCONNECTED = 0,
    IDLE = 1,
    LOADING = 2,
    CAPTURED = 3,
    PROCESSING = 4,
    PROCESSED = 5
};

enum class offline_process_event : std::int32_t
{
    DISCONNECT = 0,
    CANCEL_EVENT = 1,
    CONNECT = 2,
    LOAD_START = 3,
    LOAD_STOP = 4,
    DISK_LOAD_COMPLETE = 5,
    START_PROCESSING_EVENT = 6,
    PROCESS_COMPLETE_EVENT = 7
};

// Each returns the enumerator's name, or an empty text for a value the enumeration does not
// list. The texts are built once, on the first call from any thread. [any thread]
const std::string& file_upload_state_Name (std::int32_t value);
const std::string& file_upload_event_Name (std::int32_t value);
const std::string& playback_upload_state_Name (std::int32_t value);
const std::string& playback_upload_event_Name (std::int32_t value);
const std::string& offline_process_state_Name (std::int32_t value);
const std::string& offline_process_event_Name (std::int32_t value);

inline const std::string& file_upload_state_Name (file_upload_state value)
{
    return file_upload_state_Name (static_cast<std::int32_t> (value));
}

inline const std::string& playback_upload_state_Name (playback_upload_state value)
{
    return playback_upload_state_Name (static_cast<std::int32_t> (value));
}

inline const std::string& offline_process_state_Name (offline_process_state value)
{
    return offline_process_state_Name (static_cast<std::int32_t> (value));
}

inline const std::string& offline_process_event_Name (offline_process_event value)
{
    return offline_process_event_Name (static_cast<std::int32_t> (value));
}
} // namespace ClientAudio

#pragma once

// Building and reading msg_base envelopes.
//
// An envelope carries its message type in field 1 and, for type N, the payload in the one-of
// member whose field number is N + 2. The type and the member are set separately by the
// generated code; the helpers here tie each type to its member at compile time, so a sender
// cannot pair a type with the wrong payload.

#include "Common/ClientAudioIntf.pb.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ClientAudio
{
// Every message type with its envelope member. The payload class of each is "msg_" + member.
#define CLIENTAUDIO_FOR_EACH_MESSAGE_TYPE(X)                                                         \
    X (CONN_REQ, conn_req)                                                                           \
    X (CONN_RSP, conn_rsp)                                                                           \
    X (STATUS_REQ, status_req)                                                                       \
    X (STATUS_RSP, status_rsp)                                                                       \
    X (CONFIGURE, configure)                                                                         \
    X (SET_CODEC, set_codec)                                                                         \
    X (AUDIO_CMD, audio_cmd)                                                                         \
    X (SET_CONTROL, set_control)                                                                     \
    X (INDICATOR, indicator)                                                                         \
    X (AUDIO, audio)                                                                                 \
    X (QUEUE_SIZE, queue_size)                                                                       \
    X (MODIFY_QUEUE_SIZE, modify_queue_size)                                                         \
    X (ERROR_MESSAGE, error_message)                                                                 \
    X (CAPTURE_CMD, capture_cmd)                                                                     \
    X (PING_REQ, ping_req)                                                                           \
    X (PING_RSP, ping_rsp)                                                                           \
    X (CLIENT_INFO, client_info)                                                                     \
    X (SET_AUDIO_LINK, set_audio_link)                                                               \
    X (AUDIO_LINK_IND, audio_link_ind)                                                               \
    X (OFFLINE, offline)                                                                             \
    X (OFFLINE_AUDIO, offline_audio)                                                                 \
    X (CRASH_INFO, crash_info)                                                                       \
    X (MIDI_CMD, midi_cmd)                                                                           \
    X (CONTROLS, controls)                                                                           \
    X (CONTROLS_ACK, controls_ack)                                                                   \
    X (CONTROLS_REQ, controls_req)                                                                   \
    X (SPLASH_SCREEN, splash_screen)                                                                 \
    X (CFS_OPEN, cfs_open)                                                                           \
    X (CFS_DISPLAY_INFO, cfs_display_info)                                                           \
    X (CFS_CMD, cfs_cmd)                                                                             \
    X (CFS_DELETE_ENTITY, cfs_delete_entity)                                                         \
    X (CFS_RENAME_ENTITY, cfs_rename_entity)                                                         \
    X (CFS_ADD_SUBDIR, cfs_add_subdir)                                                               \
    X (CFS_CLEAR_CTS, cfs_clear_cts)                                                                 \
    X (CFS_ADD_AUDIO_FROM_FILE, cfs_add_audio_from_file)                                             \
    X (CFS_ADD_AUDIO_FROM_PLAYBACK, cfs_add_audio_from_playback)                                     \
    X (CFS_UPLOAD_AUDIO, cfs_upload_audio)                                                           \
    X (CFS_LOAD_START, cfs_load_start)                                                               \
    X (CFS_DISK_LOAD_COMPLETE, cfs_disk_load_complete)                                               \
    X (CFS_REQUEST_PEAK_INFO, cfs_request_peak_info)                                                 \
    X (CFS_CURR_PEAK_INFO, cfs_curr_peak_info)                                                       \
    X (CFS_DOWNLOAD_FILE, cfs_download_file)                                                         \
    X (CFS_DOWNLOAD_AUDIO, cfs_download_audio)                                                       \
    X (CFS_PROCESS_COMPLETE, cfs_process_complete)                                                   \
    X (CFS_PLACEHOLDER_FILE, cfs_placeholder_file)                                                   \
    X (CFS_DL_PLAYBACK, cfs_dl_playback)                                                             \
    X (SEND_STATE, send_state)                                                                       \
    X (CALENDAR_INFO, calendar_info)                                                                 \
    X (RESERVATION_CANCEL, reservation_cancel)                                                       \
    X (PLAYBACK_STATUS, playback_status)                                                             \
    X (SERVER_RESET, server_reset)

constexpr int firstMessageType = msg_type_MIN;
constexpr int lastMessageType = msg_type_MAX;

// Field number of the envelope member that carries a payload of the given type.
constexpr int payloadFieldNumber (int type) noexcept { return type + 2; }

// PING_REQ and CFS_OPEN travel as the type alone, without a member.
constexpr bool travelsAsTypeOnly (int type) noexcept { return type == PING_REQ || type == CFS_OPEN; }

// The payload class of each message type, with the envelope's accessors of its member.
template <msg_type Type>
struct Payload;

#define CLIENTAUDIO_DECLARE_PAYLOAD(TYPE, member)                                                    \
    template <>                                                                                      \
    struct Payload<TYPE>                                                                             \
    {                                                                                                \
        using Class = msg_##member;                                                                  \
        static Class* mutableIn (msg_base& envelope) { return envelope.mutable_##member(); }         \
        static const Class& in (const msg_base& envelope) { return envelope.member(); }              \
    };
CLIENTAUDIO_FOR_EACH_MESSAGE_TYPE (CLIENTAUDIO_DECLARE_PAYLOAD)
#undef CLIENTAUDIO_DECLARE_PAYLOAD

// A new envelope of the given type whose member is created and handed to `fill` to be filled.
// The member exists on the wire even when `fill` leaves every field at zero.
template <msg_type Type, typename Fill>
std::shared_ptr<msg_base> makeMessage (Fill&& fill)
{
    static_assert (! travelsAsTypeOnly (Type), "this type travels without a member: use makeTypeOnly");
    auto envelope = std::make_shared<msg_base>();
    envelope->set_type (Type);
    fill (*Payload<Type>::mutableIn (*envelope));
    return envelope;
}

// A new envelope of the given type with an empty member.
template <msg_type Type>
std::shared_ptr<msg_base> makeMessage()
{
    return makeMessage<Type> ([] (auto&) {});
}

// A new envelope that holds its type alone (PING_REQ, CFS_OPEN).
template <msg_type Type>
std::shared_ptr<msg_base> makeTypeOnly()
{
    static_assert (travelsAsTypeOnly (Type), "this type travels with its member: use makeMessage");
    auto envelope = std::make_shared<msg_base>();
    envelope->set_type (Type);
    return envelope;
}

// The payload of the envelope's own type: the held member when it is that type's, otherwise
// the default (all-zero) instance of the type's payload class.
template <msg_type Type>
const typename Payload<Type>::Class& payloadOf (const msg_base& envelope)
{
    return Payload<Type>::in (envelope);
}

// Run-time forms, for code that handles any type (the studio stand-in, tests, diagnostics).

// Creates the member that belongs to `type` (replacing any other) and returns it; nullptr, with
// the envelope unchanged, for a type outside the enumeration.
google::protobuf::MessageLite* mutablePayload (msg_base& envelope, int type);

// The member the envelope holds, or nullptr when it holds none.
const google::protobuf::MessageLite* heldPayload (const msg_base& envelope);

// True when the envelope holds the member of its own type, or none at all (a consistent envelope).
bool isConsistent (const msg_base& envelope) noexcept;

// Name of a message type in log lines: the enumerator's name for 0 to 50, except that
// SEND_STATE (46) is logged as "CFS_SEND_STATE"; any other number gives "UNKNOWN_MSG id: N".
std::string msgTypeName (std::int32_t type);
} // namespace ClientAudio

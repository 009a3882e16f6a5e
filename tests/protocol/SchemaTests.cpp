// Every class of the schema against a table of its fields (number and kind), as the protocol
// defines them: a message carrying one sample value per field, in the field's own wire form,
// must parse into known fields only and serialise back to the same bytes. A wrong number, wire
// type, or integer width (bool for int32, int32 for int64, string for bytes) changes the bytes
// or fails the parse.

#include "Common/Envelope.h"
#include "tests/protocol/Bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <sstream>

namespace tessivox::test
{
namespace
{
using namespace ClientAudio;
using google::protobuf::MessageLite;

void appendVarint (Bytes& out, std::uint64_t value)
{
    while (value >= 0x80)
    {
        out.push_back (static_cast<std::uint8_t> (value | 0x80));
        value >>= 7;
    }

    out.push_back (static_cast<std::uint8_t> (value));
}

void appendTag (Bytes& out, int field, int wireType)
{
    appendVarint (out, static_cast<std::uint64_t> (field) << 3 | static_cast<std::uint64_t> (wireType));
}

void appendLengthDelimited (Bytes& out, int field, const Bytes& content)
{
    appendTag (out, field, 2);
    appendVarint (out, content.size());
    out.insert (out.end(), content.begin(), content.end());
}

// One sample value per field kind, chosen so that a field of another kind would not give the
// same bytes back:
//   i int32 or enum: 300 (a bool would write 1)        l int64: 2^40 + 5 (an int32 would cut it)
//   b bool: 1                                           f float: 1.5f       d double: 1.5
//   s string: "AB"     y bytes: FF 00 (not UTF-8, so a string field fails the parse)
//   m message: present and empty                        rm repeated message: two, empty
//   rs repeated string: "A", "B"                        pf, pd, pi: two packed floats, doubles, int32s
Bytes sampleMessage (const std::string& fields)
{
    Bytes out;
    std::istringstream in (fields);
    std::string entry;

    while (in >> entry)
    {
        const auto colon = entry.find (':');
        const int field = std::stoi (entry.substr (0, colon));
        const auto kind = entry.substr (colon + 1);

        if (kind == "i")
        {
            appendTag (out, field, 0);
            appendVarint (out, 300);
        }
        else if (kind == "l")
        {
            appendTag (out, field, 0);
            appendVarint (out, (std::uint64_t { 1 } << 40) + 5);
        }
        else if (kind == "b")
        {
            appendTag (out, field, 0);
            appendVarint (out, 1);
        }
        else if (kind == "f")
        {
            appendTag (out, field, 5);
            out = out + fromHex ("00 00 C0 3F");
        }
        else if (kind == "d")
        {
            appendTag (out, field, 1);
            out = out + fromHex ("00 00 00 00 00 00 F8 3F");
        }
        else if (kind == "s")
        {
            appendLengthDelimited (out, field, fromHex ("41 42"));
        }
        else if (kind == "y")
        {
            appendLengthDelimited (out, field, fromHex ("FF 00"));
        }
        else if (kind == "m")
        {
            appendLengthDelimited (out, field, {});
        }
        else if (kind == "rm")
        {
            appendLengthDelimited (out, field, {});
            appendLengthDelimited (out, field, {});
        }
        else if (kind == "rs")
        {
            appendLengthDelimited (out, field, fromHex ("41"));
            appendLengthDelimited (out, field, fromHex ("42"));
        }
        else if (kind == "pf")
        {
            appendLengthDelimited (out, field, fromHex ("00 00 C0 3F 00 00 20 C0"));
        }
        else if (kind == "pd")
        {
            appendLengthDelimited (out, field, fromHex ("00 00 00 00 00 00 F8 3F 00 00 00 00 00 00 04 C0"));
        }
        else if (kind == "pi")
        {
            appendLengthDelimited (out, field, fromHex ("01 AC 02"));
        }
        else
        {
            ADD_FAILURE() << "unknown field kind " << kind;
        }
    }

    return out;
}

struct ClassCase
{
    const char* name;
    int type; // the message type that carries it, or -1 for a record
    std::function<std::unique_ptr<MessageLite>()> make;
    const char* fields;
};

template <typename Class>
std::unique_ptr<MessageLite> make()
{
    return std::make_unique<Class>();
}

// msg_offline's one-of (fields 4 to 6) holds one member at a time: the sample carries field 5;
// the envelope tests cover the other two.
const ClassCase classes[] = {
    { "msg_conn_req", CONN_REQ, make<msg_conn_req>, "1:s 2:s 3:i 4:i 5:s 6:s 7:s 8:i 9:s 10:s 11:m 12:i" },
    { "msg_user_info", -1, make<msg_user_info>, "1:b 2:b 3:b 4:b 5:b 6:b 7:l 8:s 9:s 10:s 11:s 12:d 13:rm 14:rm" },
    { "msg_subscription", -1, make<msg_subscription>, "1:s 2:i 3:i 4:rs" },
    { "msg_time_bank", -1, make<msg_time_bank>, "1:i 2:i" },
    { "msg_conn_rsp", CONN_RSP, make<msg_conn_rsp>, "1:b 2:s 3:rm 4:b 5:b 6:s 7:rm 8:s" },
    { "equip_info", -1, make<equip_info>, "1:s 2:s 3:s 4:s 5:s 6:s 7:i 8:i 9:i 10:i 11:s 12:b 13:i 14:b 15:d 16:d" },
    { "chain_info", -1, make<chain_info>, "1:i 2:s 3:s 4:rm" },
    { "msg_status_req", STATUS_REQ, make<msg_status_req>, "1:s 2:s" },
    { "msg_status_rsp", STATUS_RSP, make<msg_status_rsp>, "1:rm 2:f 3:f" },
    { "equip_status", -1, make<equip_status>, "1:i 2:i 3:b 4:d 5:rm 6:i 7:i 8:i 9:d 10:b 11:b 12:s" },
    { "equip_res", -1, make<equip_res>, "1:l 2:l 3:s 4:i" },
    { "msg_configure", CONFIGURE, make<msg_configure>, "1:rm" },
    { "row", -1, make<row>, "1:i 2:i 3:i 4:i 5:b" },
    { "msg_client_info", CLIENT_INFO, make<msg_client_info>, "1:d 2:i" },
    { "msg_ping_req", PING_REQ, make<msg_ping_req>, "" },
    { "msg_ping_rsp", PING_RSP, make<msg_ping_rsp>, "" },
    { "msg_error_message", ERROR_MESSAGE, make<msg_error_message>, "1:s" },
    { "msg_set_codec", SET_CODEC, make<msg_set_codec>, "1:i 2:i 3:i 4:d" },
    { "msg_audio_cmd", AUDIO_CMD, make<msg_audio_cmd>, "1:i 2:d 3:d" },
    { "msg_set_control", SET_CONTROL, make<msg_set_control>, "1:i 2:i 3:f" },
    { "msg_controls", CONTROLS, make<msg_controls>, "1:i 2:rm" },
    { "msg_controls_ack", CONTROLS_ACK, make<msg_controls_ack>, "1:i" },
    { "msg_controls_req", CONTROLS_REQ, make<msg_controls_req>, "" },
    { "msg_indicator", INDICATOR, make<msg_indicator>, "1:i 2:i 3:f 4:d 5:s" },
    { "msg_audio", AUDIO, make<msg_audio>, "1:b 2:i 3:y 4:pf" },
    { "msg_queue_size", QUEUE_SIZE, make<msg_queue_size>, "1:pd 2:b" },
    { "msg_modify_queue_size", MODIFY_QUEUE_SIZE, make<msg_modify_queue_size>, "1:i 2:d" },
    { "msg_set_audio_link", SET_AUDIO_LINK, make<msg_set_audio_link>, "1:i 2:f 3:f 4:f 5:f 6:b 7:b 8:b" },
    { "msg_audio_link_ind", AUDIO_LINK_IND, make<msg_audio_link_ind>, "1:i 2:f 3:f 4:b 5:b 6:b" },
    { "msg_midi_cmd", MIDI_CMD, make<msg_midi_cmd>, "1:i 2:i 3:i 4:y" },
    { "msg_playback_status", PLAYBACK_STATUS, make<msg_playback_status>, "1:b" },
    { "msg_cfs_open", CFS_OPEN, make<msg_cfs_open>, "" },
    { "msg_cfs_display_info", CFS_DISPLAY_INFO, make<msg_cfs_display_info>, "1:s" },
    { "msg_cfs_cmd", CFS_CMD, make<msg_cfs_cmd>, "1:i" },
    { "msg_cfs_delete_entity", CFS_DELETE_ENTITY, make<msg_cfs_delete_entity>, "1:s" },
    { "msg_cfs_rename_entity", CFS_RENAME_ENTITY, make<msg_cfs_rename_entity>, "1:s 2:s" },
    { "msg_cfs_add_subdir", CFS_ADD_SUBDIR, make<msg_cfs_add_subdir>, "1:s 2:s" },
    { "msg_cfs_clear_cts", CFS_CLEAR_CTS, make<msg_cfs_clear_cts>, "1:i" },
    { "msg_cfs_add_audio_from_file", CFS_ADD_AUDIO_FROM_FILE, make<msg_cfs_add_audio_from_file>,
      "1:i 2:s 3:i 4:s 5:s 6:s 7:l 8:s 9:i 10:i 11:i 12:i" },
    { "msg_cfs_add_audio_from_playback", CFS_ADD_AUDIO_FROM_PLAYBACK, make<msg_cfs_add_audio_from_playback>,
      "1:i 2:s 3:s 4:i 5:l 6:i" },
    { "msg_cfs_upload_audio", CFS_UPLOAD_AUDIO, make<msg_cfs_upload_audio>, "1:i 2:y 3:pf" },
    { "msg_cfs_load_start", CFS_LOAD_START, make<msg_cfs_load_start>, "1:s 2:i 3:i" },
    { "msg_cfs_disk_load_complete", CFS_DISK_LOAD_COMPLETE, make<msg_cfs_disk_load_complete>, "1:s" },
    { "msg_cfs_request_peak_info", CFS_REQUEST_PEAK_INFO, make<msg_cfs_request_peak_info>, "1:s" },
    { "msg_cfs_curr_peak_info", CFS_CURR_PEAK_INFO, make<msg_cfs_curr_peak_info>, "1:pf 2:pf 3:s" },
    { "msg_cfs_download_file", CFS_DOWNLOAD_FILE, make<msg_cfs_download_file>, "1:i 2:s" },
    { "msg_cfs_download_audio", CFS_DOWNLOAD_AUDIO, make<msg_cfs_download_audio>, "1:s 2:i 3:i 4:i 5:l 6:l 7:y 8:pf" },
    { "msg_cfs_process_complete", CFS_PROCESS_COMPLETE, make<msg_cfs_process_complete>, "1:i" },
    { "msg_cfs_placeholder_file", CFS_PLACEHOLDER_FILE, make<msg_cfs_placeholder_file>, "1:s 2:i 3:i 4:s 5:i 6:i" },
    { "msg_cfs_dl_playback", CFS_DL_PLAYBACK, make<msg_cfs_dl_playback>, "1:i 2:l" },
    { "msg_offline", OFFLINE, make<msg_offline>, "1:i 2:i 3:i 5:m 7:i 8:b" },
    { "msg_offline_audio", OFFLINE_AUDIO, make<msg_offline_audio>, "1:i 2:y 3:pf 4:l" },
    { "msg_capture_cmd", CAPTURE_CMD, make<msg_capture_cmd>, "1:i 2:i" },
    { "msg_crash_info", CRASH_INFO, make<msg_crash_info>, "1:s 2:i 3:i 4:s 5:pi 6:pf" },
    { "msg_splash_screen", SPLASH_SCREEN, make<msg_splash_screen>, "1:b 2:b 3:s 4:i" },
    { "msg_send_state", SEND_STATE, make<msg_send_state>, "1:b 2:b 3:b 4:b" },
    { "msg_server_reset", SERVER_RESET, make<msg_server_reset>, "1:l" },
    { "msg_calendar_info", CALENDAR_INFO, make<msg_calendar_info>, "1:rm" },
    { "msg_reservation_info", -1, make<msg_reservation_info>, "1:i 2:l 3:l 4:s 5:s 6:d 7:i" },
    { "msg_reservation_cancel", RESERVATION_CANCEL, make<msg_reservation_cancel>, "1:i 2:i 3:l 4:l 5:s" },
};

TEST (Schema, EveryClassIsInTheTableAndEveryTypeHasOnePayloadClass)
{
    int payloads = 0, records = 0;
    std::set<int> types;

    for (auto& c : classes)
    {
        (c.type < 0 ? records : payloads) += 1;

        if (c.type >= 0)
        {
            EXPECT_TRUE (types.insert (c.type).second) << c.name;
        }
    }

    EXPECT_EQ (payloads, 51);
    EXPECT_EQ (records, 9);
    EXPECT_EQ (*types.begin(), firstMessageType);
    EXPECT_EQ (*types.rbegin(), lastMessageType);
}

TEST (Schema, EveryFieldHasItsNumberAndKind)
{
    // An unknown field (number 1000) sent first comes back after every known field; a field of
    // the sample that the class does not know as such would come back after it too, so the
    // output shows that every field of the table was taken as a known field.
    const auto unknown = fromHex ("C0 3E 07");

    for (auto& c : classes)
    {
        SCOPED_TRACE (c.name);
        const auto sample = sampleMessage (c.fields);
        const auto wire = unknown + sample;
        auto message = c.make();

        EXPECT_EQ (message->GetTypeName(), std::string ("ClientAudio.") + c.name);
        ASSERT_TRUE (message->ParseFromArray (wire.data(), static_cast<int> (wire.size())));
        EXPECT_EQ (toHex (message->SerializeAsString()), toHex (sample + unknown));
    }
}

TEST (Schema, EveryTypeTravelsInItsOwnMemberAndParsesBack)
{
    for (auto& c : classes)
    {
        if (c.type < 0)
            continue;

        SCOPED_TRACE (c.name);
        const auto payload = sampleMessage (c.fields);

        // Type 0 (CONN_REQ) is the default and not written.
        Bytes wire;

        if (c.type != 0)
        {
            appendTag (wire, 1, 0);
            appendVarint (wire, static_cast<std::uint64_t> (c.type));
        }

        appendLengthDelimited (wire, payloadFieldNumber (c.type), payload);

        msg_base envelope;
        ASSERT_TRUE (envelope.ParseFromArray (wire.data(), static_cast<int> (wire.size())));
        EXPECT_EQ (envelope.type(), c.type);
        EXPECT_EQ (static_cast<int> (envelope.msg_case()), c.type + 2);
        EXPECT_TRUE (isConsistent (envelope));

        const auto* held = heldPayload (envelope);
        ASSERT_NE (held, nullptr);
        EXPECT_EQ (held->GetTypeName(), std::string ("ClientAudio.") + c.name);
        EXPECT_EQ (toHex (held->SerializeAsString()), toHex (payload));
        EXPECT_EQ (toHex (envelope.SerializeAsString()), toHex (wire));

        // Building it the other way gives the member of the same field.
        msg_base built;
        built.set_type (static_cast<msg_type> (c.type));
        auto* member = mutablePayload (built, c.type);
        ASSERT_NE (member, nullptr);
        EXPECT_EQ (member->GetTypeName(), std::string ("ClientAudio.") + c.name);
        EXPECT_EQ (static_cast<int> (built.msg_case()), payloadFieldNumber (c.type));
    }
}
} // namespace
} // namespace tessivox::test

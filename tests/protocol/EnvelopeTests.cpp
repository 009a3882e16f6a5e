// How received envelopes read, and the names that log lines use.

#include "Common/Envelope.h"
#include "Common/FileStoreEnums.h"
#include "tests/protocol/Bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace tessivox::test
{
namespace
{
using namespace ClientAudio;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. The envelope comes
// back even after a failed parse, and the hex string is added to the failure message.
msg_base parse (const std::string& hex, bool expectSuccess = true)
{
    const auto bytes = fromHex (hex);
    msg_base envelope;
    EXPECT_EQ (envelope.ParseFromArray (bytes.data(), static_cast<int> (bytes.size())), expectSuccess) << hex;
    return envelope;
}

std::string serialised (const msg_base& envelope) { return toHex (envelope.SerializeAsString()); }

TEST (Envelope, ReceivedEnvelopesReadAsTheProtocolSays)
{
    // Without field 1 the type reads as CONN_REQ.
    auto noType = parse ("12 00");
    // 12 is the tag of field 2 with a length (2 * 8 + 2), and 00 says that the member is empty. An
    // absent type reads as 0, which is CONN_REQ.
    EXPECT_EQ (noType.type(), CONN_REQ);
    EXPECT_TRUE (noType.has_conn_req());

    // A type of -1 reads back as -1, and is no type the log knows.
    auto minusOne = parse ("08 FF FF FF FF FF FF FF FF FF 01");
    // A negative enum value is sign-extended to 64 bits and so takes ten varint bytes. The cast is
    // needed because -1 has no enumerator to compare with.
    EXPECT_EQ (static_cast<int> (minusOne.type()), -1);
    EXPECT_EQ (msgTypeName (minusOne.type()), "UNKNOWN_MSG id: -1");

    // A later member replaces an earlier one of another field...
    auto replaced = parse ("08 03 1A 02 08 01 2A 00");
    // 1A is field 3, conn_rsp, and 2A is field 5, status_rsp. Both belong to one oneof, so even
    // the empty status_rsp clears the conn_rsp before it.
    EXPECT_EQ (replaced.msg_case(), msg_base::kStatusRsp);
    EXPECT_FALSE (replaced.has_conn_rsp());

    // ...and the same member twice merges.
    auto merged = parse ("08 01 1A 02 08 01 1A 03 12 01 78");
    // The first conn_rsp sets only granted and the second only info. Finding both shows a merge: a
    // replacement would have put granted back to false.
    EXPECT_TRUE (merged.conn_rsp().granted());
    EXPECT_EQ (merged.conn_rsp().info(), "x");

    // A string that is not UTF-8 fails the parse; bytes fields take anything.
    parse ("08 01 1A 03 12 01 FF", false);
    // 5A is field 11, audio, and the 1A inside it is its field 3, data.
    EXPECT_EQ (parse ("08 09 5A 03 1A 01 FF").audio().data(), "\xFF");

    // A tag of 0 ends the parse as a failure.
    parse ("08 01 00", false);

    // Repeated scalars read in the packed form and in the form of one entry per value.
    auto unpacked = parse ("08 0A 62 12 09 00 00 00 00 00 40 6F 40 09 00 00 00 00 00 48 70 40");
    // The 18 bytes (hex 12) are two entries, each the tag 09 and an eight-byte double. The ASSERT
    // stops the test before index 1 is read from a shorter list.
    ASSERT_EQ (unpacked.queue_size().queue_sizes_size(), 2);
    EXPECT_EQ (unpacked.queue_size().queue_sizes (1), 260.5);
}

TEST (Envelope, UnknownFieldsAreKeptAndWrittenAfterTheKnownOnes)
{
    // Field 60 (bytes AA) ahead of the member comes back after it.
    auto envelope = parse ("08 07 E2 03 01 AA 4A 02 08 03");
    // E2 03 is a two-byte tag: 0x62 + 3 * 128 = 482 = 60 * 8 + 2, so field 60 with a length. The
    // parser skips over it and still finds the member behind it.
    EXPECT_EQ (envelope.set_control().equip_id(), 3);
    // Unknown fields are stored apart from the known ones, so their place in the input is lost but
    // their bytes are not.
    EXPECT_EQ (serialised (envelope), "08 07 4A 02 08 03 E2 03 01 AA");

    // A declared field with another wire type is unknown too: field 3 of set_control as a varint.
    auto wrongWireType = parse ("08 07 4A 02 18 01");
    // The tag 18 is field 3 as a varint, while the float needs 1D, field 3 with four fixed bytes.
    // The value therefore keeps its default.
    EXPECT_EQ (wrongWireType.set_control().value(), 0.0f);
    // The unknown bytes belong to the inner message, so they are written inside the member and its
    // length stays 02.
    EXPECT_EQ (serialised (wrongWireType), "08 07 4A 02 18 01");
}

TEST (Envelope, AHandlerOfTheTypeReadsTheDefaultPayloadWhenTheMemberDoesNotMatch)
{
    // SET_CONTROL holding a conn_rsp member, and SET_CONTROL holding none.
    for (auto hex : { "08 07 1A 02 08 01", "08 07" })
    {
        SCOPED_TRACE (hex);
        auto envelope = parse (hex);
        const auto& payload = payloadOf<SET_CONTROL> (envelope);
        // Comparing addresses shows that the shared default instance came back. Comparing fields
        // could not tell it from an empty member of the envelope's own.
        EXPECT_EQ (&payload, &msg_set_control::default_instance());
        EXPECT_EQ (payload.equip_id(), 0);
    }

    // Type 7 goes with member 9 (tag 4A), and these bytes hold member 3. The two lines below show
    // that no member at all passes, as does an empty one of the right number.
    EXPECT_FALSE (isConsistent (parse ("08 07 1A 02 08 01")));
    EXPECT_TRUE (isConsistent (parse ("08 07")));
    EXPECT_TRUE (isConsistent (parse ("08 07 4A 00")));
    // FF FF FF FF 07 is 2147483647, the largest 32-bit value. Type plus 2 would overflow an int
    // here, and the answer still has to be false.
    EXPECT_FALSE (isConsistent (parse ("08 FF FF FF FF 07 4A 00")));
    EXPECT_EQ (heldPayload (parse ("08 07")), nullptr);
}

TEST (Envelope, OfflineCarriesOneOfItsThreeMembers)
{
    // Members 4 and then 6: the later one is held; the same one twice merges.
    auto offline = parse ("08 13 AA 01 08 08 05 22 00 32 02 08 02");
    // Inside offline, 22 is field 4 and 32 is field 6. Both are members of an inner oneof that
    // follows the same rule as the one in the envelope.
    EXPECT_EQ (offline.offline().offline_msg_case(), msg_offline::kSetAudioLink);
    EXPECT_EQ (offline.offline().set_audio_link().link(), 2);

    auto twice = parse ("08 13 AA 01 08 2A 02 08 03 2A 02 10 05");
    // 2A is field 5 both times, first with equip_id 3 and then with control_id 5, so both values
    // must survive.
    ASSERT_EQ (twice.offline().offline_msg_case(), msg_offline::kSetControl);
    EXPECT_EQ (twice.offline().set_control().equip_id(), 3);
    EXPECT_EQ (twice.offline().set_control().control_id(), 5);
}

// Walks the whole range of types, so a type added without a payload mapping, or with a member
// number that breaks the rule, fails here.
TEST (Envelope, EveryTypeHasItsMemberAtTypePlusTwo)
{
    for (int type = firstMessageType; type <= lastMessageType; ++type)
    {
        // A new envelope for each type makes sure that the member found was set by this call and
        // not by the one before.
        msg_base envelope;
        // mutablePayload also selects the member in the envelope, which the next two checks rely
        // on. A null result ends the test, as they would then mean nothing.
        auto* member = mutablePayload (envelope, type);
        ASSERT_NE (member, nullptr) << type;
        // For example, SET_CONTROL is 7 and its member is 9, which gives the tag 4A (9 * 8 + 2).
        EXPECT_EQ (static_cast<int> (envelope.msg_case()), type + 2);
        EXPECT_EQ (heldPayload (envelope), member);
    }

    msg_base envelope;
    // The values just outside both ends of the range give null, and the check after them shows
    // that the envelope was left untouched.
    EXPECT_EQ (mutablePayload (envelope, 51), nullptr);
    EXPECT_EQ (mutablePayload (envelope, -1), nullptr);
    EXPECT_EQ (envelope.msg_case(), msg_base::MSG_NOT_SET);

    // Without a fill function makeMessage still sets the member, though empty, while makeTypeOnly
    // sets none. On the wire this decides whether a member tag with length 00 follows the type.
    EXPECT_EQ (makeMessage<SERVER_RESET>()->msg_case(), msg_base::kServerReset);
    EXPECT_EQ (makeTypeOnly<PING_REQ>()->msg_case(), msg_base::MSG_NOT_SET);
    EXPECT_EQ (msg_base().GetTypeName(), "ClientAudio.msg_base");
}

TEST (Names, MessageTypesAsTheLogWritesThem)
{
    // The position in the list is the type's number, so a name inserted or moved shifts the
    // expectation for those after it.
    static const char* const names[] = {
        "CONN_REQ", "CONN_RSP", "STATUS_REQ", "STATUS_RSP", "CONFIGURE", "SET_CODEC", "AUDIO_CMD",
        "SET_CONTROL", "INDICATOR", "AUDIO", "QUEUE_SIZE", "MODIFY_QUEUE_SIZE", "ERROR_MESSAGE",
        "CAPTURE_CMD", "PING_REQ", "PING_RSP", "CLIENT_INFO", "SET_AUDIO_LINK", "AUDIO_LINK_IND",
        "OFFLINE", "OFFLINE_AUDIO", "CRASH_INFO", "MIDI_CMD", "CONTROLS", "CONTROLS_ACK",
        "CONTROLS_REQ", "SPLASH_SCREEN", "CFS_OPEN", "CFS_DISPLAY_INFO", "CFS_CMD",
        "CFS_DELETE_ENTITY", "CFS_RENAME_ENTITY", "CFS_ADD_SUBDIR", "CFS_CLEAR_CTS",
        "CFS_ADD_AUDIO_FROM_FILE", "CFS_ADD_AUDIO_FROM_PLAYBACK", "CFS_UPLOAD_AUDIO",
        "CFS_LOAD_START", "CFS_DISK_LOAD_COMPLETE", "CFS_REQUEST_PEAK_INFO", "CFS_CURR_PEAK_INFO",
        "CFS_DOWNLOAD_FILE", "CFS_DOWNLOAD_AUDIO", "CFS_PROCESS_COMPLETE", "CFS_PLACEHOLDER_FILE",
        "CFS_DL_PLAYBACK", "CFS_SEND_STATE", "CALENDAR_INFO", "RESERVATION_CANCEL",
        "PLAYBACK_STATUS", "SERVER_RESET"
    };

    // The bounds are the numbers 0 to 50 that the list covers; a higher bound would read past its
    // end.
    for (int type = 0; type <= 50; ++type)
        EXPECT_EQ (msgTypeName (type), names[type]) << type;

    // The generated function gives the enumerator's own spelling, while the log list has
    // CFS_SEND_STATE and no plain SEND_STATE. The two functions are therefore not interchangeable.
    EXPECT_EQ (msg_type_Name (SEND_STATE), "SEND_STATE");
    EXPECT_EQ (msgTypeName (51), "UNKNOWN_MSG id: 51");
    EXPECT_EQ (msgTypeName (60), "UNKNOWN_MSG id: 60");
    // The lowest 32-bit value has no positive counterpart, so a formatter that negated the number
    // first would overflow.
    EXPECT_EQ (msgTypeName (std::numeric_limits<std::int32_t>::min()), "UNKNOWN_MSG id: -2147483648");
}

TEST (Names, EnumerationsWithTheirValues)
{
    using NameOf = std::function<std::string (int)>;

    // The enumerations are separate types with separate name functions. Wrapping each one in a
    // function that takes an int lets a single loop check them all, including numbers that have no
    // enumerator.
    struct EnumCase
    {
        const char* enumeration;
        NameOf name;
        std::vector<const char*> values; // value i is values[i]
    };

    // Names such as START, CANCEL and IDLE occur in several enumerations with different values, so
    // each list counts from 0 on its own. CANCEL is 3 in capture_cmd_type and 0 in offline_cmd.
    const EnumCase cases[] = {
        { "file_upload_state", [] (int v) { return file_upload_state_Name (v); },
          { "DISCONNECTED", "IDLE", "UPLOADING", "CAPTURING", "WRITING", "UPLOADED", "WAITING_TO_SEND" } },
        { "file_upload_event", [] (int v) { return file_upload_event_Name (v); },
          { "DISCONNECT", "CANCEL", "CONNECT", "START_UL", "STOP_UL", "ADD_FILE", "SAVED_TO_DISK", "READY_TO_RECV" } },
        { "playback_upload_state", [] (int v) { return playback_upload_state_Name (v); },
          { "DISCONNECTED", "IDLE", "ARMED", "CAPTURING", "COMPLETING", "CAPTURED" } },
        { "playback_upload_event", [] (int v) { return playback_upload_event_Name (v); },
          { "DISCONNECT", "CANCEL", "CONNECT", "ARM", "DISARM", "START_PB", "STOP_PB", "CAPTURE", "WRITTEN" } },
        { "offline_process_state", [] (int v) { return offline_process_state_Name (v); },
          { "DISCONNECTED", "IDLE", "LOADING", "CAPTURED", "PROCESSING", "PROCESSED" } },
        { "offline_process_event", [] (int v) { return offline_process_event_Name (v); },
          { "DISCONNECT", "CANCEL_EVENT", "CONNECT", "LOAD_START", "LOAD_STOP", "DISK_LOAD_COMPLETE",
            "START_PROCESSING_EVENT", "PROCESS_COMPLETE_EVENT" } },
        { "equip_availability", [] (int v) { return equip_availability_Name (v); },
          { "UNAVAILABLE", "AVAILABLE", "RESERVED_UNUSED", "RESERVED_IN_USE", "RESERVED", "NO_COST",
            "NOT_RESERVED", "OUT_FOR_REPAIR" } },
        { "usage_state", [] (int v) { return usage_state_Name (v); }, { "NOT_USED", "USED_BY_OTHER", "USED_BY_ME" } },
        { "audio_cmd_type", [] (int v) { return msg_audio_cmd::audio_cmd_type_Name (v); },
          { "START", "PAUSE", "RESUME", "ARM", "GO" } },
        { "cfs_cmd_type", [] (int v) { return cfs_cmd_type_Name (v); },
          { "DELETE_ALL_FILES_NOW", "CLEAR_ALL_CTS_TRACKS", "DELETE_ALL_SOURCE_FILES_ON_EXIT",
            "RETAIN_ALL_SOURCE_FILES_ON_EXIT", "DELETE_ALL_RECORDER_FILES_ON_EXIT",
            "RETAIN_ALL_RECORDER_FILES_ON_EXIT", "ENABLE_DL_ONLY", "DISABLE_DL_ONLY" } },
        { "load_cmd", [] (int v) { return msg_cfs_load_start::load_cmd_Name (v); }, { "NOT_POPULATED", "LOAD", "CANCEL" } },
        { "download_cmd", [] (int v) { return download_cmd_Name (v); }, { "START_DL", "CANCEL_DL", "CANCEL_COMPLETE" } },
        { "playback_cmd", [] (int v) { return msg_cfs_dl_playback::playback_cmd_Name (v); }, { "START", "STOP", "SET_PB_HEAD" } },
        { "offline_cmd", [] (int v) { return msg_offline::offline_cmd_Name (v); },
          { "CANCEL", "START_CAPTURING", "STOP_CAPTURING", "CAPTURE_COMPLETE", "START_PROCESSING",
            "PROCESS_COMPLETE", "CONFIGURE", "SET_CONTROL", "SET_AUDIO_LINK" } },
        { "channel_mode", [] (int v) { return channel_mode_Name (v); }, { "MONO", "STEREO" } },
        { "capture_cmd_type", [] (int v) { return msg_capture_cmd::capture_cmd_type_Name (v); },
          { "START_CAPTURE", "STOP_CAPTURE", "START_PROCESS", "CANCEL", "PROCESS_COMPLETE", "PROGRESS_IND" } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.enumeration);

        for (std::size_t v = 0; v < c.values.size(); ++v)
            EXPECT_EQ (c.name (static_cast<int> (v)), c.values[v]);

        // Both neighbours of the range must have no name. The upper one also catches a value that
        // was appended to an enumeration but not to its list here.
        EXPECT_EQ (c.name (-1), "");
        EXPECT_EQ (c.name (static_cast<int> (c.values.size())), "");
    }
}
} // namespace
} // namespace tessivox::test

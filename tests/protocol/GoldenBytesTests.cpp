// The byte strings that the protocol fixes for particular messages, built the way the senders
// build them, and parsed back.

#include "Common/Envelope.h"
#include "core/link/FrameReader.h"
#include "tests/protocol/Bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace tessivox::test
{
namespace
{
using namespace ClientAudio;
using google::protobuf::MessageLite;

// Copying from begin to end keeps zero bytes inside the message, which a conversion through a C
// string would cut off.
Bytes serialise (const MessageLite& message)
{
    const auto text = message.SerializeAsString();
    return { text.begin(), text.end() };
}

// The payload is serialised first because the header carries its length. That length leaves out
// the header itself.
Bytes framed (const msg_base& envelope)
{
    const auto payload = serialise (envelope);
    Bytes frameBytes (frame::headerSize);
    frame::writeHeader (frameBytes.data(), static_cast<std::uint32_t> (payload.size()));
    return frameBytes + payload;
}

// One table row. The message is built by a function when the test runs, so the table at namespace
// scope holds no messages, and the common base class lets whole envelopes and single records share
// it.
struct GoldenCase
{
    const char* name;
    std::function<std::shared_ptr<MessageLite>()> build;
    const char* bytes;
};

// Type is named by the caller and Fill is deduced. The fill function is copied into the result,
// since the lambda passed in is gone by the time the test calls build.
template <msg_type Type, typename Fill>
std::function<std::shared_ptr<MessageLite>()> envelope (Fill fill)
{
    return [fill] { return makeMessage<Type> (fill); };
}

// For messages checked without an envelope around them: their bytes start with their own first
// field, with no type and no member tag.
template <typename Record, typename Fill>
std::function<std::shared_ptr<MessageLite>()> record (Fill fill)
{
    return [fill]
    {
        auto r = std::make_shared<Record>();
        fill (*r);
        return r;
    };
}

// A tag is the field number times 8 plus the wire type, so 4A is field 9 with a length. Plain
// fields at their zero value are not written, while a submessage that was set is written even when
// empty. Many rows below pin down one of these two rules.
const GoldenCase goldenCases[] = {
    { "PING_REQ travels as its type alone", [] { return makeTypeOnly<PING_REQ>(); }, "08 0E" },
    { "CFS_OPEN travels as its type alone", [] { return makeTypeOnly<CFS_OPEN>(); }, "08 1B" },
    { "CONN_REQ's type 0 is not written", envelope<CONN_REQ> ([] (msg_conn_req&) {}), "12 00" },
    { "type 0 without a member is empty", [] { return std::make_shared<msg_base>(); }, "" },
    { "a type of -1 takes ten bytes",
      []
      {
          auto e = std::make_shared<msg_base>();
          // The cast stores a number that has no enumerator; the field keeps it and writes it
          // sign-extended to 64 bits.
          e->set_type (static_cast<msg_type> (-1));
          return e;
      },
      "08 FF FF FF FF FF FF FF FF FF 01" },
    { "SET_CONTROL device 3, control 5, 0.5",
      envelope<SET_CONTROL> ([] (msg_set_control& p)
                             {
                                 // The member's length 09 is 2 bytes for the device, 2 for the
                                 // control and 5 for the float. 0.5 is 3F000000, written with the
                                 // lowest byte first.
                                 p.set_equip_id (3);
                                 p.set_control_id (5);
                                 p.set_value (0.5f);
                             }),
      "08 07 4A 09 08 03 10 05 1D 00 00 00 3F" },
    { "a float of -0.0 is written",
      envelope<SET_CONTROL> ([] (msg_set_control& p) { p.set_value (-0.0f); }),
      "08 07 4A 05 1D 00 00 00 80" },
    { "a float of +0.0 is not written",
      envelope<SET_CONTROL> ([] (msg_set_control& p) { p.set_value (0.0f); }),
      "08 07 4A 00" },
    { "PLAYBACK_STATUS playing: a two-byte member tag",
      envelope<PLAYBACK_STATUS> ([] (msg_playback_status& p) { p.set_playing (true); }),
      "08 31 9A 03 02 08 01" },
    { "PLAYBACK_STATUS stopped: the empty member is still there",
      envelope<PLAYBACK_STATUS> ([] (msg_playback_status& p) { p.set_playing (false); }),
      "08 31 9A 03 00" },
    { "CONN_REQ with the fixed values and an empty user_info",
      envelope<CONN_REQ> ([] (msg_conn_req& p)
                          {
                              // 524556 becomes 8C 82 20, seven bits at a time from the lowest: 12
                              // + 2 * 128 + 32 * 16384.
                              p.set_client_version (524556);
                              p.set_plugin_name ("Tessivox");
                              // The call matters although its result is not used: it makes the
                              // submessage present, which gives 5A 00. Without it these two bytes
                              // would be absent.
                              p.mutable_user_info();
                              p.set_plugin_revision (913);
                          }),
      "12 13 40 8C 82 20 4A 08 54 65 73 73 69 76 6F 78 5A 00 60 91 07" },
    { "user_info with an adapter address",
      record<msg_user_info> ([] (msg_user_info& r) { r.set_mac_value (0x5E4D3C2B1A00); }),
      "38 80 B4 AC E1 D3 C9 17" },
    { "user_info without an adapter address", record<msg_user_info> ([] (msg_user_info& r) { r.set_mac_value (0); }), "" },
    { "CONFIGURE with one row {3, 4, analog}",
      envelope<CONFIGURE> ([] (msg_configure& p)
                           {
                               // The new row belongs to p, so the pointer is only for filling it.
                               // Its 6 bytes follow 0A 06, and these 8 together make the member's
                               // length 08.
                               auto* r = p.add_rows();
                               r->set_left (3);
                               r->set_right (4);
                               r->set_analog (true);
                           }),
      "08 04 32 08 0A 06 08 03 10 04 28 01" },
    { "a row without devices",
      record<row> ([] (row& r)
                   {
                       // 200 does not fit in seven bits, so it takes two bytes: C8 01 is 72 + 1 *
                       // 128.
                       r.set_left (200);
                       r.set_right (200);
                   }),
      "08 C8 01 10 C8 01" },
    { "equip_status with only its id", record<equip_status> ([] (equip_status& r) { r.set_equip_id (9); }), "38 09" },
    { "STATUS_RSP with a device 0 of all zero values",
      envelope<STATUS_RSP> ([] (msg_status_rsp& p) { p.add_equip_status(); }),
      "08 03 2A 02 0A 00" },
    { "equip_info reserve_rate 1.5", record<equip_info> ([] (equip_info& r) { r.set_reserve_rate (1.5); }), "81 01 00 00 00 00 00 00 F8 3F" },
    { "status_rsp credits 12.5", record<msg_status_rsp> ([] (msg_status_rsp& r) { r.set_credits (12.5f); }), "15 00 00 48 41" },
    { "CONTROLS device 7: control 0 at 1.0, control 1 at 0.0",
      envelope<CONTROLS> ([] (msg_controls& p)
                          {
                              p.set_equip_id (7);
                              auto* first = p.add_controls();
                              // Setting the id to 0 writes nothing, so this element is only the
                              // float (12 05 1D ...), and a receiver reads the absent id as
                              // control 0.
                              first->set_control_id (0);
                              first->set_value (1.0f);
                              auto* second = p.add_controls();
                              second->set_control_id (1);
                              // Here the value drops out instead, and the element is just its id:
                              // 12 02 10 01.
                              second->set_value (0.0f);
                          }),
      "08 17 CA 01 0D 08 07 12 05 1D 00 00 80 3F 12 02 10 01" },
    { "CONTROLS element for control 0 at 0 is still present",
      envelope<CONTROLS> ([] (msg_controls& p) { p.add_controls(); }),
      "08 17 CA 01 02 12 00" },
    { "SET_CODEC FLAC, 24 bits, 48000 Hz",
      envelope<SET_CODEC> ([] (msg_set_codec& p)
                           {
                               // Type 0 leaves no bytes, so the payload begins with the depth, 10
                               // 18. The Opus row below has 08 01 ahead of it.
                               p.set_type (0);
                               p.set_depth (24);
                               // 512001 is written as 81 A0 1F: 1 + 32 * 128 + 31 * 16384.
                               p.set_rate (512001);
                               p.set_sample_rate (48000.0);
                           }),
      "08 05 3A 0F 10 18 18 81 A0 1F 21 00 00 00 00 00 70 E7 40" },
    { "SET_CODEC Opus at 128000 bit/s",
      envelope<SET_CODEC> ([] (msg_set_codec& p)
                           {
                               p.set_type (1);
                               p.set_depth (24);
                               // 128000 is written as 80 E8 07: 0 + 104 * 128 + 7 * 16384.
                               p.set_rate (128000);
                               p.set_sample_rate (48000.0);
                           }),
      "08 05 3A 11 08 01 10 18 18 80 E8 07 21 00 00 00 00 00 70 E7 40" },
    { "AUDIO_CMD GO with a delay of 1200 ms",
      envelope<AUDIO_CMD> ([] (msg_audio_cmd& p)
                           {
                               // GO is 4, hence 08 04. The delay is a double, so 1200 takes the
                               // tag 11 and eight bytes.
                               p.set_cmd (msg_audio_cmd::GO);
                               p.set_delay_ms (1200.0);
                           }),
      "08 06 42 0B 08 04 11 00 00 00 00 00 C0 92 40" },
    { "INDICATOR display text ABC on line 3 of device 12",
      envelope<INDICATOR> ([] (msg_indicator& p)
                           {
                               p.set_equip_id (12);
                               p.set_index (3);
                               // 1.99 has no exact binary form, so the bytes are those of the
                               // nearest double. A float widened to double would give others.
                               p.set_reading (1.99);
                               p.set_display ("ABC");
                           }),
      "08 08 52 12 08 0C 10 03 21 D7 A3 70 3D 0A D7 FF 3F 2A 03 41 42 43" },
    { "MIDI_CMD for device 5 with F0 00 F7",
      envelope<MIDI_CMD> ([] (msg_midi_cmd& p)
                          {
                              p.set_equip_id (5);
                              // The explicit length is needed because the data contains a zero
                              // byte; without it the string would end after F0.
                              p.set_midi_data (std::string ("\xF0\x00\xF7", 3));
                          }),
      "08 16 C2 01 07 08 05 22 03 F0 00 F7" },
    { "QUEUE_SIZE for two receive channels",
      envelope<QUEUE_SIZE> ([] (msg_queue_size& p)
                            {
                                // Both values share one tag: 0A 10 announces 16 bytes, which are
                                // two doubles without tags of their own.
                                p.add_queue_sizes (250.0);
                                p.add_queue_sizes (260.5);
                            }),
      "08 0A 62 12 0A 10 00 00 00 00 00 40 6F 40 00 00 00 00 00 48 70 40" },
    { "QUEUE_SIZE without receive channels", envelope<QUEUE_SIZE> ([] (msg_queue_size&) {}), "08 0A 62 00" },
    { "SET_AUDIO_LINK for a slot that is off carries no mix",
      envelope<SET_AUDIO_LINK> ([] (msg_set_audio_link& p)
                                {
                                    p.set_link (1);
                                    // A mix of 0 is not written. The length 0C is made up of 2
                                    // bytes for the link and 5 for each gain.
                                    p.set_mix (0.0f);
                                    p.set_gain_left (1.0f);
                                    p.set_gain_right (1.0f);
                                }),
      "08 11 9A 01 0C 08 01 25 00 00 80 3F 2D 00 00 80 3F" },
    { "AUDIO for channel 0 carries no channel",
      envelope<AUDIO> ([] (msg_audio& p) { p.set_data (std::string ("\x01\x02", 2)); }),
      "08 09 5A 04 1A 02 01 02" },
    { "CFS_DOWNLOAD_FILE START_DL carries the key alone",
      envelope<CFS_DOWNLOAD_FILE> ([] (msg_cfs_download_file& p)
                                   {
                                       // START_DL is 0 and leaves no bytes, so only the key
                                       // appears: 12 01 6B.
                                       p.set_cmd (START_DL);
                                       p.set_item_key ("k");
                                   }),
      "08 29 DA 02 03 12 01 6B" },
    { "CFS_DL_PLAYBACK START at 0: an empty member marks the type",
      envelope<CFS_DL_PLAYBACK> ([] (msg_cfs_dl_playback& p) { p.set_cmd (msg_cfs_dl_playback::START); }),
      "08 2D FA 02 00" },
    { "OFFLINE CANCEL: an empty member marks the type",
      envelope<OFFLINE> ([] (msg_offline& p) { p.set_cmd (msg_offline::CANCEL); }),
      "08 13 AA 01 00" },
    { "OFFLINE START_PROCESSING, mono, no file",
      envelope<OFFLINE> ([] (msg_offline& p)
                         {
                             p.set_cmd (msg_offline::START_PROCESSING);
                             // 48000 is written as 80 F7 02: 0 + 119 * 128 + 2 * 16384. MONO and
                             // false are both zero values, so the 6 bytes end here.
                             p.set_process_rate (48000);
                             p.set_mode (MONO);
                             p.set_to_file (false);
                         }),
      "08 13 AA 01 06 08 04 18 80 F7 02" },
    { "the misspelt extention field is field 8",
      record<msg_cfs_add_audio_from_file> ([] (msg_cfs_add_audio_from_file& r) { r.set_extention ("wav"); }),
      "42 03 77 61 76" },
};

TEST (GoldenBytes, MessagesSerialiseToTheirBytesAndParseBack)
{
    for (auto& c : goldenCases)
    {
        SCOPED_TRACE (c.name);
        const auto message = c.build();
        const auto expected = fromHex (c.bytes);

        // Both sides pass through toHex, so the spacing in the table does not matter and a
        // difference shows up as readable hex.
        EXPECT_EQ (toHex (serialise (*message)), toHex (expected));

        // A new instance of the class that takes these bytes gives them back unchanged.
        std::unique_ptr<MessageLite> parsed (message->New());
        // New gives an empty message of the same concrete class, which the caller owns. A failed
        // parse ends the whole test, so the rows after it are not checked.
        ASSERT_TRUE (parsed->ParseFromArray (expected.data(), static_cast<int> (expected.size())));
        EXPECT_EQ (toHex (serialise (*parsed)), toHex (expected));
    }
}

TEST (GoldenBytes, Frames)
{
    // These rows hold finished envelopes instead of build functions, since the table is local and
    // is built when the test runs.
    struct FrameCase
    {
        const char* name;
        std::shared_ptr<msg_base> envelope;
        const char* bytes;
    };

    // The first four bytes are the same in each row. The next four are the payload length, lowest
    // byte first, so SET_CONTROL has 0D 00 00 00 for its 13 bytes.
    const FrameCase cases[] = {
        { "PING_REQ", makeTypeOnly<PING_REQ>(), "2C 9E B4 F2 02 00 00 00 08 0E" },
        { "CFS_OPEN", makeTypeOnly<CFS_OPEN>(), "2C 9E B4 F2 02 00 00 00 08 1B" },
        { "SET_CONTROL",
          makeMessage<SET_CONTROL> ([] (msg_set_control& p)
                                    {
                                        p.set_equip_id (3);
                                        p.set_control_id (5);
                                        p.set_value (0.5f);
                                    }),
          "2C 9E B4 F2 0D 00 00 00 08 07 4A 09 08 03 10 05 1D 00 00 00 3F" },
        { "CONFIGURE",
          makeMessage<CONFIGURE> ([] (msg_configure& p)
                                  {
                                      auto* r = p.add_rows();
                                      r->set_left (3);
                                      r->set_right (4);
                                      r->set_analog (true);
                                  }),
          "2C 9E B4 F2 0C 00 00 00 08 04 32 08 0A 06 08 03 10 04 28 01" },
        { "empty envelope", std::make_shared<msg_base>(), "2C 9E B4 F2 00 00 00 00" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The empty envelope gives a header alone with a length of 0, which is a complete frame to
        // write.
        EXPECT_EQ (toHex (framed (*c.envelope)), c.bytes);
    }
}
} // namespace
} // namespace tessivox::test

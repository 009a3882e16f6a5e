/*
 * Moves between a message type number and the matching one-of member of an envelope when the type
 * is known only at run time. Both switches expand from the header's message list, so a type added
 * there is handled here too.
 */
#include "Common/Envelope.h"

namespace ClientAudio
{
google::protobuf::MessageLite* mutablePayload (msg_base& envelope, int type)
{
    switch (type)
    {
#define CLIENTAUDIO_MUTABLE_CASE(TYPE, member) \
    case TYPE:                                 \
        return envelope.mutable_##member();
        // Creating the member leaves the envelope's type field as it was; the caller sets that
        // separately.
        CLIENTAUDIO_FOR_EACH_MESSAGE_TYPE (CLIENTAUDIO_MUTABLE_CASE)
#undef CLIENTAUDIO_MUTABLE_CASE
        default:
            return nullptr;
    }
}

const google::protobuf::MessageLite* heldPayload (const msg_base& envelope)
{
    // Goes by the member actually held, not the type field: case 5 gives type 3, and an unset
    // one-of gives -2, which matches no case.
    const int heldType = static_cast<int> (envelope.msg_case()) - payloadFieldNumber (0);

    switch (heldType)
    {
#define CLIENTAUDIO_HELD_CASE(TYPE, member) \
    case TYPE:                              \
        return &envelope.member();
        CLIENTAUDIO_FOR_EACH_MESSAGE_TYPE (CLIENTAUDIO_HELD_CASE)
#undef CLIENTAUDIO_HELD_CASE
        default:
            return nullptr;
    }
}

bool isConsistent (const msg_base& envelope) noexcept
{
    const auto held = static_cast<std::int64_t> (envelope.msg_case());

    // Wide arithmetic: a received type may be any 32-bit value.
    return held == msg_base::MSG_NOT_SET || held == static_cast<std::int64_t> (envelope.type()) + payloadFieldNumber (0);
}

std::string msgTypeName (std::int32_t type)
{
    // Must precede the validity test, which would accept 46 and return the schema's name.
    if (type == SEND_STATE)
        return "CFS_SEND_STATE";

    if (msg_type_IsValid (type))
        return msg_type_Name (type);

    return "UNKNOWN_MSG id: " + std::to_string (type);
}
} // namespace ClientAudio

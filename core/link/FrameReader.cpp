#include "core/link/FrameReader.h"

namespace frame
{
void writeHeader (std::uint8_t* dest, std::uint32_t payloadSize) noexcept
{
    for (int i = 0; i < 4; ++i)
    {
        dest[i] = static_cast<std::uint8_t> (magicNumber >> (8 * i));
        dest[4 + i] = static_cast<std::uint8_t> (payloadSize >> (8 * i));
    }
}
} // namespace frame

namespace
{
std::uint32_t readLittleEndian32 (const std::uint8_t* bytes) noexcept
{
    return static_cast<std::uint32_t> (bytes[0])
         | (static_cast<std::uint32_t> (bytes[1]) << 8)
         | (static_cast<std::uint32_t> (bytes[2]) << 16)
         | (static_cast<std::uint32_t> (bytes[3]) << 24);
}
} // namespace

FrameReader::Status FrameReader::beginPayload() noexcept
{
    if (readLittleEndian32 (header) != frame::magicNumber)
        return Status::badMagic;

    announced = readLittleEndian32 (header + 4);
    const auto length = static_cast<std::int32_t> (announced);

    // A length of 0 or below carries nothing; the next header follows at once.
    if (length <= 0)
        return Status::ok;

    if (static_cast<std::uint32_t> (length) > frame::maxPayloadBytes)
        return Status::lengthAboveLimit;

    expected = static_cast<std::uint32_t> (length);
    awaitingPayload = true;
    return Status::ok;
}

void FrameReader::finishPayload() noexcept
{
    // Keep the buffer for the next frame, unless an unusually large one made it grow.
    if (payload.capacity() > firstReservation)
        std::vector<std::uint8_t>().swap (payload);
    else
        payload.clear();
}

void FrameReader::reset() noexcept
{
    headerFill = 0;
    awaitingPayload = false;
    expected = 0;
    announced = 0;
    status = Status::ok;
    finishPayload();
}

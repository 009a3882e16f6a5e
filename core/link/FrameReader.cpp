#include "core/link/FrameReader.h"

#include <algorithm>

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

FrameReader::FrameReader (std::size_t bufferBytes)
    : baseCapacity (std::max<std::size_t> (bufferBytes, frame::headerSize)),
      minimumSpace (std::min<std::size_t> (std::max<std::size_t> (baseCapacity / 4, 1), 16 * 1024))
{
    allocate (baseCapacity);
}

void FrameReader::allocate (std::size_t bytes)
{
    // Not zero-filled: every byte handed out has been received first.
    std::unique_ptr<std::uint8_t[]> larger (new std::uint8_t[bytes]);
    std::copy (buffer.get() + start, buffer.get() + end, larger.get());
    buffer = std::move (larger);
    capacity = bytes;
    end -= start;
    start = 0;
}

std::int64_t FrameReader::readHeader() noexcept
{
    const auto* header = buffer.get() + start;

    if (readLittleEndian32 (header) != frame::magicNumber)
    {
        status = Status::badMagic;
        return -1;
    }

    announced = readLittleEndian32 (header + 4);
    const auto length = static_cast<std::int32_t> (announced);

    // A length of 0 or below carries nothing; the next header follows at once.
    if (length <= 0)
        return 0;

    if (announced > frame::maxPayloadBytes)
    {
        status = Status::lengthAboveLimit;
        return -1;
    }

    return length;
}

FrameReader::Space FrameReader::receiveSpace()
{
    if (status != Status::ok)
        return { nullptr, 0 };

    // An emptied buffer that grew for a long frame goes back to its usual size.
    if (start == end && capacity > baseCapacity)
    {
        start = end = 0;
        allocate (baseCapacity);
    }

    if (capacity - end >= minimumSpace)
        return { buffer.get() + end, capacity - end };

    // The end of the buffer is near, with part of a frame in it: what that frame still needs.
    const auto partial = end - start;
    std::size_t needed = minimumSpace;
    std::size_t frameTotal = 0;

    if (partial >= frame::headerSize)
    {
        // The header was checked as it arrived: its length is above 0 and within the limit.
        frameTotal = frame::headerSize + readLittleEndian32 (buffer.get() + start + 4);
        needed = std::min (needed, frameTotal - partial);
    }

    if (capacity - partial >= needed)
    {
        // Room enough once the partial frame moves to the front.
        std::memmove (buffer.get(), buffer.get() + start, partial);
        end = partial;
        start = 0;
    }
    else
    {
        // Grow in step with what has arrived: to at most twice the partial frame, and no more
        // than the frame needs.
        auto grown = partial + std::max (needed, partial);

        if (frameTotal > 0)
            grown = std::max (std::min (grown, frameTotal), partial + needed);

        allocate (grown);
    }

    return { buffer.get() + end, capacity - end };
}

void FrameReader::reset() noexcept
{
    start = end = 0;
    announced = 0;
    status = Status::ok;

    if (capacity != baseCapacity)
    {
        buffer.reset (new std::uint8_t[baseCapacity]);
        capacity = baseCapacity;
    }
}

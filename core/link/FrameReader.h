#pragma once

// The frame that carries one message on the studio link:
//
//   offset 0, 4 bytes: magic number 0xf2b49e2c, little-endian (2C 9E B4 F2)
//   offset 4, 4 bytes: payload length in bytes, little-endian, read as a signed number
//   offset 8:          the payload, one serialised msg_base
//
// FrameReader turns a byte stream, fed in pieces of any size, back into payloads. It knows
// nothing of sockets, threads or the toolkit, so it can be exercised on its own.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace frame
{
constexpr std::uint32_t magicNumber = 0xf2b49e2cu;
constexpr std::size_t headerSize = 8;

// The longest payload a link accepts. The largest messages the system exchanges (a coded audio
// packet, a file-store directory listing) stay far below a megabyte; a peer announcing more
// than this is broken or hostile, and the frame is refused before anything is allocated for it.
constexpr std::uint32_t maxPayloadBytes = 64u * 1024u * 1024u;

// Writes the 8-byte header of a frame whose payload is payloadSize bytes long.
void writeHeader (std::uint8_t* dest, std::uint32_t payloadSize) noexcept;
} // namespace frame

class FrameReader
{
public:
    enum class Status
    {
        ok,               // all bytes taken; more may follow
        badMagic,         // a header did not start with the magic number
        lengthAboveLimit, // a header announced more than frame::maxPayloadBytes
        stopped           // the frame callback asked to stop
    };

    // Takes the next bytes of the stream. Each complete payload is handed to
    // onFrame (const std::uint8_t* data, std::size_t size) -> bool, the bytes valid only during
    // the call; returning false stops the reader. A header with a length of 0 or below is
    // consumed and delivers nothing. Once the status is anything but ok, the reader takes no
    // more bytes and keeps returning that status.
    template <typename OnFrame>
    Status feed (const void* bytes, std::size_t size, OnFrame&& onFrame);

    // True while part of a frame (header or payload) has arrived and the rest has not: a stream
    // that ends now ends with a frame cut short.
    bool isMidFrame() const noexcept { return headerFill > 0 || awaitingPayload; }

    Status getStatus() const noexcept { return status; }

    // Length of the payload being collected (0 between frames).
    std::uint32_t getPendingLength() const noexcept { return awaitingPayload ? expected : 0u; }

    // The length field of the last complete header, as it arrived.
    std::uint32_t getLastAnnouncedLength() const noexcept { return announced; }

    // Forgets any partial frame and any fault, ready for a new stream.
    void reset() noexcept;

private:
    // Checks a complete header and prepares for its payload.
    Status beginPayload() noexcept;
    void finishPayload() noexcept;

    // Payloads that do not arrive in one piece are gathered here; the first reservation is capped
    // so that an announced length costs memory only as its bytes actually arrive.
    static constexpr std::size_t firstReservation = 1024 * 1024;

    std::uint8_t header[frame::headerSize] {};
    std::size_t headerFill = 0;
    bool awaitingPayload = false;
    std::uint32_t expected = 0;
    std::uint32_t announced = 0;
    std::vector<std::uint8_t> payload;
    Status status = Status::ok;
};

template <typename OnFrame>
FrameReader::Status FrameReader::feed (const void* bytes, std::size_t size, OnFrame&& onFrame)
{
    auto* data = static_cast<const std::uint8_t*> (bytes);

    while (status == Status::ok && size > 0)
    {
        if (! awaitingPayload)
        {
            const auto n = std::min (frame::headerSize - headerFill, size);
            std::memcpy (header + headerFill, data, n);
            headerFill += n;
            data += n;
            size -= n;

            if (headerFill == frame::headerSize)
            {
                headerFill = 0;
                status = beginPayload();
            }

            continue;
        }

        if (payload.empty() && size >= expected)
        {
            // The whole payload is at hand: deliver it in place.
            awaitingPayload = false;
            const auto length = static_cast<std::size_t> (expected);

            if (! onFrame (data, length))
                status = Status::stopped;

            data += length;
            size -= length;
            continue;
        }

        if (payload.empty())
            payload.reserve (std::min (static_cast<std::size_t> (expected), firstReservation));

        const auto n = std::min (static_cast<std::size_t> (expected) - payload.size(), size);
        payload.insert (payload.end(), data, data + n);
        data += n;
        size -= n;

        if (payload.size() == expected)
        {
            awaitingPayload = false;

            if (! onFrame (payload.data(), payload.size()))
                status = Status::stopped;

            finishPayload();
        }
    }

    return status;
}

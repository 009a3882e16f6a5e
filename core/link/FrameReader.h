#pragma once

// The frame that carries one message on the studio link:
//
//   offset 0, 4 bytes: magic number 0xf2b49e2c, little-endian (2C 9E B4 F2)
//   offset 4, 4 bytes: payload length in bytes, little-endian, read as a signed number
//   offset 8:          the payload, one serialised msg_base
//
// FrameReader turns a byte stream, received in chunks of any size, back into payloads. It knows
// nothing of sockets, threads or the toolkit, so it can be exercised on its own.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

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

// The stream is received straight into the reader's own buffer (receiveSpace, then commit), and
// each frame that lies whole in it is handed out in place, so a payload is copied only by the
// socket. A frame that reaches past the end of the buffer is moved to its front, or the buffer
// grows; it grows only as the frame's bytes actually arrive, never to a length merely announced.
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

    static constexpr std::size_t defaultBufferBytes = 1024 * 1024;

    explicit FrameReader (std::size_t bufferBytes = defaultBufferBytes);

    struct Space
    {
        std::uint8_t* data;
        std::size_t size;
    };

    // Room for the next bytes of the stream: write up to `size` bytes at `data`, then commit
    // them. Empty once the status is not ok.
    Space receiveSpace();

    // Takes `count` bytes written into the last receiveSpace(). Each complete payload is handed
    // to onFrame (const std::uint8_t* data, std::size_t size) -> bool, the bytes valid only
    // during the call; returning false stops the reader. A header with a length of 0 or below
    // is consumed and delivers nothing. Once the status is anything but ok, the reader takes no
    // more bytes and keeps returning that status.
    template <typename OnFrame>
    Status commit (std::size_t count, OnFrame&& onFrame);

    // The same for bytes that are elsewhere: copies them in and commits them.
    template <typename OnFrame>
    Status feed (const void* bytes, std::size_t size, OnFrame&& onFrame);

    // True while part of a frame (header or payload) has arrived and the rest has not: a stream
    // that ends now ends with a frame cut short.
    bool isMidFrame() const noexcept { return status == Status::ok && end > start; }

    Status getStatus() const noexcept { return status; }

    // The length field of the last header read, as it arrived.
    std::uint32_t getLastAnnouncedLength() const noexcept { return announced; }

    // Bytes the buffer holds room for (it grows for frames longer than it).
    std::size_t getCapacity() const noexcept { return capacity; }

    // Forgets any partial frame and any fault, ready for a new stream.
    void reset() noexcept;

private:
    // Reads the header at `start`: the payload length when the frame is good (0 to skip it),
    // -1 with the status set when it is refused.
    std::int64_t readHeader() noexcept;
    void allocate (std::size_t bytes);

    const std::size_t baseCapacity;
    const std::size_t minimumSpace;
    std::unique_ptr<std::uint8_t[]> buffer;
    std::size_t capacity = 0;
    std::size_t start = 0; // first byte not yet consumed
    std::size_t end = 0;   // one past the last byte received
    std::uint32_t announced = 0;
    Status status = Status::ok;
};

template <typename OnFrame>
FrameReader::Status FrameReader::commit (std::size_t count, OnFrame&& onFrame)
{
    if (status != Status::ok)
        return status;

    end += count;

    while (end - start >= frame::headerSize)
    {
        const auto length = readHeader();

        if (length < 0)
            return status;

        const auto total = frame::headerSize + static_cast<std::size_t> (length);

        if (end - start < total)
            break;

        const auto* payload = buffer.get() + start + frame::headerSize;
        start += total;

        if (length > 0 && ! onFrame (payload, static_cast<std::size_t> (length)))
        {
            status = Status::stopped;
            break;
        }
    }

    if (start == end)
        start = end = 0;

    return status;
}

template <typename OnFrame>
FrameReader::Status FrameReader::feed (const void* bytes, std::size_t size, OnFrame&& onFrame)
{
    auto* data = static_cast<const std::uint8_t*> (bytes);

    while (size > 0 && status == Status::ok)
    {
        const auto space = receiveSpace();
        const auto n = space.size < size ? space.size : size;

        std::memcpy (space.data, data, n);

        data += n;
        size -= n;
        commit (n, onFrame);
    }

    return status;
}

#pragma once

// WAV and AIFF files built byte by byte, for the header check and the hostile files the toolkit's
// readers cannot take: an AIFF whose frame is larger than a reader's buffer (every read spins)
// and a WAV whose "bext" chunk declares 4 GiB (allocated whole on every open). And sources that
// are no plain files: a FIFO named like a WAV file (a plain open of it waits for a writer).

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>

namespace tessivox::test::audiobytes
{
using Bytes = std::string;

inline Bytes le (std::uint64_t value, int count)
{
    Bytes bytes;

    for (int i = 0; i < count; ++i)
        bytes += (char) ((value >> (8 * i)) & 0xff);

    return bytes;
}

inline Bytes be (std::uint64_t value, int count)
{
    Bytes bytes;

    for (int i = count - 1; i >= 0; --i)
        bytes += (char) ((value >> (8 * i)) & 0xff);

    return bytes;
}

// A chunk of the payload's size (or the declared one), padded to even length.
inline Bytes chunk (const char* id, const Bytes& payload, bool bigEndian = false, std::int64_t declared = -1)
{
    const auto size = declared >= 0 ? (std::uint64_t) declared : (std::uint64_t) payload.size();
    return Bytes (id, 4) + (bigEndian ? be (size, 4) : le (size, 4)) + payload + (payload.size() % 2 != 0 ? Bytes (1, '\0') : Bytes());
}

inline Bytes concat (std::initializer_list<Bytes> parts)
{
    Bytes all;

    for (const auto& part : parts)
        all += part;

    return all;
}

inline Bytes wav (std::initializer_list<Bytes> chunks)
{
    const auto body = concat (chunks);
    return "RIFF" + le (4 + body.size(), 4) + "WAVE" + body;
}

inline Bytes fmt (int tag, int channels, std::uint32_t rate, int bits)
{
    const auto frame = (std::uint64_t) (channels * bits / 8);
    return chunk ("fmt ", le ((std::uint64_t) tag, 2) + le ((std::uint64_t) channels, 2) + le (rate, 4)
                              + le (rate * frame, 4) + le (frame, 2) + le ((std::uint64_t) bits, 2));
}

inline Bytes aiff (std::initializer_list<Bytes> chunks, const char* type = "AIFF")
{
    const auto body = concat (chunks);
    return "FORM" + be (4 + body.size(), 4) + Bytes (type, 4) + body;
}

// A whole-number rate as an 80-bit extended number.
inline Bytes extended (std::uint32_t rate)
{
    int exponent = 0;

    while ((rate >> (exponent + 1)) != 0)
        ++exponent;

    return be (16383u + (std::uint64_t) exponent, 2) + be ((std::uint64_t) rate << (63 - exponent), 8);
}

inline Bytes comm (int channels, std::uint32_t frames, int bits, std::uint32_t rate, const char* compression = nullptr)
{
    auto payload = be ((std::uint64_t) channels, 2) + be (frames, 4) + be ((std::uint64_t) bits, 2) + extended (rate);

    if (compression != nullptr)
        payload += Bytes (compression, 4) + Bytes (2, '\0');   // the type and an empty name

    return chunk ("COMM", payload, true);
}

inline Bytes ssnd (const Bytes& samples, std::uint32_t offset = 0)
{
    return chunk ("SSND", be (offset, 4) + be (0, 4) + Bytes (offset, '\0') + samples, true);
}

// The AIFF of 118 bytes: 1000 frames of two channels of 24000 bits per sample (6000 bytes a
// frame, more than a reader's buffer), in a sound data chunk that declares them all.
inline Bytes aiffOf24000Bits()
{
    return aiff ({ comm (2, 1000, 24000, 44100), chunk ("SSND", Bytes (8, '\0') + Bytes (64, '\x11'), true, 8 + 6000 * 1000) });
}

// The WAV of 108 bytes: a "bext" chunk that declares 4 GiB less one byte, before the audio.
inline Bytes wavWith4GiBBext()
{
    return wav ({ fmt (1, 2, 44100, 16), Bytes ("bext") + le (0xffffffff, 4), chunk ("data", Bytes (56, '\x22')) });
}

inline juce::File writeBytes (const juce::File& file, const Bytes& bytes)
{
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

// A FIFO of that name; false when none could be made.
inline bool makeFifo (const juce::File& file)
{
    file.deleteFile();
    return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
}

// Should anything open the FIFO to read and wait there, a writer comes after `afterMs` and lets
// it go (the test then fails instead of hanging), noting that it was needed.
class FifoRescue
{
public:
    FifoRescue (const juce::File& fifo, int afterMs)
        : path (fifo.getFullPathName().toStdString()),
          rescuer ([this, afterMs]
          {
              std::unique_lock<std::mutex> guard (lock);

              if (wake.wait_for (guard, std::chrono::milliseconds (afterMs), [this] { return done; }))
                  return;

              // Opens only when a reader has the FIFO open, or waits in its open.
              const int fd = ::open (path.c_str(), O_WRONLY | O_NONBLOCK);

              if (fd >= 0)
              {
                  needed = true;
                  ::close (fd);
              }
          })
    {
    }

    ~FifoRescue()
    {
        {
            std::lock_guard<std::mutex> guard (lock);
            done = true;
        }

        wake.notify_all();
        rescuer.join();
    }

    bool wasNeeded() const { return needed.load(); }

private:
    const std::string path;
    std::mutex lock;
    std::condition_variable wake;
    bool done = false;
    std::atomic<bool> needed { false };
    std::thread rescuer;
};
} // namespace tessivox::test::audiobytes

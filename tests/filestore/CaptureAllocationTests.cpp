// The audio thread's side of a capture allocates nothing: the global allocation functions of this
// executable count what the calling thread allocates while it is marked, and a capture of many
// blocks (with its upload thread draining the rings meanwhile) is counted.

#include "filestore/CFS.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

namespace
{
thread_local bool countingThread = false;
std::atomic<long> allocations { 0 };

void* allocate (std::size_t size)
{
    if (countingThread)
        allocations.fetch_add (1, std::memory_order_relaxed);

    return std::malloc (size == 0 ? 1 : size);
}

[[gnu::noinline]] void release (void* p) noexcept
{
    std::free (p);
}
} // namespace

void* operator new (std::size_t size)
{
    if (auto* p = allocate (size))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    if (auto* p = allocate (size))
        return p;

    throw std::bad_alloc();
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }

namespace tessivox::test
{
using PE = ClientAudio::msg_cfs_add_audio_from_playback;

TEST (CaptureAllocation, CaptureBlockAllocatesNothing)
{
    // The counter itself sees an allocation of the marked thread.
    countingThread = true;
    delete new int (1);
    countingThread = false;
    ASSERT_EQ (allocations.load(), 1);

    CFS cfs;
    cfs.handleUploadPlaybackEvent (PE::CONNECT);
    cfs.offlineReset (2, 2, 96000.0, true);
    cfs.handleUploadPlaybackEvent (PE::ARM);

    juce::AudioBuffer<float> block (2, 256);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (c, i, 0.25f * (float) std::sin (0.01 * i + c));

    // The transport starts: the audio thread opens the capture; the upload thread starts.
    {
        countingThread = true;
        EXPECT_TRUE (cfs.openCaptureGate());
        countingThread = false;
    }

    cfs.handleUploadPlaybackEvent (PE::START_PB);
    cfs.setCaptureSkip (300);

    long counted = 0;
    int results = 0;

    for (int b = 0; b < 20000; ++b)
    {
        countingThread = true;
        const auto before = allocations.load();
        results += cfs.captureBlock (block, 2) == CFS::CaptureResult::none ? 0 : 1;
        counted += allocations.load() - before;
        countingThread = false;

        if (b % 400 == 0)
            juce::Thread::sleep (1);   // the upload thread drains meanwhile
    }

    countingThread = true;
    EXPECT_TRUE (cfs.closeCaptureGate());
    countingThread = false;

    EXPECT_EQ (counted, 0);
    EXPECT_EQ (results, 0);
    EXPECT_EQ (cfs.getCaptureSamplesDropped(), 0);

    cfs.handleUploadPlaybackEvent (PE::STOP_PB);
    cfs.handleUploadPlaybackEvent (PE::DISCONNECT);
}
} // namespace tessivox::test

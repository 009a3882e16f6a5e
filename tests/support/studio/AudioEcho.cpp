/*
 * Plays the studio's side of the audio link: packets that arrive are decoded, altered, coded again
 * and returned after a set delay. The handlers registered on the StudioStandin do the coding and
 * put the results in a time-ordered queue, which one worker thread empties. Handlers, worker and
 * getters share one State and its mutex. SET_CODEC chooses the format, ARM starts afresh, and what
 * arrives before GO is held until GO comes.
 */
#include "tests/support/studio/AudioEcho.h"

#include "Common/Envelope.h"
#include "core/audio/Codec.h"

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace tessivox::test
{
using namespace ClientAudio;
using Clock = std::chrono::steady_clock;

// Held by shared_ptr: each handler and the worker own a share, so it stays valid for a handler
// that is still running while the AudioEcho is destroyed.
struct AudioEcho::State
{
    explicit State (Settings s) : settings (s), random (s.seed) {}

    // Coding carries over from packet to packet, so every channel has a codec and counters of its
    // own.
    struct Channel
    {
        std::unique_ptr<Codec> codec;
        std::vector<float> decoded;
        PacketList packets;
        // The part of a sample the skew still owes, carried from packet to packet.
        double skewDebt = 0.0;
        int samplesReturned = 0;
        int queueShift = 0;                // > 0: silence to insert; < 0: samples to drop
        std::unique_ptr<Codec> monitor;    // decodes what channel 0 returns, to count it
        juce::int64 packedSamples = 0;     // samples in the packets returned so far
    };

    Settings settings;
    // Guards the members below and the settings. The worker lets go of it while it sends.
    mutable std::mutex lock;
    std::map<int, Channel> channels;
    // The format used if audio arrives before any SET_CODEC.
    double rate = 48000.0;
    int type = 0, depth = 24, bitRate = 512001;
    bool go = false;
    std::vector<std::pair<int, std::shared_ptr<msg_base>>> held;   // before GO
    // The latest due time given out, below which no later one may fall.
    Clock::time_point lastDue {};
    Clock::time_point stallUntil {};
    std::mt19937 random;
    int packetsReturned = 0;
    juce::int64 triggerAt = -1;            // channel 0's returned-stream index of the loud sample
    bool triggerSent = false;
    std::vector<std::pair<int, double>> queueChanges;
    std::atomic<bool> running { true };
    std::thread worker;
    std::condition_variable wake;
    std::deque<std::pair<Clock::time_point, std::shared_ptr<msg_base>>> outgoing;   // due times never decrease

    // Creates the channel on first use with the format of that moment, so a new format takes
    // effect only once the old channels are cleared. [under lock]
    Channel& channel (int chan)
    {
        auto& c = channels[chan];

        if (c.codec == nullptr)
            c.codec = std::make_unique<Codec> (rate, type, depth, bitRate);

        return c;
    }

    // Decodes, applies the gain and the skew, and codes one packet back. [under lock]
    std::vector<std::shared_ptr<msg_base>> process (int chan, const std::string& data)
    {
        auto& c = channel (chan);
        c.codec->decoder->decode (reinterpret_cast<const uint8_t*> (data.data()), (int) data.size(), c.decoded);

        for (auto& x : c.decoded)
            x *= settings.gain;

        // The server's queue, lengthened with silence or shortened by dropping audio.
        if (c.queueShift > 0)
        {
            c.decoded.insert (c.decoded.begin(), (size_t) c.queueShift, 0.0f);
            c.queueShift = 0;
        }
        else if (c.queueShift < 0)
        {
            // Drops no more than this packet holds and keeps the rest for the next: a shift of
            // -1000 with 480 samples empties the packet and leaves -520.
            const auto n = std::min (c.decoded.size(), (size_t) -c.queueShift);
            c.decoded.erase (c.decoded.begin(), c.decoded.begin() + (std::ptrdiff_t) n);
            c.queueShift += (int) n;
        }

        // Looks for the first loud sample after gain and queue shift. With 960 samples returned
        // before and a hit at i = 10, the index is 970. Once set it is not searched again.
        if (chan == 0 && settings.triggerLevel > 0.0f && triggerAt < 0)
            for (size_t i = 0; i < c.decoded.size(); ++i)
                if (std::abs (c.decoded[i]) > settings.triggerLevel)
                {
                    triggerAt = c.samplesReturned + (juce::int64) i;
                    break;
                }

        if (settings.skewPpm != 0.0 && ! c.decoded.empty())
        {
            // At 100 ppm a packet of 480 samples adds 0.048, so the 21st packet brings the debt to
            // 1.008 and one sample is inserted.
            c.skewDebt += (double) c.decoded.size() * settings.skewPpm * 1e-6;

            // A positive debt repeats the last sample and a negative one drops it, but a packet is
            // never emptied; what is left waits for the next.
            while (c.skewDebt >= 1.0) { c.decoded.push_back (c.decoded.back()); c.skewDebt -= 1.0; }
            while (c.skewDebt <= -1.0 && c.decoded.size() > 1) { c.decoded.pop_back(); c.skewDebt += 1.0; }
        }

        c.samplesReturned += (int) c.decoded.size();
        c.packets.clear();

        // Keeps each call within the encoder's limit: with a limit of 480, 1000 samples go in as
        // 480, 480 and 40.
        for (size_t done = 0; done < c.decoded.size();)
        {
            const auto n = std::min (c.decoded.size() - done, (size_t) c.codec->encoder->maxSamplesPerCall());
            c.codec->encoder->encode (c.decoded.data() + done, (int) n, c.packets);
            done += n;
        }

        std::vector<std::shared_ptr<msg_base>> out;

        for (const auto& packet : c.packets)
        {
            out.push_back (makeMessage<AUDIO> ([&] (msg_audio& audio)
            {
                audio.set_chan (chan);
                audio.set_data (packet->data(), packet->size());
            }));

            // The monitor is needed only until the trigger has gone out, and only on channel 0.
            if (chan != 0 || settings.triggerLevel <= 0.0f || triggerSent)
                continue;

            if (c.monitor == nullptr)
                c.monitor = std::make_unique<Codec> (rate, type, depth, bitRate);

            std::vector<float> check;
            // Decoding the packet again shows how many samples it really carries, which the number
            // fed to the encoder does not tell. The monitor must see every packet from the first,
            // or its count would fall behind.
            c.monitor->decoder->decode (packet->data(), (int) packet->size(), check);
            c.packedSamples += (juce::int64) check.size();

            // A count against an index from 0: sample 970 is inside once 971 samples are packed.
            if (triggerAt >= 0 && c.packedSamples > triggerAt)
            {
                // Placed right behind the packet with the loud sample, so the messages take the
                // same queue and cannot overtake it.
                out.insert (out.end(), settings.triggerMessages.begin(), settings.triggerMessages.end());
                triggerSent = true;
            }
        }

        return out;
    }

    // Queues a packet to leave after the delay and jitter, never before the one before it. [under lock]
    void schedule (std::shared_ptr<msg_base> packet)
    {
        outgoing.emplace_back (due(), std::move (packet));
        ++packetsReturned;
        wake.notify_all();
    }

    // Also moves lastDue on, so it must be called once per queued message and in sending order.
    // [under lock]
    Clock::time_point due()
    {
        auto due = Clock::now() + std::chrono::milliseconds (settings.delayMs);

        if (settings.jitterMs > 0)
            due += std::chrono::milliseconds (std::uniform_int_distribution<int> (0, settings.jitterMs) (random));

        // Jitter may delay but not reorder: if one packet is due at 30 ms and the next works out
        // at 21 ms, the next is raised to 30.
        due = std::max ({ due, lastDue, stallUntil });
        lastDue = due;
        return due;
    }

    // [worker thread] Sends what is due, and the queue reports.
    void run (StudioStandin& studio)
    {
        auto nextReport = Clock::now();
        std::unique_lock<std::mutex> guard (lock);

        while (running)
        {
            const auto now = Clock::now();

            if (settings.queueReportMs > 0 && now >= nextReport)
            {
                nextReport = now + std::chrono::milliseconds (settings.queueReportMs);
                // The queue's length is the time until its last packet leaves, in whole
                // milliseconds, or 0 when that time has passed.
                const double queuedMs = lastDue > now ? (double) std::chrono::duration_cast<std::chrono::milliseconds> (lastDue - now).count() : 0.0;
                // Sending without the lock lets handlers and getters go on meanwhile. The loop
                // then starts over, as the queue and `running` may have changed.
                guard.unlock();
                studio.send (*makeMessage<QUEUE_SIZE> ([&] (msg_queue_size& queue) { queue.add_queue_sizes (queuedMs); }));
                guard.lock();
                continue;
            }

            if (! outgoing.empty() && outgoing.front().first <= now)
            {
                auto packet = std::move (outgoing.front().second);
                outgoing.pop_front();
                guard.unlock();
                studio.send (*packet);
                guard.lock();
                continue;
            }

            // Sleeps until the next report or the first due packet, whichever is sooner, or 50 ms
            // when neither is set.
            auto until = settings.queueReportMs > 0 ? nextReport : now + std::chrono::milliseconds (50);
            if (! outgoing.empty())
                until = std::min (until, outgoing.front().first);

            wake.wait_until (guard, until);
        }
    }
};

// The worker uses the studio by reference, so the studio must outlive this object.
AudioEcho::AudioEcho (StudioStandin& s, Settings settings)
    : state (std::make_shared<State> (settings)), studio (s)
{
    auto st = state;

    studio.setHandler (SET_CODEC, [st] (StudioStandin::Connection& connection, const msg_base& message)
    {
        const auto& codec = payloadOf<SET_CODEC> (message);

        {
            const std::lock_guard<std::mutex> guard (st->lock);
            st->rate = codec.sample_rate() > 0 ? codec.sample_rate() : 48000.0;
            st->type = codec.type();
            st->depth = codec.depth();
            st->bitRate = codec.rate();
            // The next packet on each channel then builds a codec in the new format; sample counts
            // start at 0 again.
            st->channels.clear();
        }

        // Answers with the same codec settings, after the lock is released.
        connection.send (*makeMessage<SET_CODEC> ([&] (msg_set_codec& answer) { answer.CopyFrom (codec); }));
    });

    studio.setHandler (AUDIO_CMD, [st] (StudioStandin::Connection&, const msg_base& message)
    {
        const auto command = payloadOf<AUDIO_CMD> (message).cmd();
        const std::lock_guard<std::mutex> guard (st->lock);

        if (command == msg_audio_cmd::ARM)
        {
            // Only held packets are discarded; those already in the outgoing queue still leave.
            st->go = false;
            st->held.clear();
            st->channels.clear();
        }
        else if (command == msg_audio_cmd::GO)
        {
            st->go = true;

            // Delay and jitter count from GO, not from when the packets arrived, and the order of
            // arrival is kept.
            for (auto& held : st->held)
                st->schedule (held.second);

            st->held.clear();
        }
    });

    studio.setHandler (AUDIO, [st] (StudioStandin::Connection&, const msg_base& message)
    {
        const auto& audio = payloadOf<AUDIO> (message);
        const std::lock_guard<std::mutex> guard (st->lock);

        for (auto& packet : st->process (audio.chan(), audio.data()))
        {
            if (! st->go)
            {
                st->held.emplace_back (audio.chan(), packet);
                continue;
            }

            st->schedule (packet);
        }
    });

    studio.setHandler (MODIFY_QUEUE_SIZE, [st] (StudioStandin::Connection&, const msg_base& message)
    {
        const auto& modify = payloadOf<MODIFY_QUEUE_SIZE> (message);
        const std::lock_guard<std::mutex> guard (st->lock);
        st->queueChanges.emplace_back (modify.chan(), modify.delta_ms());
        // At 48000 Hz, 10 ms adds 480 samples of silence and -10 ms drops 480, applied when the
        // channel's next audio is processed. Requests that come before that add up.
        st->channel (modify.chan()).queueShift += (int) (modify.delta_ms() * st->rate / 1000.0);
    });

    state->worker = std::thread ([st, &s] { st->run (s); });
}

AudioEcho::~AudioEcho()
{
    {
        // Changed under the lock so that the worker cannot check `running`, miss the change and
        // then sleep through the notification.
        const std::lock_guard<std::mutex> guard (state->lock);
        state->running = false;
    }

    state->wake.notify_all();
    // Joined with the lock released, as the worker needs it to leave its wait.
    state->worker.join();

    studio.setHandler (SET_CODEC, {});
    studio.setHandler (AUDIO_CMD, {});
    studio.setHandler (AUDIO, {});
    studio.setHandler (MODIFY_QUEUE_SIZE, {});
}

void AudioEcho::setDelay (int milliseconds)
{
    const std::lock_guard<std::mutex> guard (state->lock);
    // Packets already queued keep their due times.
    state->settings.delayMs = milliseconds;
}

bool AudioEcho::hasSentTrigger() const
{
    const std::lock_guard<std::mutex> guard (state->lock);
    return state->triggerSent;
}

std::vector<std::pair<int, double>> AudioEcho::getQueueChanges() const
{
    const std::lock_guard<std::mutex> guard (state->lock);
    return state->queueChanges;
}

void AudioEcho::stallFor (int milliseconds)
{
    const std::lock_guard<std::mutex> guard (state->lock);
    // Holds back what is scheduled from now on; packets already queued still leave on time.
    state->stallUntil = Clock::now() + std::chrono::milliseconds (milliseconds);
}

int AudioEcho::getPacketsReturned() const
{
    // Counts messages as they are queued, trigger messages included, so some may not have left
    // yet.
    const std::lock_guard<std::mutex> guard (state->lock);
    return state->packetsReturned;
}

int AudioEcho::getSamplesReturned (int channel) const
{
    const std::lock_guard<std::mutex> guard (state->lock);
    // Uses find so that asking about an unknown channel gives 0 and does not create it.
    const auto found = state->channels.find (channel);
    return found == state->channels.end() ? 0 : found->second.samplesReturned;
}

bool AudioEcho::hasGo() const
{
    const std::lock_guard<std::mutex> guard (state->lock);
    return state->go;
}
} // namespace tessivox::test

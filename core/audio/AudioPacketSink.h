#pragma once

#include <memory>

namespace ClientAudio
{
class msg_base;
}

// Where the client-to-server pipe hands its AUDIO messages: the link's Sender.
class AudioPacketSink
{
public:
    virtual ~AudioPacketSink() = default;

    // [CTS thread] Queues one envelope for sending, in order. Drops it while the sink cannot send
    // (its thread not running); throws std::runtime_error ("send, queue full") when its queue
    // already holds more than it may.
    virtual void push (std::shared_ptr<const ClientAudio::msg_base> message) = 0;
};

#pragma once

// One row of the format tables that the send and the receive pipe tests run over.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace audiotest
{
struct PipeCase
{
    double host;
    double transmit;
    int type;   // 0 FLAC, 1 Opus
    int bits;
    int bitrate;
    int packets = 10000;
};

inline std::string caseName (const ::testing::TestParamInfo<PipeCase>& info)
{
    const auto& c = info.param;
    return std::string (c.type == 0 ? "Flac" : "Opus") + std::to_string (c.bits) + "_host" + std::to_string ((int) c.host)
           + "_tx" + std::to_string ((int) c.transmit);
}

// How the case reads in the test list.
inline void PrintTo (const PipeCase& c, std::ostream* os)
{
    *os << (c.type == 0 ? "FLAC " : "Opus ") << c.bits << " bits, host " << (int) c.host << " Hz, transmit "
        << (int) c.transmit << " Hz";
}
} // namespace audiotest

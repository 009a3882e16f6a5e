#pragma once

// One row of the format tables that the send and the receive pipe tests run over.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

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
// The formats both directions run over: FLAC 24 between every pair of the four common rates, then
// FLAC 16 and Opus 24 from three host rates at a 48 kHz transmit rate.
inline std::vector<PipeCase> commonPipeCases()
{
    std::vector<PipeCase> cases;
    for (const double host : { 44100.0, 48000.0, 88200.0, 96000.0 })
        for (const double tx : { 44100.0, 48000.0, 88200.0, 96000.0 })
            cases.push_back ({ host, tx, 0, 24, 512001 });

    for (const double host : { 44100.0, 48000.0, 96000.0 })
        cases.push_back ({ host, 48000.0, 0, 16, 512001 });
    for (const double host : { 44100.0, 48000.0, 96000.0 })
        cases.push_back ({ host, 48000.0, 1, 24, 512000 });

    return cases;
}
} // namespace audiotest

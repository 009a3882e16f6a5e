/*
 * Turns byte vectors into hex text and back, and joins them with +, so that tests can write
 * messages as readable strings and compare results as text.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessivox::test
{
using Bytes = std::vector<std::uint8_t>;

// "08 0E" -> { 0x08, 0x0E }; blanks are ignored.
inline Bytes fromHex (const std::string& hex)
{
    Bytes bytes;
    int high = -1;

    for (auto c : hex)
    {
        int value = -1;

        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;

        // Any character that is not a hex digit is skipped, even between the two digits of a pair.
        if (value < 0)
            continue;

        // The first digit waits in high until its partner comes; a last digit without a partner
        // adds no byte.
        if (high < 0)
        {
            high = value;
        }
        else
        {
            bytes.push_back (static_cast<std::uint8_t> (high * 16 + value));
            high = -1;
        }
    }

    return bytes;
}

// { 0x08, 0x0E } -> "08 0E"
inline std::string toHex (const std::uint8_t* data, std::size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;

    for (std::size_t i = 0; i < size; ++i)
    {
        if (i > 0)
            text += ' ';

        // 0x4A gives '4' from the upper four bits and 'A', digit 10, from the lower four.
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }

    return text;
}

inline std::string toHex (const Bytes& bytes) { return toHex (bytes.data(), bytes.size()); }
inline std::string toHex (const std::string& bytes) { return toHex (reinterpret_cast<const std::uint8_t*> (bytes.data()), bytes.size()); }

// The left side is taken by value, so it can be extended and returned while the caller's vector
// stays unchanged.
inline Bytes operator+ (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}
} // namespace tessivox::test

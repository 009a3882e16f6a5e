#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Strict UTF-8 as the safe text readers take it: no overlong forms, no surrogates, nothing above
// U+10FFFF. NUL bytes are reported apart, since a text reader may refuse them on their own.
enum class Utf8Check
{
    ok,
    invalid,
    nulByte
};

// Whichever fault comes first in the text.
inline Utf8Check checkStrictUtf8 (const unsigned char* text, std::size_t size) noexcept
{
    std::size_t i = 0;

    while (i < size)
    {
        // Eight bytes at a time while they are plain ASCII without a NUL.
        if (size - i >= 8)
        {
            std::uint64_t word;
            std::memcpy (&word, text + i, 8);
            constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;

            if ((word & highs) == 0 && ((word - ones) & ~word & highs) == 0)
            {
                i += 8;
                continue;
            }
        }

        const unsigned char c = text[i];

        if (c == 0)
            return Utf8Check::nulByte;

        if (c < 0x80)
        {
            ++i;
            continue;
        }

        std::size_t length = 0;
        std::uint32_t code = 0;
        std::uint32_t smallest = 0;

        if ((c & 0xe0) == 0xc0)      { length = 2; code = c & 0x1fu; smallest = 0x80; }
        else if ((c & 0xf0) == 0xe0) { length = 3; code = c & 0x0fu; smallest = 0x800; }
        else if ((c & 0xf8) == 0xf0) { length = 4; code = c & 0x07u; smallest = 0x10000; }
        else                         return Utf8Check::invalid;

        if (size - i < length)
            return Utf8Check::invalid;

        for (std::size_t k = 1; k < length; ++k)
        {
            const unsigned char next = text[i + k];

            if ((next & 0xc0) != 0x80)
                return Utf8Check::invalid;

            code = (code << 6) | (next & 0x3fu);
        }

        if (code < smallest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return Utf8Check::invalid;

        i += length;
    }

    return Utf8Check::ok;
}

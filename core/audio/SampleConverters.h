#pragma once

#include <cstdint>

// Conversions between floating-point samples (nominally -1 .. +1) and the 16-bit and 24-bit
// integers that FLAC codes. The FLAC forms hold the value sign-extended in a 32-bit integer.
//
// Float to integer: at or below -1 gives the most negative value, values that round to the top
// code or above give the most positive value, everything else is x * 2^(bits-1) rounded half away
// from zero in double precision. NaN gives 0, so a misbehaving input can never produce a value
// outside the integer range.
//
// Integer to float: the low 16 (or 24) bits read as a signed value times 2^-15 (or 2^-23); bits
// above them are ignored, so the result always lies in [-1, 1).

// Block forms: (source, count, destination).
void floatToFlac16 (const float* src, int count, int32_t* dst) noexcept;
void doubleToFlac16 (const double* src, int count, int32_t* dst) noexcept;
void floatToFlac24 (const float* src, int count, int32_t* dst) noexcept;
void doubleToFlac24 (const double* src, int count, int32_t* dst) noexcept;

void flac16ToFloat (const int32_t* src, int count, float* dst) noexcept;
void flac16ToDouble (const int32_t* src, int count, double* dst) noexcept;
void flac24ToFloat (const int32_t* src, int count, float* dst) noexcept;
void flac24ToDouble (const int32_t* src, int count, double* dst) noexcept;

// Single-sample forms.
int16_t floatToInt16 (float x) noexcept;
int16_t doubleToInt16 (double x) noexcept;
void floatToInt24 (float x, uint8_t* dst3) noexcept;   // three bytes, least significant first
void doubleToInt24 (double x, uint8_t* dst3) noexcept;

float int16ToFloat (int16_t v) noexcept;
double int16ToDouble (int16_t v) noexcept;
float int24ToFloat (const uint8_t* src3) noexcept;
double int24ToDouble (const uint8_t* src3) noexcept;

#pragma once

#include <QtGlobal>

namespace quorvex {

// Colours are the 0x00BBGGRR numbers the program's rules name (red 0x0000FF,
// blue 0xFF0000); the desktop converts them at the edge.
using BgrColor = quint32;

namespace bgr {
inline constexpr BgrColor White = 0xFFFFFF;
inline constexpr BgrColor Silver = 0xC0C0C0;
inline constexpr BgrColor Gray = 0x808080;
inline constexpr BgrColor Black = 0x000000;
inline constexpr BgrColor Red = 0x0000FF;
inline constexpr BgrColor Blue = 0xFF0000;
inline constexpr BgrColor Yellow = 0x00FFFF;
inline constexpr BgrColor Lime = 0x00FF00;
inline constexpr BgrColor Green = 0x008000;
inline constexpr BgrColor Aqua = 0xFFFF00;
inline constexpr BgrColor Magenta = 0xFF00FF;
inline constexpr BgrColor Orange = 0x0080FF;
inline constexpr BgrColor Azure = 0xFF8000;
} // namespace bgr

// The text colour of a rank in the time-series and anomaly grids: 1 red,
// 2 blue, 3 green, anything else black.
constexpr BgrColor rankColour(int rank)
{
    switch (rank) {
    case 1: return bgr::Red;
    case 2: return bgr::Blue;
    case 3: return bgr::Green;
    default: return bgr::Black;
    }
}

// The text colour of a popularity or finishing place on the race card, its
// printed page and the gap and change tables: 1 red, 2 and 3 blue, the rest
// black.
constexpr BgrColor placingColour(int place)
{
    if (place == 1)
        return bgr::Red;
    if (place == 2 || place == 3)
        return bgr::Blue;
    return bgr::Black;
}

// The background of a bracket 1..8 (white, gray, red, blue, yellow, lime,
// orange, magenta); white for any other number.
constexpr BgrColor bracketColour(int bracket)
{
    constexpr BgrColor colours[] = {bgr::White,  bgr::Gray, bgr::Red,    bgr::Blue,
                                    bgr::Yellow, bgr::Lime, bgr::Orange, bgr::Magenta};
    return bracket >= 1 && bracket <= 8 ? colours[bracket - 1] : bgr::White;
}

} // namespace quorvex

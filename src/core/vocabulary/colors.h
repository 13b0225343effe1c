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

} // namespace quorvex

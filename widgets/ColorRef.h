#pragma once
// Colours as the list and label controls take them: the 0x00BBGGRR layout, red in the low byte.

#include <cstdint>

class ColorRef {
  public:
    static constexpr uint32_t kBlack = 0x000000;
    static constexpr uint32_t kWhite = 0xFFFFFF;

    static constexpr uint32_t Rgb(uint8_t red, uint8_t green, uint8_t blue) {
        return static_cast<uint32_t>(red) | (static_cast<uint32_t>(green) << 8) |
               (static_cast<uint32_t>(blue) << 16);
    }
    static constexpr uint8_t Red(uint32_t color) { return static_cast<uint8_t>(color & 0xFF); }
    static constexpr uint8_t Green(uint32_t color) { return static_cast<uint8_t>((color >> 8) & 0xFF); }
    static constexpr uint8_t Blue(uint32_t color) { return static_cast<uint8_t>((color >> 16) & 0xFF); }
};

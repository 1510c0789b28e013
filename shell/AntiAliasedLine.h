#pragma once
// Xiaolin Wu's anti-aliased line with a 16-bit error accumulator, as the pixels it writes: plain
// line-coloured pixels at both ends and along horizontal, vertical and diagonal lines, blended
// pairs elsewhere. Colours are 0x00BBGGRR.

#include <cstdint>
#include <vector>

class AntiAliasedLine {
  public:
    struct Pixel {
        int x = 0;
        int y = 0;
        uint32_t color = 0;
        bool operator==(const Pixel&) const = default;
    };

    // The pixels in the order they are written (a later one wins where two meet), drawn over a
    // background of one colour.
    static std::vector<Pixel> Pixels(int x0, int y0, int x1, int y1, uint32_t lineColor, uint32_t background);
    // One pixel of a blended pair: weight 0-255 of the background against the line colour.
    static uint32_t Blend(uint32_t lineColor, uint32_t background, int weight);
    // 0.299 R + 0.587 G + 0.114 B.
    static double Luminance(uint32_t color);
};

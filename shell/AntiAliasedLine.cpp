#include "shell/AntiAliasedLine.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "widgets/ColorRef.h"

namespace {

uint8_t BlendChannel(int line, int background, int weight) {
    const double share = weight / 255.0;
    if (line < background) return static_cast<uint8_t>(line + share * (background - line));
    return static_cast<uint8_t>(background + share * (line - background));
}

}  // namespace

double AntiAliasedLine::Luminance(uint32_t color) {
    return 0.299 * ColorRef::Red(color) + 0.587 * ColorRef::Green(color) + 0.114 * ColorRef::Blue(color);
}

uint32_t AntiAliasedLine::Blend(uint32_t lineColor, uint32_t background, int weight) {
    return ColorRef::Rgb(BlendChannel(ColorRef::Red(lineColor), ColorRef::Red(background), weight),
                         BlendChannel(ColorRef::Green(lineColor), ColorRef::Green(background), weight),
                         BlendChannel(ColorRef::Blue(lineColor), ColorRef::Blue(background), weight));
}

std::vector<AntiAliasedLine::Pixel> AntiAliasedLine::Pixels(int x0, int y0, int x1, int y1,
                                                            uint32_t lineColor, uint32_t background) {
    if (y1 < y0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    std::vector<Pixel> pixels;
    pixels.push_back({x0, y0, lineColor});
    const int dx = x1 - x0;
    const int xStep = dx < 0 ? -1 : 1;
    const int n = std::abs(dx);
    const int m = y1 - y0;
    if (m == 0 || n == 0 || n == m) {
        // Straight lines need no blending; their end point is the last step.
        for (int i = 0; i < std::max(n, m); ++i) {
            if (n > 0) x0 += xStep;
            if (m > 0) ++y0;
            pixels.push_back({x0, y0, lineColor});
        }
        return pixels;
    }

    // Which pixel of a pair takes the weight depends on whether the background is the lighter.
    const bool lighterBackground = Luminance(background) > Luminance(lineColor);
    const auto blendPair = [&](int xa, int ya, int xb, int yb, int weight) {
        pixels.push_back({xa, ya, Blend(lineColor, background, lighterBackground ? weight : 255 - weight)});
        pixels.push_back({xb, yb, Blend(lineColor, background, lighterBackground ? 255 - weight : weight)});
    };
    uint16_t accumulator = 0;
    if (m > n) {
        const auto adjust = static_cast<uint16_t>((uint32_t(n) << 16) / uint32_t(m));
        for (int i = 0; i < m - 1; ++i) {
            const uint16_t old = accumulator;
            accumulator = static_cast<uint16_t>(accumulator + adjust);
            if (accumulator <= old) x0 += xStep;
            ++y0;
            blendPair(x0, y0, x0 + xStep, y0, accumulator >> 8);
        }
    } else {
        const auto adjust = static_cast<uint16_t>((uint32_t(m) << 16) / uint32_t(n));
        for (int i = 0; i < n - 1; ++i) {
            const uint16_t old = accumulator;
            accumulator = static_cast<uint16_t>(accumulator + adjust);
            if (accumulator <= old) ++y0;
            x0 += xStep;
            blendPair(x0, y0, x0, y0 + 1, accumulator >> 8);
        }
    }
    pixels.push_back({x1, y1, lineColor});
    return pixels;
}

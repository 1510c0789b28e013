#pragma once
// A log of everything a frame reader meets, drawn from a seed: binary frames of several names and
// sizes, reply lines (short ones among them), frames with a wrong CRC, a missing star or CR LF, cut
// short or with a length field past the end, noise between frames, and a log that ends inside a
// frame.

#include <cstdint>
#include <string>

std::string MixedFrameLog(uint32_t seed, int frames);

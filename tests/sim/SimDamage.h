#pragma once
// What a damaged reply looks like: every binary frame with a CRC that no longer matches its
// bytes, every text line with the letters of its keyword turned into bytes above 0x7F, so the
// program sees neither the frame nor a reply of that keyword.

#include <string>
#include <string_view>

std::string Damaged(std::string_view bytes);

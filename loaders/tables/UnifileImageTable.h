#pragma once
// The images of one multi-image file in file order, and which image each check box shows.

#include <array>

#include "loaders/tables/UnifileImage.h"

struct UnifileImageTable {
    static constexpr int kMaxImages = 8;
    static constexpr int kCheckBoxes = 5;

    int count = 0;
    std::array<UnifileImage, kMaxImages> images{};
    std::array<int, kMaxImages> listed{-1, -1, -1, -1, -1, -1, -1, -1};  // check box -> image index
};

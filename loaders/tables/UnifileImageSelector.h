#pragma once
// Which images of a multi-image file suit the receiver, which check box shows each, and which are
// pre-checked because their build is not yet in the receiver.

#include <string>
#include <vector>

#include "loaders/tables/UnifileImageTable.h"
#include "loaders/tables/UnifileImageTexts.h"
#include "loaders/tables/UnifileVersionRows.h"

struct UnifileCheckBox {
    int imageIndex = -1;
    std::string text;
    bool checked = false;
};

class UnifileImageSelector {
  public:
    // Product types 1, 2 and 3 are supported.
    static bool SuitsProduct(int productType, const std::string& upperDescription);
    // The image's build is already in the receiver by the row that matches its kind.
    static bool AlreadyInReceiver(const UnifileImageTexts& texts, const UnifileVersionRows& rows);
    // One box per suitable image, at most five; fills table.listed.
    static std::vector<UnifileCheckBox> Select(UnifileImageTable& table, int productType,
                                               const UnifileVersionRows& rows);
};

#pragma once
// What one section of the information panel shows, as plain text for the panel to lay out:
// title and icon, blocks of rows (a grey label, an optional icon, a dark value), and in place of
// all that the section's error text once it has failed.

#include <optional>
#include <string>
#include <vector>

struct InfoPanelSection {
    struct Row {
        std::string label;
        std::string image;  // "res://" and the image's name, or empty
        std::string value;
        // A long value is cut in the middle to the panel's room for it (its last ": " part kept),
        // and shown whole as a tip.
        bool elide = false;
        // Whole while the panel has room for every section, else cut the same way, only as far as
        // the sections after it need.
        bool givesWay = false;
        friend bool operator==(const Row&, const Row&) = default;
    };
    using Block = std::vector<Row>;
    // The correction-age bar under the Navigation section's blocks, with its scale texts.
    struct AgeBar {
        int position = 0;  // of the indicator's left edge
        std::string lowText;
        std::string highText;
        std::string unitText;
        friend bool operator==(const AgeBar&, const AgeBar&) = default;
    };

    std::string title;
    std::string image;
    std::vector<Block> blocks;
    std::optional<AgeBar> ageBar;
    bool hasClock = false;  // the clock face stands before the blocks
    // Non-empty: the section failed and shows this instead of its blocks.
    std::string errorText;
    friend bool operator==(const InfoPanelSection&, const InfoPanelSection&) = default;
};

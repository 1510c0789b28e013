#include "logging/GatheredNotices.h"

bool GatheredNotices::Add(const std::string& text) {
    texts_.push_back(text);
    if (showing_) return false;
    showing_ = true;
    return true;
}

std::string GatheredNotices::Take() {
    std::string joined;
    for (const std::string& text : texts_) {
        if (!joined.empty()) joined += '\n';
        joined += text;
    }
    texts_.clear();
    if (joined.empty()) showing_ = false;
    return joined;
}

#include "views/DashboardAlertList.h"

#include <utility>

void DashboardAlertList::Add(std::string time, std::string message) {
    while (rows_.size() >= kMaxRows) rows_.pop_back();
    rows_.push_front({std::move(time), std::move(message)});
}

std::string DashboardAlertList::AlertText(const char* data, size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c == '\r' || c == '\n') break;
        text.push_back(c >= 0x20 && c < 0x7F ? char(c) : '?');
    }
    return text;
}

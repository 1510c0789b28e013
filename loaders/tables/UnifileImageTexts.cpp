#include "loaders/tables/UnifileImageTexts.h"

#include <algorithm>
#include <cctype>

#include "message/TextHelpers.h"

namespace {

// Text from byte offset up to its first NUL, never past the record's data.
std::string TextAt(const UnifileRecord& record, size_t offset, size_t maxLength = std::string::npos) {
    if (offset >= record.data.size()) return {};
    auto begin = record.data.begin() + offset;
    auto end = std::find(begin, record.data.end(), uint8_t(0));
    std::string text(begin, end);
    return text.substr(0, maxLength);
}

uint8_t ByteAt(const UnifileRecord& record, size_t offset) {
    return offset < record.data.size() ? record.data[offset] : 0;
}

}  // namespace

UnifileImageTexts UnifileImageTexts::From(const UnifileImage& image) {
    const UnifileRecord& second = image.header[1];
    const UnifileRecord& third = image.header[2];
    const UnifileRecord& fourth = image.header[3];
    UnifileImageTexts texts;
    texts.version[0] = ByteAt(second, 4);
    texts.version[1] = ByteAt(second, 5);
    texts.version[2] = ByteAt(second, 6);
    texts.version[3] = ByteAt(third, 11);
    texts.buildDate = TextAt(second, 8);
    texts.buildTime = TextAt(second, 20) + TextAt(third, 0);
    texts.productFirst = TextAt(third, 14, 8);
    texts.productRest = TextAt(fourth, 0);
    return texts;
}

std::string UnifileImageTexts::Description() const {
    std::string text = productFirst + " " + productRest + ", " +
                       FormatString("%02d.%02d.%02d.%02d", version[0], version[1], version[2], version[3]) +
                       " - " + BuildText();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

std::string UnifileImageTexts::BuildText() const { return buildDate + " " + buildTime; }

std::string UnifileImageTexts::Title() const {
    return productFirst + " " + productRest + ", " +
           FormatString("%02d.%02d.%02d", version[0], version[1], version[2]) + " " + BuildText();
}

bool UnifileImageTexts::IsPio() const {
    return productFirst.find("PIO") != std::string::npos || productRest.find("PIO") != std::string::npos;
}

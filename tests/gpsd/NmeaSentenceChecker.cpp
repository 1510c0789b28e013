#include "tests/gpsd/NmeaSentenceChecker.h"

#include <gtest/gtest.h>

#include <cstdlib>

std::vector<std::string> CheckedNmeaBodies(const std::string& text) {
    std::vector<std::string> bodies;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "no CR LF after " << text.substr(start);
            break;
        }
        const std::string sentence = text.substr(start, end + 2 - start);
        start = end + 2;
        EXPECT_LE(sentence.size(), 82u) << sentence;
        EXPECT_EQ(sentence.front(), '$') << sentence;
        const size_t star = sentence.size() - 5;
        if (sentence.size() < 6 || sentence[star] != '*') {
            ADD_FAILURE() << "no checksum in " << sentence;
            continue;
        }
        int sum = 0;
        for (size_t i = 1; i < star; ++i) {
            EXPECT_TRUE(sentence[i] >= 0x20 && sentence[i] < 0x7f && sentence[i] != '*' && sentence[i] != '$')
                << sentence;
            sum ^= static_cast<unsigned char>(sentence[i]);
        }
        const std::string digits = sentence.substr(star + 1, 2);
        EXPECT_EQ(digits.find_first_not_of("0123456789ABCDEF"), std::string::npos) << sentence;
        EXPECT_EQ(std::strtol(digits.c_str(), nullptr, 16), sum) << sentence;
        bodies.push_back(sentence.substr(0, star));
    }
    return bodies;
}

std::vector<std::string> NmeaFieldsOf(const std::string& body) {
    std::vector<std::string> fields;
    size_t comma = body.find(',');
    while (comma != std::string::npos) {
        const size_t next = body.find(',', comma + 1);
        fields.push_back(body.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1));
        comma = next;
    }
    return fields;
}

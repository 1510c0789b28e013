#include "tests/support/CheckSuffixReaders.h"

#include <gtest/gtest.h>

void ExpectSameValuesWithCheckSuffix(const std::vector<ReplyReaderCase>& cases) {
    for (const ReplyReaderCase& c : cases) {
        const std::string reply = c.reply;
        const std::string withSuffix = reply.substr(0, reply.size() - 2) + "*9518\r\n";
        const std::string plain = c.read(reply);
        EXPECT_FALSE(plain.empty()) << reply;
        EXPECT_EQ(c.read(withSuffix), plain) << reply;
    }
}

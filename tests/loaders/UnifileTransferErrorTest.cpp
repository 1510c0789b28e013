/*
 * Checks that UnifileTransferErrorText turns a message into a single line: at most its first 200
 * characters, then a newline, with an empty or null message giving the newline alone.
 */
#include "loaders/UnifileTransferError.h"

#include <gtest/gtest.h>

TEST(UnifileTransferErrorTest, KeepsAtMostTwoHundredCharactersOfTheMessageAndEndsTheLine) {
    EXPECT_EQ(UnifileTransferErrorText("file vanished"), "file vanished\n");
    EXPECT_EQ(UnifileTransferErrorText(""), "\n");
    EXPECT_EQ(UnifileTransferErrorText(nullptr), "\n");
    const std::string longMessage(250, 'x');
    EXPECT_EQ(UnifileTransferErrorText(longMessage.c_str()), std::string(200, 'x') + "\n");
    const std::string exact(200, 'y');
    EXPECT_EQ(UnifileTransferErrorText(exact.c_str()), exact + "\n");
}

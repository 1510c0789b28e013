// Libraries opened at run time: a function found works as the linked one does; a missing function
// or library is told with its name and what to install, and nothing is handed out for it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/OpenSslLibrary.h"
#include "platform/RuntimeLibrary.h"

TEST(RuntimeLibraryTest, AFunctionFoundIsTheLibrarysOwn) {
    RuntimeLibrary library("libc.so.6", "The C library", "Install libc6.");
    decltype(&::getpid) ownPid = nullptr;
    library.Find("getpid", &ownPid);
    ASSERT_NE(ownPid, nullptr);
    EXPECT_EQ(ownPid(), getpid());
    EXPECT_EQ(library.Error(), "");
}

TEST(RuntimeLibraryTest, AMissingFunctionIsNamedAndTheFirstOneStaysTheReason) {
    RuntimeLibrary library("libc.so.6", "The C library", "Install libc6.");
    decltype(&::getpid) missing = &::getpid;
    library.Find("tessaview_no_such_function", &missing);
    EXPECT_EQ(missing, nullptr);
    decltype(&::getpid) found = nullptr;
    library.Find("getpid", &found);
    EXPECT_NE(found, nullptr);
    library.Find("tessaview_another_missing_one", &missing);
    EXPECT_EQ(library.Error(), "The C library lacks tessaview_no_such_function.");
}

TEST(RuntimeLibraryTest, AMissingLibraryIsToldWithWhatToInstall) {
    RuntimeLibrary library("libtessaview-absent.so.7", "The test's library", "Install tessaview-absent.");
    decltype(&::getpid) function = &::getpid;
    library.Find("getpid", &function);
    EXPECT_EQ(function, nullptr);
    const std::string& error = library.Error();
    EXPECT_TRUE(error.starts_with("The test's library libtessaview-absent.so.7 cannot be loaded: ")) << error;
    EXPECT_TRUE(error.ends_with(". Install tessaview-absent.")) << error;
}

// OpenSSL as the programs open it: one digest as the standard gives it.
TEST(RuntimeLibraryTest, OpenSslOpensAndDigests) {
    std::string error;
    const OpenSslLibrary* openssl = LoadOpenSsl(&error);
    ASSERT_NE(openssl, nullptr) << error;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    ASSERT_EQ(openssl->EVP_Digest("abc", 3, digest, &size, openssl->EVP_sha256(), nullptr), 1);
    ASSERT_EQ(size, 32u);
    static const unsigned char kAbc[] = {0xba, 0x78, 0x16, 0xbf, 0x8f, 0x01, 0xcf, 0xea, 0x41, 0x41, 0x40,
                                         0xde, 0x5d, 0xae, 0x22, 0x23, 0xb0, 0x03, 0x61, 0xa3, 0x96, 0x17,
                                         0x7a, 0x9c, 0xb4, 0x10, 0xff, 0x61, 0xf2, 0x00, 0x15, 0xad};
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(digest), size),
              std::string(reinterpret_cast<const char*>(kAbc), sizeof kAbc));
    EXPECT_EQ(LoadOpenSsl(&error), openssl);
}

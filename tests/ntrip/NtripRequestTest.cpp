#include <gtest/gtest.h>

#include "ntrip/Base64.h"
#include "ntrip/NtripRequest.h"
#include "platform/ProgramVersion.h"

namespace {

const std::string kAgent = std::string("User-Agent: NTRIP Tessaview/") + kProgramVersion + "\r\n";
const std::string kGga = "$GPGGA,120000.00,4807.038000,N,01131.000000,E,1,08,0.9,545.40,M,46.90,M,,*5D\r\n";

NtripCaster Caster(std::string host, int port, bool tls, std::string user, std::string password) {
    NtripCaster caster;
    caster.host = std::move(host);
    caster.port = port;
    caster.tls = tls;
    caster.user = std::move(user);
    caster.password = std::move(password);
    return caster;
}

TEST(Base64Test, EncodesTheStandardsVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"Aladdin:open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
    };
    for (const auto& [plain, encoded] : cases) EXPECT_EQ(Base64Encode(plain), encoded) << plain;
    EXPECT_EQ(Base64Encode(std::string("\xFF\xFE\x00", 3)), "//4A");
}

TEST(Base64Test, DecodesWhatItEncodesAndRefusesWhatIsNotBase64) {
    const std::string cases[] = {"", "f", "fo", "foo", "foob", "fooba", "user:pa:ss", std::string("\xFF\x00\x7F", 3)};
    for (const std::string& plain : cases)
        EXPECT_EQ(Base64Decode(Base64Encode(plain)), plain) << plain;
    for (const char* broken : {"Zg=", "Zg===", "Z===", "Zm9v!A==", "Zg==Zg==", "=Zg="}) EXPECT_EQ(Base64Decode(broken), std::nullopt) << broken;
}

TEST(NtripRequestTest, UploadsAsSourceForNtrip1AndAsAChunkedPostForNtrip2) {
    const NtripCaster caster = Caster("caster.example.org", 2101, false, "base", "pw");
    EXPECT_EQ(NtripRequest::ForUpload(caster, "MOUNT", 1),
              std::string("SOURCE pw /MOUNT\r\nSource-Agent: NTRIP Tessaview/") + kProgramVersion + "\r\n\r\n");
    EXPECT_EQ(NtripRequest::ForUpload(caster, "MOUNT", 2),
              "POST /MOUNT HTTP/1.1\r\nHost: caster.example.org:2101\r\nNtrip-Version: Ntrip/2.0\r\n" + kAgent +
                  "Authorization: Basic " + Base64Encode("base:pw") +
                  "\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n");
}

TEST(NtripRequestTest, BuildsEachFormOfTheRequest) {
    struct Case {
        const char* name;
        std::string request;
        std::string expected;
    };
    const Case cases[] = {
        {"v2 with user and GGA",
         NtripRequest::ForStream(Caster("caster.example.org", 2101, false, "Aladdin", "open sesame"), "MOUNT",
                                 2, kGga),
         "GET /MOUNT HTTP/1.1\r\nHost: caster.example.org:2101\r\nNtrip-Version: Ntrip/2.0\r\n" + kAgent +
             "Connection: close\r\nAuthorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\nNtrip-GGA: " +
             kGga.substr(0, kGga.size() - 2) + "\r\n\r\n"},
        {"v2 anonymous over TLS on 443", NtripRequest::ForStream(Caster("h", 443, true, "", ""), "M", 2, ""),
         "GET /M HTTP/1.1\r\nHost: h\r\nNtrip-Version: Ntrip/2.0\r\n" + kAgent + "Connection: close\r\n\r\n"},
        {"v2 IPv6 host", NtripRequest::ForStream(Caster("::1", 2101, false, "", ""), "M", 2, ""),
         "GET /M HTTP/1.1\r\nHost: [::1]:2101\r\nNtrip-Version: Ntrip/2.0\r\n" + kAgent +
             "Connection: close\r\n\r\n"},
        {"v1 with user and GGA after the header",
         NtripRequest::ForStream(Caster("h", 2101, false, "Aladdin", "open sesame"), "MOUNT", 1, kGga),
         "GET /MOUNT HTTP/1.0\r\n" + kAgent + "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n" +
             kGga},
        {"v1 anonymous", NtripRequest::ForStream(Caster("h", 2101, false, "", ""), "M", 1, ""),
         "GET /M HTTP/1.0\r\n" + kAgent + "\r\n"},
        {"a mountpoint that would break the line is escaped",
         NtripRequest::ForStream(Caster("h", 2101, false, "", ""), "M \r\nX", 1, ""),
         "GET /M%20%0D%0AX HTTP/1.0\r\n" + kAgent + "\r\n"},
        {"v2 sourcetable", NtripRequest::ForSourcetable(Caster("h", 2101, false, "u", "p"), 2),
         "GET / HTTP/1.1\r\nHost: h:2101\r\nNtrip-Version: Ntrip/2.0\r\n" + kAgent +
             "Connection: close\r\nAuthorization: Basic dTpw\r\n\r\n"},
        {"v1 sourcetable", NtripRequest::ForSourcetable(Caster("h", 2101, false, "", ""), 1),
         "GET / HTTP/1.0\r\n" + kAgent + "\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.request, c.expected) << c.name;
}

}  // namespace

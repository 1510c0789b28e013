// The serial and network connection strings, baud selection and finding saved list entries.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "connection/BaudRates.h"
#include "connection/ConnectionStrings.h"
#include "connection/ListEntryMatch.h"
#include "flexio/CQZTFlexIOStringParser.h"

// The fields are port, the rate at baudIndex, a parity letter, "ZEPH", then two 0/1 flags; the
// third member of the choice sets the first flag and the fourth the second.
TEST(SerialConfigStringTest, FieldsInOrderWithDtrBeforeRts) {
    struct Case {
        SerialPortChoice choice;
        int baudIndex;
        std::optional<std::string> config;
    } cases[] = {
        {{"/dev/ttyUSB3", "None", false, true}, 6, "/dev/ttyUSB3,57600,N,ZEPH,0,1"},
        {{"/dev/ttyUSB3", "None", true, false}, 6, "/dev/ttyUSB3,57600,N,ZEPH,1,0"},
        {{"/dev/ttyS0", "Even", true, true}, 0, "/dev/ttyS0,1200,E,ZEPH,1,1"},
        {{"/dev/ttyS0", "odd", false, false}, 7, "/dev/ttyS0,115200,O,ZEPH,0,0"},
        {{"/dev/odd,name", "N", false, false}, 4, "/dev/odd*name,19200,N,ZEPH,0,0"},
        {{"/dev/ttyS0", "None", false, false}, 8, std::nullopt},   // no such rate
        {{"/dev/ttyS0", "None", false, false}, -1, std::nullopt},  // no baud selected
        {{"", "None", false, false}, 6, std::nullopt},
        {{"/dev/a*b", "None", false, false}, 6, std::nullopt},  // '*' cannot be written
        {{"/dev/ttyS0", "", false, false}, 6, std::nullopt},
        {{"/dev/ttyS0", "Mark", false, false}, 6, std::nullopt},
    };
    // Parity is read from its first letter in either case, so "odd" and "N" are accepted while
    // "Mark" and "" are not; a comma in the port name becomes '*', so a name that already holds
    // '*' is refused, and indices 8 and -1 select no rate.
    for (const Case& c : cases) {
        EXPECT_EQ(SerialConfigString(c.choice, c.baudIndex), c.config)
            << c.choice.portName << " " << c.baudIndex;
    }
}

// The device parser turns the '*' back into a comma, so the port name survives a round trip
// through the config string.
TEST(SerialConfigStringTest, TheDeviceParserReadsThePortNameBack) {
    const std::optional<std::string> config = SerialConfigString({"/dev/odd,name", "None", false, false}, 6);
    ASSERT_TRUE(config.has_value());
    CQZTFlexIOStringParser parser;
    ASSERT_TRUE(parser.Parse(config->c_str(), 6));
    const std::vector<CQZTFlexIODataBlock> fields = parser.GetFields();
    EXPECT_EQ(fields[0].Text(), "/dev/odd,name");
    EXPECT_EQ(fields[1].Text(), "57600");
}

// The third argument replaces every comma between fields, not only the first.
TEST(SerialConfigStringTest, TheSeparatorGoesBetweenEveryField) {
    EXPECT_EQ(SerialConfigString({"p", "E", true, false}, 3, ";"), "p;9600;E;ZEPH;1;0");
}

// true gives socket type 2 and false type 1; the port must be plain decimal from 1 to 65535 with
// no sign, space or comma, and the host may not be empty or hold a comma, '*' or a space.
TEST(EthernetConfigStringTest, HostPortAndSocketType) {
    struct Case {
        NetworkChoice choice;
        std::optional<std::string> config;
    } cases[] = {
        {{"192.168.1.20", "4361", true}, "192.168.1.20,4361,2"},
        {{"192.168.1.20", "4361", false}, "192.168.1.20,4361,1"},
        {{"receiver.local", "1", true}, "receiver.local,1,2"},
        {{"::1", "65535", false}, "::1,65535,1"},
        {{"", "4361", true}, std::nullopt},
        {{"10.0.0.1,99", "4361", true}, std::nullopt},  // a comma would add a field
        {{"10.0.0.1*", "4361", true}, std::nullopt},
        {{"10.0.0 .1", "4361", true}, std::nullopt},
        {{"10.0.0.1", "0", true}, std::nullopt},
        {{"10.0.0.1", "65536", true}, std::nullopt},
        {{"10.0.0.1", "100000", true}, std::nullopt},
        {{"10.0.0.1", "", true}, std::nullopt},
        {{"10.0.0.1", "43a", true}, std::nullopt},
        {{"10.0.0.1", "-1", true}, std::nullopt},
        {{"10.0.0.1", " 4361", true}, std::nullopt},
        {{"10.0.0.1", "4361,1", true}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EthernetConfigString(c.choice), c.config) << c.choice.host << " / " << c.choice.portText;
    }
}

// BaudIndexOf returns the rate's position in g_baudRates and -1 for any rate not listed, zero
// included.
TEST(BaudRatesTest, IndexOfEachRateAndNothingElse) {
    for (size_t i = 0; i < g_baudRates.size(); ++i) EXPECT_EQ(BaudIndexOf(g_baudRates[i]), int(i));
    EXPECT_EQ(BaudIndexOf(4800), 2);
    EXPECT_EQ(BaudIndexOf(14400), -1);
    EXPECT_EQ(BaudIndexOf(0), -1);
    EXPECT_EQ(g_baudRates[kDefaultBaudIndex], 57600);
}

// The loop stops when the index comes back to the default, so the expected list shows one full
// cycle: up from 57600, then wrapping to 1200.
TEST(BaudRatesTest, SearchOrderStartsAtTheDefaultAndVisitsEveryRateOnce) {
    std::vector<int> order;
    int index = kDefaultBaudIndex;
    do {
        order.push_back(g_baudRates[index]);
        index = NextSearchBaudIndex(index);
    } while (index != kDefaultBaudIndex);
    EXPECT_EQ(order, (std::vector<int>{57600, 115200, 1200, 2400, 4800, 9600, 19200, 38400}));
}

// An exact match wins even when an earlier, longer name begins with the saved text; without one,
// the first entry that begins with it ignoring case is chosen, an empty string matches nothing,
// and "1152" finds "115200" by prefix.
TEST(FindSavedEntryTest, ExactMatchBeforePrefixMatch) {
    const std::vector<std::string> ports = {"/dev/ttyS0", "/dev/ttyUSB10", "/dev/ttyUSB1"};
    const std::vector<std::string> parities = {"None", "Even", "Odd"};
    const std::vector<std::string> bauds = {"1200",  "2400",  "4800",  "9600",
                                            "19200", "38400", "57600", "115200"};
    struct Case {
        const std::vector<std::string>* entries;
        const char* saved;
        int index;
    } cases[] = {
        {&ports, "/dev/ttyUSB1", 2},  // exact, although USB10 comes first and begins with it
        {&ports, "/dev/ttyUSB10", 1},
        {&ports, "/dev/ttyusb1", 1},  // no exact match: first prefix, ignoring case
        {&ports, "/dev/ttyACM0", -1},
        {&ports, "", -1},
        {&parities, "N", 0},  // the stored letter selects "None"
        {&parities, "Even", 1},
        {&parities, "o", 2},
        {&bauds, "19200", 4},
        {&bauds, "1152", 7},
    };
    for (const Case& c : cases) EXPECT_EQ(FindSavedEntry(*c.entries, c.saved), c.index) << c.saved;
}

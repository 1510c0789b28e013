#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connection/PortListEntries.h"

namespace {

SSerInfo Port(const std::string& port, SerialPortKind kind, bool receiver = false, std::string product = "",
              std::string manufacturer = "") {
    SSerInfo info;
    info.port = port;
    info.kind = kind;
    info.isReceiverUsb = receiver;
    info.product = std::move(product);
    info.manufacturer = std::move(manufacturer);
    return info;
}

const std::vector<SSerInfo> kPorts = {
    Port("/dev/rfcomm0", SerialPortKind::Bluetooth),
    Port("/dev/ttyACM0", SerialPortKind::Usb, true, "VERIDON GNSS Receiver", "Korvex Technology"),
    Port("/dev/ttyS0", SerialPortKind::Serial),
    Port("/dev/ttyUSB0", SerialPortKind::Usb, false, "FT232R USB UART", "FTDI"),
    Port("", SerialPortKind::Serial),
};

std::vector<std::string> PortsOf(const std::vector<PortListEntry>& entries) {
    std::vector<std::string> ports;
    for (const PortListEntry& entry : entries) ports.push_back(entry.port);
    return ports;
}

TEST(PortListEntries, EachLinkKindOffersItsOwnPortsAndShowAllOffersEvery) {
    const struct {
        LinkMode mode;
        bool showAll;
        std::vector<std::string> ports;
    } cases[] = {
        {LINK_COM, false, {"/dev/ttyS0"}},
        {LINK_COM_PING, false, {"/dev/ttyS0"}},
        {LINK_BLUETOOTH, false, {"/dev/rfcomm0"}},
        {LINK_USB, false, {"/dev/ttyACM0"}},
        {LINK_COM, true, {"/dev/rfcomm0", "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB0"}},
        {LINK_USB, true, {"/dev/rfcomm0", "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB0"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PortsOf(PortListFor(kPorts, c.mode, c.showAll)), c.ports)
            << "mode " << c.mode << " showAll " << c.showAll;
    }
}

TEST(PortListEntries, TextShowsKindAndUsbStringsAndGivesThePathBack) {
    const std::vector<PortListEntry> entries = PortListFor(kPorts, LINK_COM, true);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].text, "/dev/rfcomm0  (Bluetooth)");
    EXPECT_EQ(entries[1].text, "/dev/ttyACM0  (USB, VERIDON GNSS Receiver, Korvex Technology)");
    EXPECT_EQ(entries[2].text, "/dev/ttyS0  (serial)");
    for (const PortListEntry& entry : entries) EXPECT_EQ(PortOfEntryText(entry.text), entry.port);
    // A path the user typed, with blanks or parentheses of its own, is kept whole.
    EXPECT_EQ(PortOfEntryText("/dev/pts/7"), "/dev/pts/7");
    EXPECT_EQ(PortOfEntryText("/tmp/my port (bridge)"), "/tmp/my port (bridge)");
}

TEST(PortListEntries, ASavedPathThatIsNowhereIsShownAsNotPresent) {
    const std::vector<PortListEntry> offered = PortListFor(kPorts, LINK_COM, false);
    const struct {
        const char* saved;
        bool exists;
        const char* shown;  // "" for no entry
    } cases[] = {
        {"/dev/ttyUSB3", false, "/dev/ttyUSB3  (not present)"},
        {"/dev/ttyS0", false, ""},  // offered
        {"/dev/pts/4", true, ""},   // a bridge or pseudo-terminal: kept as typed
        {"4", false, ""},           // the first start's default is no path
        {"", false, ""},
    };
    for (const auto& c : cases) {
        const std::optional<PortListEntry> entry = AbsentSavedPortEntry(offered, c.saved, c.exists);
        EXPECT_EQ(entry ? entry->text : "", c.shown) << c.saved;
        if (entry) {
            EXPECT_EQ(entry->port, c.saved);
            EXPECT_EQ(PortOfEntryText(entry->text), c.saved);
        }
    }
}

}  // namespace

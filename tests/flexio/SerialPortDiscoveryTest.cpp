#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "flexio/SerialPortDiscovery.h"

namespace fs = std::filesystem;

static void PrintTo(const SSerInfo& info, std::ostream* os) {
    *os << "{" << info.device << ", " << info.port << ", kind " << int(info.kind) << ", " << std::hex
        << info.vendorId << ":" << info.productId << std::dec << ", \"" << info.product << "\", \""
        << info.manufacturer << "\", receiver " << info.isReceiverUsb << "}";
}

namespace {

// A sysfs and /dev of our own under a temporary folder, laid out as the kernel and udev do it:
// class/tty/<name> links to the tty's folder under its device, whose "device" link points back up.
class FakeMachine {
  public:
    FakeMachine() {
        std::string pattern = (fs::temp_directory_path() / "tessaview-sysfs-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        base_ = pattern;
        fs::create_directories(Sys() / "class" / "tty");
        fs::create_directories(Dev());
    }
    ~FakeMachine() {
        std::error_code ignored;
        fs::remove_all(base_, ignored);
    }
    FakeMachine(const FakeMachine&) = delete;
    FakeMachine& operator=(const FakeMachine&) = delete;

    fs::path Base() const { return base_; }
    fs::path Sys() const { return base_ / "sys"; }
    fs::path Dev() const { return base_ / "dev"; }
    SerialPortRoots Roots() const { return {Sys().string(), Dev().string()}; }
    std::string Node(const std::string& name) const { return (Dev() / name).string(); }

    static void Write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    // A USB device folder with the attributes the kernel gives it; an empty string has no file,
    // as for a device without that string descriptor.
    void UsbDevice(const std::string& path, const std::string& idVendor, const std::string& idProduct,
                   const std::string& product, const std::string& manufacturer) {
        const fs::path dir = Sys() / "devices" / path;
        Write(dir / "idVendor", idVendor + "\n");
        Write(dir / "idProduct", idProduct + "\n");
        if (!product.empty()) Write(dir / "product", product + "\n");
        if (!manufacturer.empty()) Write(dir / "manufacturer", manufacturer + "\n");
    }

    // A tty under devices/<device> (under devices/virtual and without a device link when device is
    // empty), with its node under dev unless withNode is false. Returns the tty's folder.
    fs::path Tty(const std::string& name, const std::string& device, bool withNode = true) {
        const fs::path parent = Sys() / "devices" / (device.empty() ? "virtual" : device);
        const fs::path ttyDir = parent / "tty" / name;
        fs::create_directories(ttyDir);
        fs::create_directory_symlink(fs::relative(ttyDir, Sys() / "class" / "tty"),
                                     Sys() / "class" / "tty" / name);
        if (!device.empty()) fs::create_directory_symlink(fs::relative(parent, ttyDir), ttyDir / "device");
        if (withNode) Write(Dev() / name, "");
        return ttyDir;
    }

    // A port of the serial core, which reports its UART type.
    fs::path Uart(const std::string& name, const std::string& device, const std::string& type) {
        const fs::path ttyDir = Tty(name, device);
        Write(ttyDir / "type", type + "\n");
        return ttyDir;
    }

    void Driver(const std::string& device, const std::string& driverPath) {
        const fs::path target = Sys() / "bus" / driverPath;
        fs::create_directories(target);
        const fs::path link = Sys() / "devices" / device / "driver";
        fs::create_directories(link.parent_path());
        fs::create_directory_symlink(fs::relative(target, link.parent_path()), link);
    }

    void Remove(const std::string& name) {
        fs::remove(Sys() / "class" / "tty" / name);
        fs::remove(Dev() / name);
    }

  private:
    fs::path base_;
};

const std::string kUsb = "pci0000:00/0000:00:14.0/usb1";

// A desktop with a few adapters, a receiver, Bluetooth, the 8250 driver's 32 slots, virtual
// consoles and some entries that must not break the listing.
void BuildMachine(FakeMachine& m) {
    // The root hub sits above every device: a port must take the strings of its nearest USB device.
    m.UsbDevice(kUsb, "1d6b", "0002", "xHCI Host Controller", "Linux 6.1.0 xhci-hcd");

    // USB-serial adapter: the tty hangs under the adapter's port, below the interface, below the device.
    m.UsbDevice(kUsb + "/1-2", "0403", "6001", "FT232R USB UART", "FTDI");
    m.Tty("ttyUSB0", kUsb + "/1-2/1-2:1.0/ttyUSB0");

    // CDC-ACM receiver: the tty hangs under the interface.
    m.UsbDevice(kUsb + "/1-3", "c0de", "7410", "VERIDON GNSS Receiver", "Korvex Technology");
    m.Tty("ttyACM0", kUsb + "/1-3/1-3:1.0");

    // A receiver whose product string cannot be read (a folder stands in for an unreadable file,
    // since the tests may run as root) and whose product id is malformed.
    m.UsbDevice(kUsb + "/1-6", "c0de", "74G0", "", "KM-7410 Labs");
    fs::create_directories(m.Sys() / "devices" / kUsb / "1-6" / "product");
    m.Tty("ttyACM1", kUsb + "/1-6/1-6:1.0");

    // Two-port adapter numbered so that plain text order would put ttyUSB10 before ttyUSB2.
    m.UsbDevice(kUsb + "/1-5", "067b", "23a3", "Dual Serial", "Prolific Technology Inc.");
    m.Tty("ttyUSB10", kUsb + "/1-5/1-5:1.1/ttyUSB10");
    m.Tty("ttyUSB2", kUsb + "/1-5/1-5:1.0/ttyUSB2");

    // Bluetooth: rfcomm0 is connected through a USB dongle whose strings would pass as a receiver's;
    // rfcomm1 is bound but not connected, so it has no device.
    m.UsbDevice(kUsb + "/1-4", "0a12", "0001", "KM-7410 Bluetooth", "Korvex Technology");
    m.Tty("rfcomm0", kUsb + "/1-4/1-4:1.0/bluetooth/hci0");
    m.Tty("rfcomm1", "");

    // Motherboard port found through PNP.
    m.Uart("ttyS0", "pnp0/00:05", "4");
    m.Driver("pnp0/00:05", "pnp/drivers/serial");
    // The 8250 driver's slots: no UART behind them but ttyS4 (a port the driver found by itself),
    // and ttyS5 whose type cannot be read.
    m.Driver("platform/serial8250", "platform/drivers/serial8250");
    for (int n = 1; n < 32; ++n) {
        const std::string name = "ttyS" + std::to_string(n);
        const fs::path ttyDir = m.Uart(name, "platform/serial8250", n == 4 ? "4" : "0");
        if (n == 5) {
            fs::remove(ttyDir / "type");
            fs::create_directory(ttyDir / "type");
        }
    }

    // Virtual ttys have no device.
    for (const char* name : {"console", "ptmx", "tty", "tty0", "tty1", "ttyprintk"}) m.Tty(name, "");

    // Broken or incomplete entries: a device link left dangling by an unplugged adapter, an adapter
    // whose node udev has not made yet, and a stray file.
    const fs::path unplugged = m.Tty("ttyUSB1", "");
    fs::create_directory_symlink("../../../gone/1-9:1.0/ttyUSB1", unplugged / "device");
    m.UsbDevice(kUsb + "/1-7", "10c4", "ea60", "CP2102 USB to UART Bridge Controller", "Silicon Labs");
    m.Tty("ttyUSB3", kUsb + "/1-7/1-7:1.0/ttyUSB3", false);
    FakeMachine::Write(m.Sys() / "class" / "tty" / "ttyBAD", "not a tty\n");
    FakeMachine::Write(m.Dev() / "ttyBAD", "");

    // Nothing above the sysfs root may be taken for a USB device.
    FakeMachine::Write(m.Base() / "idVendor", "dead\n");
}

SSerInfo Port(const FakeMachine& m, const std::string& name, SerialPortKind kind, uint16_t vendorId = 0,
              uint16_t productId = 0, const std::string& product = "", const std::string& manufacturer = "",
              bool isReceiverUsb = false) {
    return SSerInfo{name, m.Node(name), kind, vendorId, productId, product, manufacturer, isReceiverUsb};
}

std::vector<std::string> Devices(const std::vector<SSerInfo>& ports) {
    std::vector<std::string> names;
    for (const SSerInfo& port : ports) names.push_back(port.device);
    return names;
}

}  // namespace

TEST(SerialPortDiscovery, ListsRealPortsWithKindAndUsbStringsInNaturalOrder) {
    FakeMachine m;
    BuildMachine(m);
    using K = SerialPortKind;
    const std::vector<SSerInfo> expected = {
        Port(m, "rfcomm0", K::Bluetooth),
        Port(m, "rfcomm1", K::Bluetooth),
        Port(m, "ttyACM0", K::Usb, 0xc0de, 0x7410, "VERIDON GNSS Receiver", "Korvex Technology", true),
        Port(m, "ttyACM1", K::Usb, 0xc0de, 0, "", "KM-7410 Labs", true),
        Port(m, "ttyS0", K::Serial),
        Port(m, "ttyS4", K::Serial),
        Port(m, "ttyUSB0", K::Usb, 0x0403, 0x6001, "FT232R USB UART", "FTDI", false),
        Port(m, "ttyUSB2", K::Usb, 0x067b, 0x23a3, "Dual Serial", "Prolific Technology Inc.", false),
        Port(m, "ttyUSB10", K::Usb, 0x067b, 0x23a3, "Dual Serial", "Prolific Technology Inc.", false),
    };
    EXPECT_EQ(EnumerateComPorts(m.Roots()), expected);
}

TEST(SerialPortDiscovery, RelistingShowsArrivalAndRemoval) {
    FakeMachine m;
    BuildMachine(m);
    const std::vector<SSerInfo> before = EnumerateComPorts(m.Roots());
    EXPECT_EQ(EnumerateComPorts(m.Roots()), before);

    m.Remove("ttyACM0");
    m.UsbDevice(kUsb + "/1-8", "c0de", "7411", "KM-7410 Receiver", "");
    m.Tty("ttyACM2", kUsb + "/1-8/1-8:1.0");
    const std::vector<SSerInfo> after = EnumerateComPorts(m.Roots());
    EXPECT_EQ(Devices(after), (std::vector<std::string>{"rfcomm0", "rfcomm1", "ttyACM1", "ttyACM2", "ttyS0",
                                                        "ttyS4", "ttyUSB0", "ttyUSB2", "ttyUSB10"}));
    ASSERT_EQ(after.size(), 9u);
    EXPECT_EQ(after[3],
              Port(m, "ttyACM2", SerialPortKind::Usb, 0xc0de, 0x7411, "KM-7410 Receiver", "", true));
}

TEST(SerialPortDiscovery, MissingSysfsGivesAnEmptyList) {
    FakeMachine m;
    FakeMachine::Write(m.Dev() / "ttyS0", "");
    EXPECT_TRUE(EnumerateComPorts({(m.Base() / "nothing").string(), m.Dev().string()}).empty());
    fs::remove(m.Sys() / "class" / "tty");
    EXPECT_TRUE(EnumerateComPorts(m.Roots()).empty());
    EXPECT_FALSE(IsReceiverUsbPort(m.Node("ttyS0"), {(m.Base() / "nothing").string(), m.Dev().string()}));
}

TEST(SerialPortDiscovery, ProbeAddsOpenableSerialNodesThatAreNotListedYet) {
    FakeMachine m;
    // Character devices the user may open: links to /dev/null stand for them.
    for (const char* name : {"ttyS0", "ttyS12", "ttyUSB3", "ttyACM0", "rfcomm1", "ttyAMA2", "ttyX1", "ttyS",
                             "ttySx", "console"}) {
        fs::create_symlink("/dev/null", m.Dev() / name);
    }
    FakeMachine::Write(m.Dev() / "ttyS5", "");  // a plain file is no device
    SSerInfo listed;
    listed.device = "ttyUSB3";
    listed.port = m.Node("ttyUSB3");
    listed.kind = SerialPortKind::Usb;
    listed.product = "FT232R USB UART";
    std::vector<SSerInfo> ports = {listed};

    ProbeComPorts(ports, m.Roots());

    EXPECT_EQ(Devices(ports),
              (std::vector<std::string>{"rfcomm1", "ttyACM0", "ttyAMA2", "ttyS0", "ttyS12", "ttyUSB3"}));
    const std::vector<SerialPortKind> kinds = {SerialPortKind::Bluetooth, SerialPortKind::Usb,
                                               SerialPortKind::Serial,    SerialPortKind::Serial,
                                               SerialPortKind::Serial,    SerialPortKind::Usb};
    for (size_t i = 0; i < ports.size() && i < kinds.size(); ++i) {
        EXPECT_EQ(ports[i].kind, kinds[i]) << ports[i].device;
        EXPECT_EQ(ports[i].port, m.Node(ports[i].device));
    }
    // The entry that was there keeps what discovery knew of it.
    EXPECT_EQ(ports.back(), listed);
}

TEST(SerialPortDiscovery, ReceiverUsbPortIsTheExactNodeOfAPresentReceiver) {
    FakeMachine m;
    BuildMachine(m);
    const std::string dev = m.Dev().string();
    const struct {
        std::string port;
        bool expected;
    } cases[] = {
        {dev + "/ttyACM0", true},         {dev + "/ttyACM1", true},   // recognised by its manufacturer though
                                                                      // its product is unreadable
        {dev + "/ttyacm0", false},        {dev + "/ttyUSB0", false},  // an adapter, not a receiver
        {dev + "/rfcomm0", false},         // its Bluetooth dongle's strings are not the port's
        {dev + "/ttyUSB1", false},         // unplugged
        {dev + "/ttyACM9", false},         // never there
        {dev + "/../dev/ttyACM0", false},  // the same file, but not the port's name
        {dev + "/ttyACM0/", false},       {dev + "/", false},        {"ttyACM0", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsReceiverUsbPort(c.port, m.Roots()), c.expected) << c.port;

    m.Remove("ttyACM0");
    EXPECT_FALSE(IsReceiverUsbPort(dev + "/ttyACM0", m.Roots()));
}

TEST(ReceiverRecognition, ComparesTheFirstThreeCharactersOfProductThenManufacturer) {
    const struct {
        const char* product;
        const char* manufacturer;
        bool expected;
    } cases[] = {
        {"VERIDON GNSS Receiver", "", true},
        {"VERxyz", "", true},
        {"VER", "", true},
        {"VE", "", false},
        {"Veridon", "", false},
        {" VERIDON", "", false},
        {"KM-7410", "", true},
        {"KM-9", "", true},
        {"KM7410", "", false},
        {"", "Korvex Technology", true},
        {"", "Kor", true},
        {"", "Ko", false},
        {"", "korvex", false},
        {"", "KM-7410 Labs", true},
        {"", "km-7410", false},
        {"", "VERIDON", false},  // the board name counts only as the product
        {"Korvex", "", false},   // the maker's name counts only as the manufacturer
        {"FT232R USB UART", "Korvex", true},
        {"FT232R USB UART", "FTDI", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsReceiverUsbDevice(c.product, c.manufacturer), c.expected)
            << '"' << c.product << "\", \"" << c.manufacturer << '"';
    }
}

TEST(NaturalSort, ComparesDigitRunsByValue) {
    const struct {
        const char* a;
        const char* b;
        int expected;  // sign of NaturalCompare(a, b)
    } cases[] = {
        {"ttyUSB2", "ttyUSB10", -1},
        {"ttyUSB9", "ttyUSB10", -1},
        {"ttyUSB10", "ttyUSB10", 0},
        {"ttyS0", "ttyS1", -1},
        {"ttyS", "ttyS0", -1},
        {"", "a", -1},
        {"", "", 0},
        {"ttyACM0", "ttyS0", -1},
        {"ttyACM10", "ttyS2", -1},
        {"/dev/rfcomm0", "/dev/ttyACM0", -1},
        {"a1b10", "a1b2", 1},
        {"a2b1", "a10b0", -1},
        {"x9a", "x10", -1},
        {"x9", "xa", -1},
        {"x9", "x-", 1},
        {"a1", "a01", -1},  // equal values: fewer leading zeros first
        {"a01", "a2", -1},
        {"a0", "a00", -1},
        {"a01b1", "a1b01", 1},  // the first padding difference decides
        {"x99999999999999999999", "x100000000000000000000", -1},
        {"x18446744073709551617", "x18446744073709551616", 1},
        {"ttyS\xe9", "ttyS~", 1},  // bytes above 0x7f compare as unsigned
    };
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const auto& c : cases) {
        EXPECT_EQ(sign(NaturalCompare(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(NaturalCompare(c.b, c.a)), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(NaturalSort, SortComPortsOrdersByPortKeepingEqualOnesInOrder) {
    const auto entry = [](const std::string& port, const std::string& device) {
        SSerInfo info;
        info.port = port;
        info.device = device;
        info.product = device + " product";
        return info;
    };
    std::vector<SSerInfo> ports = {
        entry("/dev/ttyUSB10", "a"), entry("/dev/ttyUSB2", "b"), entry("/dev/ttyS0", "c"),
        entry("/dev/ttyUSB2", "d"),  entry("/dev/rfcomm0", "e"), entry("/dev/ttyUSB2", "f"),
    };
    SortComPorts(ports);
    EXPECT_EQ(ports, (std::vector<SSerInfo>{entry("/dev/rfcomm0", "e"), entry("/dev/ttyS0", "c"),
                                            entry("/dev/ttyUSB2", "b"), entry("/dev/ttyUSB2", "d"),
                                            entry("/dev/ttyUSB2", "f"), entry("/dev/ttyUSB10", "a")}));
}

#include "flexio/SerialPortDiscovery.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

// A sysfs attribute is at most one page.
constexpr size_t kMaxAttributeBytes = 4096;

class ScopedFd {
  public:
    explicit ScopedFd(int fd) : fd_(fd) {}
    ~ScopedFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

// The attribute's text without its trailing newline; false, leaving text alone, when it cannot be read.
bool ReadAttribute(const fs::path& path, std::string& text) {
    // Non-blocking so that a stray FIFO cannot hang the listing.
    const ScopedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0) return false;
    char buffer[kMaxAttributeBytes];
    ssize_t n;
    do {
        n = ::read(fd.Get(), buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return false;
    size_t length = size_t(n);
    while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r' ||
                          buffer[length - 1] == ' ' || buffer[length - 1] == '\0')) {
        --length;
    }
    text.assign(buffer, length);
    return true;
}

// idVendor and idProduct are four hex digits; anything else reads as 0 (unknown).
uint16_t ParseHexId(const std::string& text) {
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 16);
    if (text.empty() || text.size() > 4 || ec != std::errc() || ptr != end) return 0;
    return uint16_t(value);
}

bool ParseDecimal(const std::string& text, long& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// Whether path lies strictly below dir.
bool IsBelow(const fs::path& path, const fs::path& dir) {
    std::string prefix = dir.string();
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    const std::string text = path.string();
    return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Whether a tty with a device behind it is a real port rather than a placeholder. Ports of the
// serial core report their UART type, and 0 (unknown) means the driver found no UART: the 8250
// driver registers every one of its slots that way, which is why Linux lists ttyS0..ttyS31 whatever
// the machine has. Other drivers (USB-serial, CDC-ACM) have no type and count as real. Where the
// type cannot be read, a port of the serial8250 platform device itself is taken for a placeholder:
// real UARTs found through PNP, ACPI or PCI hang under a device of their own.
bool HasUart(const fs::path& ttyDir, const fs::path& device) {
    std::string text;
    long type = 0;
    if (ReadAttribute(ttyDir / "type", text) && ParseDecimal(text, type)) return type != 0;
    std::error_code ec;
    const fs::path driver = fs::read_symlink(device / "driver", ec);
    return ec || driver.filename() != "serial8250";
}

// The USB device a tty belongs to: the nearest directory up from its device that has idVendor, not
// going above the sysfs root. A USB-serial adapter's tty hangs under its port, below the interface;
// a CDC-ACM tty under the interface. Empty when the tty is not on USB.
fs::path FindUsbDevice(const fs::path& device, const fs::path& sysRoot) {
    std::error_code ec;
    for (fs::path dir = device; IsBelow(dir, sysRoot); dir = dir.parent_path()) {
        if (fs::exists(dir / "idVendor", ec)) return dir;
    }
    return {};
}

// One entry of class/tty; nothing when it is not a usable serial port.
std::optional<SSerInfo> ExamineTty(const fs::path& sysRoot, const std::string& name,
                                   const SerialPortRoots& roots) {
    SSerInfo info;
    info.device = name;
    // The kernel writes '/' in a device name as '!'.
    std::string nodeName = name;
    std::replace(nodeName.begin(), nodeName.end(), '!', '/');
    info.port = (fs::path(roots.dev) / nodeName).string();

    // No node: the device is going away, or udev has not made it yet; the next listing tells.
    std::error_code ec;
    if (!fs::exists(info.port, ec)) return std::nullopt;

    // Checked before the device: a bound rfcomm port has none until it connects, and then it is the
    // Bluetooth adapter (often a USB dongle), which says nothing about the port.
    if (name.starts_with("rfcomm")) {
        info.kind = SerialPortKind::Bluetooth;
        return info;
    }

    // Virtual ttys (consoles, pseudo-terminals) have no device; a dangling link is a device being removed.
    const fs::path ttyDir = sysRoot / "class" / "tty" / name;
    const fs::path device = fs::canonical(ttyDir / "device", ec);
    if (ec || !HasUart(ttyDir, device)) return std::nullopt;

    const fs::path usb = FindUsbDevice(device, sysRoot);
    if (usb.empty()) return info;
    // A string that cannot be read stays empty: the port is still usable, it just says less.
    info.kind = SerialPortKind::Usb;
    std::string text;
    if (ReadAttribute(usb / "idVendor", text)) info.vendorId = ParseHexId(text);
    if (ReadAttribute(usb / "idProduct", text)) info.productId = ParseHexId(text);
    ReadAttribute(usb / "product", info.product);
    ReadAttribute(usb / "manufacturer", info.manufacturer);
    info.isReceiverUsb = IsReceiverUsbDevice(info.product, info.manufacturer);
    return info;
}

// Compares the first three characters of text with those of name; a shorter text differs.
bool BeginsLike(std::string_view text, std::string_view name) {
    constexpr size_t kCompared = 3;
    return text.substr(0, kCompared) == name.substr(0, kCompared);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The kind of a serial node by its name (a prefix and a number); nothing for another node.
std::optional<SerialPortKind> KindOfNodeName(std::string_view name) {
    static constexpr struct {
        std::string_view prefix;
        SerialPortKind kind;
    } kNodes[] = {
        {"ttyUSB", SerialPortKind::Usb},       {"ttyACM", SerialPortKind::Usb},
        {"ttyAMA", SerialPortKind::Serial},    {"ttyS", SerialPortKind::Serial},
        {"rfcomm", SerialPortKind::Bluetooth},
    };
    for (const auto& node : kNodes) {
        if (!name.starts_with(node.prefix)) continue;
        const std::string_view number = name.substr(node.prefix.size());
        if (!number.empty() && std::all_of(number.begin(), number.end(), IsDigit)) return node.kind;
    }
    return std::nullopt;
}

}  // namespace

std::vector<SSerInfo> EnumerateComPorts(const SerialPortRoots& roots) {
    std::vector<SSerInfo> ports;
    std::error_code ec;
    const fs::path sysRoot = fs::canonical(roots.sys, ec);
    if (ec) return ports;
    fs::directory_iterator it(sysRoot / "class" / "tty", ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::optional<SSerInfo> info = ExamineTty(sysRoot, it->path().filename().string(), roots);
        if (info) ports.push_back(std::move(*info));
    }
    SortComPorts(ports);
    return ports;
}

void ProbeComPorts(std::vector<SSerInfo>& ports, const SerialPortRoots& roots) {
    std::error_code ec;
    fs::directory_iterator it(roots.dev, ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::optional<SerialPortKind> kind = KindOfNodeName(name);
        if (!kind) continue;
        const std::string port = it->path().string();
        std::error_code statError;
        if (!fs::is_character_file(it->path(), statError)) continue;
        if (::access(port.c_str(), R_OK | W_OK) != 0) continue;
        const bool listed =
            std::any_of(ports.begin(), ports.end(), [&](const SSerInfo& info) { return info.port == port; });
        if (listed) continue;
        SSerInfo info;
        info.device = name;
        info.port = port;
        info.kind = *kind;
        ports.push_back(std::move(info));
    }
    SortComPorts(ports);
}

void SortComPorts(std::vector<SSerInfo>& ports) {
    std::stable_sort(ports.begin(), ports.end(),
                     [](const SSerInfo& a, const SSerInfo& b) { return NaturalCompare(a.port, b.port) < 0; });
}

bool IsReceiverUsbPort(const std::string& port, const SerialPortRoots& roots) {
    // Only the port's own entry is examined: its node path gives back its kernel name.
    const std::string devPrefix = (fs::path(roots.dev) / "").string();
    if (!port.starts_with(devPrefix)) return false;
    std::string name = port.substr(devPrefix.size());
    std::replace(name.begin(), name.end(), '/', '!');
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) return false;
    std::error_code ec;
    const fs::path sysRoot = fs::canonical(roots.sys, ec);
    if (ec) return false;
    const std::optional<SSerInfo> info = ExamineTty(sysRoot, name, roots);
    return info && info->port == port && info->isReceiverUsb;
}

bool IsReceiverUsbDevice(std::string_view product, std::string_view manufacturer) {
    return BeginsLike(product, "VERIDON") || BeginsLike(product, "KM-7410") ||
           BeginsLike(manufacturer, "Korvex") || BeginsLike(manufacturer, "KM-7410");
}

int NaturalCompare(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    int padding = 0;  // the first difference in leading zeros, used only when all else is equal
    while (i < a.size() && j < b.size()) {
        if (!IsDigit(a[i]) || !IsDigit(b[j])) {
            if (a[i] != b[j])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
            ++i;
            ++j;
            continue;
        }
        // Digit runs by value without converting, so no length overflows: fewer significant digits
        // is smaller, equal counts compare digit by digit.
        size_t startA = i;
        size_t startB = j;
        while (i < a.size() && a[i] == '0') ++i;
        while (j < b.size() && b[j] == '0') ++j;
        const size_t zerosA = i - startA;
        const size_t zerosB = j - startB;
        startA = i;
        startB = j;
        while (i < a.size() && IsDigit(a[i])) ++i;
        while (j < b.size() && IsDigit(b[j])) ++j;
        if (i - startA != j - startB) return i - startA < j - startB ? -1 : 1;
        const int digits = a.substr(startA, i - startA).compare(b.substr(startB, j - startB));
        if (digits != 0) return digits < 0 ? -1 : 1;
        if (padding == 0 && zerosA != zerosB) padding = zerosA < zerosB ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return padding;
}

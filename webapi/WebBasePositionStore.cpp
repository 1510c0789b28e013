/*
 * Reads and writes the page's base position as KEY=VALUE lines in one file of a folder chosen from
 * the environment. Load gathers every line into a map, takes latitude, longitude and height as
 * finite numbers and hands them to BasePosition::FromGeodetic, so a file the base cannot use reads
 * as no position. Save writes the same keys with every digit into a temporary file in the same
 * folder, syncs it and renames it over the file, so a reader sees either the whole old text or the
 * whole new one.
 */
#include "webapi/WebBasePositionStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace {

// A key that is missing, empty, not wholly a number (such as "12.5m"), infinite or NaN gives none;
// from_chars also takes no leading '+' or space.
std::optional<double> NumberOf(const std::map<std::string, std::string>& values, const char* key) {
    const auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    const std::string& text = found->second;
    double value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || failure != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// %.17g gives up to 17 significant digits, which is enough for any double to parse back to the
// same value, so a position saved and loaded again does not drift.
std::string Number(double value) {
    char text[40];  // every digit, so it reads back the same
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace

std::filesystem::path WebBasePositionStore::DefaultFolder() {
    // An empty STATE_DIRECTORY is passed over as if unset; with no ':' in it, find gives npos and
    // substr keeps the whole text.
    if (const char* state = std::getenv("STATE_DIRECTORY"); state != nullptr && *state != '\0') {
        // systemd lists several folders with ':' between them; the first is the service's own.
        const std::string folders(state);
        return folders.substr(0, folders.find(':'));
    }
    // Only absolute paths are taken from XDG_STATE_HOME and HOME, and a relative one falls through
    // to the next choice.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && *xdg == '/')
        return std::filesystem::path(xdg) / "tessaview";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
        return std::filesystem::path(home) / ".local" / "state" / "tessaview";
    return {};
}

std::optional<StoredBasePosition> WebBasePositionStore::Load(std::string* error) const {
    std::ifstream file(File());
    // A file that cannot be opened, as when nothing is kept yet, gives none with *error left
    // untouched, so the caller has nothing to print.
    if (!file) return std::nullopt;
    std::map<std::string, std::string> values;
    for (std::string line; std::getline(file, line);) {
        // Comment lines and lines without '=' are skipped; a key given twice keeps its last value,
        // and the value is everything after the first '=', so it may itself hold '='.
        if (line.empty() || line[0] == '#') continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    const auto latitude = NumberOf(values, "latitude");
    const auto longitude = NumberOf(values, "longitude");
    const auto height = NumberOf(values, "height");
    // antennaHeight may be left out, and then counts as 0.
    const auto antenna = NumberOf(values, "antennaHeight");
    std::optional<BasePosition> position;
    if (latitude && longitude && height)
        position = BasePosition::FromGeodetic({*latitude, *longitude, *height}, antenna.value_or(0.0));
    // Also reached when FromGeodetic refuses the numbers, not only when a key is missing.
    if (!position) {
        if (error != nullptr) *error = File().string() + " holds no base position the base can use";
        return std::nullopt;
    }
    // Any origin other than exactly "survey", none included, reads as typed.
    const BasePositionOrigin origin =
        values["origin"] == "survey" ? BasePositionOrigin::kSurveyIn : BasePositionOrigin::kTyped;
    return StoredBasePosition{*position, origin};
}

bool WebBasePositionStore::Save(const StoredBasePosition& stored, std::string* error) const {
    std::error_code made;
    // create_directories reports no error when the folder is already there.
    std::filesystem::create_directories(folder_, made);
    if (made) {
        *error = "cannot make " + folder_.string() + " (" + made.message() + ")";
        return false;
    }
    const GeodeticPosition mark = stored.position.Geodetic();
    std::ostringstream text;
    text << "# The base position the web page set; read back when the service starts.\n"
         << "latitude=" << Number(mark.latitudeDeg) << "\nlongitude=" << Number(mark.longitudeDeg)
         << "\nheight=" << Number(mark.heightM)
         << "\nantennaHeight=" << Number(stored.position.antennaHeightM)
         << "\norigin=" << (stored.origin == BasePositionOrigin::kSurveyIn ? "survey" : "typed") << "\n";
    const std::string bytes = text.str();
    const std::filesystem::path file = File();
    // The temporary file sits in the same folder so the rename replaces the file in one step;
    // mkstemp fills in the X's in place, which is why the name is a modifiable string.
    std::string temporary = (folder_ / ".base-position.XXXXXX").string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        *error = "cannot write into " + folder_.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // errno is kept right after the write, before fsync and close can change it.
    const int writeErrno = errno;
    // fsync runs even after a short write; written ends false when either one failed.
    written = ::fsync(fd) == 0 && written;
    const int closed = ::close(fd);
    // On any failure the temporary file is unlinked, so none is left in the folder.
    if (!written || closed != 0 || std::rename(temporary.c_str(), file.c_str()) != 0) {
        *error = "cannot write " + file.string() + " (" + std::strerror(written ? errno : writeErrno) + ")";
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Obsforge's desktop entry against the program it starts: the entry hands it the files a file
// manager opens, and names the class of the window that opens, so a dock shows one icon for both.

#include <gtest/gtest.h>

#include <string>

#include "converter/qt/CObsforgeDlg.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

// The value of the entry's key, or empty.
std::string EntryValue(const std::string& entry, const std::string& key) {
    const std::string mark = "\n" + key + "=";
    const size_t at = entry.find(mark);
    if (at == std::string::npos) return {};
    const size_t begin = at + mark.size();
    return entry.substr(begin, entry.find('\n', begin) - begin);
}

TEST(ObsforgeDesktopEntry, OpensTheWindowWithTheFilesAndNamesItsClass) {
    const std::string entry = "\n" + ReadFileBytes(OBSFORGE_DESKTOP_ENTRY);
    EXPECT_EQ(EntryValue(entry, "Exec"), "obsforge --dialog %F");
    const std::string windowClass = EntryValue(entry, "StartupWMClass");
    EXPECT_EQ(windowClass, CObsforgeDlg::kWindowClass);

    // The program as the desktop starts it, on an X server of its own; the window's class is read
    // once the window is there.
    TempDirectory folder;
    const std::string log = folder.Write("ROOF.DAT", "not read before Start");
    const std::string script =
        "XDG_CONFIG_HOME=\"$3\" \"$1\" --dialog \"$2\" & program=$!\n"
        "for attempt in $(seq 600); do\n"
        "  xprop -name \"Obsforge - Press 'About' for version\" WM_CLASS 2> /dev/null && break\n"
        "  sleep 0.1\n"
        "done\n"
        "kill $program\n";
    const std::string output = folder.PathOf("xprop.out");
    const ChildProcessResult child =
        RunChildProcess({"env", "-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb", "xvfb-run", "-a", "sh", "-c",
                         script, "sh", OBSFORGE_BINARY, log, folder.PathOf("config")},
                        output);
    ASSERT_TRUE(child.started) << child.error;
    EXPECT_NE(
        ReadFileBytes(output).find("WM_CLASS(STRING) = \"" + windowClass + "\", \"" + windowClass + "\""),
        std::string::npos)
        << ReadFileBytes(output);
}

}  // namespace

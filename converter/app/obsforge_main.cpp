// Obsforge: converts receiver logs to RINEX. With arguments it runs in batch mode, which loads no
// window library and needs no display; without any it hands over to the dialog program, which
// stands beside it in the build tree and, once installed, in OBSFORGE_DIALOG_FOLDER (relative to
// this program's folder).

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "converter/CObsforgeApp.h"
#include "platform/QueueMessageRouter.h"

namespace {

constexpr char kDialogProgram[] = "obsforge-dialog";

// The folder this program was started from, as the system knows it (never argv[0] or PATH).
std::string OwnFolder() {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || size_t(length) >= path.size()) return {};
    path.resize(size_t(length));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int RunDialog(char* argv[]) {
    const std::string folder = OwnFolder();
    if (folder.empty()) {
        std::cerr << "obsforge: cannot find its own folder\n";
        return CObsforgeApp::kExitFailure;
    }
    std::string dialog = folder + kDialogProgram;
    if (access(dialog.c_str(), X_OK) != 0) dialog = folder + OBSFORGE_DIALOG_FOLDER "/" + kDialogProgram;
    execv(dialog.c_str(), argv);
    std::cerr << "obsforge: cannot start " << dialog << ": " << std::strerror(errno) << '\n';
    return CObsforgeApp::kExitFailure;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc <= 1) return RunDialog(argv);
    // Batch mode has no window: nothing is ever delivered on this router.
    QueueMessageRouter router;
    CObsforgeApp app(router);
    return app.Run(argc, argv, std::cout, std::cerr);
}

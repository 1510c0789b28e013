// Obsforge: converts receiver logs to RINEX. With arguments it runs in batch mode, which loads no
// window library and needs no display; without any, or with --dialog and the logs to list, it
// hands over to the dialog program, which stands beside it in the build tree and, once installed,
// in OBSFORGE_DIALOG_FOLDER (relative to this program's folder).

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "converter/CObsforgeApp.h"
#include "platform/QueueMessageRouter.h"
#include "quality/QualityCommand.h"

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

// Becomes the dialog program, under this program's name (which names its window), with the logs as
// its arguments; returns only when it cannot.
int RunDialog(const char* programName, const std::vector<std::string>& logs) {
    const std::string folder = OwnFolder();
    if (folder.empty()) {
        std::cerr << "obsforge: cannot find its own folder\n";
        return CObsforgeApp::kExitFailure;
    }
    std::string dialog = folder + kDialogProgram;
    if (access(dialog.c_str(), X_OK) != 0) dialog = folder + OBSFORGE_DIALOG_FOLDER "/" + kDialogProgram;
    // Whole paths: the window lists them so, and no log is taken for one of the window library's
    // own options.
    std::vector<std::string> paths;
    for (const std::string& log : logs)
        paths.push_back(std::filesystem::absolute(log).lexically_normal().string());
    std::vector<char*> arguments = {const_cast<char*>(programName)};
    for (const std::string& path : paths) arguments.push_back(const_cast<char*>(path.c_str()));
    arguments.push_back(nullptr);
    execv(dialog.c_str(), arguments.data());
    std::cerr << "obsforge: cannot start " << dialog << ": " << std::strerror(errno) << '\n';
    return CObsforgeApp::kExitFailure;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc <= 1) return RunDialog(argv[0], {});
    // Batch mode has no window: nothing is ever delivered on this router.
    QueueMessageRouter router;
    CObsforgeApp app(
        router, [&](const std::vector<std::string>& logs) { return RunDialog(argv[0], logs); },
        RunQualityCommand);
    return app.Run(argc, argv, std::cout, std::cerr);
}

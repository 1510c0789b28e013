#include "tests/converter/BatchTestFiles.h"

#include <filesystem>
#include <stdexcept>

#include "tests/support/rinex/RinexFixtureLog.h"

std::string WriteFixtureLogIn(const TempDirectory& folder, const std::string& name,
                              const FixtureLogOptions& options) {
    const std::string path = folder.PathOf(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string error;
    if (!WriteFixtureLogFile(path, options, &error))
        throw std::runtime_error("cannot write " + path + ": " + error);
    return path;
}

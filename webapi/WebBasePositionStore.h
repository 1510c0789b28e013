#pragma once
// The base position the web page set, kept in the service's state folder (systemd's
// $STATE_DIRECTORY, else $XDG_STATE_HOME/tessaview, else ~/.local/state/tessaview; never /etc) as
// lines KEY=VALUE, and read back at the next start. Written whole (a new file renamed over the
// old), so a crash never leaves half a position. Qt-free; any thread.

#include <filesystem>
#include <optional>
#include <string>

#include "base/BasePosition.h"
#include "basestation/BaseStationState.h"

struct StoredBasePosition {
    BasePosition position;
    BasePositionOrigin origin = BasePositionOrigin::kTyped;  // typed or surveyed in
};

class WebBasePositionStore {
  public:
    static constexpr const char* kFileName = "base-position";

    explicit WebBasePositionStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The folder from the environment as described above; empty when none can be told.
    static std::filesystem::path DefaultFolder();

    // Empty when nothing is kept, or what is kept is no position (the reason in *error, if any).
    std::optional<StoredBasePosition> Load(std::string* error) const;
    // False with the reason in *error.
    bool Save(const StoredBasePosition& stored, std::string* error) const;
    std::filesystem::path File() const { return folder_ / kFileName; }

  private:
    std::filesystem::path folder_;
};

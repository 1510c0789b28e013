#include "app/TessaviewProgram.h"

#include <QString>

#include "app/ConnectionStateAdapter.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "platform/qt/QtProfileStore.h"

namespace {

std::unique_ptr<ProfileStore> OrDefaultStore(std::unique_ptr<ProfileStore> profile) {
    if (profile) return profile;
    return std::make_unique<QtProfileStore>(QtProfileStore::DefaultPath(QStringLiteral("Tessaview")));
}

}  // namespace

TessaviewProgram::TessaviewProgram(const ReceiverWindowServices& services, CQZTFlexIOConfigurator& io,
                                   SessionShutdown& sessions, std::unique_ptr<ProfileStore> profile,
                                   MainFrameParts* parts)
    : profile_(OrDefaultStore(std::move(profile))),
      services_(services),
      app_(services, sessions, io.Shutdown(), *profile_, state_, parts) {}

TessaviewProgram::~TessaviewProgram() = default;

bool TessaviewProgram::InitInstance() {
    if (!app_.InitInstance()) return false;
    connectionState_ = std::make_unique<ConnectionStateAdapter>(services_.router, state_);
    services_.events.RegisterEventWindow(connectionState_->GetWindowHandle());
    return true;
}

int TessaviewProgram::ExitInstance() {
    const int result = app_.ExitInstance();
    if (connectionState_) {
        services_.events.UnregisterEventWindow(connectionState_->GetWindowHandle());
        connectionState_.reset();
    }
    return result;
}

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

TessaviewProgram::TessaviewProgram(std::unique_ptr<ProfileStore> profile, MainFrameParts* parts,
                                   CQZTFlexIOConfigurator& io, Prompter& prompter)
    : profile_(OrDefaultStore(std::move(profile))), io_(io), app_(*profile_, state_, parts, io, prompter) {}

TessaviewProgram::~TessaviewProgram() = default;

bool TessaviewProgram::InitInstance() {
    if (!app_.InitInstance()) return false;
    connectionState_ = std::make_unique<ConnectionStateAdapter>(state_);
    io_.RegisterEventWindow(connectionState_->GetWindowHandle());
    return true;
}

int TessaviewProgram::ExitInstance() {
    const int result = app_.ExitInstance();
    if (connectionState_) {
        io_.UnregisterEventWindow(connectionState_->GetWindowHandle());
        connectionState_.reset();
    }
    return result;
}

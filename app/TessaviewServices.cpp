#include "app/TessaviewServices.h"

#include <memory>

#include "platform/qt/QtMessageRouter.h"

TessaviewServices::TessaviewServices(Prompter& prompter)
    : receiver_(std::make_unique<QtMessageRouter>(), prompter) {}

#include "app/TessaviewServices.h"

#include <memory>

#include "app/TessaviewHistory.h"
#include "platform/qt/QtMessageRouter.h"

TessaviewServices::TessaviewServices(Prompter& prompter)
    : receiver_(std::make_unique<QtMessageRouter>(), prompter),
      history_(std::make_unique<TessaviewHistory>(receiver_.History())) {
    // The charts may open at any time and show what came before.
    receiver_.RecordHistory();
}

TessaviewServices::~TessaviewServices() = default;

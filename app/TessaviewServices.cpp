#include "app/TessaviewServices.h"

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "platform/MessageRouter.h"
#include "platform/qt/QtMessageRouter.h"

TessaviewServices::TessaviewServices() {
    if (!MessageRouter::Instance()) {
        ownRouter_ = std::make_unique<QtMessageRouter>();
        MessageRouter::SetInstance(ownRouter_.get());
    }
    io_ = std::make_unique<CQZTFlexIOConfigurator>(CreateFlexIODevice);
}

TessaviewServices::~TessaviewServices() {
    io_.reset();
    if (ownRouter_) {
        MessageRouter::SetInstance(nullptr);
        ownRouter_.reset();
    }
}

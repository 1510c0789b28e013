#include "app/TessaviewServices.h"

#include <gtest/gtest.h>

#include "platform/MessageRouter.h"
#include "platform/qt/QtMessageRouter.h"

namespace {

TEST(TessaviewServicesTest, InstallsARouterForItsIoLayerAndRemovesItAfter) {
    ASSERT_EQ(MessageRouter::Instance(), nullptr);
    {
        TessaviewServices services;
        EXPECT_NE(MessageRouter::Instance(), nullptr);
    }
    EXPECT_EQ(MessageRouter::Instance(), nullptr);
}

TEST(TessaviewServicesTest, LeavesARouterTheCallerInstalled) {
    QtMessageRouter router;
    MessageRouter::SetInstance(&router);
    { TessaviewServices services; }
    EXPECT_EQ(MessageRouter::Instance(), &router);
    MessageRouter::SetInstance(nullptr);
}

}  // namespace

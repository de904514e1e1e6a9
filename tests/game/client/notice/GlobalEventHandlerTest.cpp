// The global event handler as the owner of the global notice source.
#include <gtest/gtest.h>

#include <memory>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/notice/GlobalEventHandler.h"

namespace {

class LoginListener final : public ECM_Session {
public:
    void RecvNotice_LoginFinished() override { ++calls; }
    int calls = 0;
};

TEST(GlobalEventHandler, carriesGlobalNoticesFromItsCreationToItsDestruction)
{
    LoginListener listener;
    ASSERT_EQ(nullptr, GetGlobalEventHandler());
    EXPECT_FALSE(ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, &listener));
    auto* handler = new GlobalEventHandler();
    EXPECT_EQ(handler, GetGlobalEventHandler());
    EXPECT_TRUE(ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, &listener));
    EXPECT_TRUE(ECM_Session::SendNotice_LoginFinished());
    EXPECT_EQ(1, listener.calls);
    EXPECT_EQ(0u, handler->Release());
    EXPECT_EQ(nullptr, GetGlobalEventHandler());
    EXPECT_EQ(0u, listener.SourceCount());
    EXPECT_FALSE(ECM_Session::SendNotice_LoginFinished());
    EXPECT_EQ(1, listener.calls);
}

TEST(GlobalEventHandler, isNoneWhileAnotherKindOfGlobalSourceStands)
{
    TestGlobalNoticeSource other;
    EXPECT_EQ(nullptr, GetGlobalEventHandler());
}

} // namespace

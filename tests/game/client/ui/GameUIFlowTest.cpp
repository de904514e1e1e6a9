#include <gtest/gtest.h>

#include <vector>

#include "../../../engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/ui/GameUIFlow.h"

using namespace uitest;

namespace gameuiflow_test {

bool g_shotWorks = true;
std::vector<std::uint32_t> g_toldTokens;

bool FakeShot(RefString& name)
{
    if (!g_shotWorks) return false;
    name = RefString("ScreenShot00000.jpg");
    return true;
}

bool FakeTell(const StringInfo& text)
{
    g_toldTokens.push_back(text.GetToken());
    return true;
}

class Flow : public ::testing::Test {
protected:
    Flow()
    {
        GameUIFlow::SetScreenshotTaker(&FakeShot);
        GameUIFlow::SetPlayerTextSink(&FakeTell);
        g_toldTokens.clear();
        g_shotWorks = true;
    }
    ~Flow() override
    {
        GameUIFlow::SetScreenshotTaker(nullptr);
        GameUIFlow::SetPlayerTextSink(nullptr);
    }
    UIWorld world;
};

} // namespace gameuiflow_test

using namespace gameuiflow_test;

TEST_F(Flow, theFactoryRefusesAnOuterObjectAndAMissingOutPointer)
{
    GameUIFlow* flow = reinterpret_cast<GameUIFlow*>(0x1);
    int outer = 0;
    EXPECT_EQ(CreateGameUIFlow(&outer, &flow), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(flow, reinterpret_cast<GameUIFlow*>(0x1));
    EXPECT_EQ(CreateGameUIFlow(nullptr, nullptr), E_POINTER);
    ASSERT_EQ(CreateGameUIFlow(nullptr, &flow), S_OK);
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->GetRegisteredClassCount(), 472u);
    EXPECT_EQ(flow->GetPendingKey(), 0x1000000Eu);
    EXPECT_NE(world.Manager().FindFactory(0x10000081), nullptr);
    delete flow;
}

TEST_F(Flow, action116SavesAScreenshotAndTellsThePlayerOtherActionsOnlyReachTheBase)
{
    GameUIFlow flow;
    flow.OnUpdateRequest(UIElementManager::kRequestPressUnclaimed, 115);
    EXPECT_TRUE(g_toldTokens.empty());
    flow.OnUpdateRequest(UIElementManager::kRequestPressUnclaimed, GameUIFlow::kScreenshotAction);
    g_shotWorks = false;
    flow.OnUpdateRequest(UIElementManager::kRequestPressUnclaimed, GameUIFlow::kScreenshotAction);
    EXPECT_EQ(g_toldTokens, (std::vector<std::uint32_t>{GameUIFlow::kScreenshotSaved, GameUIFlow::kScreenshotFailed}));
}

TEST_F(Flow, sessionEndAndClientTextAskForTheLogonScreenOnlyOnce)
{
    GameUIFlow flow;
    StringInfo first(0x1111);
    flow.RecvNotice_0000002A(&first);
    EXPECT_EQ(flow.GetPendingKey(), kScreenLogonFailure);
    flow.RecvNotice_00000031(static_cast<std::uint32_t>(-101));
    flow.RecvNotice_0000002A(nullptr);
    // Still the first request: a second screen change while it is pending changes nothing.
    EXPECT_EQ(flow.GetPendingKey(), kScreenLogonFailure);
}

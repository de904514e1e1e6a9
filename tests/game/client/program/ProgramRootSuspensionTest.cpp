// The player's block notice (0x10000213) through the real in-game roots and the program's
// services: kinds 3 and 5 suspend the root's whole handler tree, so a window made suspendable
// hides while the player is blocked, and kind 4 releases it to the state it had.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../support/gameui/GameUITestKit.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/program/ProgramGamePlayServices.h"
#include "game/client/ui/items/bags/ItemConfirmationPrompt.h"
#include "game/client/ui/roots/gameplay/gmGamePlayUI.h"
#include "game/client/ui/roots/gameplay/panels/GamePlayPanelTable.h"
#include "game/client/ui/roots/pvp/screen/gmPVPGameplayUI.h"

namespace rootsuspension_test {

template <class Handler> Handler* FindHandler(const UIMessageHandlerBase& node)
{
    for (UIMessageHandlerBase* child : node.GetChildren()) {
        if (auto* found = dynamic_cast<Handler*>(child)) return found;
        if (Handler* found = FindHandler<Handler>(*child)) return found;
    }
    return nullptr;
}

// Every handler below the node carries the node's suspension; the first one that does not is named.
std::string FirstNotSuspended(const UIMessageHandlerBase& node, bool suspended)
{
    for (UIMessageHandlerBase* child : node.GetChildren()) {
        if (child->IsSuspended() != suspended) return typeid(*child).name();
        if (std::string name = FirstNotSuspended(*child, suspended); !name.empty()) return name;
    }
    return {};
}

class RootSuspension : public ::testing::Test {
protected:
    // Out of the world entry's portal space (the root shows), with the player logged in.
    Entity* LogIn()
    {
        ECM_Physics::SendNotice_NextFrameDrawn();
        ECM_Game15::SendNotice_100000F3();
        WorldEntity* player = entities.Make(0x0200000000000001ull);
        entities.SetLocalPlayer(player);
        ECM_Session::SendNotice_LoginFinished();
        return AsNoticeEntity(player);
    }

    // Blocks with the kind, checks the prompt hides and the tree is suspended, then releases.
    template <class Root>
    void BlockAndRelease(Root& root, Entity* player, const ItemConfirmationPrompt& prompt, std::int32_t kind)
    {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(prompt.IsShown());
        ECM_Game02::SendNoticeToSource_10000213(player, kind);
        EXPECT_TRUE(root.IsSuspended());
        EXPECT_EQ(FirstNotSuspended(root, true), "");
        EXPECT_FALSE(prompt.IsShown()) << "a suspendable window stays up while the player is blocked";
        EXPECT_EQ(CountHiddenBySuspension(root), 1u) << "the prompt is the one suspendable window";
        EXPECT_TRUE(prompt.GetShownByte()) << "blocking forgets what the window showed";
        ECM_Game02::SendNoticeToSource_10000213(player, 2);
        EXPECT_FALSE(prompt.IsShown()) << "a kind without a reaction released the block";
        ECM_Game02::SendNoticeToSource_10000213(player, 4);
        EXPECT_FALSE(root.IsSuspended());
        EXPECT_EQ(FirstNotSuspended(root, false), "");
        EXPECT_TRUE(prompt.IsShown()) << "the release leaves the window hidden";
        EXPECT_EQ(CountHiddenBySuspension(root), 0u);
    }

    NoticeTestSources notices;
    gameuitest::GameUIEntityWorld entities;
    uitest::UIWorld ui;
    ProgramGamePlayServices services;
};

} // namespace rootsuspension_test

using namespace rootsuspension_test;

// The ordinary root makes the item confirmation prompt from its own row: the block reaches it.
TEST_F(RootSuspension, theOrdinaryRootHidesItsSuspendableWindowsWhileThePlayerIsBlocked)
{
    gmGamePlayUI root;
    Entity* player = LogIn();
    root.RecvNotice_CancelScene();
    const ItemConfirmationPrompt* prompt = FindHandler<ItemConfirmationPrompt>(root);
    ASSERT_NE(prompt, nullptr) << "the ordinary root made no item confirmation prompt";
    for (std::int32_t kind : {3, 5}) {
        BlockAndRelease(root, player, *prompt, kind);
        EXPECT_FALSE(root.IsHiddenByte());
    }
}

// None of the alternate root's own rows is suspendable, so a suspendable window made under it
// (the program's prompt from the ordinary root's row) shows that the block passes down.
TEST_F(RootSuspension, theAlternateRootPassesThePlayersBlockToTheWindowsBelowIt)
{
    gmPVPGameplayUI root;
    Entity* player = LogIn();
    root.RecvNotice_100001E7();
    ASSERT_FALSE(root.IsInPortalSpace());
    const GamePlayPanelRow* row = nullptr;
    for (const GamePlayPanelRow& candidate : kGamePlayPanels)
        if (candidate.className != nullptr && std::string(candidate.className) == "ItemConfirmationPrompt")
            row = &candidate;
    ASSERT_NE(row, nullptr);
    const std::unique_ptr<UIMessageHandler> made = services.CreatePanel(*row, &root);
    const auto* prompt = dynamic_cast<const ItemConfirmationPrompt*>(made.get());
    ASSERT_NE(prompt, nullptr);
    for (std::int32_t kind : {3, 5}) {
        BlockAndRelease(root, player, *prompt, kind);
        EXPECT_FALSE(root.IsBlocked());
    }
}

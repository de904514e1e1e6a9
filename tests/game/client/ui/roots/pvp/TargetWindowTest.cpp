// The target window: a record of kind 2 opens it for its object, any other kind is ignored; the
// optional element follows the scripts; moving away, the close button and the close notice close
// it; the second action reopens it through its own notice; and a window made while the player is
// already there hears the targets at once.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/roots/pvp/TargetWindow.h"
#include "game/client/ui/items/storage/BankRepositoryPanel.h"
#include "shell/client/TriggerScheduler.h"
#include "support/gameui/GameUITestKit.h"

namespace targetwindow_test {

using W = ::TargetWindow;

class WindowHost final : public UIMainFramework {
public:
    explicit WindowHost(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != W::kLayoutKey || id != W::kWindow) return nullptr;
        ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 200, 100);
        for (UIElementID child : {W::kClose, W::kFirstAction, W::kSecondAction, W::kOptional})
            root.AddChild(uitest::MakeDesc(child, 9, 0, 0, 40, 20));
        // A storage panel one level down, as a storage window's layout holds it.
        ElementDesc body = uitest::MakeDesc(kBody, 14, 0, 20, 200, 80);
        body.AddChild(uitest::MakeDesc(kStorage, BankRepositoryPanel::kClassId, 0, 0, 200, 80));
        root.AddChild(body);
        return m_world.Build(root);
    }
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

    static constexpr UIElementID kBody = 0x10007701, kStorage = 0x10007702;

private:
    uitest::UIWorld& m_world;
};

struct WindowScripts final : TargetWindowScripts {
    WindowScripts() { TargetWindowScripts::Set(this); }
    ~WindowScripts() override { TargetWindowScripts::Set(nullptr); }
    bool ShowsOptional(const EntityTarget&) override { return shows; }
    void FirstAction(InstanceID object) override { actions.push_back(object); }
    EntityTarget MakeTarget(std::int32_t value) override { return EntityTarget(madeKind, static_cast<InstanceID>(value)); }
    bool shows = true;
    std::uint32_t madeKind = 2;
    std::vector<InstanceID> actions;
};

class TargetWindows : public ::testing::Test {
protected:
    TargetWindows()
    {
        for (PropertyID id : {W::kWatchedA, W::kWatchedB})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Int));
        RegisterGameUIFactories(&ui.World().Manager());
        player = entities.Make(kPlayer);
        entities.SetLocalPlayer(player);
    }
    void Click(W& window, UIElementID id)
    {
        UIMessage message;
        message.type = 53;
        message.targetId = id;
        window.HandleMessage(message);
    }
    static void Name(InstanceID object, std::uint32_t kind)
    {
        EntityTarget record(kind, object);
        ECM_Game25::SendNotice_100003C5(object, &record);
    }
    static constexpr InstanceID kPlayer = 0x02000000000000A1ull, kObject = 0x05000000000000B1ull,
                                kOther = 0x05000000000000B2ull,
                                kNextPlayer = 0x02000000000000A2ull;
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    WindowScripts scripts;
    WindowHost host{ui.World()};
    WorldEntity* player = nullptr;
};

} // namespace targetwindow_test

using namespace targetwindow_test;

TEST_F(TargetWindows, aRecordOfKindTwoOpensTheWindowAndTheOptionalElementFollowsTheScripts)
{
    W window(&host);
    ASSERT_NE(window.GetWindow(), nullptr);
    ASSERT_NE(window.GetOptional(), nullptr);
    EXPECT_TRUE(window.IsListeningForTargets()) << "made while the player is there";
    EXPECT_FALSE(window.GetWindow()->IsVisible());
    EXPECT_FALSE(window.GetOptional()->IsVisible());
    for (std::uint32_t kind : {0u, 1u, 3u}) Name(kObject, kind);
    EXPECT_FALSE(window.IsShown()) << "other kinds are ignored";
    Name(kObject, 2);
    EXPECT_TRUE(window.IsShown());
    EXPECT_TRUE(window.GetWindow()->IsVisible());
    EXPECT_EQ(window.GetTargetId(), kObject);
    EXPECT_TRUE(window.GetOptional()->IsVisible());
    scripts.shows = false;
    gameuitest::GameUIEntityWorld::SetInt(player, W::kWatchedB, 3);
    EXPECT_FALSE(window.GetOptional()->IsVisible()) << "a watched property asks again";
    Click(window, W::kFirstAction);
    EXPECT_EQ(scripts.actions, (std::vector<InstanceID>{kObject}));
}

TEST_F(TargetWindows, movingAwayTheCloseButtonAndTheCloseNoticeCloseIt)
{
    W window(&host);
    Name(kObject, 2);
    ECM_Game15::SendNotice_100001A0(kOther);
    EXPECT_TRUE(window.IsShown()) << "another object's report";
    ECM_Game15::SendNotice_100001A0(kObject);
    EXPECT_FALSE(window.IsShown());
    Name(kObject, 2);
    Click(window, W::kClose);
    EXPECT_FALSE(window.IsShown());
    Name(kObject, 2);
    ECM_Game06::SendNotice_1000004D(0x1234, 0);
    EXPECT_TRUE(window.IsShown());
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(W::kWindow), 0);
    EXPECT_FALSE(window.IsShown());
    Name(kObject, 2);
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(window.IsShown());
}

// Opening starts the use-range watch on the object (whose report closes the window); closing
// takes it off the scheduler, so a closed window is never called back.
TEST_F(TargetWindows, openingWatchesTheObjectsRangeAndClosingEndsTheWatch)
{
    ASSERT_TRUE(TriggerScheduler::Create());
    {
        W window(&host);
        Name(kObject, 2);
        EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 1u) << "no range watch on the object";
        Name(kObject, 2);
        EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 1u) << "a second watch on one object";
        Click(window, W::kClose);
        EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 0u) << "the watch outlived the window";
        Name(kObject, 2);
    }
    EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 0u) << "a destroyed window's watch stays";
    TriggerScheduler::Destroy();
}

TEST_F(TargetWindows, theSecondActionReopensTheWindowThroughItsOwnNoticeForAKindTwoRecord)
{
    W window(&host);
    Name(kObject, 2);
    Click(window, W::kClose);
    scripts.madeKind = 1;
    Click(window, W::kSecondAction);
    EXPECT_FALSE(window.IsShown());
    scripts.madeKind = 2;
    Click(window, W::kSecondAction);
    EXPECT_TRUE(window.IsShown());
    EXPECT_EQ(window.GetTargetId(), kObject);
}

TEST_F(TargetWindows, aWindowMadeBeforeThePlayerListensOnceTheLoginFinished)
{
    entities.SetLocalPlayer(nullptr);
    W window(&host);
    EXPECT_FALSE(window.IsListeningForTargets());
    Name(kObject, 2);
    EXPECT_FALSE(window.IsShown());
    entities.SetLocalPlayer(player);
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_TRUE(window.IsListeningForTargets());
    Name(kObject, 2);
    EXPECT_TRUE(window.IsShown());
}

// A window made before any player watches each player whose login it hears; the first stays in
// the world while the next becomes the local player, and the window going takes its listener
// from both, so no change of
// the first player's properties calls a window that is gone.
TEST_F(TargetWindows, aWindowThatGoesStopsListeningToEveryPlayerItWatched)
{
    WorldEntity* next = entities.Make(kNextPlayer);
    entities.SetLocalPlayer(nullptr);
    auto window = std::make_unique<W>(&host);
    for (WorldEntity* local : {player, next}) {
        entities.SetLocalPlayer(local);
        ECM_Session::SendNotice_LoginFinished();
    }
    ASSERT_TRUE(EntityProperties::IsListening(player, window.get(), W::kWatchedA));
    ASSERT_TRUE(EntityProperties::IsListening(next, window.get(), W::kWatchedA));
    PropertyObserver* gone = window.get();
    window.reset();
    for (WorldEntity* watched : {player, next})
        for (PropertyID id : {W::kWatchedA, W::kWatchedB})
            EXPECT_FALSE(EntityProperties::IsListening(watched, gone, id))
                << std::hex << watched->instanceID << " " << id;
}

// The window's storage panel asks its confirmations (destroying an item) under the window: the
// window hands itself over when it is made and takes itself back when it goes, so the panel
// never keeps a handler that is gone.
TEST_F(TargetWindows, handsItselfToTheStoragePanelInsideItsWindowForItsConfirmations)
{
    BankRepositoryPanel* storage = nullptr;
    {
        W window(&host);
        ASSERT_NE(window.GetWindow(), nullptr);
        UIElement* found = window.GetWindow()->FindDescendant(WindowHost::kStorage);
        storage = found != nullptr ? dynamic_cast<BankRepositoryPanel*>(found) : nullptr;
        ASSERT_NE(storage, nullptr) << "the layout's storage panel is built as its class";
        EXPECT_EQ(storage->GetDialogHost(), &window);
    }
    EXPECT_EQ(storage->GetDialogHost(), nullptr);
}

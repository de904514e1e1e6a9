/*
 * Tests the registry that owns the gameplay screen's panels and tracks its loose elements. Panels
 * are opened by command or by key, subject to bag locks and to plug-ins switching them off, and
 * the registry closes everything together and hides or restores elements with the root. The fakes
 * count destroyed controllers, count elements given back and record close notices, so the tests
 * see effects as well as return values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/blocks/services/PluginServicesPort.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/roots/gameplay/panels/GamePlayPanelRegistry.h"
#include "game/client/ui/blocks/services/GamePlayRootPorts.h"

using namespace uitest;

namespace gameplaypanelregistry_test {

class RegistryHost : public UIMainFramework {
public:
    int DestroyElement(UIElement*& slot) override
    {
        ++released;
        slot = nullptr;
        return 0;
    }
    int released = 0;
};

// A controller that counts its destruction.
class CountedController : public UIMessageHandler {
public:
    // Starts closed, so any shown state in a test comes from the registry or from the test itself.
    // The qualified call names the base version, as a constructor cannot reach an override in a
    // derived class.
    CountedController(UIMessageHandlerBase* host, int& destroyed) : UIMessageHandler(host), m_destroyed(destroyed)
    {
        UIMessageHandler::SetState(false);
    }
    ~CountedController() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

// Subscribes as soon as it is built, so the notice sources have to exist before it.
class CloseNoticeRecorder : public ECM_Game06 {
public:
    CloseNoticeRecorder() { ECM_Game06::Subscribe(kId_1000004D, this); }
    void RecvNotice_1000004D(std::int32_t id, std::int32_t) override
    {
        closed.push_back(static_cast<std::uint32_t>(id));
    }
    std::vector<std::uint32_t> closed;
};

class LockedBags : public BagWindow {
public:
    bool IsLocked() const override { return locked; }
    // Bags are numbered from zero here: 2 is the third bag, whose panel key is 0x10000005,
    // counting up from 0x10000003 for the first.
    bool IsBagUsable(std::uint32_t bag) const override { return bag != 2; }
    bool locked = false;
};

class GamePlayRegistry : public ::testing::Test {
protected:
    std::unique_ptr<UIMessageHandlerBase> Make() { return std::make_unique<CountedController>(&host, destroyed); }

    // The registry is declared last and so destroyed first. The controllers it still owns write to
    // the destroyed counter and hold the host, so both must outlive it.
    NoticeTestSources sources;
    UIWorld world;
    RegistryHost host;
    LockedBags bags;
    int destroyed = 0;
    CloseNoticeRecorder notices;
    GamePlayPanelRegistry registry{&host, &bags};
};

} // namespace gameplaypanelregistry_test

using namespace gameplaypanelregistry_test;

TEST_F(GamePlayRegistry, aCommandFlipsItsPanelAndFiresBothCloseNoticesWhileAnUnknownCommandDoesNothing)
{
    // After the controller come the command, whether the panel counts as a closable window,
    // whether its key may open it, and the key. The tests pass zero where a panel has no command
    // or no key.
    const std::size_t mail = registry.AddPanel(Make(), 0x10000242, true, false, 0);
    EXPECT_TRUE(registry.TogglePanel(0x10000242));
    EXPECT_TRUE(GamePlayPanelRegistry::IsControllerShown(*registry.GetController(mail)));
    EXPECT_EQ(notices.closed, (std::vector<std::uint32_t>{0x1000042A, 0x100020EC}));
    EXPECT_TRUE(registry.TogglePanel(0x10000242));
    EXPECT_FALSE(GamePlayPanelRegistry::IsControllerShown(*registry.GetController(mail)));
    // Emptied so that the check below sees only what the unknown command sends.
    notices.closed.clear();
    EXPECT_FALSE(registry.TogglePanel(0x12345678));
    EXPECT_TRUE(notices.closed.empty());
}

TEST_F(GamePlayRegistry, aBagCommandIsSwallowedWhileTheBagsAreLockedOrThatBagIsNotUsable)
{
    const std::size_t first = registry.AddPanel(Make(), 0x10000016, true, false, 0x10000003);
    const std::size_t third = registry.AddPanel(Make(), 0x10000025, true, false, 0x10000005);
    bags.locked = true;
    EXPECT_FALSE(registry.TogglePanel(0x10000016));
    EXPECT_FALSE(GamePlayPanelRegistry::IsControllerShown(*registry.GetController(first)));
    // Unlocking leaves the usable check as the only obstacle, so the third bag is still refused
    // while the first one opens.
    bags.locked = false;
    EXPECT_FALSE(registry.TogglePanel(0x10000025)); // bag 3 is not usable
    EXPECT_FALSE(GamePlayPanelRegistry::IsControllerShown(*registry.GetController(third)));
    EXPECT_TRUE(registry.TogglePanel(0x10000016));
    EXPECT_TRUE(GamePlayPanelRegistry::IsControllerShown(*registry.GetController(first)));
}

TEST_F(GamePlayRegistry, showingByKeyNeedsAKnownKeyAndAnOpenableRecordWhileHidingNeedsOnlyTheKey)
{
    const std::size_t keyed = registry.AddPanel(Make(), 0, false, true, 0x10000009);
    const std::size_t plugins = registry.AddPanel(Make(), 0, true, false, 0x10000001);
    EXPECT_EQ(registry.ShowPanelByKey(0x77777777, true), GamePlayPanelRegistry::kNoSuchKey);
    // A successful call returns the panel's index, the same number AddPanel gave; the two failures
    // have constants of their own.
    EXPECT_EQ(registry.ShowPanelByKey(0x10000009, true), static_cast<int>(keyed));
    EXPECT_TRUE(GamePlayPanelRegistry::IsControllerShown(*registry.GetController(keyed)));

    EXPECT_EQ(registry.ShowPanelByKey(0x10000001, true), GamePlayPanelRegistry::kNotOpenableByKey);
    EXPECT_FALSE(GamePlayPanelRegistry::IsControllerShown(*registry.GetController(plugins)));
    // Opened through the controller itself, since the key may not open this panel. The hide that
    // follows then has something to do.
    registry.GetController(plugins)->SetState(true);
    EXPECT_EQ(registry.ShowPanelByKey(0x10000001, false), static_cast<int>(plugins));
    EXPECT_FALSE(GamePlayPanelRegistry::IsControllerShown(*registry.GetController(plugins)));
}

TEST_F(GamePlayRegistry, onlyClosablePanelsAndKeepAElementsCountAsOpenWindows)
{
    const std::size_t fixed = registry.AddPanel(Make(), 0, false, false, 0);
    const std::size_t closable = registry.AddPanel(Make(), 0, true, false, 0);
    // A record without a controller stays in the list, so the search for open panels has to pass
    // over it.
    registry.AddPanel(nullptr, 0, true, false, 0); // a controller that could not be made
    registry.GetController(fixed)->SetState(true);
    EXPECT_FALSE(registry.AnyPanelOpen());
    registry.GetController(closable)->SetState(true);
    EXPECT_TRUE(registry.AnyPanelOpen());
    // Closed again so that the checks below depend on the elements alone.
    registry.GetController(closable)->SetState(false);

    UIElement* keepB = world.Build(MakeDesc(0x501, 14, 0, 0, 10, 10));
    UIElement* keepA = world.Build(MakeDesc(0x502, 14, 0, 0, 10, 10));
    // The first flag makes a visible element count as an open window, the second does not: keepB
    // is visible here and still the answer is no until keepA is shown.
    registry.AddElement(keepB, false, true);
    registry.AddElement(keepA, true, false);
    keepA->SetVisible(false);
    EXPECT_FALSE(registry.AnyPanelOpen());
    keepA->SetVisible(true);
    EXPECT_TRUE(registry.AnyPanelOpen());
}

TEST_F(GamePlayRegistry, closingAllDeletesEveryControllerAndTheProbeAndGivesEveryElementBack)
{
    registry.AddPanel(Make(), 0x10000242, true, false, 0);
    registry.AddPanel(Make(), 0, false, true, 0x10000009);
    registry.SetEscapeProbe(Make());
    registry.AddElement(world.Build(MakeDesc(0x601, 14, 0, 0, 10, 10)), false, false);
    registry.AddElement(world.Build(MakeDesc(0x602, 14, 0, 0, 10, 10)), true, false);
    registry.CloseAllPanels();
    // Two panel controllers and the escape probe make three. They must be deleted by the time the
    // call returns, not later.
    EXPECT_EQ(destroyed, 3);
    // Elements go back through the host's DestroyElement whether or not they carry a flag.
    EXPECT_EQ(host.released, 2);
    EXPECT_EQ(registry.GetPanelCount(), 0u);
    EXPECT_EQ(registry.GetElementCount(), 0u);
    EXPECT_FALSE(registry.HasKey(0x10000009));
    EXPECT_EQ(registry.GetEscapeProbe(), nullptr);
}

TEST_F(GamePlayRegistry, keepFlaggedElementsSaveTheirVisibilityAcrossAHideAndPlainOnesFollowTheRoot)
{
    UIElement* plain = world.Build(MakeDesc(0x701, 14, 0, 0, 10, 10));
    UIElement* kept = world.Build(MakeDesc(0x702, 14, 0, 0, 10, 10));
    UIElement* keptHidden = world.Build(MakeDesc(0x703, 14, 0, 0, 10, 10));
    keptHidden->SetVisible(false);
    // Both kinds of flag are covered: kept carries the second and keptHidden the first, and either
    // one is enough to have the visibility saved.
    registry.AddElement(plain, false, false);
    registry.AddElement(kept, false, true);
    registry.AddElement(keptHidden, true, false);

    registry.FollowRootState(false);
    EXPECT_FALSE(plain->IsVisible());
    EXPECT_FALSE(kept->IsVisible());
    EXPECT_FALSE(keptHidden->IsVisible());
    // The plain element simply becomes visible with the root. The flagged ones return to what they
    // were before the hide, so keptHidden stays hidden.
    registry.FollowRootState(true);
    EXPECT_TRUE(plain->IsVisible());
    EXPECT_TRUE(kept->IsVisible());
    EXPECT_FALSE(keptHidden->IsVisible());
}

namespace gameplaypanelregistry_test {

// A panel whose window plug-ins hide and show.
class WindowController : public UIMessageHandler, public SwitchablePanel {
public:
    explicit WindowController(UIMessageHandlerBase* host) : UIMessageHandler(host) { UIMessageHandler::SetState(false); }
    void SetWindowVisible(bool visible) override { windowShown.push_back(visible); }
    std::vector<bool> windowShown;
};

// The plug-in runtime's answer: the listed keys are switched off.
class SwitchedOffKeys final : public PluginServicesPort {
public:
    SwitchedOffKeys() { PluginServicesPort::Install(this); }
    ~SwitchedOffKeys() override { PluginServicesPort::Install(nullptr); }
    RefWString GetLoadedPluginsText() override { return RefWString(); }
    bool IsElementSuppressed(std::uint32_t element) override
    {
        return std::find(off.begin(), off.end(), element) != off.end();
    }
    std::vector<std::uint32_t> off;
};

} // namespace gameplaypanelregistry_test

// Switching a keyed panel off hides its window but keeps it open, so switching it on shows it
// again; a closed panel stays hidden. While off, neither its key nor its command opens it.
TEST_F(GamePlayRegistry, pluginsSwitchKeyedPanelsOffAndOnWithoutClosingThem)
{
    SwitchedOffKeys port;
    auto owned = std::make_unique<WindowController>(&host);
    // The registry takes ownership below; this plain pointer stays valid as long as the panel
    // remains registered.
    WindowController* vitals = owned.get();
    const std::size_t index = registry.AddPanel(std::move(owned), 0x10000016, true, true, 0x10000009);
    // A key that no panel has is reported as false.
    EXPECT_FALSE(registry.SetElementEnabled(0x1000000A, false));

    registry.GetController(index)->SetState(true);
    // The port's answer and the call that applies it are separate: the list is changed first, then
    // the registry is told.
    port.off.push_back(0x10000009);
    EXPECT_TRUE(registry.SetElementEnabled(0x10000009, false));
    EXPECT_EQ(vitals->windowShown, std::vector<bool>{false});
    EXPECT_TRUE(GamePlayPanelRegistry::IsControllerShown(*vitals));
    port.off.clear();
    EXPECT_TRUE(registry.SetElementEnabled(0x10000009, true));
    EXPECT_EQ(vitals->windowShown, (std::vector<bool>{false, true}));

    vitals->SetState(false);
    port.off.push_back(0x10000009);
    EXPECT_TRUE(registry.SetElementEnabled(0x10000009, false));
    // The index comes back even though the panel stays closed, so this return value means that the
    // key was accepted and not that the panel is open. The command, in contrast, reports false.
    EXPECT_EQ(registry.ShowPanelByKey(0x10000009, true), static_cast<int>(index));
    EXPECT_FALSE(registry.TogglePanel(0x10000016));
    EXPECT_FALSE(GamePlayPanelRegistry::IsControllerShown(*vitals));
    port.off.clear();
    EXPECT_TRUE(registry.SetElementEnabled(0x10000009, true));
    // Off and on while open gave false, true. Off and on while closed add false, false, because
    // switching on shows the window only if the panel is open.
    EXPECT_EQ(vitals->windowShown, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(registry.ShowPanelByKey(0x10000009, true), static_cast<int>(index));
    EXPECT_TRUE(GamePlayPanelRegistry::IsControllerShown(*vitals));
}

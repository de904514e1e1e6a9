// The container window: it opens only for a live object, is placed over the object's projected
// box centre (the middle of the screen without one) and kept on the screen, takes all through its
// script or closes when nothing is left, and closes with its last item slot unless the object
// keeps it open.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ObjectDialogsTestKit.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/dialogs/objects/ContainerWindowPorts.h"
#include "game/client/ui/dialogs/objects/gmContainerWindowHandler.h"

namespace objectdialogs_test {

using CW = gmContainerWindowHandler;
// Only kChest is made into an entity by the fixture; kGone is a well-formed id with no object
// behind it.
constexpr InstanceID kChest = 0x0300000000000071ull, kGone = 0x0300000000000072ull;

// An item list without any slots: it keeps the arguments of the last Open for the tests to check
// and reports whatever ids a test puts in items. The listener is public so that a test can raise
// an item change itself.
struct FakeItemList final : ContainerItemList {
    void SetListener(ContainerItemListListener* l) override { listener = l; }
    bool Open(InstanceID o, std::uint32_t f, UIElement*, UIElementID list, std::uint32_t, std::int32_t k) override
    {
        object = o;
        flags = f;
        listId = list;
        kind = k;
        return true;
    }
    void CollectItemIds(std::vector<InstanceID>& out) const override { out = items; }
    // Both collectors return the same ids, so in these tests an item is never present but empty.
    void CollectNonEmptyItemIds(std::vector<InstanceID>& out) const override { out = items; }
    void Reset() override
    {
        // Only the object is cleared; flags, listId and kind keep the values of the last Open.
        object = kInvalidEntityInstanceID;
        ++resets;
    }
    InstanceID GetObject() const override { return object; }
    std::int32_t GetKind() const override { return kind; }

    ContainerItemListListener* listener = nullptr;
    InstanceID object = kInvalidEntityInstanceID;
    std::uint32_t flags = 0;
    UIElementID listId = 0;
    std::int32_t kind = 0;
    int resets = 0;
    std::vector<InstanceID> items;
};

// Registers itself as the current ports for as long as it lives and clears the registration at the
// end, so only one may exist at a time.
struct FakePorts final : ContainerWindowPorts {
    FakePorts() { ContainerWindowPorts::Set(this); }
    ~FakePorts() override { ContainerWindowPorts::Set(nullptr); }
    bool ProjectBoxCentre(InstanceID, float& x, float& y) override
    {
        // The coordinates are written even when projects is false, so the caller has to go by the
        // return value and not by x and y.
        x = px;
        y = py;
        return projects;
    }
    void ScreenSize(std::int32_t& w, std::int32_t& h) override
    {
        w = 800;
        h = 600;
    }
    void PlaySound(DID sound) override { played.push_back(sound); }
    bool projects = false;
    float px = 0.0f, py = 0.0f;
    std::vector<DID> played;
};

class ContainerWindow : public ::testing::Test {
protected:
    ContainerWindow()
    {
        if (MasterProperty::Get()->FindDefinition(CW::kKeepOpen) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(CW::kKeepOpen, PropertyType::Bool));
        RegisterGameUIFactories(&ui.World().Manager());
        // The window measures 200 by 100; together with the 800 by 600 screen of FakePorts, this
        // fixes the positions expected in the placement test.
        host.Add(CW::kLayoutKey, CW::kWindow, [] {
            ElementDesc window = uitest::MakeDesc(CW::kWindow, 14, 0, 0, 200, 100);
            window.AddChild(uitest::MakeDesc(CW::kContents, 14, 0, 0, 200, 80));
            window.AddChild(uitest::MakeDesc(CW::kList, 7, 0, 0, 200, 80));
            ElementDesc takeAll = uitest::MakeDesc(CW::kTakeAll, 9, 0, 0, 60, 20);
            takeAll.AddChild(uitest::MakeDesc(0x7F01, 16, 0, 0, 60, 20));
            window.AddChild(takeAll);
            window.AddChild(uitest::MakeDesc(CW::kClose, 9, 0, 0, 20, 20));
            return window;
        });
        chest = entities.Make(kChest);
        auto owned = std::make_unique<FakeItemList>();
        // The raw pointer is taken before ownership moves to the handler. It lets the tests reach
        // the list, but is good only while the handler keeps it.
        list = owned.get();
        handler = std::make_unique<CW>(&host, std::move(owned));
    }
    void Click(UIElementID id)
    {
        UIMessage message = Activation(id);
        handler->HandleMessage(message);
    }
    // The handler is declared last and so destroyed first, while the ports, scripts and host it
    // may call are still there.
    NoticeSource source;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    RecordingScripts scripts;
    FakePorts ports;
    DialogHost host{ui.World()};
    WorldEntity* chest = nullptr;
    FakeItemList* list = nullptr;
    std::unique_ptr<CW> handler;
};

TEST_F(ContainerWindow, opensOnlyForALiveObjectAndHandsTheListItsObject)
{
    // Both refusals come first, while the window has never been open, so IsShown cannot be false
    // merely because an earlier window was closed.
    ECM_Game61::SendNotice_1000014D(kGone, 2);
    EXPECT_FALSE(handler->IsShown());
    ECM_Game61::SendNotice_1000014D(kInvalidEntityInstanceID, 2);
    EXPECT_FALSE(handler->IsShown());
    ECM_Game61::SendNotice_1000014D(kChest, 2);
    EXPECT_TRUE(handler->IsShown());
    EXPECT_EQ(list->object, kChest);
    EXPECT_EQ(list->flags, CW::kOpenFlags);
    EXPECT_EQ(list->listId, CW::kList);
    EXPECT_EQ(list->kind, 2);
    EXPECT_EQ(list->listener, handler.get());
}

TEST_F(ContainerWindow, theWindowSitsOverTheProjectedCentreAndStaysOnTheScreen)
{
    struct Case {
        const char* what;
        bool projects;
        float x, y;
        std::int32_t left, top;
    };
    // The left edge is x - 100 and the top y - 50, half the window's size, then held within 0..600
    // and 0..500. So 400, 300 gives 300, 250, while 790, 590 gives 690, 540 and is pulled back to
    // 600, 500; 20, 10 gives -80, -40 and becomes 0, 0.
    const Case cases[] = {
        {"no projection: the middle of the screen", false, 0, 0, 300, 250},
        {"over the centre", true, 400, 300, 300, 250},
        {"past the right and bottom edges", true, 790, 590, 600, 500},
        {"left of and above the screen", true, 20, 10, 0, 0},
        {"far outside", true, 1.0e20f, -1.0e20f, 600, 0},
    };
    for (const Case& c : cases) {
        ports.projects = c.projects;
        ports.px = c.x;
        ports.py = c.y;
        handler->PlaceWindow(kChest);
        EXPECT_EQ(handler->GetWindow()->GetScreenX(), c.left) << c.what;
        EXPECT_EQ(handler->GetWindow()->GetScreenY(), c.top) << c.what;
    }
}

TEST_F(ContainerWindow, takeAllCallsItsScriptOrClosesAnEmptyWindowWithoutIt)
{
    entities.SetLocalPlayer(entities.Make(0x0200000000000051ull));
    ECM_Game61::SendNotice_1000014D(kChest, 1);
    // With one item left the script is called and the window stays open, since taking the items is
    // the script's work. Once items is empty, the same click closes the window instead.
    list->items = {0x0400000000000001ull};
    Click(CW::kTakeAll);
    EXPECT_EQ(scripts.tookAll, (std::vector<InstanceID>{kChest}));
    EXPECT_TRUE(handler->IsShown());
    list->items.clear();
    Click(CW::kTakeAll);
    EXPECT_EQ(scripts.tookAll.size(), 1u) << "nothing to take: no script";
    EXPECT_EQ(scripts.closed, (std::vector<InstanceID>{kChest}));
    EXPECT_FALSE(handler->IsShown());
    // Closing lets go of the list's object exactly once.
    EXPECT_EQ(list->resets, 1);
}

TEST_F(ContainerWindow, theLastSlotEmptyingClosesUnlessTheObjectKeepsItOpen)
{
    ECM_Game61::SendNotice_1000014D(kChest, 1);
    // The fake creates no slots, so the window's list box is empty from the start and the first
    // change reported counts as the last slot emptying.
    list->listener->OnContainerItemChanged(kChest);
    EXPECT_FALSE(handler->IsShown()) << "no slot visible: closed";
    // The property is set while the window is closed, and the notice then opens it again, so the
    // handler meets the flag on a fresh opening.
    gameuitest::GameUIEntityWorld::SetBool(chest, CW::kKeepOpen, true);
    ECM_Game61::SendNotice_1000014D(kChest, 1);
    EXPECT_FALSE(handler->ClosesWhenEmpty());
    list->listener->OnContainerItemChanged(kChest);
    EXPECT_TRUE(handler->IsShown());
    list->listener->OnContainerItemChanged(kGone);
    EXPECT_TRUE(handler->IsShown());
}

TEST_F(ContainerWindow, theObjectGoingAwayOrTheCloseNoticeCloses)
{
    ECM_Game61::SendNotice_1000014D(kChest, 1);
    // A first argument other than 0 does not concern this window; only 0 closes it.
    ECM_Game06::SendNotice_1000004D(0x10005555, 0);
    EXPECT_TRUE(handler->IsShown());
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(handler->IsShown());
    ECM_Game61::SendNotice_1000014D(kChest, 1);
    // The window was opened again so that this notice, too, has something to close. The list must
    // give up the object as well, or it would go on holding the id of something that is gone.
    handler->RecvNotice_10000009(reinterpret_cast<Entity*>(chest));
    EXPECT_FALSE(handler->IsShown());
    EXPECT_EQ(list->object, kInvalidEntityInstanceID);
}

} // namespace objectdialogs_test

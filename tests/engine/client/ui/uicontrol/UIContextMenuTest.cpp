/*
 * Builds live context menus from ContextMenu descriptions and checks their rows, sizes, placement,
 * submenus and the messages a choice sends. The fixture supplies a small layout, a lookup that
 * finds it and a clock that tests move by hand. Most tests create a ContextMenuWindow, show it,
 * then send hover and click messages to its rows; timed steps also need OnUpdateRequest after the
 * clock has moved. Two tests instead open the menu through the host and the router's window stack,
 * one of them from an interpreted script. Lookup, hosts and factory are global, so each is taken
 * down again when its user is finished.
 */
#include "engine/client/ui/uicontrol/ContextMenuWindow.h"

#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "core/serialize/ScriptImage.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uiinput/StillRouterInput.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uitext/element/UITextHost.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/InterpScriptCall.h"
#include "engine/shared/interp/NativeBindingRegistrar.h"
#include "engine/shared/interp/NativeTable.h"
#include "engine/shared/interp/ValueTypeRegistrar.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/natives/service/ContextMenuHost.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "fuzz/support/ScriptHost.h"
#include "support/script/ScriptAssembler.h"

namespace {

using controltest::MessageLog;

// The fixture stores its layout under this id and TestLayout hands the id out, so the two must
// agree.
constexpr DID kMenuLayout = 0x21000040;

// Key 4 is what a menu resolves to when SetLayout was not called. Another key, such as the 9 used
// below, yields no layout and so tests the failure path.
DID TestLayout(std::uint32_t key)
{
    return key == 4 ? kMenuLayout : InvalidDID;
}

// Installs itself as the global text host for its lifetime, which makes its clock the one that
// menus read. The destructor sets the host to null whatever was there before, so two of these must
// not overlap.
class ClockHost final : public UITextHost {
public:
    ClockHost() { SetUITextHost(this); }
    ~ClockHost() override { SetUITextHost(nullptr); }
    double Now() const override { return now; }
    // Tests add to this to let time pass. The starting value has no meaning, because the checks
    // depend on differences.
    double now = 10.0;
};

// The router's view of the input manager: the pointer at a fixed place, nothing held.
class StillInput final : public uitest::StillRouterInput {
public:
    StillInput() : StillRouterInput(0, 120, true) {}
};

// What the script natives open menus through: the window stack's live menu.
class StackHost final : public ContextMenuHost {
public:
    explicit StackHost(UIWindowStack& stack) : m_stack(stack) { SetContextMenuHost(this); }
    ~StackHost() override { ClearContextMenuHost(this); }
    bool ShowContextMenu(const ContextMenu& menu) override { return m_stack.ShowContextMenu(menu); }
    int GetScreenWidth() const override { return 1024; }
    int GetScreenHeight() const override { return 768; }

private:
    // Held by reference: the router that owns the stack must outlive this host. The tests declare
    // the router first, so the host is destroyed before it.
    UIWindowStack& m_stack;
};

// Builds one layout by hand with two window templates and three row templates. The sizes matter,
// because the tests derive their expected numbers from the space each template leaves around its
// list or label.
class ContextMenuTest : public controltest::ControlTest {
protected:
    ContextMenuTest()
    {
        // The base constructor has already done this; the second call finds the ids defined and
        // adds nothing.
        controltest::AddControlProperties();
        MasterProperty* table = MasterProperty::Get();
        // Properties the menus need beyond the shared control list, again added just where they
        // are missing.
        for (const auto& [id, type] : {std::pair{586u, PropertyType::Int}, std::pair{285u, PropertyType::Float},
                                       std::pair{1304u, PropertyType::Int}})
            if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
        LayoutDesc* layout = m_layouts.Add(kMenuLayout);
        for (UIElementID id : {ctxmenu::kPlainWindow, ctxmenu::kTitledWindow}) {
            // The window is 120 by 60 and its list 110 by 50, which leaves 10 each way. A live
            // window keeps that margin: list size plus 10 in width and height.
            ElementDesc window = uitest::MakeDesc(id, 14, 0, 0, 120, 60);
            window.AddChild(uitest::MakeDesc(ctxmenu::kListHolder, UIElement_ListBox::kClassNumber, 4, 6, 110, 50));
            if (id == ctxmenu::kTitledWindow) {
                // The titled window alone has a bar. Its text is 60 by 10 inside 120 by 12, so an
                // empty text leaves a bar of 60 by 2.
                ElementDesc bar = uitest::MakeDesc(ctxmenu::kTitleBar, 14, 0, 0, 120, 12);
                bar.AddChild(uitest::MakeDesc(ctxmenu::kTitleText, 16, 2, 1, 60, 10));
                window.AddChild(bar);
            }
            // The hover delay travels as a property of the window template, and the live menu
            // reports it through GetHoverDelay.
            PropertyValue delay(ctxmenu::kHoverDelay);
            delay.SetFloat(0.5f);
            window.properties.Set(delay);
            layout->AddElement(window);
        }
        for (UIElementID id : {ctxmenu::kPlainRow, ctxmenu::kCheckRow, ctxmenu::kSubMenuRow}) {
            // A 100 by 14 row around an 80 by 10 label leaves 20 by 4, the size of a row whose
            // label measures 0.
            ElementDesc row = uitest::MakeDesc(id, 14, 0, 0, 100, 14);
            // The row must know a state to take it on. State 18 is the one a disabled row is
            // expected to show.
            for (StateID state : {8u, 11u, 18u}) {
                StateDesc s;
                s.stateId = state;
                row.AddState(s);
            }
            row.AddChild(uitest::MakeDesc(ctxmenu::kLabel, 16, 10, 2, 80, 10));
            // Just the check row carries a mark, which the toggle test looks up by this id.
            if (id == ctxmenu::kCheckRow) row.AddChild(uitest::MakeDesc(ctxmenu::kCheckMark, 14, 0, 0, 8, 8));
            layout->AddElement(row);
        }
        // The lookup is static, shared by every ContextMenuWindow, so it has to be set before a
        // test calls Create.
        ContextMenuWindow::SetLayoutLookup(&TestLayout);
    }
    // Clears the static lookup, so that it does not reach past this fixture into another test.
    ~ContextMenuTest() override { ContextMenuWindow::SetLayoutLookup(nullptr); }

    // An item labelled "Row". No font is loaded in these tests, so the label measures 0 and its
    // text does not affect any size.
    static ContextMenuItem Item(std::uint32_t command, bool enabled = true,
                                std::uint32_t kind = ContextMenuItem::kPlain)
    {
        ContextMenuItem item;
        item.commandId = command;
        item.enabled = enabled ? 1 : 0;
        item.kind = kind;
        item.label.SetLiteral(RefWString(u"Row"), true);
        return item;
    }

    // Holds the layout the constructor fills in. As a fixture member it outlives the menu windows,
    // which are locals of the tests.
    uitest::LayoutTable m_layouts;
    ClockHost m_clock;
};

TEST_F(ContextMenuTest, rowsComeFromTheLayoutSizedToTheWidestAndDisabledOnesAreDropped)
{
    ContextMenu menu;
    menu.AddItem(Item(1));
    menu.AddItem(Item(2, false));
    menu.AddItem(Item(3));
    // A position far outside the screen is accepted here and clamped when the window is placed; a
    // negative one is refused, as the last check shows.
    ASSERT_TRUE(menu.SetPosition(5000, 5000));
    ContextMenuWindow live(menu);
    ASSERT_TRUE(live.Create(nullptr, 0));
    ASSERT_NE(live.GetWindow(), nullptr);
    EXPECT_EQ(live.GetWindow()->GetElementID(), ctxmenu::kPlainWindow);
    // Item 2 is disabled and the menu does not ask to show such items, so two of the three become
    // rows.
    ASSERT_EQ(live.GetRows().size(), 2u);
    // Without a font each label measures 0: a row keeps its padding around the text.
    const std::int32_t rowWidth = 100 - 80, rowHeight = 14 - 10;
    // Rows of 20 by 4 make a list of 20 by 8 and, with the margin of 10, a window of 30 by 18.
    EXPECT_EQ(live.GetList()->GetWidth(), rowWidth);
    EXPECT_EQ(live.GetList()->GetHeight(), 2 * rowHeight);
    EXPECT_EQ(live.GetWindow()->GetWidth(), rowWidth + 10);
    EXPECT_EQ(live.GetWindow()->GetHeight(), 2 * rowHeight + 10);
    // A fixed position past the screen's corner is clamped.
    EXPECT_EQ(live.GetWindow()->GetScreenX(), 1024 - live.GetWindow()->GetWidth());
    // With a window of 30 by 18 the clamped corner is at 994, 750.
    EXPECT_EQ(live.GetWindow()->GetScreenY(), 768 - live.GetWindow()->GetHeight());
    // Create builds the window hidden; it appears with Show.
    EXPECT_FALSE(live.GetWindow()->IsVisible());
    EXPECT_TRUE(live.Show());
    EXPECT_TRUE(live.GetWindow()->IsVisible());
    EXPECT_TRUE(live.Hide());
    EXPECT_FALSE(live.GetWindow()->IsVisible());
    EXPECT_FALSE(menu.SetPosition(-1, 4));
}

TEST_F(ContextMenuTest, aMenuOfDisabledItemsOffersNothingUnlessDisabledItemsShow)
{
    ContextMenu menu;
    menu.AddItem(Item(1, false));
    menu.AddItem(Item(2, false));
    EXPECT_FALSE(menu.HasEnabledItems());
    ContextMenu sub;
    sub.AddItem(Item(9));
    // The row that opens the submenu is itself disabled, so the enabled item inside the submenu is
    // the sole reason for the menu to count as enabled.
    ContextMenuItem parent = Item(3, false, ContextMenuItem::kSubMenu);
    parent.SetSubMenu(sub);
    // Works on a copy, so that menu still has nothing but disabled items for the checks that
    // follow.
    ContextMenu withSub = menu;
    withSub.AddItem(parent);
    EXPECT_TRUE(withSub.HasEnabledItems()) << "an enabled item in the submenu counts";
    {
        // Having no rows is not a failure: Create succeeds and the list shrinks to width 0.
        ContextMenuWindow live(menu);
        ASSERT_TRUE(live.Create(nullptr, 0));
        EXPECT_TRUE(live.GetRows().empty());
        EXPECT_EQ(live.GetList()->GetWidth(), 0);
    }
    // With flag set to 1 disabled items become rows too. A new window is needed, because the rows
    // are made in Create.
    menu.flag = 1;
    ContextMenuWindow shown(menu);
    ASSERT_TRUE(shown.Create(nullptr, 0));
    EXPECT_EQ(shown.GetRows().size(), 2u);
    EXPECT_EQ(shown.GetRows()[0]->GetState(), 18u);
}

TEST_F(ContextMenuTest, submenusOpenBesideTheirRowAfterTheHoverDelayAndOnTheLeftNearTheEdge)
{
    ContextMenu sub;
    sub.AddItem(Item(10));
    ContextMenu menu;
    ContextMenuItem opener = Item(1, true, ContextMenuItem::kSubMenu);
    opener.SetSubMenu(sub);
    menu.AddItem(opener);
    menu.AddItem(Item(2));
    // Both windows are 30 wide. At 100 there is room on the right; at 1010 a second window cannot
    // fit to the right of the first within 1024, so it goes on the left.
    for (std::int32_t x : {100, 1010}) {
        ContextMenu placed = menu;
        placed.SetPosition(x, 100);
        ContextMenuWindow live(placed);
        ASSERT_TRUE(live.Create(nullptr, 0));
        ContextMenuWindow* child = live.GetSubMenu(0);
        ASSERT_NE(child, nullptr);
        ASSERT_NE(child->GetWindow(), nullptr);
        if (x == 100)
            EXPECT_EQ(child->GetWindow()->GetScreenX(), live.GetWindow()->GetScreenRight());
        else
            EXPECT_EQ(child->GetWindow()->GetScreenX(),
                      live.GetWindow()->GetScreenX() - child->GetWindow()->GetWidth());
        // Starts at -1 so that a property that was never set is not mistaken for a depth. A
        // submenu directly under the top menu has depth 1.
        std::int32_t depth = -1;
        child->GetWindow()->GetIntProperty(ctxmenu::kDepth, depth);
        EXPECT_EQ(depth, 1);

        live.Show();
        EXPECT_FLOAT_EQ(live.GetHoverDelay(), 0.5f);
        UIElement* row = live.GetRows()[0];
        // The first parameter is 1 when the pointer enters a row and 0 when it leaves.
        m_world.Manager().SendMessageTo(row, uimsg::kHovered, 1, 0);
        EXPECT_EQ(live.GetHoveredRow(), row);
        // 0.4 s is short of the 0.5 s delay. The next step brings the total to 0.6 s, and the
        // update after it opens the submenu.
        m_clock.now += 0.4;
        live.OnUpdateRequest(7, 0);
        EXPECT_FALSE(child->IsShown()) << "not before the delay";
        m_clock.now += 0.2;
        live.OnUpdateRequest(7, 0);
        EXPECT_TRUE(child->IsShown());
        // Hovering another row closes the submenu after the delay.
        m_world.Manager().SendMessageTo(row, uimsg::kHovered, 0, 0);
        // The leave message for the old row comes first, then the enter message for the new one.
        // The update right after finds no time passed, so the submenu is still open.
        m_world.Manager().SendMessageTo(live.GetRows()[1], uimsg::kHovered, 1, 0);
        live.OnUpdateRequest(7, 0);
        EXPECT_TRUE(child->IsShown());
        // Well past the 0.5 s delay, so this update closes the submenu.
        m_clock.now += 1.0;
        live.OnUpdateRequest(7, 0);
        EXPECT_FALSE(child->IsShown());
    }
}

TEST_F(ContextMenuTest, choicesGoToTheOwnerAndACheckRowThatStaysTogglesItsMark)
{
    UIElement* owner = Plain(10, 10, 0x900);
    MessageLog log;
    owner->AddObserver(&log);
    ContextMenu menu;
    menu.owner = owner;
    // Set up this way, a checked action item keeps the menu open when chosen and is reported with
    // kMsgChosenStays instead of kMsgChosen.
    ContextMenuItem check = Item(7, true, ContextMenuItem::kAction);
    check.SetActionState(true);
    check.marker = 0;
    check.data = 42;
    menu.AddItem(check);
    ContextMenuItem plain = Item(8);
    plain.data = 43;
    menu.AddItem(plain);
    ContextMenuWindow live(menu);
    ASSERT_TRUE(live.Create(nullptr, 0));
    ASSERT_TRUE(live.Show());
    UIElement* checkRow = live.GetRows()[0];
    UIElement* mark = checkRow->FindDescendant(ctxmenu::kCheckMark);
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->IsVisible());
    // Two clicks bring the mark back to visible. That alone would also hold if clicks did nothing,
    // so the count of two messages is what proves both were taken.
    for (int i = 0; i < 2; ++i) {
        m_world.Manager().SendMessageTo(checkRow, uimsg::kHovered, 1, 0);
        m_world.Manager().SendMessageTo(checkRow, uimsg::kClick, 0, 0);
    }
    EXPECT_EQ(log.Count(ctxmenu::kMsgChosenStays), 2u);
    EXPECT_TRUE(mark->IsVisible()) << "toggled twice";
    EXPECT_TRUE(live.IsShown());
    UIElement* plainRow = live.GetRows()[1];
    m_world.Manager().SendMessageTo(plainRow, uimsg::kHovered, 1, 0);
    m_world.Manager().SendMessageTo(plainRow, uimsg::kClick, 0, 0);
    ASSERT_EQ(log.Count(ctxmenu::kMsgChosen), 1u);
    // Finds the position of the one kMsgChosen message, which indexes the parameter lists too. The
    // ASSERT before it guarantees a match; without one the position would lie past the end.
    const auto at = std::find(log.types.begin(), log.types.end(), ctxmenu::kMsgChosen) - log.types.begin();
    // The first parameter is the item's command id, the second its data.
    EXPECT_EQ(log.params[static_cast<std::size_t>(at)], 8u);
    EXPECT_EQ(log.params2[static_cast<std::size_t>(at)], 43u);
    // Unlike the check row, a plain row closes the menu when chosen.
    EXPECT_FALSE(live.IsShown());
    // The log is a local while the owner lives in m_world, so it must be removed before it goes
    // out of scope.
    owner->RemoveObserver(&log);
}

TEST_F(ContextMenuTest, aMenuWithATargetSendsTheOwnerNothing)
{
    UIElement* owner = Plain(10, 10, 0x901);
    MessageLog log;
    owner->AddObserver(&log);
    ContextMenu menu;
    menu.owner = owner;
    // A nonzero id gives the menu a target. The owner is still set, but neither choice message
    // goes to it, and the menu closes just the same.
    menu.id = 0x0100000000000007ull;
    menu.AddItem(Item(5));
    ContextMenuWindow live(menu);
    ASSERT_TRUE(live.Create(nullptr, 0));
    live.Show();
    m_world.Manager().SendMessageTo(live.GetRows()[0], uimsg::kHovered, 1, 0);
    m_world.Manager().SendMessageTo(live.GetRows()[0], uimsg::kClick, 0, 0);
    EXPECT_EQ(log.Count(ctxmenu::kMsgChosen), 0u);
    EXPECT_EQ(log.Count(ctxmenu::kMsgChosenStays), 0u);
    EXPECT_FALSE(live.IsShown());
    owner->RemoveObserver(&log);
}

TEST_F(ContextMenuTest, aMissingLayoutOrUnknownKindBuildsNothing)
{
    ContextMenu menu;
    menu.AddItem(Item(1));
    // Key 9 resolves to no layout, so Create fails, no window exists and Show has nothing to show.
    menu.SetLayout(9, 0);
    ContextMenuWindow noLayout(menu);
    EXPECT_FALSE(noLayout.Create(nullptr, 0));
    EXPECT_EQ(noLayout.GetWindow(), nullptr);
    EXPECT_FALSE(noLayout.Show());
    ContextMenu strange;
    // The layout is found this time, but kind 7 has no row template. Create then leaves no
    // half-built window behind.
    strange.AddItem(Item(1, true, 7));
    ContextMenuWindow unknown(strange);
    EXPECT_FALSE(unknown.Create(nullptr, 0));
    EXPECT_EQ(unknown.GetWindow(), nullptr);
}

TEST_F(ContextMenuTest, aTitledMenuSizesItsBarAndPlacesTheListBelowIt)
{
    ContextMenu menu;
    // Having a title is what selects the titled window template instead of the plain one.
    menu.title.SetLiteral(RefWString(u"Actions"), true);
    menu.AddItem(Item(1));
    ContextMenuWindow live(menu);
    ASSERT_TRUE(live.Create(nullptr, 0));
    ASSERT_NE(live.GetWindow(), nullptr);
    EXPECT_EQ(live.GetWindow()->GetElementID(), ctxmenu::kTitledWindow);
    UIElement* bar = live.GetWindow()->FindDescendant(ctxmenu::kTitleBar);
    ASSERT_NE(bar, nullptr);
    // Without a font the title measures 0: the bar keeps its padding around the text.
    EXPECT_EQ(bar->GetWidth(), 120 - 60);
    // The 60 by 10 text shrinks to nothing, which takes the bar from 120 by 12 to 60 by 2.
    EXPECT_EQ(bar->GetHeight(), 12 - 10);
    // The list is moved to the bottom edge of the resized bar; the top of 6 from the template no
    // longer applies.
    EXPECT_EQ(live.GetList()->GetLayoutRect().top, bar->GetLayoutRect().top + bar->GetHeight());
    // The row alone would need 20, but the search for the widest row starts at the bar's 60.
    EXPECT_EQ(live.GetList()->GetWidth(), 120 - 60) << "the widest row starts at the bar's width";
}

TEST_F(ContextMenuTest, theScriptHostOpensALiveMenuThroughTheWindowStack)
{
    StillInput input;
    UIInputRouter router(m_world.Manager(), input);
    m_world.Manager().SetWindowing(&router);
    // From here GetContextMenuHost leads to the router's window stack. The stack cannot open a
    // menu until the factory is installed, so the first attempt returns false.
    StackHost host(router.Windows());
    ContextMenu menu;
    menu.AddItem(Item(1));
    EXPECT_FALSE(GetContextMenuHost()->ShowContextMenu(menu)) << "no live menus before they are installed";
    InstallContextMenuWindows();
    ASSERT_TRUE(GetContextMenuHost()->ShowContextMenu(menu));
    ASSERT_TRUE(router.Windows().HasContextMenu());
    EXPECT_TRUE(router.Windows().HideContextMenu());
    // The router is a local and the manager outlives it, so the router shuts down and is then
    // unhooked from the manager. The factory is global and is reset for the tests that follow.
    router.OnManagerShutdown();
    SetUIContextMenuFactory(nullptr);
    m_world.Manager().SetWindowing(nullptr);
}

// A script whose one function opens the menu it is given with the context-menu native, run by
// the interpreter: the native reaches the installed host, which opens a live menu.
TEST_F(ContextMenuTest, aScriptNativeRunByTheInterpreterOpensALiveMenu)
{
    // The registries for value types and natives are shared by the process. They are emptied
    // before registering, so that leftovers of another test cannot mix in, and again at the end.
    EngineValueTypeContributions().ResetForTesting();
    RegisterEngineValueDescriptors();
    EngineNativeContributions().ResetForTesting();
    ASSERT_EQ(0u, RegisterWorldServiceNatives());
    testsupport::ScriptAssembler as;
    // Here() is read before each Enter, so init and show hold the start of the two functions that
    // SetClass lists.
    const std::uint32_t init = as.Here();
    as.Enter(0, 1).Op(69).Op(17);
    const std::uint32_t show = as.Here();
    as.Enter(0, 1).OpS(67, -1).CallNative(0x000A0001, 8).Op(17); // return ShowContextMenu(menu)
    as.SetClass(1, {1, {InterpValue::MakeHandle(-1)}, {0}, {init, show}, {0, 1}});
    ScriptImage image;
    ASSERT_TRUE(as.Load(image));
    {
        // The interpreter runs for the length of this block, so it has ended before the registries
        // are emptied below.
        fuzzsupport::InterpreterScope scope(image);
        ASSERT_TRUE(scope.Started());
        // Returns -1 when the script does not finish, which keeps a failed run apart from the
        // native's own answers: 0 for nothing opened, 1 for a menu opened.
        const auto run = [](const ContextMenu& menu) {
            InterpScriptCall call(InterpCurrentRuntime());
            call.PushObject(2, &menu);
            if (call.Call(0x00010001) != RunStatus::Finished) return -1;
            return call.PopResult().AsInt();
        };
        ContextMenu menu;
        menu.AddItem(Item(1));
        menu.AddItem(Item(2));
        // The script does finish here; the 0 comes from the native, which finds no host to ask.
        EXPECT_EQ(run(menu), 0) << "without a host nothing opens";
        StillInput input;
        UIInputRouter router(m_world.Manager(), input);
        m_world.Manager().SetWindowing(&router);
        StackHost host(router.Windows());
        InstallContextMenuWindows();
        // Installing the factory opens nothing by itself, so the menu found after the next run is
        // the script's doing.
        EXPECT_FALSE(router.Windows().HasContextMenu());
        EXPECT_EQ(run(menu), 1);
        ASSERT_TRUE(router.Windows().HasContextMenu());
        EXPECT_TRUE(router.Windows().HideContextMenu());
        // The same teardown as in the previous test, done while the interpreter is still running.
        router.OnManagerShutdown();
        SetUIContextMenuFactory(nullptr);
        m_world.Manager().SetWindowing(nullptr);
    }
    EngineValueTypeContributions().ResetForTesting();
    EngineNativeContributions().ResetForTesting();
}

TEST_F(ContextMenuTest, aSubmenuRowsChoiceReachesTheOwnerAndClosesTheChain)
{
    UIElement* owner = Plain(10, 10, 0x902);
    MessageLog log;
    owner->AddObserver(&log);
    ContextMenu sub;
    ContextMenuItem save = Item(0x7C);
    save.data = 5;
    sub.AddItem(save);
    ContextMenu menu;
    // The owner is set on the top menu and not on the submenu, so a choice in the submenu has to
    // find its way up to it.
    menu.owner = owner;
    menu.SetPosition(100, 100);
    ContextMenuItem opener = Item(1, true, ContextMenuItem::kSubMenu);
    opener.SetSubMenu(sub);
    menu.AddItem(opener);
    ContextMenuWindow live(menu);
    ASSERT_TRUE(live.Create(nullptr, 0));
    ASSERT_TRUE(live.Show());
    UIElement* openerRow = live.GetRows()[0];
    m_world.Manager().SendMessageTo(openerRow, uimsg::kHovered, 1, 0);
    // The clock is not moved in this test, so the submenu opens because of the click and not
    // because of the hover delay.
    m_world.Manager().SendMessageTo(openerRow, uimsg::kClick, 0, 0);
    ContextMenuWindow* child = live.GetSubMenu(0);
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->IsShown()) << "a click on the opener row opens its submenu at once";
    // A second click on it closes it again; a third opens it.
    m_world.Manager().SendMessageTo(openerRow, uimsg::kClick, 0, 0);
    EXPECT_FALSE(child->IsShown());
    m_world.Manager().SendMessageTo(openerRow, uimsg::kClick, 0, 0);
    ASSERT_TRUE(child->IsShown());
    UIElement* saveRow = child->GetRows()[0];
    // The pointer leaves the opener row and enters a row of the submenu. Each window tracks its
    // own hovered row, so the new one is read from the child. No update runs in between, so the
    // hover timer gets no chance to act.
    m_world.Manager().SendMessageTo(openerRow, uimsg::kHovered, 0, 0);
    m_world.Manager().SendMessageTo(saveRow, uimsg::kHovered, 1, 0);
    EXPECT_EQ(child->GetHoveredRow(), saveRow);
    m_world.Manager().SendMessageTo(saveRow, uimsg::kClick, 0, 0);
    ASSERT_EQ(log.Count(ctxmenu::kMsgChosen), 1u) << "the submenu's choice goes to the menu's owner";
    const auto at = std::find(log.types.begin(), log.types.end(), ctxmenu::kMsgChosen) - log.types.begin();
    // Command id and data are those of the submenu's item, not of the row that opened it.
    EXPECT_EQ(log.params[static_cast<std::size_t>(at)], 0x7Cu);
    EXPECT_EQ(log.params2[static_cast<std::size_t>(at)], 5u);
    EXPECT_FALSE(child->IsShown());
    EXPECT_FALSE(live.IsShown()) << "a choice closes the whole chain";
    owner->RemoveObserver(&log);
}

} // namespace

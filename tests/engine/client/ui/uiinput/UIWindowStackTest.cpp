/*
 * Checks the router's window stack: which window is active and in front, who holds the keyboard,
 * which input maps are on, and how windows are moved, resized, saved and restored. Each test
 * builds top-level windows in a small world, calls the stack directly, and reads the result from
 * the elements, the faked input or a log of messages. The stack belongs to the router, and the
 * router is installed as the manager's windowing, so showing or hiding an element also reaches it.
 * Cursor images, layout file names and context menus are covered at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../uielement/UITestWorld.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/shared/interp/values/ContextMenu.h"

using namespace uitest;

namespace uiwindowstack_test {

// Keeps the active input maps with their priorities and counts cursor loads.
class FakeInput : public UIRouterInput {
public:
    // Only the height matters here, because a context menu is created with the cursor's y.
    void GetCursor(std::int32_t& x, std::int32_t& y) const override
    {
        x = 0;
        y = cursorY;
    }
    std::int32_t cursorY = 0;
    bool IsMouseLook() const override { return false; }
    std::uint32_t ToggleType(std::uint32_t) const override { return 1; }
    bool HasActionTable() const override { return true; }
    void ClearClickHistory() override {}
    bool IsSelectHeld() const override { return false; }
    double FrameTime() const override { return 0.0; }
    // Keeps one entry for each map, so activating a map again with another priority replaces the
    // old one. The tests can then read the priority in force now.
    bool ActivateInputMap(std::uint32_t map, const void*, std::int32_t priority) override
    {
        maps[map] = priority;
        return true;
    }
    // Answers whether the map was active, from the number of entries erased.
    bool DeactivateInputMap(std::uint32_t map, const void*) override { return maps.erase(map) != 0; }
    // Records each load and reports a fixed 32 by 24 size, so a test can tell a new load from a
    // request that was skipped.
    bool ShowCursorImage(DID image, std::int32_t, std::int32_t, std::int32_t& w, std::int32_t& h) override
    {
        shown.push_back(image);
        w = 32;
        h = 24;
        return true;
    }
    std::map<std::uint32_t, std::int32_t> maps;
    std::vector<DID> shown;
};

class MessageLog : public UIElementObserver {
public:
    // Writes "target id:message type", both in decimal, so window 0x111 appears as 273. Answering
    // not handled lets the message go on as if nobody had listened.
    int HandleMessage(UIMessage& message) override
    {
        lines.push_back(std::to_string(message.targetId) + ":" + std::to_string(message.type));
        return kUINotHandled;
    }
    std::vector<std::string> lines;
};

class Windows : public ::testing::Test {
protected:
    Windows() : router(world.Manager(), input) { world.Manager().SetWindowing(&router); }
    ~Windows() override { world.Manager().SetWindowing(nullptr); }

    // Builds a window and makes it top-level, which is what separates it from a plain element for
    // the stack. The log is attached last, so messages sent while it becomes top-level are not
    // recorded.
    UIElement* Window(UIElementID id, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    {
        UIElement* e = world.Build(MakeDesc(id, 14, x, y, w, h));
        stack().SetTopLevel(*e, true);
        e->AddObserver(&log);
        return e;
    }
    UIWindowStack& stack() { return router.Windows(); }

    UIWorld world;
    FakeInput input;
    UIInputRouter router;
    MessageLog log;
};

// Activating an inner element works on the top-level window that contains it. A hidden window is
// refused, and the refusal must leave the current active window as it was.
TEST_F(Windows, activatingAButtonActivatesItsWindowAndAHiddenWindowStaysInactive)
{
    UIElement* window = Window(0x101, 10, 10, 200, 100);
    UIElement* button = world.Build(MakeDesc(0x102, 14, 5, 5, 20, 10), window);
    EXPECT_TRUE(stack().Activate(*button));
    EXPECT_EQ(router.GetActiveWindow(), window);
    EXPECT_TRUE(window->WasActivated());
    EXPECT_EQ(stack().GetStack().back(), window);

    UIElement* hidden = Window(0x103, 0, 0, 50, 50);
    hidden->SetVisible(false);
    EXPECT_FALSE(stack().Activate(*hidden));
    EXPECT_EQ(router.GetActiveWindow(), window);
}

TEST_F(Windows, activatingASecondWindowDeactivatesTheFirstAndFocusesItsRememberedChild)
{
    UIElement* a = Window(0x111, 0, 0, 100, 100);
    UIElement* b = Window(0x112, 200, 0, 100, 100);
    UIElement* field = world.Build(MakeDesc(0x113, 14, 5, 5, 50, 10), b);
    EXPECT_FALSE(stack().TakeFocus(*field)); // b is not active yet: only remembered
    EXPECT_EQ(router.GetFocusElement(), nullptr);
    stack().Activate(*a);
    log.lines.clear();
    stack().Activate(*b);
    // The ids are 0x111, 0x112 and 0x113, so the order is the old window, the new window, then the
    // field. The log observes only the windows, so the field's line shows that a window's
    // observers also hear messages aimed at its children.
    const std::vector<std::string> expected = {"273:47", "274:61", "275:9"};
    EXPECT_EQ(log.lines, expected);
    EXPECT_EQ(router.GetFocusElement(), field);
    EXPECT_EQ((a->GetFlags1() & UIElement::kF1ActiveWindow), 0u);
}

TEST_F(Windows, aControlOffTheScreenNeverHoldsTheKeyboardEvenWhenItsWindowIsActive)
{
    UIElement* window = Window(0x141, 0, 0, 100, 100);
    UIElement* field = world.Build(MakeDesc(0x142, 14, 5, 5, 50, 10), window);
    UIElement* part = world.Build(MakeDesc(0x143, 14, 5, 20, 50, 40), window);
    // This element is not hidden itself; it is off the screen because its parent is, so the focus
    // check has to look at the ancestors too.
    UIElement* hidden = world.Build(MakeDesc(0x144, 14, 0, 0, 50, 10), part);
    part->SetVisible(false);
    stack().Activate(*window);
    ASSERT_TRUE(stack().TakeFocus(*field));
    // The refusal leaves the focus on the field, but the control is still remembered as the
    // window's choice, replacing the field.
    EXPECT_FALSE(stack().TakeFocus(*hidden));
    EXPECT_EQ(router.GetFocusElement(), field) << "a hidden part's control took the keyboard";
    // Remembered, it does not get the keyboard when its window comes back to the front either.
    UIElement* other = Window(0x145, 200, 0, 100, 100);
    stack().Activate(*other);
    stack().Activate(*window);
    // The focus is null and not the earlier field: the window remembers one child, and there is no
    // fallback while that child cannot be seen.
    EXPECT_EQ(router.GetFocusElement(), nullptr);
    part->SetVisible(true);
    stack().Activate(*other);
    stack().Activate(*window);
    EXPECT_EQ(router.GetFocusElement(), hidden) << "shown, the remembered control has the keyboard again";
}

// Alone, the window's map runs at priority 0. With a focused element that has its own map, the
// element's goes in at 50 and the window's moves to 49, just behind it. Releasing the focus
// removes the first and puts the second back at 0.
TEST_F(Windows, theFocusedElementsInputMapComesFirstAndReleasingItKeepsTheWindowsMap)
{
    UIElement* window = Window(0x121, 0, 0, 100, 100);
    window->SetEnumProperty(uiprop::kInputMap, 3);
    UIElement* field = world.Build(MakeDesc(0x122, 14, 5, 5, 50, 10), window);
    field->SetEnumProperty(uiprop::kInputMap, 10);
    stack().Activate(*window);
    EXPECT_EQ(input.maps[3], 0);
    EXPECT_TRUE(stack().TakeFocus(*field));
    EXPECT_EQ(input.maps[10], 50);
    EXPECT_EQ(input.maps[3], 49);
    stack().ReleaseFocus(*field);
    EXPECT_EQ(input.maps.count(10), 0u);
    // The count is checked before the value because operator[] on the map would create a missing
    // entry with 0, which is also the expected priority.
    ASSERT_EQ(input.maps.count(3), 1u);
    EXPECT_EQ(input.maps[3], 0);
    EXPECT_EQ(router.GetFocusElement(), nullptr);
}

// The inactive window is hidden first, so when the active one goes there is no visible window left
// to take over. Hidden windows leave the stack, and one entry remains.
TEST_F(Windows, hidingTheActiveWindowWithEveryOtherHiddenActivatesTheRoot)
{
    UIElement* a = Window(0x131, 0, 0, 100, 100);
    UIElement* b = Window(0x132, 0, 0, 100, 100);
    stack().Activate(*a);
    stack().Activate(*b);
    a->SetVisible(false);
    b->SetVisible(false);
    EXPECT_EQ(router.GetActiveWindow(), world.Root());
    EXPECT_EQ(stack().GetStack().size(), 1u);
}

// The back of the stack is the front window and the root stays at index 0. Raising a window that
// is already in front must not add it twice, and raising a takes it out of the middle without
// reordering b and c.
TEST_F(Windows, raisingKeepsTheOrderOfTheOthers)
{
    UIElement* a = Window(0x141, 0, 0, 10, 10);
    UIElement* b = Window(0x142, 0, 0, 10, 10);
    UIElement* c = Window(0x143, 0, 0, 10, 10);
    stack().RaiseWindow(a);
    stack().RaiseWindow(b);
    stack().RaiseWindow(c);
    stack().RaiseWindow(c);
    std::vector<UIElement*> expected = {world.Root(), a, b, c};
    EXPECT_EQ(stack().GetStack(), expected);
    stack().RaiseWindow(a);
    expected = {world.Root(), b, c, a};
    EXPECT_EQ(stack().GetStack(), expected);
}

// A window that activates when shown comes in front of the windows shown before it; while the
// keyboard is held where it is (a pointer capture here, the chat line in the client), it is not
// activated and the keyboard stays.
TEST_F(Windows, aWindowShownWhileTheKeyboardIsHeldComesToTheFrontWithoutTheKeyboard)
{
    UIElement* typing = Window(0x151, 0, 0, 100, 20);
    UIElement* field = world.Build(MakeDesc(0x152, 14, 5, 5, 50, 10), typing);
    UIElement* panel = Window(0x153, 0, 0, 100, 100);
    panel->SetVisible(false);
    panel->SetBoolProperty(uiprop::kActivateOnShow, true);
    // Made after the panel, so it starts in front of it and the panel has something to pass when
    // it is shown.
    UIElement* later = Window(0x154, 0, 0, 100, 100);
    stack().Activate(*field);
    router.SetKeyboardFocus(field);
    router.SetCapture(field);
    panel->SetVisible(true);
    // The last child of the root is drawn on top, so the drawing order and the stack are checked
    // separately; they have to agree.
    EXPECT_EQ(world.Root()->GetLastChild(), panel) << "the shown window is drawn behind a window made after it";
    EXPECT_EQ(stack().GetStack().back(), panel);
    EXPECT_EQ(router.GetActiveWindow(), typing);
    EXPECT_EQ(router.GetFocusElement(), field);
    router.SetCapture(nullptr);
    // Activation happens at the moment of showing, so the panel has to be hidden and shown again
    // after the capture is released.
    panel->SetVisible(false);
    panel->SetVisible(true);
    EXPECT_EQ(router.GetActiveWindow(), panel) << "with the keyboard free the shown window is activated";
    (void)later;
}

// BeginMove fixes the grab offset: the pointer at (150, 150) over a window at (100, 100) gives 50
// on each axis. Moving the pointer to (100, 140) therefore puts the window at (50, 90). Far
// targets stop at 0 on the left and with the right edge at the screen width.
TEST_F(Windows, aDraggedWindowStopsAtTheScreenEdges)
{
    const auto width = static_cast<std::int32_t>(world.Manager().GetScreenWidth());
    UIElement* w = Window(0x151, 100, 100, 200, 100);
    stack().BeginMove(*w, 150, 150);
    stack().MoveTo(*w, 100, 140);
    EXPECT_EQ(w->GetScreenX(), 50);
    EXPECT_EQ(w->GetScreenY(), 90);
    stack().MoveTo(*w, -500, 150);
    EXPECT_EQ(w->GetScreenX(), 0);
    stack().MoveTo(*w, width + 500, 150);
    EXPECT_EQ(w->GetScreenRight(), width);
    stack().EndMove(*w);
    EXPECT_EQ(w->GetFlags1() & UIElement::kF1Moving, 0u);
}

// The window covers 300 to 499, the right edge being the last pixel inside. Dragging the left edge
// to 350 leaves 150 pixels. Dragging it to 460 would leave 40, so the minimum of 100 applies and
// the left edge is worked out from the fixed right one: 499 - 100 + 1 = 400.
TEST_F(Windows, resizingFromTheLeftStopsAtTheMinimumWidthAndKeepsTheRightEdge)
{
    UIElement* w = Window(0x161, 300, 100, 200, 100);
    w->SetIntProperty(uiprop::kMinWidth, 100);
    stack().BeginResize(*w, 8, 300, 150);
    stack().ResizeTo(*w, 350, 150);
    EXPECT_EQ(w->GetWidth(), 150);
    EXPECT_EQ(w->GetScreenRight(), 499);
    stack().ResizeTo(*w, 460, 150);
    EXPECT_EQ(w->GetWidth(), 100);
    EXPECT_EQ(w->GetScreenX(), 400);
    EXPECT_EQ(w->GetScreenRight(), 499);
    stack().EndResize(*w);
}

TEST_F(Windows, aResizeStopsAtTheScreenUnlessThePropertyLetsItPass)
{
    const auto width = static_cast<std::int32_t>(world.Manager().GetScreenWidth());
    UIElement* w = Window(0x171, width - 100, 0, 50, 50);
    // The resize follows the distance from the starting point, so the pointer need not be on the
    // edge. Here it travels 500 pixels right, while only 50 are free beyond the window.
    stack().BeginResize(*w, 4, 0, 0);
    stack().ResizeTo(*w, 500, 0);
    EXPECT_EQ(w->GetScreenRight(), width - 1);
    stack().EndResize(*w);
    w->SetBoolProperty(UIWindowStack::kResizePastRight, true);
    stack().BeginResize(*w, 4, 0, 0);
    stack().ResizeTo(*w, 500, 0);
    EXPECT_GT(w->GetScreenRight(), width - 1);
    stack().EndResize(*w);
}

// The three flags choose what takes part: position, size and visibility. All of them are changed
// after saving, so each value checked at the end must come from the store.
TEST_F(Windows, placementsRoundTripThroughTheStore)
{
    UIElement* w = Window(0x181, 100, 120, 300, 200);
    w->SetBoolProperty(uiprop::kMovable, true);
    w->SetBoolProperty(uiprop::kResizable, true);
    w->SetBoolProperty(uiprop::kSaveVisibility, true);
    UISaveLocations store;
    ASSERT_TRUE(stack().SavePlacements(store));
    SavedRect record;
    // A record is found by the layout's id together with the element's id, so equal element ids in
    // different layouts do not collide.
    ASSERT_TRUE(store.GetRect(world.Layout()->GetDID(), 0x181, record));
    EXPECT_LT(record.left, record.right);
    EXPECT_GT(record.top, record.bottom); // y runs from 1 at the top to -1 at the bottom

    stack().BeginMove(*w, 0, 0);
    stack().MoveTo(*w, 400, 300);
    stack().EndMove(*w);
    stack().BeginResize(*w, 5, 0, 0);
    stack().ResizeTo(*w, -100, -50);
    stack().EndResize(*w);
    w->SetVisible(false);
    // Cleared so that the message searched for below, to window 385 (0x181), can only come from
    // loading the placements.
    log.lines.clear();
    EXPECT_TRUE(stack().LoadPlacements(store));
    EXPECT_EQ(w->GetScreenX(), 100);
    EXPECT_EQ(w->GetScreenY(), 120);
    EXPECT_EQ(w->GetWidth(), 300);
    EXPECT_EQ(w->GetHeight(), 200);
    EXPECT_TRUE(w->IsVisible());
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "385:46"), log.lines.end());
}

// Only the movable flag is set, so the position comes back while the changed width of 120 and the
// hidden state stay, whatever the store holds.
TEST_F(Windows, oneLateWindowTakesItsSavedPlaceThroughTheManagersWindowingAndOnlyWhatItsFlagsAllow)
{
    UIElement* w = Window(0x1A1, 50, 60, 200, 100);
    w->SetBoolProperty(uiprop::kMovable, true);
    UISaveLocations store;
    ASSERT_TRUE(stack().SavePlacements(store));
    stack().BeginMove(*w, 0, 0);
    stack().MoveTo(*w, 300, 250);
    stack().EndMove(*w);
    ASSERT_NE(w->GetScreenX(), 50);
    w->SetSize(120, 100);
    w->SetVisible(false);
    EXPECT_TRUE(world.Manager().GetWindowing().RestorePlacementOf(w, store));
    EXPECT_EQ(w->GetScreenX(), 50);
    EXPECT_EQ(w->GetScreenY(), 60);
    EXPECT_EQ(w->GetWidth(), 120) << "not resizable: its size stays";
    EXPECT_FALSE(w->IsVisible()) << "its visibility is not saved";

    UIElement* unsaved = Window(0x1A2, 5, 6, 40, 40);
    unsaved->SetBoolProperty(uiprop::kMovable, true);
    // True covers the case of no saved record, which leaves the window where it is. False is the
    // answer for a null element.
    EXPECT_TRUE(world.Manager().GetWindowing().RestorePlacementOf(unsaved, store)) << "no record: nothing to do";
    EXPECT_EQ(unsaved->GetScreenX(), 5);
    EXPECT_FALSE(world.Manager().GetWindowing().RestorePlacementOf(nullptr, store));
}

TEST_F(Windows, anElementWithoutARecordStillLoadsAndAFarOffRecordStaysOnTheScreen)
{
    UIElement* w = Window(0x191, 10, 10, 100, 100);
    w->SetBoolProperty(uiprop::kMovable, true);
    UISaveLocations empty;
    EXPECT_TRUE(stack().LoadPlacements(empty));

    SavedRect far;
    // These values are far outside the range of a 32-bit integer, and converting such a float
    // directly is undefined behaviour in C++, so they have to be limited first. The window ends at
    // the top left corner.
    far.left = -1e30f;
    far.top = 1e30f;
    far.right = 1e30f;
    far.bottom = -1e30f;
    EXPECT_TRUE(stack().RestorePlacement(*w, far));
    EXPECT_EQ(w->GetScreenX(), 0);
    EXPECT_EQ(w->GetScreenY(), 0);
}

TEST_F(Windows, theCursorFollowsTheHoveredElementAndTheSameImageLoadsOnce)
{
    EXPECT_TRUE(stack().SetCursorImage(0x06000100, 1, 1, true));
    // False means that the image was already showing and nothing was loaded, not that the call
    // failed.
    EXPECT_FALSE(stack().SetCursorImage(0x06000100, 1, 1, true));
    EXPECT_EQ(input.shown.size(), 1u);
    EXPECT_TRUE(router.SetCursorForWindow());

    UIElement* w = Window(0x1A1, 0, 0, 100, 100);
    w->SetMouseEnabled(true);
    w->SetCursor(DataID::Raw(0x06000200, 5), 2, 2);
    // Hovering an element with its own cursor shows that one, and leaving it brings back the
    // default set above. The default must therefore be remembered separately from the image now
    // showing.
    router.SetHitElement(w);
    EXPECT_EQ(stack().GetCurrentCursor(), 0x06000200u);
    router.SetHitElement(nullptr);
    EXPECT_EQ(stack().GetCurrentCursor(), 0x06000100u);
    // An override wins over the default until it is cleared with the same image id.
    stack().SetCursorOverride(0x06000300);
    EXPECT_EQ(stack().GetCurrentCursor(), 0x06000300u);
    stack().ClearCursorOverride(0x06000300);
    EXPECT_EQ(stack().GetCurrentCursor(), 0x06000100u);
}

// A relative name goes into ui/layouts beside the file named by the base path, backslashes become
// slashes, %r becomes width_height, and the extension is added. On an 800 by 600 screen, map%r
// gives map800_600.layout. A name with a drive letter keeps its own folder and ending, its unknown
// %q included, and only the slashes change.
TEST_F(Windows, layoutFileNamesGoBelowTheBaseFolderWithTheScreenSize)
{
    SetUILayoutBasePath(u"/opt/qorin/bin/client.ini");
    const auto width = world.Manager().GetScreenWidth(), height = world.Manager().GetScreenHeight();
    RefWString name(u"hud\\map%r");
    ASSERT_TRUE(ExpandLayoutFileName(name));
    RefString narrow;
    // 65001 is the Windows code page number for UTF-8.
    RefString::ConvertFromWide(name.CStr(), narrow, 65001);
    EXPECT_EQ(std::string(narrow.CStr()),
              "/opt/qorin/bin/ui/layouts/hud/map" + std::to_string(width) + "_" + std::to_string(height) + ".layout");
    RefWString drive(u"C:\\ui\\x.lay%q");
    ASSERT_TRUE(ExpandLayoutFileName(drive));
    RefString::ConvertFromWide(drive.CStr(), narrow, 65001);
    EXPECT_STREQ(narrow.CStr(), "C:/ui/x.lay%q");
    // The base path is set by a free function and outlives the test, so it is emptied again.
    SetUILayoutBasePath(RefWString());
}

// A context-menu window that records what the stack asks of it.
struct MenuRecord {
    int created = 0, shown = 0, hidden = 0, deleted = 0;
    std::int32_t y = -1;
    // What Create answers, so a test can make the creation fail.
    bool createAnswer = true;
};
// Global because the stack owns the menus and deletes them, so their counts must outlive them, and
// because the factory is a plain function with no place for a test's own data.
MenuRecord g_menus;

class RecordingMenu final : public UIContextMenuWindow {
public:
    ~RecordingMenu() override { ++g_menus.deleted; }
    bool Create(UIElement* parent, std::int32_t cursorY) override
    {
        ++g_menus.created;
        // Stores -2 when a parent is passed, so the later check for 140 also proves that the menu
        // was created without one.
        g_menus.y = parent == nullptr ? cursorY : -2;
        return g_menus.createAnswer;
    }
    bool Show() override { return ++g_menus.shown > 0; }
    bool Hide() override { return ++g_menus.hidden > 0; }
};

std::unique_ptr<UIContextMenuWindow> MakeRecordingMenu(const ContextMenu&)
{
    return std::make_unique<RecordingMenu>();
}

// Three menus are made in turn. Each new one deletes the one before, and the last is deleted at
// shutdown, which gives three deletions.
TEST_F(Windows, aContextMenuReplacesTheOpenOneAndHidesWithTheUserInterface)
{
    ContextMenu menu;
    EXPECT_FALSE(stack().ShowContextMenu(menu)) << "no menu window can be made yet";
    EXPECT_FALSE(stack().HasContextMenu());
    EXPECT_FALSE(stack().HideContextMenu());

    g_menus = {};
    SetUIContextMenuFactory(&MakeRecordingMenu);
    input.cursorY = 140;
    EXPECT_TRUE(stack().ShowContextMenu(menu));
    EXPECT_EQ(g_menus.y, 140);
    EXPECT_TRUE(stack().ShowContextMenu(menu));
    EXPECT_TRUE(stack().HasContextMenu());
    EXPECT_EQ(g_menus.deleted, 1) << "the first menu went";

    g_menus.createAnswer = false;
    EXPECT_FALSE(stack().ShowContextMenu(menu));
    // The third menu counts as open although the call returned false: it was shown, and it is the
    // one hidden next.
    EXPECT_EQ(g_menus.shown, 3) << "shown even when creating failed";

    router.SetUIVisible(false);
    // One hide in total, so the replaced menus were deleted without being hidden first.
    EXPECT_EQ(g_menus.hidden, 1);
    router.OnManagerShutdown();
    EXPECT_FALSE(stack().HasContextMenu());
    EXPECT_EQ(g_menus.deleted, 3);
    // The factory is shared by the whole program, so it is removed to let a later test start with
    // none.
    SetUIContextMenuFactory(nullptr);
}

} // namespace uiwindowstack_test

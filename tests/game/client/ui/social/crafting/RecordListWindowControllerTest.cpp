// The record list window: rows follow the record arrays, new records are marked and sounded
// after the first fill, excluded groups get no rows, the search and the two orders, the row
// messages and the window notices.
#include "game/client/ui/social/crafting/RecordListWindowController.h"

#include <gtest/gtest.h>

#include <string>

#include <algorithm>
#include <utility>
#include <memory>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "CraftingTestWorld.h"
#include "core/container/Buffer.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/ui/social/crafting/CraftingWindowRegistration.h"
#include "game/client/ui/social/panels/PanelManager.h"

namespace record_list_window_test {

using uitest::MakeDesc;
using RLW = RecordListWindowController;

// Groups A and B get rows. The third value is the one the test layout lists in kExcludedGroups,
// and its records get none.
constexpr std::uint32_t kGroupA = 3, kGroupB = 4, kExcluded = 9;

// What the replaced services did during a test. It is a global because the service callbacks
// capture nothing, and the fixture resets it for each test.
struct Recorded {
    uitest::UIWorld* world = nullptr;
    int sounds = 0;
    std::vector<DID> used;
    UIElementID nextRow = 0x10700000;
};
Recorded g_recorded;

// Stands in for the row layout through the makeRow service. Each row has a marker under the same
// id, so a marker has to be looked up from its own row and not from the window.
UIElement* MakeTestRow(UIElement*, UIElementID rowId)
{
    // The row layout: a text row with its "new" marker.
    UIElement* row = g_recorded.world->Build(MakeDesc(rowId, UIElement_Text::kClassNumber, 0, 0, 100, 12));
    g_recorded.world->Build(MakeDesc(RLW::kNewMarker, 14, 90, 0, 8, 8), row);
    return row;
}

// One element of the record array: its id, the name the row shows and searches by, and the group
// that decides whether it gets a row.
RecordListEntry Entry(DID record, const char16_t* name, std::uint32_t group)
{
    RecordListEntry entry;
    entry.record = record;
    entry.name.SetLiteral(RefWString(name), true);
    entry.group = group;
    return entry;
}

class RecordWindowRoot : public craftingtest::TestLayoutRoot {
public:
    // Without a list the rest of the window is still built, which lets a test run the controller
    // on a layout that lacks its tree view.
    RecordWindowRoot(uitest::UIWorld& world, bool withList) : TestLayoutRoot(world), m_withList(withList) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != RLW::kLayoutKey) return nullptr;
        UIElement* window = m_world.Build(MakeDesc(id, 14, 0, 0, 300, 200));
        m_world.Build(MakeDesc(GameWindowController::kCloseButton, 14, 0, 0, 10, 10), window);
        UIElement* page = m_world.Build(MakeDesc(RLW::kMainPage, 14, 0, 20, 300, 180), window);
        if (m_withList) {
            UIElement* list = m_world.Build(MakeDesc(RLW::kList, UIElement_TreeView::kClassNumber, 0, 20, 300, 150), page);
            // The excluded groups are a property of the list element, so a window without a list
            // has no exclusions either.
            PropertyValue excluded(RLW::kExcludedGroups);
            PropertyValue group(RLW::kGroupEnumeration);
            group.SetInlineWord(kExcluded);
            excluded.Append(group);
            list->SetProperty(excluded);
        }
        m_world.Build(MakeDesc(RLW::kSearchField, UIElement_Text::kClassNumber, 0, 0, 100, 12), page);
        m_world.Build(MakeDesc(RLW::kSecondPage, 14, 0, 20, 300, 180), window);
        m_world.Build(MakeDesc(RLW::kScriptButton, 14, 0, 0, 10, 10), window);
        // As the program's framework does: the window's messages reach the handlers under it.
        window->AddObserver(this);
        return window;
    }

private:
    bool m_withList;
};

class RecordListWindow : public ::testing::Test {
protected:
    RecordListWindow()
    {
        // These have to be defined before a window is made, because building the layout's list
        // already sets the excluded groups.
        craftingtest::DefineMissingProperties(
            {std::pair{RLW::kExcludedGroups, PropertyType::Array},
             std::pair{RLW::kGroupEnumeration, PropertyType::Enum}, std::pair{RLW::kRowRecord, PropertyType::UInt32},
             std::pair{RLW::kRowName, PropertyType::StringInfo}, std::pair{RLW::kSortText, PropertyType::StringInfo}});
        // The reset also clears the world pointer, so the pointer is set after it. Without it
        // MakeTestRow would have no world to build in.
        g_recorded = Recorded{};
        g_recorded.world = &elements.World();
        // Starts from the default services and replaces four of them, so the others keep their
        // normal behaviour in these tests.
        RLW::Services services = RLW::DefaultServices();
        services.makeRow = MakeTestRow;
        services.playNewRecordSound = [] { ++g_recorded.sounds; };
        // Answers that the script button is not wanted; the session start test relies on this to
        // see the button hidden.
        services.scriptButtonShown = [] { return false; };
        services.useRecord = [](WorldEntity*, DID record) { g_recorded.used.push_back(record); };
        // The services are shared by all windows of this type, so the previous set is kept for the
        // destructor to restore.
        m_previous = RLW::SetServices(services);
        root.SetState(true);
    }
    ~RecordListWindow() override { RLW::SetServices(m_previous); }

    // A missing row counts as having no marker. A false result therefore does not prove that the
    // row exists, which is why the tests also check the row count.
    static bool MarkerShown(UIElement* row)
    {
        UIElement* marker = row != nullptr ? row->FindDescendant(RLW::kNewMarker) : nullptr;
        return marker != nullptr && marker->IsVisible();
    }
    // Hands the message straight to the controller, past the element tree. It changes nothing on
    // the elements, so a test sets texts or visibility itself before sending.
    void Message(RLW& window, std::uint32_t type, UIElementID id, UIElement* target = nullptr, std::uintptr_t param = 0)
    {
        UIMessage message;
        message.type = type;
        message.targetId = id;
        message.target = target;
        message.param1 = param;
        window.HandleMessage(message);
    }

    NoticeTestSources sources;
    gameuitest::GameUIElementWorld elements;
    gameuitest::GameUIEntityWorld entities;
    RecordWindowRoot root{elements.World(), true};
    RLW::Services m_previous{};
};

TEST_F(RecordListWindow, theFirstArrayAddsRowsSilentlyAndLaterRecordsAreMarkedAndSoundedOnce)
{
    RLW window(&root);
    ASSERT_NE(window.GetList(), nullptr);
    // The first array fills an empty window: its rows are made without a marker or a sound, and
    // the initial fill ends with it.
    window.ApplyEntries({Entry(1, u"Alpha", kGroupA), Entry(2, u"Beta", kGroupB)});
    EXPECT_EQ(window.GetRowCount(), 2u);
    EXPECT_FALSE(window.IsInitialFill());
    EXPECT_EQ(g_recorded.sounds, 0);
    EXPECT_FALSE(MarkerShown(window.FindRow(1)));
    EXPECT_FALSE(MarkerShown(window.FindRow(2)));

    // Each call passes the whole array and not just the additions. The window compares it with its
    // rows and makes only the missing ones, 5 and 6.
    window.ApplyEntries({Entry(1, u"Alpha", kGroupA), Entry(2, u"Beta", kGroupB), Entry(5, u"Gamma", kGroupA),
                         Entry(6, u"Delta", kGroupA)});
    EXPECT_EQ(window.GetRowCount(), 4u);
    // One sound for each new record, so two for this array, and not one for the array as a whole.
    EXPECT_EQ(g_recorded.sounds, 2);
    EXPECT_TRUE(MarkerShown(window.FindRow(5)));
    EXPECT_TRUE(MarkerShown(window.FindRow(6)));
    EXPECT_FALSE(MarkerShown(window.FindRow(1)));
    // The same array again adds nothing and sounds nothing.
    window.ApplyEntries({Entry(1, u"Alpha", kGroupA), Entry(2, u"Beta", kGroupB), Entry(5, u"Gamma", kGroupA),
                         Entry(6, u"Delta", kGroupA)});
    EXPECT_EQ(g_recorded.sounds, 2);
    // The tree view's own count is compared as well, so a row added to the list twice would show
    // up even if the controller's count were right.
    EXPECT_EQ(window.GetList()->GetItemCount(), 4);
}

TEST_F(RecordListWindow, recordsThatLeaveTheArrayOrMoveToAnExcludedGroupLoseTheirRows)
{
    RLW window(&root);
    // Three entries give two rows, as the third is in the excluded group.
    window.ApplyEntries({Entry(1, u"Alpha", kGroupA), Entry(2, u"Beta", kGroupA), Entry(3, u"Hidden", kExcluded)});
    EXPECT_EQ(window.GetRowCount(), 2u);
    EXPECT_EQ(window.FindRow(3), nullptr);

    // Kept to check below that an unchanged record keeps the very same row element and is not
    // rebuilt.
    UIElement* beta = window.FindRow(2);
    // Record 1 is still in the array, but its group is now the excluded one. That removes its row
    // just as leaving the array would.
    window.ApplyEntries({Entry(1, u"Alpha", kExcluded), Entry(2, u"Beta", kGroupA)});
    EXPECT_EQ(window.FindRow(1), nullptr);
    EXPECT_EQ(window.FindRow(2), beta);
    EXPECT_EQ(window.GetList()->GetItemCount(), 1);

    window.ApplyEntries({});
    EXPECT_EQ(window.GetRowCount(), 0u);
    EXPECT_EQ(window.GetList()->GetItemCount(), 0);
    // A record that returns gets a fresh, marked row.
    window.ApplyEntries({Entry(2, u"Beta", kGroupA)});
    // The window forgets a record together with its row. Record 2 was there in the first fill
    // without a marker, but on its return it is treated as new.
    EXPECT_TRUE(MarkerShown(window.FindRow(2)));
}

TEST_F(RecordListWindow, theSearchFieldFiltersRowsByNameAndAnEmptySearchShowsEveryRow)
{
    RLW window(&root);
    window.ApplyEntries({Entry(1, u"Iron Sword", kGroupA), Entry(2, u"Oak Bow", kGroupA)});
    auto* field = dynamic_cast<UIElement_Text*>(window.GetElement()->FindDescendant(RLW::kSearchField));
    ASSERT_NE(field, nullptr);
    StringInfo text;
    text.SetLiteral(RefWString(u"sword"), true);
    field->SetTextContent(text);
    // The search runs on the message, so it is sent by hand after the text is set. "sword" finds
    // "Iron Sword": the match ignores case and need not start at the beginning of the name.
    Message(window, RLW::kTextChanged, RLW::kSearchField);
    EXPECT_TRUE(RLW::RecordRowShown(window.FindRow(1)));
    EXPECT_FALSE(RLW::RecordRowShown(window.FindRow(2)));

    field->SetLiteralText(RefWString());
    // The other text message leads to the same search. With an empty text nothing is filtered, and
    // the row of the second record is shown again.
    Message(window, RLW::kTextEntered, RLW::kSearchField);
    EXPECT_TRUE(window.GetSearchText().IsEmpty());
    EXPECT_TRUE(RLW::RecordRowShown(window.FindRow(1)));
    EXPECT_TRUE(RLW::RecordRowShown(window.FindRow(2)));
}

TEST_F(RecordListWindow, bothOrdersAreStrictWeakOrderingsWithRowsWithoutASortTextFirst)
{
    auto& world = elements.World();
    // Makes a text row with a shown text and, unless sort is null, a separate sort text. With null
    // the property stays unset, which is not the same as an empty text.
    auto textRow = [&](UIElementID id, const char16_t* shown, const char16_t* sort) {
        auto* row = dynamic_cast<UIElement_Text*>(world.Build(MakeDesc(id, UIElement_Text::kClassNumber, 0, 0, 10, 10)));
        StringInfo info;
        info.SetLiteral(RefWString(shown), true);
        row->SetTextContent(info);
        if (sort != nullptr) {
            StringInfo s;
            s.SetLiteral(RefWString(sort), true);
            row->SetStringInfoProperty(RLW::kSortText, s);
        }
        return static_cast<UIElement*>(row);
    };
    // The sort texts run against the shown ones: apple comes before pear by its shown text, but
    // "a" puts pear before apple's "b". A comparison that read the wrong text would give the
    // opposite sign.
    UIElement* apple = textRow(0x10710001, u"apple", u"b");
    UIElement* appleUpper = textRow(0x10710002, u"APPLE", u"B");
    UIElement* pear = textRow(0x10710003, u"pear", u"a");
    UIElement* noSortA = textRow(0x10710004, u"zz", nullptr);
    UIElement* noSortB = textRow(0x10710005, u"yy", nullptr);
    // Not a text element, so it has neither a shown text nor a sort text to compare.
    UIElement* plain = world.Build(MakeDesc(0x10710006, 14, 0, 0, 10, 10));

    // The expected values are exactly -1, 0 and 1, so the comparisons have to return these and not
    // just any number with the right sign.
    struct Case {
        int (*compare)(const UIElement*, const UIElement*);
        UIElement* a;
        UIElement* b;
        int expected;
    };
    // Pairs are tried in both directions, because a sort needs the sign to turn when the arguments
    // are swapped. A null element is equal to a row without a sort text.
    const Case cases[] = {
        {RLW::CompareItemText, apple, appleUpper, 0},    // equal texts, whatever the case
        {RLW::CompareItemText, apple, pear, -1},
        {RLW::CompareItemText, pear, apple, 1},
        {RLW::CompareItemText, plain, apple, -1},        // a non-text element first
        {RLW::CompareItemText, plain, plain, 0},
        {RLW::CompareSortTextProperty, apple, appleUpper, 0},
        {RLW::CompareSortTextProperty, pear, apple, -1}, // by the sort text, not the shown one
        {RLW::CompareSortTextProperty, noSortA, apple, -1},
        {RLW::CompareSortTextProperty, apple, noSortA, 1},
        {RLW::CompareSortTextProperty, noSortA, noSortB, 0},
        {RLW::CompareSortTextProperty, nullptr, noSortA, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.compare(c.a, c.b), c.expected) << (c.a != nullptr ? c.a->GetElementID() : 0) << " vs "
                                                    << (c.b != nullptr ? c.b->GetElementID() : 0);

    // Used by std::sort, the order is consistent: the rows without sort texts lead.
    std::vector<UIElement*> rows{apple, noSortA, pear, appleUpper, noSortB};
    // A comparison below 0 means "before". The stable sort keeps equal rows in their input order,
    // which fixes the places of noSortA before noSortB and of apple before appleUpper; a plain
    // sort could return either order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const UIElement* a, const UIElement* b) { return RLW::CompareSortTextProperty(a, b) < 0; });
    // The two rows without a sort text come first, then pear with "a", then apple and appleUpper,
    // whose "b" and "B" compare as equal.
    EXPECT_EQ(rows, (std::vector<UIElement*>{noSortA, noSortB, pear, apple, appleUpper}));
}

TEST_F(RecordListWindow, theSortButtonsChooseTheOrder)
{
    RLW window(&root);
    // Mode 0 is the order by name and the one a new window starts with; mode 1 is the order by
    // text.
    EXPECT_EQ(window.GetSortMode(), 0u);
    Message(window, GameUIPanel::kClickMessage, RLW::kSortByText);
    EXPECT_EQ(window.GetSortMode(), 1u);
    Message(window, GameUIPanel::kClickMessage, RLW::kSortByName);
    EXPECT_EQ(window.GetSortMode(), 0u);
}

TEST_F(RecordListWindow, usingARowHidesItsMarkerAndOnlyACompactRowRunsTheRecordScript)
{
    RLW window(&root);
    // An empty array is enough to end the initial fill. Without this call record 7 would belong to
    // the first fill and have no marker to hide.
    window.ApplyEntries({});
    window.ApplyEntries({Entry(7, u"Alpha", kGroupA)});
    UIElement* row = window.FindRow(7);
    ASSERT_TRUE(MarkerShown(row));
    // The full row with the first use code loses its marker, but the record script does not run.
    Message(window, RLW::kRowUsed, RLW::kRow, row, RLW::kUseCodeA);
    EXPECT_FALSE(MarkerShown(row));
    EXPECT_TRUE(g_recorded.used.empty());

    // The row is found through the message's target, while the id tells the compact row from the
    // full one. Here the script runs with record 7.
    Message(window, RLW::kRowUsed, RLW::kCompactRow, row, RLW::kUseCodeB);
    EXPECT_EQ(g_recorded.used, std::vector<DID>{7});
    // A parameter that is neither of the use codes is ignored even on the compact row, so the
    // count stays at 1.
    Message(window, RLW::kRowUsed, RLW::kCompactRow, row, 0x10);
    EXPECT_EQ(g_recorded.used.size(), 1u);
}

TEST_F(RecordListWindow, opensOnItsNoticeAndClosesByNoticeAndButtonAlsoWithoutAList)
{
    RecordWindowRoot bare(elements.World(), false);
    bare.SetState(true);
    // The same steps run with and without a list, as opening and closing must not depend on it.
    for (RecordWindowRoot* host : {&root, &bare}) {
        RLW window(host);
        EXPECT_FALSE(window.GetElement()->IsVisible());
        // The open notice names a window, and one meant for another id leaves this window closed.
        window.RecvNotice_10000065(0x10000999, 0);
        EXPECT_FALSE(window.IsShown());
        window.RecvNotice_10000065(RLW::kWindow, 0);
        EXPECT_TRUE(window.IsShown());
        EXPECT_TRUE(window.GetElement()->IsVisible());
        window.RecvNotice_1000004D(0, 0);
        EXPECT_FALSE(window.IsShown());
        // Opened again, so that the close button is tested on a shown window and not on one the
        // notice has already closed.
        window.RecvNotice_10000065(RLW::kWindow, 0);
        Message(window, GameUIPanel::kClickMessage, GameWindowController::kCloseButton);
        EXPECT_FALSE(window.IsShown());
    }
    RLW listless(&bare);
    EXPECT_EQ(listless.GetList(), nullptr);
    // With no list there is nowhere to put a row, so the entries are accepted without effect and
    // the count stays at 0.
    listless.ApplyEntries({Entry(1, u"Alpha", kGroupA)});
    EXPECT_EQ(listless.GetRowCount(), 0u);
}

TEST_F(RecordListWindow, aWindowHiddenByAnotherHandClosesItsControllerSoTheNextOpenNoticeShowsItAgain)
{
    RLW window(&root);
    window.RecvNotice_10000065(RLW::kWindow, 0);
    ASSERT_TRUE(window.IsShown());
    // The element is hidden directly, without the controller. Its visibility message reaches the
    // controller through the root, which the layout registered as the window's observer; without
    // that link IsShown would stay true.
    window.GetElement()->SetVisible(false);
    EXPECT_FALSE(window.IsShown());
    window.RecvNotice_10000065(RLW::kWindow, 0);
    EXPECT_TRUE(window.IsShown());
    EXPECT_TRUE(window.GetElement()->IsVisible());
    // Another element's visibility leaves the window's state alone.
    Message(window, uimsg::kVisibility, RLW::kSecondPage, nullptr, 0);
    EXPECT_TRUE(window.IsShown());
}

TEST_F(RecordListWindow, theSessionStartHidesTheSecondPageForOtherAlignmentsAndAsksForTheScriptButton)
{
    RLW window(&root);
    UIElement* second = window.GetElement()->FindDescendant(RLW::kSecondPage);
    UIElement* button = window.GetElement()->FindDescendant(RLW::kScriptButton);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(button, nullptr);
    // Both start visible, so the hiding below can only come from the login notice.
    ASSERT_TRUE(second->IsVisible());
    ASSERT_TRUE(button->IsVisible());
    // A player without an alignment is not of alignment 1.
    entities.SetLocalPlayer(entities.Make(0x0200000000000001ull));
    // The window was made before there was a player, so this notice is what makes it look at the
    // player's alignment and ask the scriptButtonShown service.
    window.RecvNotice_LoginFinished();
    EXPECT_FALSE(second->IsVisible());
    EXPECT_FALSE(button->IsVisible());
}

// A window made once the player is in (the in-game root may come after the login's notice) binds
// to the player at once.
TEST_F(RecordListWindow, aWindowMadeAfterTheLoginBindsToThePlayerAtOnce)
{
    // The reverse of the previous test's order: the player exists first, and no login notice is
    // sent afterwards.
    entities.SetLocalPlayer(entities.Make(0x0200000000000001ull));
    RLW window(&root);
    UIElement* second = window.GetElement()->FindDescendant(RLW::kSecondPage);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->IsVisible()) << "the login's work was done when the window was made";
}

TEST_F(RecordListWindow, thePanelManagerMakesTheWindowOnceRegistered)
{
    // The result is the number of windows registered, so adding a window to the registration
    // changes this 9.
    EXPECT_EQ(RegisterCraftingAndRecordWindows(), 9u);
    {
        // The block ends the manager and its controllers before the registration is withdrawn.
        PanelManager manager(&root, 0);
        bool found = false;
        // The window is searched for by type, so the test does not depend on the order in which
        // the panels were registered.
        for (std::size_t i = 0; i < manager.GetPanelCount(); ++i)
            if (dynamic_cast<RLW*>(manager.GetPanel(i).controller.get()) != nullptr) found = true;
        EXPECT_TRUE(found);
    }
    UnregisterCraftingAndRecordWindows();
}

TEST_F(RecordListWindow, theSearchFieldRefusesTheCharactersNoSearchBoxTakes)
{
    RLW window(&root);
    auto* field = dynamic_cast<UIElement_Text*>(window.GetElement()->FindDescendant(RLW::kSearchField));
    ASSERT_NE(field, nullptr);
    // Made editable first, so that an empty field afterwards means the characters were refused and
    // not that the field took no typing at all.
    field->SetEditable(true);
    for (char16_t c : std::u16string(u"[]"))
        field->TypeCharacter(c);
    EXPECT_TRUE(field->GetText().IsEmpty()) << "brackets never reach the search";
}

// The scripts' record array reaches the rows through the player's notice once the session has
// started: record, name and group come from the script records; an array of another kind and
// an array raised on another entity change nothing.
TEST_F(RecordListWindow, thePlayersRecordArrayNoticeFillsTheRowsFromTheScriptRecords)
{
    WorldEntity* player = entities.Make(0x0200000000000001ull);
    WorldEntity* other = entities.Make(0x0200000000000002ull);
    entities.SetLocalPlayer(player);
    RLW window(&root);
    // The login notice binds the window to the player, whose record arrays it follows from then
    // on.
    window.RecvNotice_LoginFinished();
    Buffer<ScriptRecord455> records;
    const std::pair<DID, const char16_t*> rows[] = {{0x0A000011, u"Ember Rite"}, {0x0A000012, u"Frost Ward"},
                                                    {0x0A000013, u"Hidden"}};
    for (const auto& [record, name] : rows) {
        ScriptRecord455 value;
        // These three fields are what the window reads: dataId1 becomes the record, text1 the name
        // and word the group.
        value.dataId1 = record;
        value.text1.SetLiteral(RefWString(name), true);
        // The third record gets the excluded group, so three records in the array should lead to
        // two rows.
        value.word = record == 0x0A000013 ? kExcluded : kGroupA;
        ASSERT_TRUE(records.PushBack(value));
    }
    // The notice passes the array through a general pointer type, so the element type is lost on
    // the way and the receiver has to know it from the kind, here 1. The buffer is not copied by
    // the cast and has to stay alive while a notice is being sent.
    auto* list = reinterpret_cast<NoticeObjectList*>(&records);
    // The kind is the right one and only the source differs, so this fails if the window listens
    // to entities other than the local player.
    ECM_Game13::SendNoticeToSource_10000172(AsNoticeEntity(other), 1, list);
    EXPECT_EQ(window.GetRowCount(), 0u) << "another entity's array";
    // Now the source is right and the kind is wrong. Each refusal is tested alone, before the one
    // call that meets both conditions.
    ECM_Game13::SendNoticeToSource_10000172(AsNoticeEntity(player), 2, list);
    EXPECT_EQ(window.GetRowCount(), 0u) << "an array of another kind";
    ECM_Game13::SendNoticeToSource_10000172(AsNoticeEntity(player), 1, list);
    EXPECT_EQ(window.GetRowCount(), 2u);
    ASSERT_NE(window.FindRow(0x0A000011), nullptr);
    ASSERT_NE(window.FindRow(0x0A000012), nullptr);
    EXPECT_EQ(window.FindRow(0x0A000013), nullptr) << "an excluded group gets no row";
    // A later array without the first record takes its row away.
    records.RemoveAt(0);
    ECM_Game13::SendNoticeToSource_10000172(AsNoticeEntity(player), 1, list);
    // Frost Ward is left; the third record is still in the array but stays excluded.
    EXPECT_EQ(window.GetRowCount(), 1u);
    EXPECT_EQ(window.FindRow(0x0A000011), nullptr);
}

} // namespace record_list_window_test

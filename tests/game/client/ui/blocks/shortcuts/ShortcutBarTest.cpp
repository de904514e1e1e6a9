/*
 * Builds a shortcut bar in a small UI world and checks its entries, clicks, drops, visibility and
 * notices. The fixture swaps the bar's services for free functions that read and log into one
 * global, g_bar, so a test fills the set first, builds the bar second and then compares what the
 * bar asked for. Input reaches the bar as UI messages, direct calls or notices from the ECM
 * families. A set index counts records of the whole set, while an entry position counts places on
 * the page: with page offset 12, set index 16 is entry 4.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/shortcuts/ConditionalShortcutBar.h"
#include "game/client/ui/blocks/panels/RegisteredName.h"
#include "game/client/ui/blocks/shortcuts/ShortcutBar.h"
#include "game/client/ui/blocks/services/text/KeyRegistry.h"
#include "game/client/ui/blocks/services/text/NameRegistry.h"
#include "support/gameui/GameUITestKit.h"

namespace shortcutbar_test {

// BarDesc uses the last two both as child ids and as property values, which is how the bar finds
// its list and its toggle.
constexpr UIElementID kBarElement = 0x6200, kBarList = 0x6201, kBarToggle = 0x6202;
constexpr std::int32_t kBarSet = 7;

// What the fake set scripts were asked and hold.
struct BarScripts {
    std::vector<Shortcut> set;
    bool loads = true;
    // Pairs of set index and set id, in that order. A click on entry 0 of a page at 12 is logged
    // as {12, 7}.
    std::vector<std::pair<std::int32_t, std::int32_t>> clicks, actions;
    // Each store the bar asks for, by set index. The records in set stay as they were, so a test
    // can still compare against them afterwards.
    std::vector<std::pair<std::int32_t, Shortcut>> stored;
    bool playerCheck = true;
    // The invalid id stands for a player without a companion.
    InstanceID companion = kInvalidEntityInstanceID;
};
BarScripts g_bar;

// Ignores the set id and appends to out, so any id yields the same records in set order.
bool BarLoad(std::int32_t, Buffer<Shortcut>& out)
{
    for (const Shortcut& s : g_bar.set) out.PushBack(s);
    return g_bar.loads;
}
bool BarShortcutAt(std::int32_t index, std::int32_t, Shortcut& out)
{
    // The sign is tested before the cast, so the cast sees only values of zero or more. With 24
    // records, index 23 is answered, while 24 and -1 return false and leave out untouched.
    if (index < 0 || static_cast<std::size_t>(index) >= g_bar.set.size()) return false;
    out = g_bar.set[static_cast<std::size_t>(index)];
    return true;
}
void BarClick(std::int32_t index, std::int32_t set)
{
    g_bar.clicks.emplace_back(index, set);
}
void BarAction(std::int32_t index, std::int32_t set)
{
    g_bar.actions.emplace_back(index, set);
}
// Only logs and reports success. A test that finds stored empty therefore knows that the bar never
// tried to write.
bool BarStore(std::int32_t index, const Shortcut& s)
{
    g_bar.stored.emplace_back(index, s);
    return true;
}
bool BarPlayerCheck(WorldEntity*)
{
    return g_bar.playerCheck;
}
InstanceID BarCompanion(WorldEntity*)
{
    return g_bar.companion;
}
bool BarNoMenu()
{
    return false;
}
bool BarMayUse(WorldEntity* player, WorldEntity* item)
{
    return player != nullptr && item != nullptr;
}

// Type 5 is also what the drag sources use, so a shortcut read from such a source compares equal
// to Ability with the same data id.
Shortcut Ability(std::uint32_t dataId)
{
    Shortcut s;
    s.type = 5;
    s.dataId = dataId;
    return s;
}

// The set's change notices the bar fires to the global handler.
struct SetChangeRecorder final : ECM_Game82 {
    // Hears only what is sent after it is made, so a test creates it before the first drop.
    SetChangeRecorder()
    {
        ECM_Game82::Subscribe(kId_10000167, this);
        ECM_Game82::Subscribe(kId_10000199, this);
    }
    void RecvNotice_10000167(bool flag, std::int32_t index, NoticeObject* object) override
    {
        // The object is copied because the notice passes just a pointer. It is dereferenced
        // unchecked, so no notice without a shortcut may be sent while a recorder listens.
        changed.push_back({flag, index, *static_cast<Shortcut*>(object)});
    }
    void RecvNotice_10000199(std::uint32_t index) override { removed.push_back(index); }
    struct Change {
        bool flag;
        std::int32_t index;
        Shortcut shortcut;
    };
    std::vector<Change> changed;
    std::vector<std::uint32_t> removed;
};

// Holds the worlds, the fake player and the helpers for one bar. Tests call FillSet before Build,
// since the bar takes its page from the set when it is built.
class ShortcutBars : public ::testing::Test {
protected:
    ShortcutBars()
    {
        // The tests set properties on elements, descriptions and the player, and each type here
        // has to agree with the setter used, such as Int for the page offset and Enum for a
        // property that holds an element id.
        const std::pair<PropertyID, PropertyType> defs[] = {
            {ShortcutBar::kListId, PropertyType::Enum},          {ShortcutBar::kPageOffset, PropertyType::Int},
            {ShortcutBar::kSetId, PropertyType::Int},            {ShortcutBar::kShortcutIndex, PropertyType::Int},
            {ShortcutSlot::kTypeProperty, PropertyType::Enum},   {ShortcutSlot::kDataIdProperty, PropertyType::UInt32},
            {ShortcutBar::kNoDrops, PropertyType::Bool},         {ShortcutBar::kBarAction, PropertyType::Enum},
            {ShortcutBar::kToggleButton, PropertyType::Enum},    {ShortcutBar::kCollapsedProperty, PropertyType::Enum},
            {ShortcutBar::kDragItem, PropertyType::InstanceID},  {ShortcutBar::kDragItemData, PropertyType::UInt32},
            {ShortcutBar::kKeepOnDragOff, PropertyType::Bool},   {ShortcutBar::kEntryDisabled, PropertyType::Bool},
            {ShortcutBar::kSizeMode, PropertyType::Enum},        {ShortcutBar::kShowProperty, PropertyType::Enum},
            {kCollapsedPlayerBool, PropertyType::Bool},          {kShownPlayerBool, PropertyType::Bool},
            {ConditionalShortcutBar::kPlayerMode, PropertyType::Enum}, {listprop::kRowFlow, PropertyType::Bool},
            {listprop::kRows, PropertyType::Int},                {listprop::kColumns, PropertyType::Int}};
        for (const auto& [id, type] : defs) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterGameUIFactories(&ui.World().Manager());
        // g_bar is global, so it starts afresh here; otherwise clicks and stores of an earlier
        // test would be counted in this one.
        g_bar = BarScripts();
        // The list is positional. BarClick and BarAction have the same signature, so exchanging
        // them would still compile and would only show as calls in the wrong log.
        previous = SetShortcutBarServices(
            {&BarLoad, &BarShortcutAt, &BarClick, &BarAction, &BarStore, &BarPlayerCheck, &BarCompanion, &BarNoMenu,
             &BarMayUse});
        // The player is in place before a test builds its bar, so the bar can subscribe to what it
        // needs during the build.
        player = entities.Make(0x50000001);
        entities.SetLocalPlayer(player);
    }
    // A destructor's body runs before the members are destroyed, so the earlier services are back
    // by the time ui is torn down.
    ~ShortcutBars() override { SetShortcutBarServices(previous); }

    // A set of count abilities; every third one is Empty.
    static void FillSet(std::size_t count)
    {
        // Cleared first so that one test can call this several times with different counts.
        g_bar.set.clear();
        // The index is part of the data id, so each ability is distinct. Indices 2, 5, 8 and so on
        // are empty; on a page at 12 these are entries 2, 5, 8 and 11, since 12 is a multiple of
        // 3.
        for (std::size_t i = 0; i < count; ++i)
            g_bar.set.push_back(i % 3 == 2 ? Shortcut() : Ability(0x70000000u + static_cast<std::uint32_t>(i)));
    }
    // Describes a 400 by 32 bar with its list and toggle as children. The class id is a parameter
    // so that the conditional bar can be built from the same description.
    ElementDesc BarDesc(std::int32_t pageOffset, std::uint32_t classId = ShortcutBar::kClassId)
    {
        ElementDesc desc = uitest::MakeDesc(kBarElement, classId, 0, 0, 400, 32);
        desc.properties.SetEnum(ShortcutBar::kListId, kBarList);
        desc.properties.SetInt(ShortcutBar::kPageOffset, pageOffset);
        desc.properties.SetInt(ShortcutBar::kSetId, kBarSet);
        desc.properties.SetEnum(ShortcutBar::kToggleButton, kBarToggle);
        // A bar: its entries in one row.
        ElementDesc list = uitest::MakeDesc(kBarList, UIElement_ListBox::kClassNumber, 0, 0, 400, 32);
        list.properties.SetBool(listprop::kRowFlow, true);
        desc.AddChild(list);
        desc.AddChild(uitest::MakeDesc(kBarToggle, 9, 0, 0, 8, 8));
        return desc;
    }
    // Gives null when the world built something that is not a ShortcutBar, which is why tests
    // check the result before using it.
    ShortcutBar* Build(std::int32_t pageOffset, std::uint32_t classId = ShortcutBar::kClassId)
    {
        return dynamic_cast<ShortcutBar*>(ui.World().Build(BarDesc(pageOffset, classId)));
    }
    // Returns 0 both for a missing entry and for one without a data id, so callers check the item
    // count first when the difference matters.
    static std::uint32_t EntryData(ShortcutBar& bar, std::int32_t i)
    {
        DataID did;
        UIElement* item = bar.GetList()->GetItem(i);
        return item != nullptr && item->GetDataIDProperty(ShortcutSlot::kDataIdProperty, did) ? did.did : 0;
    }
    // One flag per list item in list order, so a whole row can be compared at once.
    static std::vector<bool> Shown(ShortcutBar& bar)
    {
        std::vector<bool> shown;
        for (std::int32_t i = 0; i < bar.GetList()->GetItemCount(); ++i) shown.push_back(bar.GetList()->GetItem(i)->IsVisible());
        return shown;
    }
    // A dragged element that carries a shortcut of the type (and a set index when index >= 0).
    UIElement* DragSource(std::uint32_t type, std::int32_t index, std::uint32_t dataId = 0x71000001)
    {
        // The counter gives each source of a test its own id, which the failure text of the filter
        // test prints. There is room for 128 of them before 0x6380, the id of elsewhere.
        UIElement* source = ui.Plain(0x6300 + static_cast<UIElementID>(sources++), 0, 0, 8, 8);
        source->SetEnumProperty(ShortcutSlot::kTypeProperty, type);
        source->SetDataIDProperty(ShortcutSlot::kDataIdProperty, DataID{dataId});
        // A source without this property counts as coming from outside the set: a drop then has no
        // place to hand the target's old shortcut to.
        if (index >= 0) source->SetIntProperty(ShortcutBar::kShortcutIndex, index);
        return source;
    }
    // A drop as the input router delivers it: one record to the drop's target (the list when
    // onto is set, with the pointer over that entry), then to the drag's source (the list for a
    // drag out of the bar). The bar hears both through the list.
    void Drop(ShortcutBar& bar, UIElement* dragged, UIElement* onto, bool fromBar = false)
    {
        UIElement_ListBox* list = bar.GetList();
        // Made on the first drop and reused, as it merely stands for some element that is not the
        // bar's list.
        if (elsewhere == nullptr) elsewhere = ui.Plain(0x6380, 200, 200, 8, 8);
        // The list is source, target, both or neither. A drag off the bar has the list as source
        // and elsewhere as target, so only the second message below is sent.
        UIDropRecord record{dragged, fromBar ? list : elsewhere, onto != nullptr ? list : elsewhere, false};
        // The record names the list but not the entry, so the pointer must be over the entry
        // before the message goes out.
        PointAt(*list, onto);
        // The record travels as an integer holding its address and lives on this stack frame, so
        // the bar has to finish with it during the call.
        if (record.target == list) uitest::SendUIMessage(bar, uimsg::kDrop, list, reinterpret_cast<std::uintptr_t>(&record));
        // A move within the bar delivers the same record twice. The flag is set in between, so the
        // second delivery can be told from the first.
        record.targetDone = true;
        if (record.source == list) uitest::SendUIMessage(bar, uimsg::kDrop, list, reinterpret_cast<std::uintptr_t>(&record));
        // Takes the fake pointer away again so that later messages do not see the position of this
        // drop.
        ui.World().Manager().SetInputServices(nullptr);
    }
    // Puts the pointer over the centre of the list's item (outside the list without one).
    void PointAt(UIElement_ListBox& list, UIElement* item)
    {
        // Without an item the flag is cleared and nothing else is needed: the pointer counts as
        // outside the list.
        list.SetFlags2(UIElement::kF2PointerInside, item != nullptr);
        if (item == nullptr) return;
        // The entries flow in a row, so their rectangles are read only after a layout.
        list.Layout(-1, -1);
        const IntRect& rect = item->GetScaledRect();
        // The item's rectangle is relative to the list, so the list's screen position is added. An
        // entry from 32 to 64 in a list at screen x 0 puts the pointer at 48.
        pointer.x = list.GetScreenX() + (rect.left + rect.right) / 2;
        pointer.y = list.GetScreenY() + (rect.top + rect.bottom) / 2;
        ui.World().Manager().SetInputServices(&pointer);
    }
    struct Pointer final : UIInputServices {
        void AddListener(void*, std::uint32_t) override {}
        void RemoveListener(void*, std::uint32_t) override {}
        void ForgetOwner(const void*) override {}
        void GetCursor(std::int32_t& cx, std::int32_t& cy) const override { cx = x, cy = y; }
        bool IsMouseLook() const override { return false; }
        void Update() override {}
        std::int32_t x = 0, y = 0;
    } pointer;
    UIElement* elsewhere = nullptr;

    // Properties of the player, not of the bar. The bar's kCollapsedProperty and kShowProperty
    // hold these ids, and the bar looks up the bool on the player.
    static constexpr PropertyID kCollapsedPlayerBool = 0x10007001, kShownPlayerBool = 0x10007002;
    // The global notices and the entities' own (the player's companion notices).
    NoticeTestSources notices;
    // The elements after the entities, as the client builds them.
    gameuitest::GameUIEntityWorld entities;
    // Members are destroyed in reverse order, so the elements go while the entities and the notice
    // sources still exist.
    gameuitest::GameUIElementWorld ui;
    ShortcutBarServices previous{};
    WorldEntity* player = nullptr;
    int sources = 0;
};

// The quick-slot keys' registry of the test: one action, mapped to the index it is given.
class OneKeyRegistry final : public KeyRegistry {
public:
    // Returns true for whatever mapped holds, even -1, so checking the index against the page is
    // left to the bar. For another action index is left unchanged.
    bool FindShortcutIndex(std::uint32_t action, std::int32_t& index) const override
    {
        if (action != kAction) return false;
        index = mapped;
        return true;
    }
    static constexpr std::uint32_t kAction = 0x10000A51;
    std::int32_t mapped = 0;
};

} // namespace shortcutbar_test

using namespace shortcutbar_test;

TEST_F(ShortcutBars, aPageShowsTwelveRecordsFromTheOffsetWithEmptyEntriesHidden)
{
    // Three pages of records, so the page at 12 has neighbours on both sides and a wrong offset
    // would show other data ids.
    FillSet(36);
    ShortcutBar* bar = Build(12);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetList(), nullptr);
    ASSERT_EQ(bar->GetList()->GetItemCount(), 12);
    for (std::int32_t i = 0; i < 12; ++i) {
        const Shortcut& record = g_bar.set[static_cast<std::size_t>(12 + i)];
        EXPECT_EQ(EntryData(*bar, i), record.dataId) << i;
        // An empty record still gets an entry, which is merely hidden. Positions therefore stay
        // fixed, and entry i is set index 12 + i whatever is empty before it.
        EXPECT_EQ(bar->GetList()->GetItem(i)->IsVisible(), !record.IsEmpty()) << i;
        ASSERT_NE(bar->GetSlot(i), nullptr);
        EXPECT_EQ(bar->GetSlot(i)->GetSetIndex(), 12 + i);
        EXPECT_EQ(bar->EntryIndexOfKey(bar->GetSlot(i)->GetKey()), i);
    }
}

TEST_F(ShortcutBars, aSetShorterThanThePageOrNoPageLeavesTheBarEmpty)
{
    // A page at 12 needs records 12 to 23, so 23 records are one too few. The second case has no
    // records at all, and the third has an offset that names no page.
    const std::pair<std::size_t, std::int32_t> cases[] = {{23, 12}, {0, 0}, {36, -1}};
    for (const auto& [count, offset] : cases) {
        FillSet(count);
        ShortcutBar* bar = Build(offset);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetList()->GetItemCount(), 0) << count << " " << offset;
        EXPECT_EQ(bar->GetSlot(0), nullptr);
        // The index is the first one of the would-be page, the likeliest to be taken for an entry.
        bar->OnSetIndexChanged(false, offset, Ability(0x72000000));
        EXPECT_EQ(bar->GetList()->GetItemCount(), 0) << "a notice makes no entry on an empty page";
        bar->DestroyLater();
    }
}

TEST_F(ShortcutBars, aChangeNoticeForAnOccupiedEntryShowsTheNewShortcutInPlace)
{
    // 24 records are the fewest that fill a page at 12.
    FillSet(24);
    ShortcutBar* bar = Build(12);
    ASSERT_EQ(bar->GetList()->GetItemCount(), 12);
    UIElement* before = bar->GetList()->GetItem(4);
    // Set index 16 less the offset 12 is entry 4.
    bar->OnSetIndexChanged(false, 16, Ability(0x72000016));
    ASSERT_EQ(bar->GetList()->GetItemCount(), 12);
    // The position stays but the element is a new one, so a pointer to an entry must be fetched
    // again after a change. The old pointer is only compared here, never followed.
    EXPECT_NE(bar->GetList()->GetItem(4), before);
    EXPECT_EQ(EntryData(*bar, 4), 0x72000016u);
    ASSERT_NE(bar->GetSlot(4), nullptr);
    EXPECT_EQ(bar->GetSlot(4)->GetShortcut(), Ability(0x72000016));
    EXPECT_EQ(EntryData(*bar, 3), g_bar.set[15].dataId);
    EXPECT_EQ(EntryData(*bar, 5), g_bar.set[17].dataId);
    EXPECT_TRUE(g_bar.stored.empty()) << "a change from elsewhere is not stored back";
    // Emptied by the user: the entry stays, hidden, and the set learns of it.
    bar->ClearEntry(4);
    EXPECT_FALSE(bar->GetList()->GetItem(4)->IsVisible());
    ASSERT_EQ(g_bar.stored.size(), 1u);
    // ClearEntry takes the entry position 4, while the store receives the set index 16.
    EXPECT_EQ(g_bar.stored[0].first, 16);
    EXPECT_TRUE(g_bar.stored[0].second.IsEmpty());
}

TEST_F(ShortcutBars, noticesOutsideThePageChangeNothing)
{
    FillSet(36);
    ShortcutBar* bar = Build(12);
    const std::vector<std::uint32_t> before = [&] {
        std::vector<std::uint32_t> ids;
        for (std::int32_t i = 0; i < 12; ++i) ids.push_back(EntryData(*bar, i));
        return ids;
    }();
    // 11 and 24 lie just outside the page's 12 to 23. The last two are the limits of the type:
    // subtracting the offset from the lowest value before comparing would overflow.
    for (std::int32_t index : {11, 24, -1, 0x7FFFFFFF, static_cast<std::int32_t>(0x80000000)}) {
        bar->OnSetIndexChanged(true, index, Ability(0x73000000));
        bar->OnSetIndexRemoved(index);
    }
    bar->OnSlotKeyRemoved(0xFFFFFFFF);
    bar->OnSlotKeyChanged(0xFFFFFFFF);
    // Rebinding goes by entry position, so 12 and -1 are the first values past either end of 0 to
    // 11.
    bar->OnEntryRebind(12);
    bar->OnEntryRebind(-1);
    for (std::int32_t i = 0; i < 12; ++i) EXPECT_EQ(EntryData(*bar, i), before[static_cast<std::size_t>(i)]) << i;
    EXPECT_TRUE(g_bar.stored.empty());
}

TEST_F(ShortcutBars, clicksAndKeyActionsUseTheEntryUnlessThePointerIsHeldOnTheBar)
{
    FillSet(24);
    ShortcutBar* bar = Build(12);
    UIElement* first = bar->GetList()->GetItem(0);
    UIElement* empty = bar->GetList()->GetItem(2);
    // Message 53 is a click on the element passed with it. Entry 0 is logged as set index 12, and
    // the empty entry 2 logs nothing.
    uitest::SendUIMessage(*bar, 53, first);
    uitest::SendUIMessage(*bar, 53, empty);
    // Message 50 carries an action code. Three codes are sent and two actions are expected, so one
    // of them is no use of the entry.
    for (std::uintptr_t code : {76u, 46u, 51u}) uitest::SendUIMessage(*bar, 50, first, code);
    EXPECT_EQ(g_bar.clicks, (std::vector<std::pair<std::int32_t, std::int32_t>>{{12, kBarSet}}));
    EXPECT_EQ(g_bar.actions, (std::vector<std::pair<std::int32_t, std::int32_t>>{{12, kBarSet}, {12, kBarSet}}));
    // This message from the bar itself sets the message flag, and while it is set clicks and
    // actions are dropped. The kDragActive message below clears it again.
    uitest::SendUIMessage(*bar, 33, bar);
    EXPECT_TRUE(bar->IsMessageFlagSet());
    uitest::SendUIMessage(*bar, 53, first);
    uitest::SendUIMessage(*bar, 50, first, 76);
    EXPECT_EQ(g_bar.clicks.size(), 1u);
    EXPECT_EQ(g_bar.actions.size(), 2u);
    uitest::SendUIMessage(*bar, uimsg::kDragActive, bar);
    EXPECT_FALSE(bar->IsMessageFlagSet());
    uitest::SendUIMessage(*bar, 53, first);
    EXPECT_EQ(g_bar.clicks.size(), 2u);
}

TEST_F(ShortcutBars, emptyEntriesShowOnlyWhileADragIsInProgress)
{
    FillSet(24);
    ShortcutBar* bar = Build(12);
    const std::vector<bool> resting = Shown(*bar);
    EXPECT_FALSE(resting[2]);
    // Drags are counted, not just flagged: two starts need two ends before the empty entries hide
    // again.
    bar->OnDragState(true);
    bar->OnDragState(true);
    EXPECT_EQ(Shown(*bar), std::vector<bool>(12, true));
    bar->OnDragState(false);
    EXPECT_EQ(Shown(*bar), std::vector<bool>(12, true)) << "one drag is still in progress";
    bar->OnDragState(false);
    EXPECT_EQ(Shown(*bar), resting);
    // An end without a start leaves the unsigned count at 0 instead of wrapping round, which would
    // keep the empty entries shown.
    bar->OnDragState(false);
    EXPECT_EQ(bar->GetDragNesting(), 0u);
    // A drag of an element the layout lists works the same way.
    bar->HandleSubscribedMessage(0x6400, nullptr, uimsg::kDragProxyStart, 0);
    EXPECT_EQ(Shown(*bar), std::vector<bool>(12, true));
    bar->HandleSubscribedMessage(0x6400, nullptr, uimsg::kDragProxyEnd, 0);
    EXPECT_EQ(Shown(*bar), resting);
}

TEST_F(ShortcutBars, aDropOntoAnEntryMovesTheShortcutThroughTheSetNotices)
{
    FillSet(24);
    ShortcutBar* bar = Build(12);
    SetChangeRecorder heard;
    // From another place of the bar: the source place gets the target's shortcut.
    UIElement* fromBar = DragSource(5, 20, 0x71000020);
    // The source carries set index 20 and the target, entry 1, is set index 13. The first notice
    // gives 20 what 13 held, the second gives 13 the dragged shortcut, and the order is checked.
    Drop(*bar, fromBar, bar->GetList()->GetItem(1), true);
    ASSERT_EQ(heard.changed.size(), 2u);
    EXPECT_EQ(heard.changed[0].index, 20);
    EXPECT_EQ(heard.changed[0].shortcut, g_bar.set[13]);
    EXPECT_EQ(heard.changed[1].index, 13);
    EXPECT_EQ(heard.changed[1].shortcut, Ability(0x71000020));
    // From outside the bar: only the target changes.
    heard.changed.clear();
    // This source has no set index, so there is no place to fill in exchange. Entry 3 is set index
    // 15.
    Drop(*bar, DragSource(6, -1, 0x71000030), bar->GetList()->GetItem(3));
    ASSERT_EQ(heard.changed.size(), 1u);
    EXPECT_EQ(heard.changed[0].index, 15);
    EXPECT_EQ(heard.changed[0].shortcut.type, 6u);
    // Off the bar: the source place empties, unless the bar keeps its shortcuts.
    Drop(*bar, DragSource(5, 18), nullptr, true);
    // A drag off the bar is reported as a removal of the set index, not as a change to an empty
    // shortcut.
    EXPECT_EQ(heard.removed, std::vector<std::uint32_t>{18});
    bar->SetBoolProperty(ShortcutBar::kKeepOnDragOff, true);
    Drop(*bar, DragSource(5, 19), nullptr, true);
    EXPECT_EQ(heard.removed.size(), 1u);
    // Payloads the bar cannot read fire nothing.
    heard.changed.clear();
    for (std::uint32_t type : {8u, 10u, 11u}) Drop(*bar, DragSource(type, -1), bar->GetList()->GetItem(0));
    // Type 2 gets its shortcut from an item, and this source names none.
    UIElement* noItem = DragSource(2, -1);
    Drop(*bar, noItem, bar->GetList()->GetItem(0));
    EXPECT_TRUE(heard.changed.empty());
}

TEST_F(ShortcutBars, theDropFilterRefusesWhatCannotBecomeAShortcut)
{
    FillSet(24);
    ShortcutBar* bar = Build(12);
    WorldEntity* item = entities.Make(0x50000010);
    WorldEntity* bare = entities.Make(0x50000011);
    // Only the first entity carries the item data. The bare one exists but has nothing to make a
    // shortcut from.
    PropertyValue data(ShortcutBar::kDragItemData);
    data.SetUInt(0x71000040);
    EntityProperties::Set(item, data);
    auto withItem = [&](InstanceID id) {
        UIElement* source = DragSource(2, -1);
        source->SetInstanceIDProperty(ShortcutBar::kDragItem, id);
        return source;
    };
    // Types 5, 6 and 9 pass on their type alone and types 0 and 1 never do here. Type 2 depends on
    // its item: it must exist and carry the item data, and 0x5FFFFFFF is an id no entity was made
    // with.
    const std::pair<const UIElement*, bool> cases[] = {
        {nullptr, false},          {DragSource(0, -1), false},       {DragSource(1, -1), false},
        {withItem(item->instanceID), true}, {withItem(bare->instanceID), false}, {withItem(0x5FFFFFFF), false},
        {DragSource(6, -1), true}, {DragSource(9, -1), true},        {DragSource(5, -1), true}};
    for (const auto& [source, accepted] : cases)
        EXPECT_EQ(ShortcutBar::AcceptsDrop(source, *bar->GetList()), accepted) << (source ? source->GetElementID() : 0);
    // With drops locked out nothing is accepted.
    bar->ApplyProperty([] {
        PropertyValue on(ShortcutBar::kNoDrops);
        on.SetBool(true);
        return on;
    }());
    // The same kind of source passed the filter above. The lockout is seen at the list, which no
    // longer offers a drop target.
    EXPECT_EQ(bar->GetList()->FindDropTarget(DragSource(5, -1)), nullptr);
}

TEST_F(ShortcutBars, theBarsOwnVisibilityTestFollowsItsAction)
{
    FillSet(24);
    ShortcutBar* bar = Build(12);
    EXPECT_TRUE(bar->IsBarWanted()) << "no action: always wanted";
    PropertyValue action(ShortcutBar::kBarAction);
    action.SetEnum(0x7F0001);
    // Applying the property is enough to hide the bar; no separate visibility update is called.
    bar->ApplyProperty(action);
    EXPECT_FALSE(bar->IsBarWanted());
    EXPECT_FALSE(bar->IsVisible());
    bar->OnDragState(true);
    EXPECT_FALSE(bar->IsBarWanted()) << "an action without a key binding stays hidden during drags";
    // A player bool named by the bar shows it.
    gameuitest::GameUIEntityWorld::SetBool(player, kShownPlayerBool, true);
    // The value is the id of a player property. The bool is set first, so the bar finds it true
    // when it looks.
    bar->SetEnumProperty(ShortcutBar::kShowProperty, kShownPlayerBool);
    EXPECT_TRUE(bar->IsBarWanted());
}

// The player's bool that shows the bar has no listener of the bar: the bar asks again when one of
// its watched commands starts or ends, and only then.
TEST_F(ShortcutBars, aWatchedCommandStartingOrEndingAsksAgainWhetherTheBarIsWanted)
{
    FillSet(24);
    ShortcutBar* bar = Build(12);
    PropertyValue action(ShortcutBar::kBarAction);
    action.SetEnum(0x7F0001);
    bar->ApplyProperty(action);
    gameuitest::GameUIEntityWorld::SetBool(player, kShownPlayerBool, false);
    bar->SetEnumProperty(ShortcutBar::kShowProperty, kShownPlayerBool);
    ASSERT_FALSE(bar->IsVisible());
    // Changing the bool alone does nothing visible, so any later change on screen comes from an
    // update request.
    gameuitest::GameUIEntityWorld::SetBool(player, kShownPlayerBool, true);
    for (std::uint32_t kind : {6u, 4u}) {
        bar->OnUpdateRequest(kind, 0x10000065);
        EXPECT_FALSE(bar->IsVisible()) << "a command the bar does not watch, kind " << kind;
    }
    // The command is a watched one but the kind is not 4 or 6; both have to match before the bar
    // asks again.
    bar->OnUpdateRequest(5, 0x1000001D);
    EXPECT_FALSE(bar->IsVisible()) << "another kind of service";
    bar->OnUpdateRequest(4, 0x1000001D);
    EXPECT_TRUE(bar->IsVisible());
    gameuitest::GameUIEntityWorld::SetBool(player, kShownPlayerBool, false);
    // The other kind with another watched command, now in the hiding direction.
    bar->OnUpdateRequest(6, 0x10000053);
    EXPECT_FALSE(bar->IsVisible());
}

TEST_F(ShortcutBars, collapsingExchangesWidthAndHeightAndTheListsRowsAndColumns)
{
    FillSet(24);
    ShortcutBar* bar = Build(12);
    // The start is one row of twelve columns in a bar of 400 by 32, so each exchanged value
    // differs from what it was.
    bar->GetList()->SetBoolProperty(listprop::kRowFlow, true);
    bar->GetList()->SetIntProperty(listprop::kRows, 1);
    bar->GetList()->SetIntProperty(listprop::kColumns, 12);
    gameuitest::GameUIEntityWorld::SetBool(player, kCollapsedPlayerBool, false);
    bar->SetEnumProperty(ShortcutBar::kCollapsedProperty, kCollapsedPlayerBool);
    bar->ApplyCollapsedState(false);
    // The starting values all differ from the expected ones, so a getter that finds nothing makes
    // the checks fail.
    std::int32_t rows = 0, columns = 0;
    bool flow = true;
    bar->GetList()->GetIntProperty(listprop::kRows, rows);
    bar->GetList()->GetIntProperty(listprop::kColumns, columns);
    bar->GetList()->GetBoolProperty(listprop::kRowFlow, flow);
    EXPECT_EQ(rows, 12);
    EXPECT_EQ(columns, 1);
    EXPECT_FALSE(flow);
    EXPECT_EQ(bar->GetWidth(), 32);
    EXPECT_EQ(bar->GetHeight(), 400);
    // The same state again changes nothing.
    bar->ApplyCollapsedState(false);
    // Exchanging twice would give 400 again, so the bar has to remember the state it applied last.
    EXPECT_EQ(bar->GetWidth(), 32);
    // The toggle button asks the player's property to change and applies the player's value.
    uitest::SendUIMessage(*bar, 53, bar->FindDescendant(kBarToggle));
    EXPECT_EQ(bar->GetWidth(), 32) << "the player's value still says expanded";
}

TEST_F(ShortcutBars, theConditionalBarShowsOnlyWhileThePlayerTakesPart)
{
    FillSet(24);
    // The player's bool is true throughout, which leaves the player check and the mode as the
    // conditions under test.
    gameuitest::GameUIEntityWorld::SetBool(player, kShownPlayerBool, true);
    ElementDesc desc = BarDesc(12, ConditionalShortcutBar::kClassId);
    desc.properties.SetEnum(ShortcutBar::kShowProperty, kShownPlayerBool);
    auto* bar = dynamic_cast<ConditionalShortcutBar*>(ui.World().Build(desc));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetList()->GetItemCount(), 12);
    EXPECT_FALSE(EntityProperties::IsListening(player, bar, ConditionalShortcutBar::kPlayerMode))
        << "no companion yet";
    bar->UpdateBarVisibility();
    EXPECT_TRUE(bar->IsVisible());
    // The player's companion comes: a notice of another entity is not the one the game reports.
    constexpr InstanceID kCompanion = 0x50000077;
    // The service must name the companion before the notice comes, as the bar compares the two
    // ids. The first notice is off by one and starts no watch.
    g_bar.companion = kCompanion;
    Entity* source = AsNoticeEntity(player);
    ECM_Game09::SendNoticeToSource_100000BF(source, kCompanion + 1);
    EXPECT_EQ(bar->GetWatched(), kInvalidEntityInstanceID);
    ECM_Game09::SendNoticeToSource_100000BF(source, kCompanion);
    EXPECT_EQ(bar->GetWatched(), kCompanion);
    EXPECT_TRUE(EntityProperties::IsListening(player, bar, ConditionalShortcutBar::kPlayerMode));
    // No update is called here: the bar hears the change through its listener on the player.
    gameuitest::GameUIEntityWorld::SetEnum(player, ConditionalShortcutBar::kPlayerMode, ConditionalShortcutBar::kHiddenMode);
    EXPECT_FALSE(bar->IsVisible()) << "the player's mode change hides it";
    gameuitest::GameUIEntityWorld::SetEnum(player, ConditionalShortcutBar::kPlayerMode, 1);
    EXPECT_TRUE(bar->IsVisible());
    // This is a plain variable that nobody listens to, so the bar has to be told to look again.
    g_bar.playerCheck = false;
    bar->UpdateBarVisibility();
    EXPECT_FALSE(bar->IsVisible());
    // Put back without an update, so the bar is still hidden and the check at the end shows that
    // the companion's going made it ask again.
    g_bar.playerCheck = true;
    // Its going ends the watch: only the watched id does.
    ECM_Game09::SendNoticeToSource_10000086(source, kCompanion + 1);
    EXPECT_TRUE(EntityProperties::IsListening(player, bar, ConditionalShortcutBar::kPlayerMode));
    ECM_Game09::SendNoticeToSource_10000086(source, kCompanion);
    EXPECT_EQ(bar->GetWatched(), kInvalidEntityInstanceID);
    EXPECT_FALSE(EntityProperties::IsListening(player, bar, ConditionalShortcutBar::kPlayerMode));
    EXPECT_TRUE(bar->IsVisible()) << "the going shows the bar again";
}

// The bar hears the set's change notices on the global source once the player is there: a
// change names a set index, a removal empties it, and a key-binding change of the bar's action
// tells it to test its binding again.
TEST_F(ShortcutBars, theSetsGlobalChangeNoticesReachTheBar)
{
    FillSet(24);
    ShortcutBar* bar = Build(12);
    ASSERT_EQ(bar->GetList()->GetItemCount(), 12);
    Shortcut changed = Ability(0x72000017);
    // Set index 17 is entry 5, which FillSet left empty, so a notice can fill an empty entry as
    // well as replace one.
    ECM_Game82::SendNotice_10000167(false, 17, &changed);
    EXPECT_EQ(EntryData(*bar, 5), 0x72000017u);
    EXPECT_TRUE(g_bar.stored.empty()) << "a change from elsewhere is not stored back";
    ECM_Game82::SendNotice_10000199(13);
    EXPECT_FALSE(bar->GetList()->GetItem(1)->IsVisible());
    // Unlike a change, a removal is written back through the store service, under set index 13 for
    // entry 1.
    ASSERT_EQ(g_bar.stored.size(), 1u);
    EXPECT_EQ(g_bar.stored[0].first, 13);
    ECM_Game82::SendNotice_100000E7(true);
    EXPECT_EQ(bar->GetDragNesting(), 1u);
    ECM_Game82::SendNotice_100000E7(false);
    EXPECT_EQ(bar->GetDragNesting(), 0u);
    ECM_Game82::SendNotice_10000167(false, 18, nullptr);
    EXPECT_EQ(EntryData(*bar, 6), g_bar.set[18].dataId) << "a notice without its shortcut changes nothing";
}

// A key-binding change of an action the key registry maps to a shortcut index on the page puts
// the name the name registry keeps for that index on its entry's key label; an index off the
// page, an action the registry does not map, or no registry labels nothing.
TEST_F(ShortcutBars, aKeyBindingChangeRelabelsTheEntryOfTheShortcutIndexItsActionUses)
{
    FillSet(24);
    ShortcutBar* bar = Build(12);
    ASSERT_EQ(bar->GetList()->GetItemCount(), 12);
    std::vector<UIElement_Text*> labels;
    for (std::int32_t i = 0; i < 12; ++i) {
        // The entries come without a key label, so each one gets a text child with the id the bar
        // looks for.
        labels.push_back(ui.Text(kRegisteredNameChild, u"", bar->GetList()->GetItem(i)));
        ASSERT_NE(labels.back(), nullptr);
    }
    NameRegistry names;
    // Set index 14 is entry 2, an empty and hidden one, which is labelled all the same.
    names.SetName(14, RefWString(u"Alt+3"));
    // Index 4 is off the page, yet 4 is also an entry position. If the two were mixed up, this
    // name would appear on entry 4.
    names.SetName(4, RefWString(u"5"));
    NameRegistry::Install(&names);
    OneKeyRegistry keys;
    const auto labelled = [&] {
        std::vector<RefWString> out;
        for (UIElement_Text* label : labels) out.push_back(label->GetText());
        return out;
    };
    const std::vector<RefWString> blank(12);
    keys.mapped = 14;
    ECM_Game15::SendNotice_10000093(OneKeyRegistry::kAction);
    EXPECT_EQ(labelled(), blank) << "without a key registry no entry is labelled";
    KeyRegistry::Install(&keys);
    ECM_Game15::SendNotice_10000093(OneKeyRegistry::kAction + 1);
    EXPECT_EQ(labelled(), blank) << "an action the registry does not map labels nothing";
    // The registry does map the action to these values, so it is the bar's own range check that
    // keeps the labels blank.
    for (std::int32_t offPage : {4, 24, -1}) {
        keys.mapped = offPage;
        ECM_Game15::SendNotice_10000093(OneKeyRegistry::kAction);
        EXPECT_EQ(labelled(), blank) << "index " << offPage << " lies off the page";
    }
    keys.mapped = 14;
    ECM_Game15::SendNotice_10000093(OneKeyRegistry::kAction);
    std::vector<RefWString> expected = blank;
    expected[2] = RefWString(u"Alt+3");
    EXPECT_EQ(labelled(), expected);
    names.RemoveName(14);
    // The old text makes the next check meaningful: the label is blank only if the notice really
    // wrote to it.
    labels[2]->SetLiteralText(RefWString(u"old"));
    ECM_Game15::SendNotice_10000093(OneKeyRegistry::kAction);
    EXPECT_EQ(labelled(), blank) << "a name the registry no longer keeps empties the label";
    // Both registries are locals behind global pointers, so they are uninstalled before they go
    // out of scope. The ASSERT lines all stand before the first Install, because a failed one
    // leaves the test at once and would skip this.
    KeyRegistry::Install(nullptr);
    NameRegistry::Install(nullptr);
}

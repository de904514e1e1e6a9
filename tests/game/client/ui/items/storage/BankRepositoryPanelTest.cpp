/*
 * Drives the bank panel through its calls and notice handlers against fake services, and checks
 * the rows, sections, texts and service requests that result. A fixture builds one panel for one
 * kind of bank; opening a repository makes the panel ask for its contents, and delivering them
 * builds rows inside one section per group. Requests such as deposits, moves and renames are
 * recorded as strings in services.calls in the order they were sent, so tests often clear that
 * list before the step they measure. The console is shared beyond a single test, so the fixture
 * sets it up before the panel and resets it afterwards.
 */
#include "game/client/ui/items/storage/BankRepositoryPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "../../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"
#include "../../../../../engine/client/ui/uiinput/StillRouterInput.h"
#include "../../../../../engine/shared/stringtable/StringTableFixture.h"
#include "core/console/Console.h"
#include "core/console/ConsoleEntry.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/records/plain/StorageNoticeRecords.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/items/storage/BankGroupSection.h"
#include "support/gameui/BankPanelWorld.h"
#include "support/gameui/GameUITestKit.h"

namespace bank_panel_test {

// The kind picks the bank: 2 here, while the derived fixtures pass 1 and 3. It must match the kind
// in the EntityTarget that a test opens, as the panel ignores a repository of another kind.
class BankPanel : public ::testing::Test {
protected:
    explicit BankPanel(std::uint32_t kind = 2)
    {
        // Console, properties and element factories have to stand before BuildBankPanel: the panel
        // registers its display variable with the console, and its elements come from the
        // factories.
        Console::Get();
        DefineBankProperties();
        RegisterGameUIFactories(&ui.World().Manager());
        panel = BuildBankPanel(ui, services, kind);
    }
    ~BankPanel() override
    {
        // The panel may be null when the build failed, since that is asserted in the test bodies.
        // It is let go before the console reset because it has a variable registered there.
        if (panel != nullptr) panel->DestroyLater();
        Console::ResetForTesting();
    }

    void Open(const EntityTarget& container = kVault) { panel->OnRepositoryOpened(kRepository, container); }
    // Opens first, which also records "contents" in services.calls. The used count passed on is
    // the length of the list with repeats included: four records naming three items report 4 used.
    void Fill(const std::vector<BankItemFacts>& items, std::uint32_t capacity = 50)
    {
        Open();
        panel->OnContentsReceived(kVault, items, static_cast<std::uint32_t>(items.size()), capacity, nullptr);
    }
    // The group's items, in id order (the list's own order is the sort order's).
    std::vector<InstanceID> RowsOf(std::uint32_t group)
    {
        std::vector<InstanceID> out;
        BankGroupSection* section = panel->FindSection(group);
        // A missing section or list gives an empty result, just like a group without rows; a test
        // that must tell them apart asks FindSection as well.
        if (section == nullptr || section->GetList() == nullptr) return out;
        for (UIElement* row : ItemsOf(section->GetList()))
            if (BankItemSlot* slot = SlotOf(row)) out.push_back(slot->GetStoredItemId());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Null at any step ends in null: no row, a row without the slot child, or a child of another
    // class. Callers therefore need a single check.
    static BankItemSlot* SlotOf(UIElement* row)
    {
        UIElement* slot = row != nullptr ? row->FindDescendant(BankRepositoryPanel::kSlotChild) : nullptr;
        return slot != nullptr ? dynamic_cast<BankItemSlot*>(slot) : nullptr;
    }

    BankNoticeSource notices;
    gameuitest::GameUIElementWorld ui;
    // Takes ui.World(), so it has to be declared after ui.
    FakeBankServices services{ui.World()};
    BankRepositoryPanel* panel = nullptr;
};

class CharacterBankPanel : public BankPanel {
protected:
    CharacterBankPanel() : BankPanel(1) {}
};
class HousingBankPanel : public BankPanel {
protected:
    HousingBankPanel() : BankPanel(3) {}
};

TEST(BankPanelKinds, eachKindKeepsItsDisplayModeInItsOwnVariable)
{
    EXPECT_STREQ(BankRepositoryPanel::VariableNameOfKind(1), "UI.BankRepositoryCharacterItemDisplayShowText");
    EXPECT_STREQ(BankRepositoryPanel::VariableNameOfKind(2), "UI.BankRepositoryAccountItemDisplayShowText");
    // Kind 3 is not special: whatever is neither 1 nor 2 falls to the housing name, tried here
    // with 0 and 7 too.
    for (std::uint32_t kind : {0u, 3u, 7u})
        EXPECT_STREQ(BankRepositoryPanel::VariableNameOfKind(kind), "UI.BankRepositoryHousingItemDisplayShowText");
}

TEST_F(CharacterBankPanel, registersItsVariableAsAPreferenceAndDropsItWhenItGoes)
{
    ASSERT_NE(panel, nullptr);
    const RefString name("UI.BankRepositoryCharacterItemDisplayShowText");
    ConsoleEntry* entry = nullptr;
    EXPECT_TRUE(Console::FindVariable(name, entry));
    EXPECT_NE(entry, nullptr);
    EXPECT_TRUE(Console::IsPreference(name, 0));
    // The account bank's variable must be missing, which shows that a panel registers the name of
    // its own kind and not the whole set.
    EXPECT_FALSE(Console::FindVariable(RefString("UI.BankRepositoryAccountItemDisplayShowText"), entry));
}

TEST(BankPanelOrders, sortKeysCompareWordByWordAndEmptyKeysGoLast)
{
    struct Case {
        std::vector<std::uint32_t> a, b;
        int expected;
    };
    // The first differing word decides. When one key is the beginning of the other, the longer one
    // sorts first, so {1, 2, 3} against {1, 2} gives -1. The empty key is the shortest beginning
    // of all and so ends up last: {4} against {} gives -1.
    for (const Case& c : {Case{{1, 2}, {1, 3}, -1}, Case{{1, 3}, {1, 2}, 1}, Case{{1, 2, 3}, {1, 2}, -1},
                          Case{{1, 2}, {1, 2, 3}, 1}, Case{{4}, {}, -1}, Case{{}, {4}, 1}, Case{{}, {}, 0},
                          Case{{7, 7}, {7, 7}, 0}})
        EXPECT_EQ(BankRepositoryPanel::CompareSortKeys(c.a, c.b), c.expected);
}

TEST_F(BankPanel, startsNotReadyAndAsksForTheContentsOnceWhenItsRepositoryOpens)
{
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsReady());
    EXPECT_EQ(panel->GetSectionCount(), 2u) << "group 9999 stands for all groups and gets no section";
    EXPECT_NE(panel->FindSection(1), nullptr);
    EXPECT_EQ(panel->FindSection(9999), nullptr);
    // The id is the vault's own and just the kind differs, so this fails if the panel compares ids
    // alone.
    panel->OnRepositoryOpened(kRepository, EntityTarget(1, kVault.GetId()));
    EXPECT_TRUE(services.calls.empty()) << "another kind's repository is ignored";
    // Two openings of the same container leave one "contents" request; the panel remembers that it
    // has asked until a different container opens.
    Open();
    Open();
    ASSERT_EQ(services.calls, std::vector<std::string>{"contents"});
    EXPECT_TRUE(panel->IsRequested());
    Open(kOtherVault);
    EXPECT_EQ(services.calls.size(), 2u) << "another container asks again";
}

TEST_F(BankPanel, buildsRowsInTheirGroupsIgnoringOtherContainersAndRepeatedItems)
{
    ASSERT_NE(panel, nullptr);
    // The second record for 11 is dropped although its name differs, since the id decides. Group
    // 42 is not among the two groups that have sections from the start.
    Fill({Item(11, u"Sword", 1), Item(12, u"Shield", 2), Item(13, u"Gem", 42), Item(11, u"Sword again", 1)});
    EXPECT_TRUE(panel->IsReady());
    EXPECT_EQ(panel->GetItemCount(), 3u);
    EXPECT_EQ(RowsOf(1), std::vector<InstanceID>{11});
    EXPECT_EQ(RowsOf(2), std::vector<InstanceID>{12});
    EXPECT_EQ(RowsOf(42), std::vector<InstanceID>{13}) << "a group outside the enumeration gets a section on demand";
    EXPECT_EQ(panel->GetSectionCount(), 3u);

    panel->OnItemAdded(kOtherVault, 4, 50, Item(20, u"Other", 1));
    panel->OnItemAdded(kVault, 4, 50, Item(12, u"Shield", 2));
    EXPECT_EQ(panel->GetItemCount(), 3u) << "another container and an item already shown add nothing";
    panel->OnItemAdded(kVault, 4, 50, Item(14, u"Axe", 2));
    EXPECT_EQ(RowsOf(2), (std::vector<InstanceID>{12, 14}));

    // The last three arguments are the item, its new quantity and its new group: 14 gets quantity
    // 3 and leaves group 2 for group 1.
    panel->OnItemChanged(kVault, 4, 50, 14, 3, 1);
    EXPECT_EQ(RowsOf(1), (std::vector<InstanceID>{11, 14})) << "a new group moves the row";
    EXPECT_EQ(panel->FindSlot(14)->GetQuantity(), 3);
    EXPECT_EQ(panel->FindSlot(14)->GetGroupId(), 1u);

    panel->OnItemRemoved(kVault, 3, 50, 11);
    EXPECT_EQ(RowsOf(1), std::vector<InstanceID>{14});
    EXPECT_EQ(panel->FindSlot(11), nullptr);
    // An item has a listed row and one set aside for the other display mode; removal must take
    // both, or the item would come back on the next mode change.
    EXPECT_EQ(panel->FindAsideRow(11), nullptr);
}

TEST_F(BankPanel, readsTheStorageNoticesInTheFormTheGameScriptsRaiseThem)
{
    ASSERT_NE(panel, nullptr);
    Open();
    const auto record = [](InstanceID id, std::uint32_t group) {
        ItemSlotRecord out;
        out.owner = id;
        PropertyValue value(bank_record::kGroup);
        // The property's declared type settles which setter works; when SetEnum reports failure,
        // the group is stored as a plain unsigned number instead.
        if (!value.SetEnum(group)) value.SetUInt(group);
        out.properties.Set(value);
        return out;
    };
    List<ItemSlotRecord> contents;
    contents.PushBack(record(11, 1));
    contents.PushBack(record(12, 2));
    panel->RecvNotice_100003C6(AsStorageNoticeObject(kVault), AsStorageNoticeContents(contents), 2, 50, nullptr);
    EXPECT_EQ(panel->GetItemCount(), 2u);
    EXPECT_NE(panel->FindSlot(12), nullptr);
    const ItemSlotRecord added = record(13, 2), other = record(20, 1);
    // The notice form of OnItemAdded: container, used count, capacity, then the item's record. The
    // next two calls differ in one point each, first the container and then a null record.
    panel->RecvNotice_100003BC(AsStorageNoticeObject(kVault), 3, 50, AsStorageNoticeObject(added));
    panel->RecvNotice_100003BC(AsStorageNoticeObject(kOtherVault), 4, 50, AsStorageNoticeObject(other));
    panel->RecvNotice_100003BC(AsStorageNoticeObject(kVault), 4, 50, nullptr);
    EXPECT_EQ(panel->GetItemCount(), 3u) << "another container and a missing item add nothing";
    EXPECT_EQ(panel->FindSlot(20), nullptr);
    panel->RecvNotice_100003BD(AsStorageNoticeObject(kVault), 2, 50, 11);
    EXPECT_EQ(panel->GetItemCount(), 2u);
    EXPECT_EQ(panel->FindSlot(11), nullptr);
}

// The game scripts cannot set a stored item record's own id; the items they list name their
// item in the record's first id property. A record with neither names no item and is left out.
TEST_F(BankPanel, takesTheItemIdOfAScriptMadeRecordFromItsFirstIdProperty)
{
    ASSERT_NE(panel, nullptr);
    Open();
    const auto scripted = [](InstanceID id) {
        ItemSlotRecord out;
        // An invalid id leaves the record without the property, and owner is not set here either;
        // that makes the record which names no item.
        if (id != kInvalidEntityInstanceID) {
            PropertyValue value(ItemSlotRecord::kFirstId);
            EXPECT_TRUE(value.SetInstanceID(id));
            out.properties.Set(value);
        }
        return out;
    };
    // Carries two different ids, 32 of its own and 31 in the property, so that the slot found
    // below shows which one wins.
    ItemSlotRecord both = scripted(31);
    both.owner = 32;
    List<ItemSlotRecord> contents;
    contents.PushBack(scripted(30));
    contents.PushBack(both);
    contents.PushBack(scripted(kInvalidEntityInstanceID));
    panel->RecvNotice_100003C6(AsStorageNoticeObject(kVault), AsStorageNoticeContents(contents), 3, 50, nullptr);
    EXPECT_EQ(panel->GetItemCount(), 2u) << "a record naming no item is left out";
    EXPECT_NE(panel->FindSlot(30), nullptr) << "the first id property names the item";
    EXPECT_NE(panel->FindSlot(32), nullptr) << "the record's own id comes first";
    EXPECT_EQ(panel->FindSlot(31), nullptr);
}

TEST_F(BankPanel, showsItsCountsAndTheFillMeterByItsThresholds)
{
    ASSERT_NE(panel, nullptr);
    UIElement* meter = panel->FindDescendant(BankRepositoryPanel::kFillMeter);
    UIElement* text = panel->FindDescendant(BankRepositoryPanel::kUsedText);
    ASSERT_TRUE(meter != nullptr && text != nullptr);
    // The thresholds are fractions of the capacity, whereas the meter's value is the bare count:
    // 45 of 50 is 0.9, between 0.8 and 0.95, so the state is mid and the value 45. 50 of 50 is 1.0
    // and high, 10 of 50 is 0.2 and low. Capacity 0 allows no fraction, so state and value are
    // both 0.
    meter->SetFloatProperty(BankRepositoryPanel::kMeterLow, 0.8f);
    meter->SetFloatProperty(BankRepositoryPanel::kMeterHigh, 0.95f);
    // The count texts: "used / capacity" and "no capacity". (They outlive the elements that hold
    // texts of their table.)
    static stringtable_test::FakeServices texts;
    static LanguageGrammar english;
    stringtable_test::FillEnglish(english);
    texts.grammar = &english;
    SetStringTableServices(&texts);
    LanguageGrammar::Install(&english);
    constexpr std::uint32_t kCountTableDid = 0x25000065;
    texts.mapped[BankRepositoryPanel::kCountTable] = kCountTableDid;
    StringTableEntry& counted = texts.Table(kCountTableDid).AddEntry(BankRepositoryPanel::kCountToken);
    // Pieces and variables alternate: an empty piece, the used count, " / ", the capacity. The
    // order of the hashes below decides which number comes first; swapped, 45 of 50 would read "50
    // / 45".
    for (const char16_t* piece : {u"", u" / "}) counted.pieces.Add(RefWString(piece));
    for (std::uint32_t hash : {BankRepositoryPanel::kUsedVariable, BankRepositoryPanel::kCapacityVariable})
        counted.variableHashes.Add(hash);
    texts.Table(kCountTableDid).AddEntry(BankRepositoryPanel::kNoCapacityToken).pieces.Add(RefWString(u"no room"));
    auto* shown = dynamic_cast<UIElement_Text*>(text);
    ASSERT_NE(shown, nullptr);
    Open();
    struct Case {
        std::uint32_t used, capacity;
        StateID state;
        float value;
    };
    for (const Case& c : {Case{45, 50, BankRepositoryPanel::kMeterStateMid, 45.0f},
                          Case{50, 50, BankRepositoryPanel::kMeterStateHigh, 50.0f},
                          Case{10, 50, BankRepositoryPanel::kMeterStateLow, 10.0f}, Case{3, 0, 0, 0.0f}}) {
        // The item list is empty on purpose: the texts and the meter must follow the counts in the
        // call, not the number of rows.
        panel->OnContentsReceived(kVault, {}, c.used, c.capacity, nullptr);
        EXPECT_EQ(meter->GetState(), c.state) << c.used << " of " << c.capacity;
        float value = -1.0f;
        EXPECT_TRUE(meter->GetFloatProperty(BankRepositoryPanel::kMeterValue, value));
        EXPECT_EQ(value, c.value);
        const std::string narrow = c.capacity == 0 ? "no room" : std::to_string(c.used) + " / " + std::to_string(c.capacity);
        // Copying char by char into 16-bit units is enough, as the expected texts are plain ASCII.
        const std::u16string expected(narrow.begin(), narrow.end());
        EXPECT_EQ(std::u16string(shown->GetText().GetView()), expected) << c.used << " of " << c.capacity;
        EXPECT_TRUE(text->GetTooltipText().IsEmpty()) << "the count went to the tooltip";
        bool noCapacity = false;
        EXPECT_TRUE(panel->FindDescendant(BankRepositoryPanel::kNoCapacityA)
                        ->GetBoolProperty(BankRepositoryPanel::kNoCapacityFlag, noCapacity));
        EXPECT_EQ(noCapacity, c.capacity == 0);
    }
    // Grammar and string services are set for the whole process, so they are taken back here and
    // later tests do not see this table.
    LanguageGrammar::Uninstall();
    SetStringTableServices(nullptr);
}

TEST_F(BankPanel, togglingTheDisplayModeTwiceRestoresTheFirstRows)
{
    ASSERT_NE(panel, nullptr);
    Fill({Item(11, u"Sword", 1), Item(12, u"Shield", 1), Item(13, u"Gem", 2)});
    ASSERT_TRUE(panel->ShowsText());
    BankGroupSection* one = panel->FindSection(1);
    // Keeps the element pointers, not the ids. The last check compares them again, so the text
    // rows must be the very same elements, put back and not rebuilt.
    const std::vector<UIElement*> first = ItemsOf(one->GetList());
    panel->SetDisplayMode(false);
    EXPECT_FALSE(panel->ShowsText());
    EXPECT_NE(ItemsOf(one->GetList()), first);
    EXPECT_EQ(RowsOf(1), (std::vector<InstanceID>{11, 12})) << "the same items in icon rows";
    EXPECT_EQ(ItemsOf(one->GetList())[0]->GetWidth(), 40);
    // Setting the mode that is already on must change nothing. If the panel swapped rows on every
    // call, this one would bring the text rows in early and the next would take them out.
    panel->SetDisplayMode(false);
    panel->SetDisplayMode(true);
    EXPECT_EQ(ItemsOf(one->GetList()), first);
}

// The other mode's rows wait at the panel's corner, where the first listed row stands: shown,
// they drew over it (its name's first letters under the icon row's face) and took its clicks.
TEST_F(BankPanel, theRowsKeptForTheOtherDisplayModeStayHiddenAndThePanelsOwnInEitherMode)
{
    ASSERT_NE(panel, nullptr);
    Fill({Item(11, u"Sword", 1), Item(12, u"Shield", 1)});
    // An ASSERT inside a lambda leaves the lambda and not the test, so the remaining modes are
    // still tried after a failure; the mode text tells the failures apart.
    const auto expectAsideHidden = [&](const char* mode) {
        for (InstanceID item : {InstanceID{11}, InstanceID{12}}) {
            UIElement* aside = panel->FindAsideRow(item);
            ASSERT_NE(aside, nullptr) << mode << ", item " << item;
            EXPECT_FALSE(aside->IsVisible()) << mode << ", item " << item;
            EXPECT_EQ(aside->GetParent(), panel) << mode << ", item " << item;
        }
        for (UIElement* row : ItemsOf(panel->FindSection(1)->GetList()))
            EXPECT_TRUE(row->IsVisible()) << mode << ": a listed row shows";
    };
    expectAsideHidden("text rows");
    panel->SetDisplayMode(false);
    expectAsideHidden("icon rows");
    panel->SetDisplayMode(true);
    expectAsideHidden("text rows again");
}

TEST_F(BankPanel, filtersRowsByCategorySearchAndOwner)
{
    ASSERT_NE(panel, nullptr);
    Fill({Item(11, u"Iron Sword", 1, 5), Item(12, u"Oak Shield", 1, 6)});
    UIElement* sword = panel->FindSlot(11);
    UIElement* shield = panel->FindSlot(12);
    ASSERT_TRUE(sword != nullptr && shield != nullptr);
    panel->Refilter();
    EXPECT_FALSE(panel->RowHidden(sword)) << "an empty search hides nothing";
    EXPECT_FALSE(panel->RowHidden(shield));

    auto* search = dynamic_cast<UIElement_Text*>(panel->FindDescendant(BankRepositoryPanel::kSearchBox));
    ASSERT_NE(search, nullptr);
    // Lower case on purpose: the search has to find "Iron Sword", so letter case must not count.
    search->SetLiteralText(RefWString(u"sword"));
    panel->Refilter();
    EXPECT_TRUE(services.stored.search.Equals(RefWString(u"sword"), true)) << "the filter is kept on the player";
    EXPECT_FALSE(panel->RowHidden(sword));
    EXPECT_TRUE(panel->RowHidden(shield));

    panel->ResetFilters();
    EXPECT_EQ(search->GetText().Length(), 0u);
    EXPECT_FALSE(panel->RowHidden(shield));
    EXPECT_EQ(panel->GetFilter().category, 0u) << "reset selects category 0";

    // The filter is kept on the player, and without one the new search is not taken over: "sword"
    // stands in the box, yet the shield still shows.
    services.player = false;
    search->SetLiteralText(RefWString(u"sword"));
    panel->Refilter();
    EXPECT_FALSE(panel->RowHidden(shield)) << "without a player the filter stays as it was";
}

TEST_F(BankPanel, hidesSectionsByTheGroupFilter)
{
    ASSERT_NE(panel, nullptr);
    // Group 1 gets a row and group 2 none. The group filter lets both through, so an empty list is
    // what hides the second section.
    Fill({Item(11, u"Sword", 1)});
    panel->Refilter();
    EXPECT_EQ(panel->GetFilter().group, BankRepositoryPanel::kAllGroups);
    EXPECT_FALSE(panel->SectionHidden(panel->FindSection(1)));
    EXPECT_TRUE(panel->SectionHidden(panel->FindSection(2))) << "all groups: a section without shown rows hides";
}

TEST_F(BankPanel, ordersEqualNamesByTheirIdsLowWordsInOneConsistentOrder)
{
    ASSERT_NE(panel, nullptr);
    // Low words whose wrapping differences would form a cycle.
    Fill({Item(0x0000000100000000ull, u"Gem", 1), Item(0x0000000140000000ull, u"Gem", 1),
          Item(0x0000000180000001ull, u"Gem", 1)});
    // With low words A = 0, B = 0x40000000 and C = 0x80000001, the 32-bit differences read as
    // signed numbers give A - B and B - C negative but A - C = 0x7FFFFFFF positive. A would come
    // before B, B before C and C before A, which std::sort does not allow; the words themselves
    // have to be compared.
    std::vector<UIElement*> rows = ItemsOf(panel->FindSection(1)->GetList());
    ASSERT_EQ(rows.size(), 3u);
    // next_permutation visits all six arrangements only when it starts from the smallest one,
    // hence the sort by pointer. The loop then sorts a copy of each arrangement.
    std::sort(rows.begin(), rows.end());
    std::vector<InstanceID> expected;
    bool first = true;
    do {
        std::vector<UIElement*> order = rows;
        std::sort(order.begin(), order.end(), [](const UIElement* a, const UIElement* b) {
            return BankRepositoryPanel::CompareNameAscending(a, b) < 0;
        });
        std::vector<InstanceID> ids;
        for (UIElement* row : order) ids.push_back(SlotOf(row)->GetStoredItemId());
        // The first result becomes the reference; a consistent comparison gives the same order
        // from each starting arrangement.
        if (first) expected = ids;
        EXPECT_EQ(ids, expected);
        first = false;
    } while (std::next_permutation(rows.begin(), rows.end()));
    // The larger low word comes first, so the item with 0x80000001 leads even in the ascending
    // order.
    EXPECT_EQ(expected.front(), 0x0000000180000001ull) << "the second's larger low word puts the first later";
    for (UIElement* a : rows)
        for (UIElement* b : rows) {
            const int ab = BankRepositoryPanel::CompareNameAscending(a, b);
            // Swapping the arguments must flip the sign. The loops also pair each row with itself,
            // where only 0 passes this check.
            EXPECT_EQ(ab, -BankRepositoryPanel::CompareNameAscending(b, a));
            EXPECT_EQ(BankRepositoryPanel::CompareNameDescending(a, b), -ab);
            EXPECT_TRUE(ab == -1 || ab == 0 || ab == 1);
        }
}

TEST_F(BankPanel, acceptsOnlyTheDragKindsItCanStore)
{
    ASSERT_NE(panel, nullptr);
    struct Case {
        const char* what;
        std::uint32_t kind;
        bool stopper;
        InstanceID item;
        bool accepted;
    };
    // Kind 2 needs an item id, kinds 8 and 10 are taken without one, and kind 3 is refused even
    // with an id. The last case is the accepted kind 8 again with the 0x10000507 property set,
    // which alone turns it down.
    for (const Case& c : {Case{"an item with its id", 2, false, 9, true}, Case{"an item without id", 2, false, 0, false},
                          Case{"kind 8", 8, false, 0, true}, Case{"a bank slot", 10, false, 0, true},
                          Case{"kind 3", 3, false, 9, false}, Case{"a marked element", 8, true, 0, false}}) {
        UIElement* dragged = ui.Plain(services.nextId++, 0, 0, 10, 10);
        dragged->SetEnumProperty(0x10000320, c.kind);
        if (c.stopper) dragged->SetIntProperty(0x10000507, 1);
        if (c.item != 0) dragged->SetInstanceIDProperty(0x100013BF, c.item);
        EXPECT_EQ(BankRepositoryPanel::AcceptsDrop(dragged, *panel), c.accepted) << c.what;
    }
    EXPECT_FALSE(BankRepositoryPanel::AcceptsDrop(nullptr, *panel));
}

TEST_F(BankPanel, dropsDepositTransferOrMoveAndIgnoreWhatIsAlreadyThere)
{
    ASSERT_NE(panel, nullptr);
    UIElement* item = ui.Plain(services.nextId++, 0, 0, 10, 10);
    item->SetEnumProperty(0x10000320, 2);
    item->SetInstanceIDProperty(0x100013BF, 31);
    // No repository has been opened yet, so the drop must be swallowed without a request; the same
    // element is accepted further down, once Fill has made the panel ready.
    panel->DropIntoGroup(item, 1);
    EXPECT_TRUE(services.calls.empty()) << "not ready yet";

    Fill({Item(11, u"Sword", 1)});
    services.calls.clear();
    panel->DropIntoGroup(item, 2);
    // Marks the icon as kind 10, a bank slot, so that the two drops below test a slot of this very
    // panel: into its own group 1 nothing is sent, into group 2 a move.
    panel->FindSlot(11)->GetIcon()->SetEnumProperty(0x10000320, 10);
    panel->DropIntoGroup(panel->FindSlot(11)->GetIcon(), 1);
    panel->DropIntoGroup(panel->FindSlot(11)->GetIcon(), 2);
    // A bank slot from elsewhere: its kind is 1 and its container is not the open vault, so the
    // drop becomes a transfer and not a move.
    UIElement* foreign = ui.Plain(services.nextId++, 0, 0, 10, 10);
    foreign->SetEnumProperty(0x10000320, 10);
    foreign->SetInstanceIDProperty(BankItemSlot::kItemId, 32);
    foreign->SetEnumProperty(BankItemSlot::kKind, 1);
    foreign->SetInstanceIDProperty(BankItemSlot::kContainerId, 0x6200000000000001ull);
    panel->DropIntoGroup(foreign, 1);
    UIElement* noId = ui.Plain(services.nextId++, 0, 0, 10, 10);
    noId->SetEnumProperty(0x10000320, 10);
    panel->DropIntoGroup(noId, 1);
    // A deposit is recorded as item, group and quantity. The quantity is 0 when none was asked for
    // and becomes 5 further down, once the dialog has been answered.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"deposit 31 2 0", "move 11 2", "transfer 32 1 0"}))
        << "the item's own group sends nothing; a slot without id is refused";

    services.calls.clear();
    services.split = true;
    panel->DropIntoGroup(item, 2);
    EXPECT_TRUE(services.calls.empty()) << "with Control the quantity dialog asks first";
    EXPECT_EQ(panel->GetPendingQuantityRequest(), 41u);
    // The arguments are the request number, the item and the quantity. Only the number that is
    // pending counts: 40 changes nothing, while 41 sends the deposit and sets the pending request
    // back to 0.
    panel->RecvNotice_100001F2(40, 31, 5);
    EXPECT_TRUE(services.calls.empty()) << "another request's answer is ignored";
    EXPECT_EQ(panel->GetPendingQuantityRequest(), 41u);
    panel->RecvNotice_100001F2(41, 31, 5);
    EXPECT_EQ(services.calls, std::vector<std::string>{"deposit 31 2 5"});
    EXPECT_EQ(panel->GetPendingQuantityRequest(), 0u);
}

TEST_F(BankPanel, dropMessagesCarryTheRoutersRecordAndActWhereTheDropCompletes)
{
    ASSERT_NE(panel, nullptr);
    Fill({Item(11, u"Sword", 1), Item(13, u"Gem", 2)});
    services.calls.clear();
    UIElement* item = ui.Plain(services.nextId++, 0, 0, 10, 10);
    item->SetEnumProperty(0x10000320, 2);
    item->SetInstanceIDProperty(0x100013BF, 31);
    BankGroupSection* section = panel->FindSection(2);
    ASSERT_NE(section, nullptr);
    // A drag that began in the section and ended elsewhere reaches it only as the drag's source.
    uitest::DeliverDrop(*section, item, nullptr, section);
    EXPECT_TRUE(services.calls.empty());
    // The third argument names the element where the drop completes and the fourth the source.
    // Here both are the section, so being the source does not rule out the deposit.
    uitest::DeliverDrop(*section, item, section, section);
    EXPECT_EQ(services.calls, std::vector<std::string>{"deposit 31 2 0"});
    services.calls.clear();
    // On the group list the panel takes the drop into the selected tab's group.
    UIElement* list = panel->FindDescendant(BankRepositoryPanel::kGroupList);
    ASSERT_NE(list, nullptr);
    uitest::DeliverDrop(*panel, item, nullptr, list);
    EXPECT_TRUE(services.calls.empty());
    uitest::DeliverDrop(*panel, item, list);
    ASSERT_EQ(services.calls.size(), 1u);
    // rfind with position 0 tests for a prefix. The group is left open, as it depends on which tab
    // is selected.
    EXPECT_EQ(services.calls[0].rfind("deposit 31 ", 0), 0u) << services.calls[0];
}

TEST_F(BankPanel, runsItsItemCommandsAndOffersThemInTheContextMenu)
{
    ASSERT_NE(panel, nullptr);
    Fill({Item(11, u"Sword", 1, 5)});
    BankItemSlot* slot = panel->FindSlot(11);
    panel->RunCommand(slot, BankRepositoryPanel::kMoveCommand, 1);
    panel->RunCommand(slot, BankRepositoryPanel::kMoveCommand, 2);
    panel->RunCommand(slot, BankRepositoryPanel::kWithdrawCommand, 0);
    // The list was not cleared after Fill, so its "contents" request leads. The move into group 1,
    // where the item already is, leaves no entry.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"contents", "move 11 2", "withdraw 11"}));

    panel->OpenContextMenu(slot);
    std::vector<std::uint32_t> commands;
    for (const BankMenuEntry& entry : services.shownMenu.entries) commands.push_back(entry.command);
    EXPECT_EQ(commands, (std::vector<std::uint32_t>{BankRepositoryPanel::kWithdrawCommand,
                                                    BankRepositoryPanel::kMoveCommand,
                                                    BankRepositoryPanel::kCategoryCommand,
                                                    BankRepositoryPanel::kDestroyCommand}))
        << "withdraw, move to the one other group, the category, destroy";
    // For the move entry, data is the target group, the same value that RunCommand takes as its
    // last argument.
    EXPECT_EQ(services.shownMenu.entries[1].data, 2u);

    services.calls.clear();
    panel->RunCommand(slot, BankRepositoryPanel::kDestroyCommand, 0);
    // Without a dialog host nothing may be pending and nothing destroyed; the item must not go
    // unasked. The same command is repeated below with a host.
    EXPECT_EQ(panel->GetPendingConfirmation(), 0u) << "no dialog without a host";
    UIMainFramework host;
    panel->SetDialogHost(&host);
    panel->RunCommand(slot, BankRepositoryPanel::kDestroyCommand, 0);
    EXPECT_EQ(panel->GetPendingConfirmation(), 77u);
    {
        // The question names the item it would destroy.
        StringInfo question;
        ASSERT_TRUE(services.shownConfirmation.GetStringInfo(1138, question));
        const StringInfoVariable* name = question.FindVariable(337429);
        ASSERT_NE(name, nullptr) << "the question carries no item name";
        EXPECT_EQ(std::u16string(name->Format(0).CStr()), u"Sword");
    }
    // An answer for dialog 76 leaves 77 pending and destroys nothing. The matching one sends the
    // request, and the whole list is compared, so a destroy sent too early would show up as well.
    panel->RecvNotice_00000015(76, uitest::ClosedDialog(1).Properties());
    EXPECT_EQ(panel->GetPendingConfirmation(), 77u);
    panel->RecvNotice_00000015(77, uitest::ClosedDialog(1).Properties());
    EXPECT_EQ(services.calls, std::vector<std::string>{"destroy 11"});
}

TEST_F(BankPanel, sectionsRenameInPlaceWithinTheEditorLength)
{
    ASSERT_NE(panel, nullptr);
    Open();
    BankGroupSection* section = panel->FindSection(1);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(section->GetEditor(), nullptr);
    std::int32_t length = 0;
    EXPECT_TRUE(section->GetEditor()->GetIntProperty(textprop::kMaxLength, length));
    EXPECT_EQ(length, 20) << "without a database value the editor takes 20 characters";
    section->GetHeader()->SetLiteralText(RefWString(u"Main"));
    section->BeginEditing();
    EXPECT_TRUE(section->IsEditing());
    section->GetEditor()->SetLiteralText(RefWString(u"Loot"));
    // EndEditing alone discards what was typed. In the second round Commit comes first and takes
    // "Loot" into the header, the rename request and the panel's group name; the EndEditing after
    // it must not undo that.
    section->EndEditing();
    EXPECT_TRUE(section->GetHeader()->GetText().Equals(RefWString(u"Main"), true)) << "cancel keeps the header";
    EXPECT_FALSE(section->FindDescendant(BankGroupSection::kEditContainer)->IsVisible());
    section->BeginEditing();
    section->GetEditor()->SetLiteralText(RefWString(u"Loot"));
    section->Commit();
    section->EndEditing();
    EXPECT_TRUE(section->GetHeader()->GetText().Equals(RefWString(u"Loot"), true));
    EXPECT_EQ(services.calls.back(), "rename 1 Loot");
    EXPECT_TRUE(panel->GroupName(1).GetText(false).Equals(RefWString(u"Loot"), true));
}

// The repository's name length reaches a section's editor although the panel names the section's
// owner only after the layout made it; beginning to rename gives the editor the keyboard.
TEST_F(BankPanel, aSectionsEditorTakesTheRepositorysLengthAndTheKeyboardWhenRenaming)
{
    ASSERT_NE(panel, nullptr);
    // Set before Fill, because the section for group 3 is made on demand while the contents
    // arrive, and its editor gets its length then.
    services.nameLength = 12;
    Fill({Item(0x0500000000000071ull, u"Bow", 3)});
    BankGroupSection* section = panel->FindSection(3);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(section->GetEditor(), nullptr);
    std::int32_t length = 0;
    EXPECT_TRUE(section->GetEditor()->GetIntProperty(textprop::kMaxLength, length));
    EXPECT_EQ(length, 12);
    uitest::StillRouterInput input;
    UIInputRouter router(ui.World().Manager(), input);
    ui.World().Manager().SetWindowing(&router);
    section->BeginEditing();
    EXPECT_EQ(router.GetFocusElement(), section->GetEditor());
    // Router and input are locals that end before the fixture's UI world does, so the router is
    // shut down and taken out of the manager; otherwise the manager would keep a pointer to a dead
    // object.
    router.OnManagerShutdown();
    ui.World().Manager().SetWindowing(nullptr);
}

// A group's name from the repository's names is the text its section's header shows.
TEST_F(BankPanel, aSectionsHeaderShowsItsGroupsNameAsItsText)
{
    ASSERT_NE(panel, nullptr);
    Open();
    BankGroupSection* section = panel->FindSection(1);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(section->GetHeader(), nullptr);
    HashTable<HashMapNode<std::uint32_t, StringInfo>> names; // owns its nodes
    StringInfo name;
    name.SetLiteral(RefWString(u"Spoils"), false);
    names.Set(1, name);
    // Hands the names over after the section was built, so this covers the update of an existing
    // header; the key 1 is the group id.
    panel->ApplyGroupNames(names);
    EXPECT_TRUE(section->GetHeader()->GetText().Equals(RefWString(u"Spoils"), true));
    EXPECT_TRUE(section->GetHeader()->GetTooltipText().IsEmpty()) << "the name went to the header's tooltip";
}

TEST_F(HousingBankPanel, clearsItsRowsEachTimeItsRepositoryOpens)
{
    ASSERT_NE(panel, nullptr);
    const EntityTarget house(3, 0x6300000000000001ull);
    panel->OnRepositoryOpened(kRepository, house);
    panel->OnContentsReceived(house, {Item(11, u"Chair", 1)}, 1, 10, nullptr);
    EXPECT_EQ(panel->GetItemCount(), 1u);
    // Same container as before, yet the rows go and a second "contents" request is sent. The panel
    // of kind 2 asks just once when its vault is opened twice.
    panel->OnRepositoryOpened(kRepository, house);
    EXPECT_EQ(panel->GetItemCount(), 0u);
    EXPECT_FALSE(panel->IsReady());
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "contents"), 2);
}

TEST_F(BankPanel, grabsADraggedSlotAtItsIconsCentreOutsideTheIcon)
{
    ASSERT_NE(panel, nullptr);
    Fill({Item(11, u"Sword", 1)});
    BankItemSlot* slot = panel->FindSlot(11);
    std::int32_t x = 0, y = 0;
    // The point is given relative to the slot and comes back relative to the icon, which stands at
    // (4, 2): 6 - 4 = 2 and 5 - 2 = 3.
    ASSERT_TRUE(slot->GrabPoint(6, 5, x, y));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
    // The 16 by 16 icon ends at x 20 and y 18, so (30, 19) lies outside it and the answer is its
    // centre, (8, 8).
    ASSERT_TRUE(slot->GrabPoint(30, 19, x, y));
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 8);
}

// The router's view of a held pointer that the test moves.
class HeldPointer : public uitest::StillRouterInput {
public:
    void GetCursor(std::int32_t& x, std::int32_t& y) const override
    {
        x = cx;
        y = cy;
    }
    // Select stays held for the whole test, so the router does not take the press for released
    // between OnPointerDown and TryStartDrag.
    bool IsSelectHeld() const override { return true; }
    std::int32_t cx = 0, cy = 0;
};

// A drag the router starts on the slot shows the icon, not a copy of the row's slot, and hangs it
// under the pointer where the icon was taken, or by its centre when the press was beside it.
TEST_F(BankPanel, theRoutersDragOfASlotShowsItsIconGrabbedWhereTheIconWasTaken)
{
    ASSERT_NE(panel, nullptr);
    Fill({Item(11, u"Sword", 1)});
    BankItemSlot* slot = panel->FindSlot(11);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->GetIcon(), nullptr);
    slot->SetFlags1(UIElement::kF1Draggable, true);
    struct Case {
        std::int32_t pressX, pressY, grabX, grabY;
    };
    // The icon stands at (4, 2) in the slot and is 16 by 16.
    for (const Case& c : {Case{6, 5, 2, 3}, Case{30, 19, 8, 8}, Case{1, 1, 8, 8}}) {
        // A new router for each case, so that no drag or pressed state carries over from the one
        // before.
        HeldPointer input;
        UIInputRouter router(ui.World().Manager(), input);
        input.cx = slot->GetScreenX() + c.pressX;
        input.cy = slot->GetScreenY() + c.pressY;
        router.OnPointerDown(UIInputRouter::kSelectAction, 1.0f);
        // The pointer moves after the press, and the image is expected at the new place: for the
        // first case its left edge is the slot's x + 6 + 10 - 2. An image placed by the press
        // position would be 10 short.
        input.cx += 10;
        ASSERT_TRUE(router.TryStartDrag(slot, c.pressX, c.pressY)) << c.pressX << "," << c.pressY;
        UIElement* image = router.GetDragProxy();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetElementID(), slot->GetIcon()->GetElementID()) << "the image is made from the icon";
        EXPECT_EQ(image->GetWidth(), slot->GetIcon()->GetWidth());
        EXPECT_EQ(image->GetLayoutRect().left, input.cx - c.grabX) << c.pressX << "," << c.pressY;
        EXPECT_EQ(image->GetLayoutRect().top, input.cy - c.grabY) << c.pressX << "," << c.pressY;
        // The drag is still running here; the router is shut down before it goes out of scope at
        // the end of the round.
        router.OnManagerShutdown();
    }
}

// A row with text names its item by the stored item's record; the record's name replaces the
// item's own, so a stored item shows even when no live item stands behind it.
TEST_F(BankPanel, aTextRowsNameLabelShowsTheRecordsName)
{
    ASSERT_NE(panel, nullptr);
    Fill({Item(11, u"Iron ore", 1), Item(12, u"Lantern", 2)});
    // std::pair turns both literals into pointers, so the two entries have one type despite their
    // different lengths.
    for (const auto& [id, name] : {std::pair{InstanceID{11}, u"Iron ore"}, std::pair{InstanceID{12}, u"Lantern"}}) {
        BankItemSlot* slot = panel->FindSlot(id);
        ASSERT_NE(slot, nullptr);
        ASSERT_NE(slot->GetNameLabel(), nullptr) << "the text row's slot found its label";
        EXPECT_EQ(std::u16string(slot->GetNameLabel()->GetText().GetView()), std::u16string(name));
    }
}

// A stored item whose data object is charged marks its slot, unless its record's description says
// the mark is off; the player's watched properties play no part in it.
TEST_F(BankPanel, aChargedStoredItemMarksItsSlotUnlessItsRecordTurnsTheMarkOff)
{
    ASSERT_NE(panel, nullptr);
    // The entity world serves the data objects; it starts its own property table.
    gameuitest::GameUIEntityWorld entities;
    // Called again although the fixture has already done it, since the entity world has started a
    // new property table that lacks the bank's definitions.
    DefineBankProperties();
    constexpr PropertyID kBag = 0x10009F61, kBagData = 0x10000421;
    Define(kBag, PropertyType::Struct);
    Define(kBagData, PropertyType::UInt32);
    Define(BankItemSlot::kMarkApplies, PropertyType::Bool);
    Define(BankItemSlot::kMarkSuppressed, PropertyType::Int);
    const DID charged = DataTypeRegistry::GetBaseDID(50) + 0x41, plain = charged + 1;
    PropertyCollection chargedItem, plainItem;
    // The two data objects differ in whether kMarkApplies is there. The plain one has just a
    // quantity, which checks that a missing property means no mark.
    ASSERT_TRUE(chargedItem.SetBool(BankItemSlot::kMarkApplies, true));
    ASSERT_TRUE(plainItem.SetInt(BankItemSlot::kQuantity, 1));
    entities.PutDataObject(charged, chargedItem);
    entities.PutDataObject(plain, plainItem);
    // Builds the record's description as a nested bag: a struct property holding the id of the
    // data object and an array with the suppressing value. The slot has to go through the bag to
    // find either.
    const auto described = [&](InstanceID id, DID data, std::int32_t suppressed) {
        BankItemFacts facts = Item(id, u"Wand", 1);
        PropertyValue bag(kBag);
        bag.MakePayloadUnique();
        PropertyValue did(kBagData);
        did.SetUInt(data);
        bag.GetWritableSubCollection()->Set(did);
        PropertyValue array(BankItemSlot::kValueArray);
        array.Append(proptest::IntValue(BankItemSlot::kMarkSuppressed, suppressed));
        bag.GetWritableSubCollection()->Set(array);
        facts.description = bag;
        return facts;
    };
    // Four ways to the mark: 21 is charged and gets it, 22 is charged but its record says 1 for
    // suppressed, 23 points to the plain object, and 24 has no description at all.
    Fill({described(21, charged, 0), described(22, charged, 1), described(23, plain, 0), Item(24, u"Ore", 1)});
    for (const auto& [id, marked] : {std::pair{InstanceID{21}, true}, std::pair{InstanceID{22}, false},
                                     std::pair{InstanceID{23}, false}, std::pair{InstanceID{24}, false}}) {
        BankItemSlot* slot = panel->FindSlot(id);
        ASSERT_NE(slot, nullptr) << id;
        bool value = false;
        // An unset property and one set to false both count as unmarked, because the read must
        // succeed and the value be true.
        EXPECT_EQ(slot->GetBoolProperty(BankItemSlot::kMarked, value) && value, marked) << "item " << id;
    }
}

} // namespace bank_panel_test

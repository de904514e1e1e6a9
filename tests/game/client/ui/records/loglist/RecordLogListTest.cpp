/*
 * Checks how a record log list turns record facts into flag words, rows under category headers, a
 * sort order and a filtered view. A fake service holds the records and their facts in maps; a test
 * fills these, calls Rebuild or AddOrUpdateRow, and reads the rows and headers back from the list.
 * The fixture defines the properties and registers the class factories before it builds the list,
 * then attaches the service. The filter tests read the mask through the static RowShown and
 * through the list's own nodes.
 */
#include "game/client/ui/records/loglist/RecordLogList.h"

#include <gtest/gtest.h>

#include <map>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/GameUIClassRegistry.h"

namespace record_log_list_test {

// The first definition of an id wins: a later fixture finds it and adds nothing, even if it asks
// for another type. Without a master table the call does nothing.
void DefineLogProperty(PropertyID id, PropertyType type)
{
    if (MasterProperty* table = MasterProperty::Get())
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
}

// Answers the list from maps that a test can change between calls. It keeps a reference to the
// world, so the world has to outlive it.
class FakeLogServices final : public RecordLogServices {
public:
    explicit FakeLogServices(uitest::UIWorld& world) : m_world(world) {}
    bool player = true;
    std::map<std::uint32_t, std::vector<DID>> byKind;
    std::map<DID, RecordLogFacts> facts;
    // Grows by one entry per PlayerRecords call, so an unchanged back() after a mode switch shows
    // that the list asked for nothing.
    std::vector<std::uint32_t> kindsAsked;
    UIElementID nextId = 0x7C000;

    bool HasLocalPlayer() override { return player; }
    void PlayerRecords(std::uint32_t kind, std::vector<DID>& out) override
    {
        kindsAsked.push_back(kind);
        // A kind that was never filled gets an empty vector from operator[], which is how the full
        // mode comes to list no rows below.
        out = byKind[kind];
    }
    bool Facts(DID record, RecordLogFacts& out) override
    {
        const auto found = facts.find(record);
        if (found == facts.end()) return false;
        out = found->second;
        return true;
    }
    float RemainingTime(DID) override { return 0.0f; }
    // The template property is ignored: rows and headers are both childless elements of class 14,
    // each with an id of its own from nextId.
    UIElement* CreateFromTemplate(UIElement* list, std::uint32_t) override
    {
        return m_world.Build(uitest::MakeDesc(nextId++, 14, 0, 0, 100, 16), list);
    }

private:
    uitest::UIWorld& m_world;
};

RecordLogFacts Facts(std::int32_t level, const char16_t* name, std::uint32_t category)
{
    RecordLogFacts f;
    f.level = level;
    f.name = RefWString(name);
    f.category = category;
    return f;
}

struct LogFixture {
    // Declared before services, because members are constructed in this order and services binds a
    // reference to the world.
    uitest::UIWorld world;
    FakeLogServices services{world};
    RecordLogList* list = nullptr;
    // With the default id the list itself is the element the row filter looks for; any other id
    // leaves the rows without a filter ancestor.
    explicit LogFixture(UIElementID id = RecordLogList::kFilterAncestor)
    {
        DefineLogProperty(RecordLogList::kRowRecord, PropertyType::UInt32);
        DefineLogProperty(RecordLogList::kRowLevel, PropertyType::Int);
        DefineLogProperty(RecordLogList::kRowName, PropertyType::StringInfo);
        DefineLogProperty(RecordLogList::kRowFlags, PropertyType::UInt32);
        DefineLogProperty(RecordLogList::kHeaderCategory, PropertyType::Enum);
        RegisterGameUIFactories(&world.Manager());
        list = dynamic_cast<RecordLogList*>(world.Build(uitest::MakeDesc(id, RecordLogList::kClassId, 0, 0, 200, 300)));
        // A constructor cannot use gtest's ASSERT macros, so a failed build leaves list null and
        // the tests assert on it first.
        if (list != nullptr) list->SetServices(&services);
    }
};

TEST(RecordLogListTest, theFlagWordFollowsTheRecordsFacts)
{
    struct Case {
        const char* what;
        RecordLogFacts facts;
        bool reward;
        std::uint32_t expected;
    };
    RecordLogFacts plain;
    RecordLogFacts counted;
    counted.hasCount = true;
    counted.count = 3;
    // The two variants copy counted and change one field each, so a different result can come from
    // that field alone.
    RecordLogFacts countedOne = counted;
    countedOne.count = 1;
    RecordLogFacts countedState4 = counted;
    countedState4.state = 4;
    RecordLogFacts shared;
    shared.shared = true;
    shared.repeatable = true;
    RecordLogFacts repeatable;
    repeatable.repeatable = true;
    repeatable.state = 1;
    RecordLogFacts special;
    special.special = true;
    special.state = 3;
    special.grouped = true;
    // Plain facts give 0x20, which is absent once a record is shared, repeatable or special. A
    // count of 3 adds 0x1, but a count of 1 or state 4 does not. Shared wins over repeatable: both
    // together give 0x2 alone. The last case adds four bits, 0x40 + 0x80 + 0x100 + 0x200 = 0x3C0,
    // one of them from the reward argument and not from the facts.
    for (const Case& c : {Case{"plain", plain, false, 0x20}, Case{"counted", counted, false, 0x21},
                          Case{"a count of 1", countedOne, false, 0x20}, Case{"state 4", countedState4, false, 0x20},
                          Case{"shared and repeatable", shared, false, 0x2},
                          Case{"repeatable, state 1", repeatable, false, 0xC},
                          Case{"special, state 3, grouped", special, true, 0x3C0}})
        EXPECT_EQ(ComputeRecordLogFlagWord(c.facts, c.reward), c.expected) << c.what;
}

TEST(RecordLogListTest, rowsGoUnderTheirHeadersAndOrderByLevelThenNameWithoutCase)
{
    LogFixture f;
    ASSERT_NE(f.list, nullptr);
    f.services.facts[0x7A000001] = Facts(5, u"beta", 1);
    f.services.facts[0x7A000002] = Facts(5, u"Alpha", 1);
    f.services.facts[0x7A000003] = Facts(2, u"zeta", 2);
    RecordLogFacts flagged = Facts(1, u"hidden", 1);
    flagged.flagged = true;
    f.services.facts[0x7A000004] = flagged;
    // Six ids go in and three rows come out: InvalidDID, the flagged 0x7A000004 and 0x7A000005,
    // which has no facts, are dropped. Beta and Alpha share category 1, so two headers suffice.
    f.services.byKind[RecordLogList::kListedKind] = {0x7A000001, InvalidDID, 0x7A000002, 0x7A000003, 0x7A000004,
                                                    0x7A000005};
    f.list->Rebuild();
    EXPECT_EQ(f.list->GetRowCount(), 3u) << "invalid, flagged and unknown records get no row";
    EXPECT_EQ(f.list->GetHeaderCount(), 2u);

    const UIElement* beta = f.list->FindRow(0x7A000001);
    const UIElement* alpha = f.list->FindRow(0x7A000002);
    const UIElement* zeta = f.list->FindRow(0x7A000003);
    ASSERT_TRUE(beta != nullptr && alpha != nullptr && zeta != nullptr);
    EXPECT_LT(RecordLogList::CompareRows(alpha, beta), 0) << "equal levels by name without case";
    EXPECT_GT(RecordLogList::CompareRows(beta, alpha), 0);
    // Level 2 comes before level 5 although "zeta" sorts after "Alpha"; names count only between
    // equal levels.
    EXPECT_LT(RecordLogList::CompareRows(zeta, alpha), 0) << "the level first";
    EXPECT_EQ(RecordLogList::CompareRows(alpha, alpha), 0);
    // A null on either side gives -1, so swapping the arguments does not turn the sign here as it
    // does for two rows.
    EXPECT_EQ(RecordLogList::CompareRows(nullptr, alpha), -1);
    EXPECT_EQ(RecordLogList::CompareRows(alpha, nullptr), -1);

    // The selection survives a rebuild; the full mode asks for the other kind.
    f.list->SelectRecord(0x7A000002);
    EXPECT_EQ(f.list->GetSelectedRecord(), 0x7A000002u);
    f.list->Rebuild();
    EXPECT_EQ(f.list->GetSelectedRecord(), 0x7A000002u);
    f.list->RemoveRow(0x7A000002);
    EXPECT_EQ(f.list->FindRow(0x7A000002), nullptr);
    // The mode switch rebuilds by itself. The fake has no records of the full kind, so no row is
    // left and nothing stays selected.
    f.list->SetFullMode(true);
    EXPECT_EQ(f.services.kindsAsked.back(), RecordLogList::kFullKind);
    EXPECT_EQ(f.list->GetRowCount(), 0u);
    EXPECT_EQ(f.list->GetSelectedRecord(), InvalidDID);

    // Switching back would ask for kListedKind; the last kind asked stays kFullKind because the
    // player is checked before any query.
    f.services.player = false;
    f.list->SetFullMode(false);
    EXPECT_EQ(f.services.kindsAsked.back(), RecordLogList::kFullKind) << "without a player nothing is asked";
}

// A header the list lets go leaves the group map, so the next record of its category gets a new
// header instead of a pointer to a gone one; the list's other items are not headers.
TEST(RecordLogListTest, aHeaderTheListLetsGoLeavesTheGroupMap)
{
    LogFixture f;
    ASSERT_NE(f.list, nullptr);
    f.services.facts[0x7A000001] = Facts(5, u"beta", 1);
    f.services.facts[0x7A000003] = Facts(2, u"zeta", 2);
    f.services.byKind[RecordLogList::kListedKind] = {0x7A000001, 0x7A000003};
    f.list->Rebuild();
    ASSERT_EQ(f.list->GetHeaderCount(), 2u);
    std::int32_t headerAt = -1;
    // Headers are found by their category property, since a position depends on the sort order.
    // The loop stops at the first match, and a row fails the property read.
    for (std::int32_t i = 0; i < f.list->GetItemCount() && headerAt < 0; ++i) {
        std::uint32_t category = 0;
        if (f.list->GetItem(i)->GetEnumProperty(RecordLogList::kHeaderCategory, category) && category == 2) headerAt = i;
    }
    ASSERT_GE(headerAt, 0);
    // The item is removed by position, as any item would be, so the drop to one header shows that
    // the list itself notices which item left.
    ASSERT_TRUE(f.list->RemoveAndDestroyItemAt(headerAt));
    EXPECT_EQ(f.list->GetHeaderCount(), 1u);
    EXPECT_EQ(f.list->GetRowCount(), 2u) << "rows are not headers";
    // Category 2 gets its header again with its next record.
    f.services.facts[0x7A000004] = Facts(3, u"eta", 2);
    // Adding a single record is enough to create the missing header; no rebuild is needed.
    EXPECT_TRUE(f.list->AddOrUpdateRow(0x7A000004));
    EXPECT_EQ(f.list->GetHeaderCount(), 2u);
}

// Headers order by their texts without case; anything but two texts answers -1.
TEST(RecordLogListTest, headersCompareByTheirTextsWithoutCase)
{
    uitest::UIWorld world;
    // Class 16 builds a UIElement_Text only once these classes are registered; the casts below
    // would otherwise give null.
    RegisterTextElementClasses(world.Manager());
    auto* alpha = dynamic_cast<UIElement_Text*>(world.Build(uitest::MakeDesc(0x7C101, 16, 0, 0, 50, 10)));
    auto* beta = dynamic_cast<UIElement_Text*>(world.Build(uitest::MakeDesc(0x7C102, 16, 0, 0, 50, 10)));
    UIElement* plain = world.Build(uitest::MakeDesc(0x7C103, 14, 0, 0, 50, 10));
    ASSERT_TRUE(alpha != nullptr && beta != nullptr && plain != nullptr);
    alpha->SetLiteralText(RefWString(u"alpha"));
    beta->SetLiteralText(RefWString(u"Beta"));
    // Compared by code unit, 'B' (0x42) would come before 'a' (0x61), so this result holds only
    // when case is ignored.
    EXPECT_LT(RecordLogList::CompareTexts(alpha, beta), 0);
    EXPECT_GT(RecordLogList::CompareTexts(beta, alpha), 0);
    EXPECT_EQ(RecordLogList::CompareTexts(alpha, alpha), 0);
    EXPECT_EQ(RecordLogList::CompareTexts(alpha, plain), -1);
    EXPECT_EQ(RecordLogList::CompareTexts(plain, alpha), -1);
    EXPECT_EQ(RecordLogList::CompareTexts(nullptr, alpha), -1);
}

// A row is shown while its flag word and the ancestor's mask have a bit in common. An element
// without a flag word is shown under any mask, and null is not shown.
TEST(RecordLogListTest, theFilterHidesRowsSharingNoBitWithTheAncestorsMaskAndKeepsHeaders)
{
    LogFixture f;
    ASSERT_NE(f.list, nullptr);
    f.services.facts[0x7A000010] = Facts(1, u"one", 1);
    f.services.byKind[RecordLogList::kListedKind] = {0x7A000010};
    f.list->Rebuild();
    const UIElement* row = f.list->FindRow(0x7A000010);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(f.list->GetHeaderCount(), 1u);
    const UIElement* header = f.list->GetItem(0);
    ASSERT_NE(header, nullptr);
    // The word is read from the row rather than written as a number, so the steps below hold for
    // whatever bits its facts produce.
    std::uint32_t word = 0;
    PropertyValue flags;
    ASSERT_TRUE(row->GetProperty(RecordLogList::kRowFlags, flags) && flags.GetUInt(word));
    EXPECT_EQ(f.list->GetFilterMask(), 0xFFFFFFFFu);
    // RowShown can be called without this, but the filteredOut checks further down depend on the
    // installed filter.
    f.list->InstallRowFilter();
    EXPECT_TRUE(RecordLogList::RowShown(row)) << "the whole mask shows every row";
    EXPECT_TRUE(RecordLogList::RowShown(header)) << "a header has no flag word";
    f.list->SetFilterBits(word, false);
    EXPECT_FALSE(f.list->HasFilterBits(word));
    EXPECT_FALSE(RecordLogList::RowShown(row));
    EXPECT_TRUE(RecordLogList::RowShown(header));
    // The expression keeps the lowest set bit: for 0x3C0, 0 - 0x3C0 is 0xFFFFFC40, and the two
    // have just 0x40 in common.
    f.list->SetFilterBits(word & (0u - word), true);
    EXPECT_TRUE(RecordLogList::RowShown(row)) << "one shared bit is enough";
    EXPECT_FALSE(RecordLogList::RowShown(nullptr));

    // In the list itself: the row leaves and comes back with its bit, its header stays.
    // (Each change shows at once: no layout is asked for here.)
    f.list->SetFilterBits(0xFFFFFFFFu, true);
    ASSERT_NE(f.list->FindNode(row), nullptr);
    ASSERT_NE(f.list->FindNode(header), nullptr);
    EXPECT_FALSE(f.list->FindNode(row)->filteredOut);
    f.list->SetFilterBits(word, false);
    EXPECT_TRUE(f.list->FindNode(row)->filteredOut);
    EXPECT_FALSE(f.list->FindNode(header)->filteredOut);
    f.list->SetFilterBits(word, true);
    EXPECT_FALSE(f.list->FindNode(row)->filteredOut);

    // This id is not the filter's, so the row finds no mask to test against and stays shown even
    // with every bit cleared.
    LogFixture other(0x7B30);
    ASSERT_NE(other.list, nullptr);
    other.services.facts[0x7A000010] = Facts(1, u"one", 1);
    other.services.byKind[RecordLogList::kListedKind] = {0x7A000010};
    other.list->Rebuild();
    other.list->SetFilterBits(0xFFFFFFFFu, false);
    EXPECT_TRUE(RecordLogList::RowShown(other.list->FindRow(0x7A000010))) << "no ancestor of the filter's id";
}

} // namespace record_log_list_test

// Appearance tables: the stored form (golden bytes written by hand), damaged records,
// choosing variants by threshold, parents acting first, cycles among parents, the adaptor
// and AppearanceInfo::Apply with suppressed keys.
#include "engine/shared/objdesc/appearance/AppearanceTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/objdesc/ObjDescArchives.h"
#include "engine/shared/objdesc/ObjDescWorld.h"
#include "support/Bytes.h"

namespace appearance_table_test {

using objdesctest::Info;
using objdesctest::MarkedVariant;
using objdesctest::ObjDescWorld;
using objdesctest::Read;
using objdesctest::Write;
using testsupport::Bytes;
using testsupport::HexBytes;

// The first two ids also appear in kTableRecord as little-endian bytes, so a change here must be
// repeated there. The tests below use 0x20000099 for a table that cannot be loaded, and must never
// store one under it.
constexpr DID kTable = 0x20000001;
constexpr DID kParent = 0x20000002;
constexpr DID kGrandparent = 0x20000003;

// DID 0x20000001; parents 1: 0x20000002;
// entries: index 0 (11 buckets), count 1, key 0x11 -> 1 variant
//   {threshold 0.5, 0 material, 0 modifier, 1 mesh {priority 1, selector 1, mesh 0x56000009}, 0 parts, 0 layers}
// key values: index 1 (23 buckets), count 1, key 0x11 -> 42
const char* const kTableRecord = "01000020"
                                 "01000000 02000020"
                                 "00 01 11000000"
                                 "01000000"
                                 "0000003F 00000000 00000000"
                                 "01000000 0000803F 01000000 09000056"
                                 "00000000 00000000"
                                 "01 01 11000000 2A000000";

// Each map writes its bucket index ahead of its count, so the golden bytes also fix the initial
// bucket counts: index 0 for the entries and index 1 for the key values.
TEST(AppearanceTableFormTest, RecordMatchesGoldenBytesAndReadsBack)
{
    AppearanceTable table;
    table.SetDID(kTable);
    table.parents.push_back(kParent);
    table.entries.FindOrInsert(0x11)->variants.push_back(MarkedVariant(0.5f, 0x56000009));
    table.keyValues.Set(0x11, 42u);
    EXPECT_BYTES_EQ(HexBytes(kTableRecord), Write(table));

    AppearanceTable read;
    ASSERT_TRUE(Read(HexBytes(kTableRecord), read));
    EXPECT_EQ(read.GetDID(), kTable);
    EXPECT_EQ(read.parents, std::vector<std::uint32_t>{kParent});
    const AppearanceEntry* entry = read.entries.FindValue(0x11);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->variants.size(), 1u);
    EXPECT_EQ(entry->variants.front().threshold, 0.5f);
    // Starts at 0 so that 42 can only come from the lookup.
    std::uint32_t value = 0;
    EXPECT_TRUE(read.keyValues.Get(0x11, value));
    EXPECT_EQ(value, 42u);
    EXPECT_BYTES_EQ(HexBytes(kTableRecord), Write(read));
}

// One damaged record. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores; the flags are set on the archive before reading.
struct DamagedTable {
    const char* name;
    const char* hex;
    std::uint32_t flags;
};

class AppearanceTableDamagedTest : public ::testing::TestWithParam<DamagedTable> {};

// Builds its own archive because the Read helper would hide the error code, and any code other
// than E_FAIL counts as a failure here.
TEST_P(AppearanceTableDamagedTest, RefusesWithEFail)
{
    AppearanceTable table;
    const Bytes bytes = HexBytes(GetParam().hex);
    MemoryArchive reading(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    reading.SetFlags(GetParam().flags);
    table.Serialize(reading);
    EXPECT_TRUE(reading.IsInError());
    EXPECT_EQ(reading.GetError(), E_FAIL);
}

// Each record is whole up to its damage: a parent count of 0xFFFFFFFF before a single id, bucket
// index 0x17 (23), bucket index 0x0D (13) read with flag 0x800, a variant count of 0x0FFFFFFF with
// nothing after it, and a key value count of 0x7F (127) with nothing after it.
INSTANTIATE_TEST_SUITE_P(
    Records, AppearanceTableDamagedTest,
    ::testing::Values(DamagedTable{"parentCountBeyondBytes", "01000020 FFFFFFFF 02000020", 0},
                      DamagedTable{"entryBucketIndex23", "01000020 00000000 17 00", 0},
                      DamagedTable{"entryPrimeTooLargeWithFlag", "01000020 00000000 0D 00", 0x800},
                      DamagedTable{"variantCountBeyondBytes", "01000020 00000000 00 01 11000000 FFFFFF0F", 0},
                      DamagedTable{"keyValueCountBeyondBytes", "01000020 00000000 00 00 01 7F", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppearanceTableFormTest, DamagedVariantDiscardsItsEntry)
{
    // Two variants announced; the second stops after its threshold.
    const Bytes bytes = HexBytes("01000020 00000000 00 01 11000000 02000000"
                                 "0000003F 00000000 00000000 00000000 00000000 00000000"
                                 "0000803F 00000000 00000000 00000000 00000000 00000000");
    // A variant with empty lists takes 24 bytes. Cutting 8 leaves the second one its threshold and
    // three zero counts, without the part and layer counts.
    Bytes truncated(bytes.begin(), bytes.end() - 8);
    AppearanceTable table;
    EXPECT_FALSE(Read(truncated, table));
    // The id was read before the damage and stays. The first variant was whole, yet it goes too,
    // because the entry is dropped as a unit.
    EXPECT_EQ(table.GetDID(), kTable);
    EXPECT_TRUE(table.entries.IsEmpty()) << "the entry being read is discarded";
}

// The variants stand in ascending order of threshold, and the comparison is inclusive: 0.49 stays
// at index 0, 0.5 reaches index 1 and 0.95 reaches index 2. A value of -0.1 reaches none, which
// gives index -1 and a null result.
TEST(AppearanceEntryTest, SelectsTheLastVariantWhoseThresholdIsReached)
{
    AppearanceEntry entry;
    entry.variants.push_back(MarkedVariant(0.0f, 1));
    entry.variants.push_back(MarkedVariant(0.5f, 2));
    entry.variants.push_back(MarkedVariant(0.8f, 3));
    struct Case {
        float value;
        std::int32_t index;
    };
    for (const Case& c : {Case{0.49f, 0}, Case{0.5f, 1}, Case{0.95f, 2}, Case{-0.1f, -1}}) {
        // Starting at 7 shows that Select writes the index even when nothing is chosen.
        std::int32_t index = 7;
        const AppearanceChangeSet* chosen = entry.Select(c.value, &index);
        EXPECT_EQ(index, c.index) << c.value;
        EXPECT_EQ(chosen != nullptr, c.index >= 0) << c.value;
    }
    AppearanceEntry unthresholded;
    unthresholded.variants.push_back(MarkedVariant(AppearanceChangeSet::kNoThreshold, 9));
    // The index argument may be left out.
    EXPECT_NE(unthresholded.Select(-500.0f), nullptr) << "the unset threshold is always passed";
}

class AppearanceTableTest : public ObjDescWorld {};

// Choosing nothing is not an error: 0.1 lies below both thresholds, and Apply still returns true
// and leaves the target empty.
TEST_F(AppearanceTableTest, AValueBelowEveryThresholdChoosesNothingAndSucceeds)
{
    AppearanceTable* table = NewTable();
    AddVariant(*table, 0x11, MarkedVariant(0.2f, 1));
    AddVariant(*table, 0x11, MarkedVariant(0.5f, 2));
    AppearanceChangeSet target;
    EXPECT_TRUE(table->Apply(0x11, 0.1f, target, AppearanceChangeSet::kChangeMode));
    EXPECT_TRUE(target.meshOverrides.empty());
    // 0.6 passes both 0.2 and 0.5, but only the last variant reached is applied, so mesh 2 arrives
    // without mesh 1.
    EXPECT_TRUE(table->Apply(0x11, 0.6f, target, AppearanceChangeSet::kChangeMode));
    ASSERT_EQ(target.meshOverrides.size(), 1u);
    EXPECT_EQ(target.meshOverrides.front().mesh, 2u);
    // This table was never handed to Store, so the test releases it itself. Tables that are stored
    // are not released by the tests.
    table->Release();
}

TEST_F(AppearanceTableTest, ParentsActFirstAndAnswerForKeysTheTableLacks)
{
    AppearanceTable* parent = NewTable();
    AddVariant(*parent, 0x11, MarkedVariant(0.5f, 100));
    AddVariant(*parent, 0x22, MarkedVariant(0.0f, 200));
    parent->keyValues.Set(0x22, 5u);
    Store(kParent, parent);

    // The second parent cannot be loaded. The lookups below must still succeed through the first
    // one.
    AppearanceTable* table = NewTable({kParent, 0x20000099});
    AddVariant(*table, 0x11, MarkedVariant(0.2f, 1));
    AddVariant(*table, 0x11, MarkedVariant(0.5f, 2));
    Store(kTable, table);

    EXPECT_TRUE(AppearanceTableAdaptor::HasKey(kTable, 0x22)) << "a key only the parent has";
    // Starting at 77 shows that a failed lookup leaves the caller's value alone.
    std::uint32_t value = 77;
    EXPECT_FALSE(AppearanceTableAdaptor::GetKeyValue(kTable, 0x22, value)) << "parents are not consulted";
    EXPECT_EQ(value, 77u);
    EXPECT_TRUE(AppearanceTableAdaptor::GetKeyValue(kParent, 0x22, value));
    EXPECT_EQ(value, 5u);

    // The 9.0 is missing from the result, so GetThresholds discards what the vector held before.
    std::vector<float> thresholds{9.0f};
    EXPECT_TRUE(AppearanceTableAdaptor::GetThresholds(kTable, 0x11, thresholds));
    // Two thresholds come from the table and one from the parent. The 0.5 they share is listed
    // twice, not merged.
    EXPECT_EQ(thresholds, (std::vector<float>{0.2f, 0.5f, 0.5f}));

    // The parent's variant lands first; the table's own one, for the same selector and
    // priority, then overrides it.
    AppearanceChangeSet target;
    ASSERT_TRUE(AppearanceTableAdaptor::HasKey(kTable, 0x11));
    // At 0.6 the parent contributes mesh 100 and the table mesh 2. On equal priority the later
    // override wins, so mesh 100 would remain if the parent acted last.
    AppearanceInfo info = Info({{0x11, 0.6f}});
    EXPECT_TRUE(info.Apply(kTable, target, AppearanceChangeSet::kChangeMode));
    ASSERT_EQ(target.meshOverrides.size(), 1u);
    EXPECT_EQ(target.meshOverrides.front().mesh, 2u);

    EXPECT_FALSE(AppearanceTableAdaptor::HasKey(0x20000099, 0x11)) << "a table that cannot be loaded";
    EXPECT_FALSE(AppearanceTableAdaptor::GetThresholds(0x20000099, 0x11, thresholds));
}

// The loop runs from kTable to kParent to kGrandparent and back to kTable, and kParent also names
// itself. Without a guard against repeated visits these lookups would not end.
TEST_F(AppearanceTableTest, ParentsThatFormACycleAreSkipped)
{
    AppearanceTable* grandparent = NewTable({kTable});
    AddVariant(*grandparent, 0x33, MarkedVariant(0.0f, 3));
    Store(kGrandparent, grandparent);
    AppearanceTable* parent = NewTable({kGrandparent, kParent});
    Store(kParent, parent);
    AppearanceTable* table = NewTable({kParent});
    AddVariant(*table, 0x11, MarkedVariant(0.0f, 1));
    Store(kTable, table);

    // Key 0x33 exists only two steps up, so the search has to pass through a parent that has no
    // entries of its own.
    EXPECT_TRUE(AppearanceTableAdaptor::HasKey(kTable, 0x33));
    // A key found nowhere forces the search through the whole loop, and it must still end with
    // false.
    EXPECT_FALSE(AppearanceTableAdaptor::HasKey(kTable, 0x44));
    std::vector<float> thresholds;
    // Starting at kGrandparent, the search finds key 0x11 in kTable, goes on to kParent and stops
    // there, since both of its parents have already been visited. The single 0.0 shows that kTable
    // was counted once.
    EXPECT_TRUE(AppearanceTableAdaptor::GetThresholds(kGrandparent, 0x11, thresholds));
    EXPECT_EQ(thresholds, std::vector<float>{0.0f}) << "each table on the loop is visited once";
    AppearanceChangeSet target;
    EXPECT_TRUE(Info({{0x33, 0.5f}}).Apply(kTable, target, AppearanceChangeSet::kChangeMode));
    EXPECT_EQ(target.meshOverrides.size(), 1u);
}

// The variant keeps its unset threshold, so any value used here would select it. An empty target
// therefore means that the key was skipped, not that no variant matched.
TEST_F(AppearanceTableTest, InfoApplySkipsSuppressedKeysAndNeedsATable)
{
    AppearanceTable* table = NewTable();
    AppearanceChangeSet variant;
    variant.modifierValues.push_back({});
    AddVariant(*table, 0x11, variant);
    Store(kTable, table);

    AppearanceChangeSet target;
    EXPECT_TRUE(Info({{0x11, -1.0f}}).Apply(kTable, target, AppearanceChangeSet::kChangeMode));
    EXPECT_TRUE(target.modifierValues.empty()) << "-1.0 marks the key suppressed";
    // Only -1.0 suppresses a key. The nearby -0.999 is an ordinary value and reaches the target in
    // place of the variant's own modifier value.
    EXPECT_TRUE(Info({{0x11, -0.999f}}).Apply(kTable, target, AppearanceChangeSet::kChangeMode));
    ASSERT_EQ(target.modifierValues.size(), 1u);
    EXPECT_EQ(target.modifierValues.front().value, -0.999f);

    // Table id 0 and an id that cannot be loaded both fail, whereas a suppressed key on a loaded
    // table succeeds.
    EXPECT_FALSE(Info({{0x11, 0.5f}}).Apply(0, target, AppearanceChangeSet::kChangeMode));
    EXPECT_FALSE(Info({{0x11, 0.5f}}).Apply(0x20000099, target, AppearanceChangeSet::kChangeMode));
}

// The dependencies are collected from the original table, not from the clone.
TEST_F(AppearanceTableTest, CopyKeepsParentsAndVariantsAndDependenciesNameThem)
{
    AppearanceTable* table = NewTable({kParent});
    AppearanceChangeSet variant = MarkedVariant(0.5f, 0x56000001);
    // The property comes before the material in this initialiser; both ids are expected among the
    // dependencies below.
    variant.materialOverrides.push_back({1.0f, 0x31000002, 0x51000003, 0, 0});
    AddVariant(*table, 0x11, variant);
    table->keyValues.Set(0x11, 3u);
    // Clone returns a new object through its base type. The test owns it and releases it
    // separately from the original.
    DBObject* copy = table->Clone();
    ASSERT_NE(copy, nullptr);
    auto* cloned = static_cast<AppearanceTable*>(copy);
    EXPECT_EQ(cloned->parents, std::vector<std::uint32_t>{kParent});
    ASSERT_NE(cloned->entries.FindValue(0x11), nullptr);
    EXPECT_EQ(cloned->entries.FindValue(0x11)->variants.front().threshold, 0.5f);
    EXPECT_TRUE(cloned->keyValues.IsEmpty()) << "key values are not copied";

    DataIDSet set;
    // The set must name the parent as well as the mesh, material and property found inside the
    // variants. The test never stores kParent, so its id can be reported from the parent list
    // alone.
    table->CollectDependencies(set);
    EXPECT_TRUE(set.Contains(DataID(kParent, 0)));
    EXPECT_TRUE(set.Contains(DataID(0x56000001, 0)));
    EXPECT_TRUE(set.Contains(DataID(0x51000003, 0)));
    EXPECT_TRUE(set.Contains(DataID(0x31000002, 0)));
    copy->Release();
    table->Release();
}

} // namespace appearance_table_test

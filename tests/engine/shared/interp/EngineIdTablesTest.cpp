// The engine's id tables against the totals they must meet: these numbers are the contract
// with the compiled scripts, kept here as plain data.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "engine/shared/interp/NativeTable.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/ValueTypeRegistrar.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/ids/EngineNativeIds.h"
#include "engine/shared/interp/ids/EngineValueTypeIds.h"

namespace {

// One expected row: a class number and how many native ids that class must own. The tests below
// compare the engine's table with these rows.
struct ClassCount {
    std::uint32_t classNumber;
    std::uint32_t members;
};

// Engine native classes in registration order, with the number of members of each.
const ClassCount kEngineClasses[] = {
    {11, 14}, {12, 7}, {13, 11}, {14, 4}, {1974, 4}, {17, 26}, {18, 11}, {19, 7}, {21, 40}, {22, 13},
    {23, 14}, {24, 7}, {28, 11}, {29, 4}, {1975, 4}, {25, 49}, {26, 9}, {35, 14}, {36, 7}, {37, 11},
    {38, 6}, {2238, 4}, {33, 1}, {32, 3}, {34, 5}, {57, 27}, {2004, 2}, {3261, 18}, {3262, 6}, {41, 9},
    {39, 100}, {40, 1}, {42, 1}, {43, 1}, {44, 10}, {3862, 2}, {45, 1}, {1, 24}, {2144, 5}, {5, 1},
    {47, 8}, {48, 30}, {2788, 2}, {2, 6}, {3, 9}, {49, 1}, {51, 1}, {50, 24}, {3279, 3}, {3280, 1},
    {54, 6}, {55, 4}, {56, 6}, {7, 3}, {61, 20}, {62, 8}, {63, 8}, {66, 6}, {67, 1}, {2506, 5},
    {64, 6}, {65, 5}, {73, 5}, {68, 2}, {69, 4}, {72, 9}, {231, 9}, {75, 4}, {74, 4}, {1840, 1},
    {76, 6}, {85, 10}, {94, 10}, {80, 2}, {87, 1}, {3891, 4}, {97, 14}, {98, 7}, {99, 11}, {100, 4},
    {1971, 4}, {104, 22}, {105, 11}, {106, 7}, {109, 14}, {110, 7}, {113, 10}, {114, 4}, {1972, 4}, {111, 49},
    {112, 9}, {117, 14}, {118, 7}, {119, 10}, {120, 5}, {3309, 4}, {103, 6}, {2165, 2}, {108, 4}, {121, 4},
    {122, 37}, {123, 3}, {124, 11}, {126, 4}, {127, 10}, {128, 15}, {129, 7}, {130, 3}, {131, 14}, {132, 6},
    {134, 11}, {135, 7}, {136, 14}, {137, 6}, {138, 14}, {139, 6}, {140, 10}, {141, 4}, {133, 10}, {70, 27},
    {71, 2}, {171, 16}, {142, 13}, {149, 5}, {150, 3}, {152, 11}, {153, 29}, {154, 4}, {155, 14}, {156, 4},
    {157, 4}, {159, 11}, {4073, 1}, {160, 19}, {161, 24}, {2811, 1}, {162, 3}, {163, 2}, {164, 8}, {165, 2},
    {166, 73}, {167, 1}, {168, 2}, {169, 69}, {3760, 3}, {172, 2}, {173, 15}, {176, 19}, {181, 7}, {182, 46},
    {183, 9}, {174, 6}, {175, 10}, {2432, 10}, {177, 8}, {178, 7}, {179, 7}, {184, 25}, {185, 13}, {186, 4},
    {187, 5}, {188, 4}, {8, 8}, {189, 8}, {2166, 4}, {190, 1}, {2208, 1}, {191, 5}, {192, 3}, {193, 7},
    {194, 4}, {195, 4}, {197, 18}, {198, 2}, {199, 40}, {200, 1}, {201, 1}, {2496, 1}, {2486, 1}, {202, 3},
    {3848, 1}, {205, 12}, {204, 3}, {206, 1}, {207, 2}, {208, 3}, {10, 2}, {210, 1}, {2660, 6}, {214, 22},
    {215, 2}, {216, 4}, {217, 13}, {218, 5}, {219, 5}, {220, 11}, {211, 26}, {212, 4}, {213, 13}, {222, 24},
    {52, 13}, {4068, 1}, {223, 5}, {53, 10}, {221, 19}, {225, 37},
};

// Checks the expected list against its own totals without touching the engine's table, so a slip
// made while editing the list shows up here and not only as a mismatch in the next test.
TEST(EngineNativeTable, coversThe206ClassesAnd2058Ids)
{
    std::uint32_t total = 0;
    for (const ClassCount& c : kEngineClasses) {
        total += c.members;
    }
    EXPECT_EQ(206u, std::size(kEngineClasses));
    EXPECT_EQ(2058u, total);
}

// Walks the contributed rows once, counting members per class and noting the order in which
// classes first appear, then compares both with the expected list.
TEST(EngineNativeTable, holdsTheMembersOfEveryClassInClassOrder)
{
    const NativeContributionList& rows = EngineNativeContributions();
    std::map<std::uint32_t, std::uint32_t> perClass;
    std::vector<std::uint32_t> classOrder;
    for (std::uint32_t i = 0; i < rows.GetCount(); ++i) {
        const std::uint32_t cls = NativeClassOf(rows.GetRow(i).id);
        // The count is 0 only at a class's first row, so each class enters the order once. Rows of
        // one class need not be adjacent for this to hold.
        if (perClass[cls]++ == 0) {
            classOrder.push_back(cls);
        }
    }
    std::vector<std::uint32_t> expectedOrder;
    std::uint32_t expectedRows = 0;
    for (const ClassCount& c : kEngineClasses) {
        // A class the engine lacks is created here with count 0, so it is reported as a wrong
        // count under its number.
        EXPECT_EQ(c.members, perClass[c.classNumber]) << "class " << c.classNumber;
        expectedOrder.push_back(c.classNumber);
        expectedRows += c.members;
    }
    // This also catches a class that the engine has and the list does not, which the loop above
    // would never look up.
    EXPECT_EQ(expectedOrder, classOrder);
    EXPECT_EQ(expectedRows, kEngineNativeCount);
    EXPECT_EQ(2058u, kEngineNativeCount);
}

TEST(EngineNativeTable, idsAreUniqueWithMembersFrom1AndClassesFrom1To4073)
{
    const NativeContributionList& rows = EngineNativeContributions();
    std::set<NativeId> seen;
    for (std::uint32_t i = 0; i < rows.GetCount(); ++i) {
        const NativeId id = rows.GetRow(i).id;
        // Insertion reports false for an id already seen, so a duplicate is named in hex.
        EXPECT_TRUE(seen.insert(id).second) << std::hex << id;
        EXPECT_GE(NativeMemberOf(id), 1u);
        EXPECT_GE(NativeClassOf(id), 1u);
        EXPECT_LE(NativeClassOf(id), 4073u);
        // Looking an id up must lead back to the row it came from; a lookup that settled on
        // another row would fail here.
        EXPECT_EQ(static_cast<std::int32_t>(i), rows.FindRow(id));
    }
    // Ids without a row give -1, which is why the row index is compared as a signed number.
    EXPECT_EQ(-1, rows.FindRow(0));
    EXPECT_EQ(-1, rows.FindRow(0xFFFFFFFFu));
}

TEST(EngineNativeTable, recordsOneRowForTheOwnerPropertyNative)
{
    EXPECT_GE(EngineNativeContributions().FindRow(0x0EB00004), 0);
}

TEST(EngineValueTypeTable, holds150DistinctTypesUpTo3891)
{
    const ValueTypeContributionList& rows = EngineValueTypeContributions();
    EXPECT_EQ(150u, rows.GetCount());
    EXPECT_EQ(3891u, kEngineHighestTableTypeId);
    EXPECT_EQ(GetEngineMaxTypeId(), kEngineHighestTableTypeId);
    std::set<std::uint32_t> ids;
    std::map<std::uint32_t, int> combos;
    for (std::uint32_t i = 0; i < rows.GetCount(); ++i) {
        const ValueTypeTableRow& row = rows.GetRow(i);
        EXPECT_TRUE(ids.insert(row.typeId).second) << row.typeId;
        // Packs the three flags into decimal digits: boxed is the hundreds, abstract the tens,
        // createOnLoad the ones. A boxed type created on load but not abstract counts under 101.
        combos[row.boxed * 100 + row.abstract * 10 + row.createOnLoad]++;
    }
    // The set is ordered, so its first element is the lowest type id.
    EXPECT_EQ(2u, *ids.begin());
    EXPECT_EQ(120, combos[0]);
    EXPECT_EQ(18, combos[101]);
    EXPECT_EQ(10, combos[111]);
    // The four counts add up to 120 + 18 + 10 + 2 = 150, the whole table, so no other combination
    // of flags occurs.
    EXPECT_EQ(2, combos[100]);
    // Every class that is also a value type takes values of that type as its receiver.
    for (std::uint32_t id : {35u, 44u, 65u}) {
        EXPECT_TRUE(ids.count(id)) << id;
    }
}

// A registrar hosting the engine types alone.
class EngineOnlyRegistrar final : public ValueTypeRegistrar {
public:
    // Offers no other interface, and clears the out pointer before failing, as COM requires.
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The reference count is fixed because the registrar lives on the test's stack and must not
    // delete itself on Release.
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    // This sets the size of the registry: the highest id 3891 leads to the length of 3892 checked
    // below, since ids index from 0.
    std::uint32_t GetHighestTypeId() override { return GetEngineMaxTypeId(); }
    void RegisterTypes() override { RegisterValueTypes(); }
};

// The smallest value type a descriptor can be made from here: one word and a Serialize method that
// passes it to the archive.
struct EngineIdWord {
    void Serialize(Archive& archive) { archive.SerializeUInt32(value); }
    std::uint32_t value = 0;
};

// Contributes a descriptor for one id only and starts the registry from the engine's table, to
// show that a table row without a contribution does not become a known type.
TEST(EngineValueTypeTable, registersExactlyTheContributedRows)
{
    ValueTypeContributionList& rows = EngineValueTypeContributions();
    // Has to come before Initialize, which registers the types contributed so far. It asserts
    // because the checks below mean nothing without this type.
    ASSERT_TRUE(ContributeEngineValueType(MakeByValueDescriptor<EngineIdWord>(64)));
    {
        // The inner block ends the registrar's life before Shutdown runs.
        EngineOnlyRegistrar registrar;
        TypeRegistry::Initialize(registrar);
        EXPECT_EQ(3892u, TypeRegistry::GetLength());
        // The length covers every possible id, but the count covers registered types, and only id
        // 64 was contributed.
        EXPECT_EQ(1u, TypeRegistry::GetCount());
        EXPECT_NE(nullptr, TypeRegistry::Get(64));
        EXPECT_EQ(nullptr, TypeRegistry::Get(65)); // a row nobody contributed stays unknown
    }
    TypeRegistry::Shutdown();
    // The contributions outlive the test, so they are cleared here; otherwise type 64 would still
    // be contributed for later tests in the same process.
    rows.ResetForTesting();
}

} // namespace

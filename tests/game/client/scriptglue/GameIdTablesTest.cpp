// The game's id tables against their contract, and the live registration of both tables.
#include <gtest/gtest.h>

#include <set>

#include "engine/shared/interp/NativeTable.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "game/client/scriptglue/GameNativeRegistry.h"
#include "game/client/scriptglue/GameValueTypeProvider.h"
#include "game/client/scriptglue/ids/GameNativeIds.h"
#include "game/client/scriptglue/ids/GameValueTypeIds.h"
#include "engine/shared/interp/ids/EngineNativeIds.h"
#include "engine/shared/interp/ids/EngineScriptCallIds.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"

namespace {

// Walks every row once, collecting ids and classes in sets. A failed insert exposes a duplicate
// id, and the class set gives both the number of classes and, being ordered, the lowest and
// highest class.
TEST(GameNativeTable, holds1808IdsIn229ClassesFrom288To4078)
{
    const NativeContributionList& rows = GameNativeContributions();
    EXPECT_EQ(1808u, rows.GetCount());
    std::set<std::uint32_t> classes;
    std::set<NativeId> ids;
    for (std::uint32_t i = 0; i < rows.GetCount(); ++i) {
        const NativeId id = rows.GetRow(i).id;
        EXPECT_TRUE(ids.insert(id).second) << std::hex << id;
        // Member numbers start at 1, so an id with member 0 does not belong in the table.
        EXPECT_GE(NativeMemberOf(id), 1u);
        classes.insert(NativeClassOf(id));
    }
    EXPECT_EQ(229u, classes.size());
    EXPECT_EQ(288u, *classes.begin());
    EXPECT_LE(*classes.rbegin(), 4078u);
}

// Sharing no class is the stronger rule, since an id contains its class. The lookup in the engine
// table then checks the ids themselves, with -1 meaning not found.
TEST(GameNativeTable, sharesNoClassAndNoIdWithTheEngineTable)
{
    const NativeContributionList& engine = EngineNativeContributions();
    const NativeContributionList& game = GameNativeContributions();
    std::set<std::uint32_t> engineClasses;
    for (std::uint32_t i = 0; i < engine.GetCount(); ++i) {
        engineClasses.insert(NativeClassOf(engine.GetRow(i).id));
    }
    for (std::uint32_t i = 0; i < game.GetCount(); ++i) {
        const NativeId id = game.GetRow(i).id;
        EXPECT_EQ(0u, engineClasses.count(NativeClassOf(id))) << std::hex << id;
        EXPECT_EQ(-1, engine.FindRow(id));
    }
}

TEST(GameValueTypeTable, holds104TypesFrom288To4078NoneAnEngineType)
{
    const ValueTypeContributionList& rows = GameValueTypeContributions();
    const ValueTypeContributionList& engine = EngineValueTypeContributions();
    EXPECT_EQ(104u, rows.GetCount());
    EXPECT_EQ(4078u, kGameHighestTableTypeId);
    // The rows keep their registration order and are not sorted, so the first one is not the
    // lowest id, 288.
    EXPECT_EQ(388u, rows.GetRow(0).typeId); // registration order starts here
    int interfaces = 0, heapRecords = 0;
    for (std::uint32_t i = 0; i < rows.GetCount(); ++i) {
        const ValueTypeTableRow& row = rows.GetRow(i);
        EXPECT_GE(row.typeId, 288u);
        EXPECT_EQ(-1, engine.FindRow(row.typeId)) << row.typeId;
        EXPECT_EQ(0, row.abstract);
        // Boxed rows are split by whether they are created on load. The totals of 6 and 1 leave
        // 104 - 7 = 97 rows that are not boxed.
        interfaces += row.boxed && row.createOnLoad ? 1 : 0;
        heapRecords += row.boxed && !row.createOnLoad ? 1 : 0;
    }
    EXPECT_EQ(6, interfaces);
    EXPECT_EQ(1, heapRecords);
}

TEST(GameNativeTable, afterRegistrationEveryTableIdHasAHandlerAndNothingWasRefused)
{
    // The registry is created with new and given up through Release, never deleted directly.
    auto* registry = new GameNativeRegistry();
    registry->RegisterNativeBindings();
    ASSERT_NE(nullptr, registry->GetNativeTable());
    // The count must equal the sum of both tables. An id present in both, or one that was refused,
    // would make it smaller.
    EXPECT_EQ(kEngineNativeCount + kGameNativeCount, registry->GetNativeTable()->Count());
    EXPECT_EQ(3067u, registry->GetNativeTable()->BucketCount());
    for (const NativeContributionList* rows : {&EngineNativeContributions(), &GameNativeContributions()}) {
        for (std::uint32_t i = 0; i < rows->GetCount(); ++i) {
            EXPECT_NE(nullptr, registry->FindNativeHandler(rows->GetRow(i).id));
        }
    }
    EXPECT_NE(nullptr, registry->FindNativeHandler(0x01350017));
    // The counterpart to the line above: an id that was not registered gives null.
    EXPECT_EQ(nullptr, registry->FindNativeHandler(0x01200018));

    // A second call registers nothing more.
    registry->RegisterNativeBindings();
    EXPECT_EQ(kEngineNativeCount + kGameNativeCount, registry->GetNativeTable()->Count());
    registry->Release();
}

TEST(GameNativeTable, aLinkedImageGetsAHandlerForEveryTableIdAndNullForAnUnknownOne)
{
    // Stands in for a linked script image that refers to every native id once, the engine's rows
    // first and then the game's.
    std::vector<std::uint32_t> image;
    for (const NativeContributionList* rows : {&EngineNativeContributions(), &GameNativeContributions()}) {
        for (std::uint32_t i = 0; i < rows->GetCount(); ++i) {
            image.push_back(rows->GetRow(i).id);
        }
    }
    auto* registry = new GameNativeRegistry();
    registry->RegisterNativeBindings();
    // The misses are counted while the table still exists, because the table is released before
    // the count is checked.
    std::size_t unresolved = 0;
    for (std::uint32_t id : image) {
        unresolved += registry->FindNativeHandler(id) == nullptr ? 1 : 0;
    }
    registry->ReleaseNativeTable();
    EXPECT_EQ(0u, unresolved);
    // Even an id that was found before gives null once the table is gone, so handlers have to be
    // resolved before the release.
    EXPECT_EQ(nullptr, registry->FindNativeHandler(image.front()));
    registry->Release();
}

// The smallest value type a descriptor can be made from here: one word and a way to serialize it.
// Both tables use it, since only the type ids matter to the test.
struct GameWord {
    void Serialize(Archive& archive) { archive.SerializeUInt32(value); }
    std::uint32_t value = 0;
};

TEST(GameValueTypeTable, theRegistryHoldsExactlyTheContributedTypesOfBothTables)
{
    // The contributions must be in place before the registry is initialized, which reads them
    // through the provider. One goes to each table, so the registry ends up with exactly two
    // types.
    ASSERT_TRUE(ContributeGameValueType(MakeByValueDescriptor<GameWord>(4067)));
    ASSERT_TRUE(ContributeEngineValueType(MakeByValueDescriptor<GameWord>(64)));
    auto* provider = new GameValueTypeProvider();
    TypeRegistry::Initialize(*provider);
    EXPECT_EQ(2u, TypeRegistry::GetCount());
    EXPECT_NE(nullptr, TypeRegistry::Get(4067));
    EXPECT_NE(nullptr, TypeRegistry::Get(64));
    // A type id from the game's range without a contributed descriptor stays unknown to the
    // registry.
    EXPECT_EQ(nullptr, TypeRegistry::Get(4078));
    provider->Release();
    TypeRegistry::Shutdown();
    // The contribution lists are process-wide. Left filled, they would carry these two test types
    // into later tests.
    GameValueTypeContributions().ResetForTesting();
    EngineValueTypeContributions().ResetForTesting();
}

TEST(ScriptCallTables, hold57EngineAnd1193GameCallIdsAllDistinct)
{
    EXPECT_EQ(57u, kEngineScriptCallCount);
    EXPECT_EQ(1193u, kGameScriptCallCount);
    // One set takes the ids of both tables, so a clash between an engine id and a game id is
    // caught as well as a repeat within one table.
    std::set<std::uint32_t> ids;
    for (std::uint32_t id : engine_script_calls::kAll) {
        EXPECT_TRUE(ids.insert(id).second) << std::hex << id;
    }
    for (std::uint32_t id : game_script_calls::kAll) {
        EXPECT_TRUE(ids.insert(id).second) << std::hex << id;
    }
    EXPECT_EQ(0x0F0A0001u, engine_script_calls::kInvokeScript_0F0A_0001);
}

} // namespace

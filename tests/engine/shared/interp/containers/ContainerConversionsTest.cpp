#include <cstdint>

#include <gtest/gtest.h>

#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/containers/ContainerConversions.h"
#include "engine/shared/interp/containers/ContainerTestSupport.h"
#include "engine/shared/interp/containers/InterpContainerTypes.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace {

class ContainerConversions : public container_test::RegisteredContainerTypes {
protected:
    ScriptHandle Enter(std::uint32_t typeId, const void* value)
    {
        return ReferenceTable::Instance().Add(InterpCreateObject(typeId, value));
    }
};

TEST_F(ContainerConversions, toEngineShouldSkipMissingAndForeignObjectsKeepingTheOrder)
{
    const StringInfo first(11);
    const StringInfo second(22);
    const ScriptHandle h1 = Enter(199, &first);
    const ScriptHandle h2 = Enter(199, &second);
    const CellLocation location;
    const ScriptHandle other = Enter(161, &location);
    Buffer<ScriptHandle> script;
    for (ScriptHandle h : {h1, kNullScriptHandle, other, 60, h2})
        script.Add(h);
    Buffer<StringInfo> engine;
    engine.Add(StringInfo(99));
    ASSERT_TRUE(MarshalStringInfosToEngine(script, engine));
    ASSERT_EQ(engine.Count(), 2u);
    EXPECT_EQ(engine[0].GetToken(), 11u);
    EXPECT_EQ(engine[1].GetToken(), 22u);

    Buffer<CellLocation> cells;
    ASSERT_TRUE(MarshalCellLocationsToEngine(script, cells));
    EXPECT_EQ(cells.Count(), 1u);
}

TEST_F(ContainerConversions, toScriptShouldMakeNewObjectsForEveryRecord)
{
    const StringInfo kept(5);
    Buffer<ScriptHandle> script;
    script.Add(Enter(199, &kept));
    Buffer<StringInfo> engine;
    for (std::uint32_t token : {1u, 2u, 3u})
        engine.Add(StringInfo(token));
    const ScriptHandle old = script[0];
    ASSERT_TRUE(MarshalStringInfosToScript(engine, script));
    ASSERT_EQ(script.Count(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_NE(script[i], old);
        const StringInfo* made = ResolveRecord<StringInfo>(script[i], 199);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetToken(), i + 1);
    }
    EXPECT_NE(ReferenceTable::Instance().Lookup(old), nullptr); // the old object is not touched

    Buffer<CellLocation> cells;
    cells.Add(CellLocation());
    Buffer<ScriptHandle> cellHandles;
    ASSERT_TRUE(MarshalCellLocationsToScript(cells, cellHandles));
    EXPECT_NE(ResolveRecord<CellLocation>(cellHandles[0], 161), nullptr);
}

TEST_F(ContainerConversions, textListAndSetAndCollectionConvertersShouldCopyWhatExists)
{
    InterpString hello{RefWString(u"hello")};
    InterpHandleList texts;
    texts.PushBack(Enter(225, &hello));
    texts.PushBack(kNullScriptHandle);
    List<RefWString> engineTexts;
    engineTexts.PushBack(RefWString(u"old"));
    ASSERT_TRUE(MarshalTextListToEngine(texts, engineTexts));
    ASSERT_EQ(engineTexts.Count(), 1u);
    EXPECT_EQ(engineTexts.Head()->value, RefWString(u"hello"));

    HashTable<HashSetNode<std::uint64_t>> engineSet(11);
    for (std::uint64_t v : {1ull, 1ull << 40, 7ull})
        engineSet.InsertKey(v);
    InterpHashSet105 scriptSet;
    scriptSet.InsertUnique(99);
    ASSERT_TRUE(MarshalInt64SetToScript(engineSet, scriptSet));
    EXPECT_EQ(scriptSet.Count(), 3u);
    EXPECT_EQ(scriptSet.BucketCount(), 11u);
    EXPECT_TRUE(scriptSet.Contains(1ull << 40));
    EXPECT_FALSE(scriptSet.Contains(99));

    PropertyCollection out;
    PropertyCollectionFromPointer(nullptr, out);
    EXPECT_EQ(out.Count(), 0u);
}

} // namespace

/*
 * Checks the converters between script containers, which hold handles to objects in the
 * ReferenceTable, and engine containers, which hold the records themselves. Towards the engine, a
 * handle counts only if it resolves to an object of the expected type; others are skipped without
 * failing the conversion. Towards the script, new objects are made for the records. In both
 * directions the target's former content is replaced, so the tests put a stale entry in first.
 */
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
    // Makes a script object from the value and returns its handle. The pointer is untyped, so the
    // value must be of the payload type that belongs to typeId.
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
    // Must be gone afterwards: the converter replaces the content and does not append to it.
    engine.Add(StringInfo(99));
    ASSERT_TRUE(MarshalStringInfosToEngine(script, engine));
    // Of the five handles, the null one, the cell location and the 60 without an object drop out,
    // which leaves 11 and 22 in their order.
    ASSERT_EQ(engine.Count(), 2u);
    EXPECT_EQ(engine[0].GetToken(), 11u);
    EXPECT_EQ(engine[1].GetToken(), 22u);

    Buffer<CellLocation> cells;
    // The same handles read as cell locations: now the two string infos are the foreign ones, and
    // one record remains.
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
    // Kept now because the conversion overwrites the list that holds it.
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
    // The null handle adds no empty text, and the old entry is gone.
    ASSERT_EQ(engineTexts.Count(), 1u);
    EXPECT_EQ(engineTexts.Head()->value, RefWString(u"hello"));

    HashTable<HashSetNode<std::uint64_t>> engineSet(11);
    // 1ull << 40 does not fit in 32 bits, so it would be lost if the values were narrowed on the
    // way.
    for (std::uint64_t v : {1ull, 1ull << 40, 7ull})
        engineSet.InsertKey(v);
    InterpHashSet105 scriptSet;
    scriptSet.InsertUnique(99);
    ASSERT_TRUE(MarshalInt64SetToScript(engineSet, scriptSet));
    EXPECT_EQ(scriptSet.Count(), 3u);
    // The script set takes over the engine table's 11 buckets along with the values.
    EXPECT_EQ(scriptSet.BucketCount(), 11u);
    EXPECT_TRUE(scriptSet.Contains(1ull << 40));
    EXPECT_FALSE(scriptSet.Contains(99));

    PropertyCollection out;
    // A null source is allowed and gives an empty collection.
    PropertyCollectionFromPointer(nullptr, out);
    EXPECT_EQ(out.Count(), 0u);
}

TEST_F(ContainerConversions, placeMapsShouldKeepTheFirstOfEqualTextsAndSkipMissingObjects)
{
    const InterpString harbour{RefWString(u"Harbour")};
    const InterpString again{RefWString(u"Harbour")};
    const InterpString gate{RefWString(u"Gate")};
    PlacesPoint first;
    // The words are 1 and 2, so that 0 can mean "not found yet" in the search below.
    first.word = 1;
    PlacesPoint second;
    second.word = 2;
    const PlacesMarker marker;
    InterpHashMap138 script;
    const ScriptHandle firstText = Enter(225, &harbour);
    ASSERT_TRUE(script.InsertUnique(InterpHandleKey(firstText), Enter(154, &first)));
    // Equal texts are one key to the script map; a second entry gets in only beside the first.
    ASSERT_TRUE(script.InsertMulti(InterpHandleKey(Enter(225, &again)), Enter(154, &second)));
    ASSERT_TRUE(script.InsertUnique(InterpHandleKey(Enter(225, &gate)), Enter(186, &marker))); // foreign value
    ASSERT_TRUE(script.InsertUnique(InterpHandleKey(60), Enter(154, &first)));                 // no key object

    // The entry met first in the script map's order is the one that stays.
    std::uint32_t expected = 0;
    // The map's order need not be the order of insertion, so the expected word is found by the
    // same walk: the first entry with both a text key and a point value.
    for (auto it = script.Begin(); it != script.End() && expected == 0; ++it) {
        const PlacesPoint* point = ResolveRecord<PlacesPoint>(it->value, 154);
        if (point != nullptr && ResolveRecord<InterpString>(it->key.handle, 225) != nullptr) expected = point->word;
    }
    ASSERT_NE(0u, expected);

    PlacesPointTable engine;
    engine.Insert(RefWString(u"Stale"), PlacesPoint{});
    // One of four entries gets across: the second Harbour is a duplicate, Gate holds a marker and
    // the last key has no object. The stale entry is dropped as well.
    EXPECT_EQ(1, MarshalPlacesPointMapToEngine(script, engine));
    ASSERT_EQ(1u, engine.Count());
    const auto found = engine.Find(RefWString(u"Harbour"));
    ASSERT_FALSE(found.IsEnd());
    EXPECT_EQ(expected, found->value.word);
    EXPECT_EQ(script.BucketCount(), engine.BucketCount());

    PlacesMarkerTable markers;
    // The same script map read for markers: now Gate is the only entry with a fitting value, and
    // the points are foreign.
    EXPECT_EQ(1, MarshalPlacesMarkerMapToEngine(script, markers));
    ASSERT_EQ(1u, markers.Count());
    EXPECT_FALSE(markers.Find(RefWString(u"Gate")).IsEnd());
}

TEST_F(ContainerConversions, placeMapsToScriptShouldMakeNewTextAndRecordObjects)
{
    PlacesMarkerTable engine;
    PlacesMarker gate;
    // Eight different bytes, so a lost or swapped half would show.
    gate.value = 0x1122334455667788ull;
    engine.Insert(RefWString(u"Gate"), gate);
    engine.Insert(RefWString(u"Wall"), PlacesMarker{});
    InterpHashMap138 script;
    const ScriptHandle old = Enter(186, &gate);
    // One handle serves as key and value, as this entry only has to be gone after the conversion.
    ASSERT_TRUE(script.InsertUnique(InterpHandleKey(old), old));
    ASSERT_TRUE(MarshalPlacesMarkerMapToScript(engine, script));
    ASSERT_EQ(2u, script.Count());
    EXPECT_EQ(engine.BucketCount(), script.BucketCount());
    // The order of the walk is not known, and without this flag the loop would also pass if no
    // entry carried the text Gate.
    bool sawGate = false;
    for (auto it = script.Begin(); it != script.End(); ++it) {
        EXPECT_NE(old, it->key.handle);
        const InterpString* text = ResolveRecord<InterpString>(it->key.handle, 225);
        const PlacesMarker* value = ResolveRecord<PlacesMarker>(it->value, 186);
        ASSERT_NE(nullptr, text);
        ASSERT_NE(nullptr, value);
        if (text->text == RefWString(u"Gate")) {
            sawGate = true;
            EXPECT_EQ(0x1122334455667788ull, value->value);
        }
    }
    EXPECT_TRUE(sawGate);

    PlacesPointTable points;
    InterpHashMap138 pointsScript;
    // An empty table is a success and gives an empty map, not an error.
    ASSERT_TRUE(MarshalPlacesPointMapToScript(points, pointsScript));
    EXPECT_EQ(0u, pointsScript.Count());
}

} // namespace

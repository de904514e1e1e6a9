// Script containers inside a saved interpreter image: a text-keyed map and an iterator on it
// are written with the objects they name, read back as new objects, and their handles remapped
// so the iterator stands on the same entry of the new map.
#include <gtest/gtest.h>

#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/containers/InterpContainerTypes.h"
#include "engine/shared/interp/values/EngineValueGraphFixture.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"

namespace container_image_test {

class ContainerImage : public engine_values_test::EngineValueGraphFixture {
protected:
    void RegisterTypes() override { RegisterContainerValueDescriptors(); }

    static ScriptHandle Text(const char16_t* text)
    {
        InterpString value;
        value.text = RefWString(text);
        return ReferenceTable::Instance().Add(InterpCreateObject(225, &value));
    }
};

TEST_F(ContainerImage, mapAndIteratorComeBackRemappedOnTheSameEntry)
{
    ReferenceTable::Instance().RaisePinDepth();
    const ScriptHandle root = MakeScriptObject(1, nullptr);
    InterpHashMap138 map;
    for (const char16_t* key : {u"north", u"south", u"east"})
        ASSERT_TRUE(map.InsertUnique(Text(key), Text(key)));
    const ScriptHandle mapHandle = ReferenceTable::Instance().Add(InterpCreateObject(138, &map));
    auto& stored = *static_cast<InterpHashMap138*>(Obj(mapHandle).payload);
    auto second = stored.Begin();
    second.Next();
    const RefWString secondKey = static_cast<const InterpString*>(Obj(second->key.handle).payload)->text;
    const InterpMapIterator139 iterator(stored, second, mapHandle);
    const ScriptHandle iteratorHandle = ReferenceTable::Instance().Add(InterpCreateObject(139, &iterator));
    Obj(root).slots[0] = InterpValue::MakeHandle(mapHandle);
    Obj(root).slots[1] = InterpValue::MakeHandle(iteratorHandle);

    const ScriptHandle loaded = LoadGraph(SaveGraph(root));
    ASSERT_NE(loaded, kNullScriptHandle);

    const auto newMap = static_cast<ScriptHandle>(Obj(loaded).slots[0].value);
    const auto newIterator = static_cast<ScriptHandle>(Obj(loaded).slots[1].value);
    ASSERT_NE(newMap, mapHandle);
    ASSERT_EQ(Obj(newMap).typeId, 138u);
    auto& loadedMap = *static_cast<InterpHashMap138*>(Obj(newMap).payload);
    EXPECT_EQ(loadedMap.Count(), 3u);
    EXPECT_EQ(loadedMap.BucketCount(), stored.BucketCount());
    // Keys and values name the new text objects, found again by their value.
    const ScriptHandle probe = Text(u"south");
    auto* node = loadedMap.FindNode(probe);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(static_cast<const InterpString*>(Obj(node->value).payload)->text == RefWString(u"south"));

    ASSERT_EQ(Obj(newIterator).typeId, 139u);
    const auto& loadedIterator = *static_cast<const InterpMapIterator139*>(Obj(newIterator).payload);
    EXPECT_EQ(loadedIterator.ContainerHandle(), newMap);
    ASSERT_NE(loadedIterator.Current(), nullptr);
    EXPECT_TRUE(static_cast<const InterpString*>(Obj(loadedIterator.Current()->key.handle).payload)->text == secondKey);
    ReferenceTable::Instance().LowerPinDepth();
}

} // namespace container_image_test

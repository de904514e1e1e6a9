// Natives of the cell request (class 44), of the property filters that test a 64-bit value
// (classes 43 and 87), the context menu's id (2.4) and the layer list's emptiness and look (80.1,
// 80.2).
#include "EntityNativeFixture.h"

#include <vector>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/creation/CellRequest.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/physics/world/ObjectFilter.h"

namespace entity_native_test {
namespace {

// The filter classes are registered after the base set-up so that NewEmpty can make filter objects
// of classes 43 and 87. Records such as the cell request are made from plain values and do not
// need this.
class ObjectRecordNatives : public EntityNativeFixture {
protected:
    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        RegisterObjectFilterClasses();
    }
    template <class T> static T* Held(ScriptHandle h)
    {
        // The payload is an untyped pointer to the object's IUnknown, so it has to be cast to that
        // type first and only then down to the filter. A direct cast to T could give a wrong
        // address when the class has several bases. Nothing checks T at run time: the caller must
        // name the class the handle was made with.
        return static_cast<T*>(static_cast<ObjectFilter*>(static_cast<IUnknown*>(ReferenceTable::Instance().Lookup(h)->payload)));
    }
};

TEST_F(ObjectRecordNatives, aCellRequestTakesItsModeOptionAndLocation)
{
    const ScriptHandle h = NewValue(44, CellRequest());
    struct Case {
        NativeId id;
        std::uint32_t kind;
    };
    // The order 2, 3, 1 makes each call change the kind left by the one before, so a native that
    // wrote nothing would be noticed.
    for (const Case& row : {Case{0x002C0003, 2}, Case{0x002C0004, 3}, Case{0x002C0002, 1}}) {
        ASSERT_TRUE(Returned(Call(row.id, {Handle(h)}), 0));
        EXPECT_EQ(row.kind, Payload<CellRequest>(h).kind) << std::hex << row.id;
    }
    ASSERT_TRUE(Returned(Call(0x002C0005, {Handle(h), Int(1)}), 0));
    EXPECT_TRUE(Payload<CellRequest>(h).bool1);

    Position where;
    // Region 1, block 30 by 40. The two block numbers differ so that an exchange of x and y would
    // show in the checks below.
    ASSERT_TRUE(where.SetOutside(1, 30, 40, 0));
    where.frame.origin = Vec3{5.0f, 6.0f, 7.0f};
    ASSERT_TRUE(Returned(Call(0x002C0006, {Handle(h), Handle(NewValue(160, where))}), 0));
    EXPECT_EQ(1, Payload<CellRequest>(h).location.region);
    EXPECT_EQ(40, Payload<CellRequest>(h).location.blockY);
    EXPECT_EQ(30, Payload<CellRequest>(h).location.blockX);
    EXPECT_EQ(NativeStatus::Error, Call(0x002C0006, {Handle(h), Handle(h)})) << "a request is no position";
}

// 44.8 attaches the object a persistent value holds (the one the request writes into its
// archive form); -1 detaches it, and a plain record is refused.
TEST_F(ObjectRecordNatives, aCellRequestTakesTheObjectItCarries)
{
    const ScriptHandle h = NewValue(44, CellRequest());
    const ScriptHandle filter = NewEmpty(43);
    ASSERT_NE(kNullScriptHandle, filter);
    ASSERT_TRUE(Returned(Call(0x002C0008, {Handle(h), Handle(filter)}), 0));
    ASSERT_TRUE(Payload<CellRequest>(h).object);
    // The request holds its object as a SerializableObject, so the filter is converted to that
    // base before the addresses are compared. Equal addresses mean that the request refers to the
    // script's own filter and not to a copy.
    EXPECT_EQ(static_cast<SerializableObject*>(Held<PropertyBits64Filter>(filter)),
              Payload<CellRequest>(h).object.Get());
    EXPECT_EQ(NativeStatus::Error, Call(0x002C0008, {Handle(h), Handle(NewValue(160, Position()))}))
        << "a position is no object the request can carry";
    EXPECT_TRUE(Payload<CellRequest>(h).object) << "kept when refused";
    ASSERT_TRUE(Returned(Call(0x002C0008, {Handle(h), Handle(kNullScriptHandle)}), 0));
    EXPECT_FALSE(Payload<CellRequest>(h).object);
}

TEST_F(ObjectRecordNatives, theFiltersTakeTheir64BitValue)
{
    const ScriptHandle bits = NewEmpty(43);
    ASSERT_NE(kNullScriptHandle, bits);
    // All eight bytes differ, so swapped words or a lost half would change the mask.
    ASSERT_TRUE(Returned(Call(0x002B0001, Slots{Handle(bits)} + Int64(0x0102030405060708ll)), 0));
    EXPECT_EQ(0x0102030405060708ull, Held<PropertyBits64Filter>(bits)->mask);

    const ScriptHandle id = NewEmpty(87);
    ASSERT_TRUE(Returned(Call(0x00570001, Slots{Handle(id)} + Int64(0x0300000000000004ll)), 0));
    EXPECT_EQ(0x0300000000000004ull, Held<PropertyInstanceIDFilter>(id)->id);

    // Both classes take a 64-bit value in the same slots, so only the check of the object's class
    // keeps this call from writing an id into the wrong filter.
    EXPECT_EQ(NativeStatus::Error, Call(0x00570001, Slots{Handle(bits)} + Int64(1))) << "another filter type";
}

TEST_F(ObjectRecordNatives, aContextMenuTellsItsId)
{
    ContextMenu menu;
    menu.id = 0x0300000000000031ull;
    // The id is 64 bits wide and therefore comes back in two result slots.
    ASSERT_TRUE(Returned(Call(0x00020004, {Handle(NewValue(2, menu))}), 2));
    EXPECT_EQ(0x0300000000000031ull, Result64());
}

} // namespace
} // namespace entity_native_test

namespace entity_native_test {
namespace {

TEST_F(ObjectRecordNatives, aLayerListIsEmptyUntilItHoldsALayer)
{
    VisualLayerList list;
    ASSERT_TRUE(Returned(Call(0x00500001, {Handle(NewValue(80, list))}), 1));
    EXPECT_EQ(1, Result().AsInt());
    VisualLayer layer;
    layer.key = 3;
    ASSERT_TRUE(list.AddOrUpdate(layer));
    // The list is wrapped in a new script object after the layer was added, so this call sees the
    // changed list.
    ASSERT_TRUE(Returned(Call(0x00500001, {Handle(NewValue(80, list))}), 1));
    EXPECT_EQ(0, Result().AsInt());
}

TEST_F(ObjectRecordNatives, aLayerListChangesTheLookOnlyWhenEveryLayerIsSetAndSomeImageDiffers)
{
    const auto layerOf = [](std::uint32_t key, std::uint32_t image, Color colour) {
        VisualLayer layer;
        layer.key = key;
        layer.image = image;
        layer.colour = colour;
        return layer;
    };
    const Color red(1.0f, 0.0f, 0.0f, 1.0f);
    struct Case {
        const char* name;
        std::vector<VisualLayer> layers;
        int expected;
    };
    // The answer is 1 only if each layer has a nonzero key and a colour other than the default,
    // and at least one image is not 0. Images 7, 8 and 9 still give 0 when the third key is 0,
    // while images 0 and 5 with proper keys and colours give 1.
    const Case cases[] = {
        {"empty list", {}, 0},
        {"one layer with an image", {layerOf(1, 7, red)}, 1},
        {"the default image everywhere", {layerOf(1, 0, red), layerOf(2, 0, red)}, 0},
        {"a later layer without a key", {layerOf(1, 7, red), layerOf(2, 8, red), layerOf(0, 9, red)}, 0},
        {"a layer with the default colour", {layerOf(1, 7, red), layerOf(2, 8, Color())}, 0},
        {"one image of two differs", {layerOf(1, 0, red), layerOf(2, 5, red)}, 1},
    };
    for (const Case& c : cases) {
        VisualLayerList list;
        // The layers are assigned directly, without AddOrUpdate, so that the list can hold the
        // incomplete layers the cases need.
        list.layers.assign(c.layers.begin(), c.layers.end());
        ASSERT_TRUE(Returned(Call(0x00500002, {Handle(NewValue(80, list))}), 1)) << c.name;
        EXPECT_EQ(c.expected, Result().AsInt()) << c.name;
    }
    EXPECT_EQ(NativeStatus::Error, Call(0x00500002, {Handle(kNullScriptHandle)}));
}

} // namespace
} // namespace entity_native_test

namespace entity_native_test {
namespace {

TEST_F(ObjectRecordNatives, twoCallIdentitiesAreEqualOnlyWhenEveryByteIs)
{
    CallIdentityValue a;
    a.id.bytes[0] = 1;
    CallIdentityValue b = a;
    const ScriptHandle ha = NewValue(2788, a);
    ASSERT_TRUE(Returned(Call(0x0AE40001, {Handle(ha), Handle(NewValue(2788, b))}), 1));
    EXPECT_EQ(1, Result().AsInt());
    // The identities now differ in byte 31 alone, so a comparison that stopped early would still
    // call them equal.
    b.id.bytes[31] = 7;
    ASSERT_TRUE(Returned(Call(0x0AE40001, {Handle(ha), Handle(NewValue(2788, b))}), 1));
    EXPECT_EQ(0, Result().AsInt());
}

} // namespace
} // namespace entity_native_test

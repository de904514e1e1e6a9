// The location point and the location store's point, entry-list and tagged-location natives
// through a prepared call.
#include <array>

#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "game/client/records/map/LocationStore.h"
#include "game/client/scriptnatives/GameRecordNativeFixture.h"

namespace {

using namespace game_native_test;

// The tests convert location points, entry lists and tagged locations to property values, hand
// them to the store's natives in script lists or arrays, and decode what comes back. That
// conversion needs property definitions, so the fixture supplies the rows and completes the struct
// member lists before a test runs. Store data is filed under integer keys, and queries use both
// matching and unused keys. Output lists are appended to, so a list reused within a test keeps its
// earlier values.
constexpr std::uint32_t kPointType = 2478;
constexpr std::uint32_t kRegistryType = 2479;
constexpr std::uint32_t kPropertyValueType = 39;
constexpr PropertyID kCountId = 0x10000002;
constexpr PropertyID kLocationStructId = 0x10000011;

class LocationPointNatives : public game_record_test::GameRecordNativeFixture {
public:
    // The returned span only points at the rows, so the array is static to outlive the call.
    std::span<const PropertyRow> Properties() const override
    {
        static const std::array<PropertyRow, 14> rows = {{
            {LocationPoint::kPropertyId, PropertyType::Struct},
            {LocationEntryList::kArrayPropertyId, PropertyType::Array},
            {LocationEntryList::kEntryPropertyId, PropertyType::Struct},
            {LocationEntryList::kTextAMember, PropertyType::String},
            {LocationEntryList::kAttributesMember, PropertyType::Array},
            {TaggedLocation::kTagsMember, PropertyType::Array},
            {TaggedLocation::kTagProperty, PropertyType::Enum},
            {TaggedLocation::kInputTagsMember, PropertyType::Array},
            {TaggedLocation::kInputPositionMember, PropertyType::Position},
            {LocationPoint::kPositionMember, PropertyType::Position},
            {LocationPoint::kValueMember, PropertyType::Float},
            {LocationPoint::kFlagMember, PropertyType::Bool},
            {kCountId, PropertyType::Int},
            {kLocationStructId, PropertyType::Struct},
        }};
        return rows;
    }
    void SetUp() override
    {
        // The base setup has to come first, because the lookups that follow need the definitions
        // to be present already.
        GameRecordNativeFixture::SetUp();
        PropertyDefinition* nested = MasterProperty::Get()->FindDefinition(LocationPoint::kPropertyId);
        ASSERT_NE(nullptr, nested);
        // A row gives a property only its id and type. The members of a struct are added here by
        // hand, and without them the point's definition would list no position, value or flag.
        for (const PropertyID m :
             {LocationPoint::kPositionMember, LocationPoint::kValueMember, LocationPoint::kFlagMember})
            nested->memberList.Add(m);
        MasterProperty::Get()->FindDefinition(kLocationStructId)->memberList.Add(kCountId);
    }

    // Only x and the value vary. Region, block and cell are fixed, so all points made here lie in
    // the same cell however far apart their x is.
    static LocationPoint At(float x, float value)
    {
        LocationPoint p;
        p.position.region = 1;
        p.position.blockX = 3;
        p.position.blockY = 4;
        p.position.cell = 9;
        p.position.frame.origin = Vec3{x, 0.0f, 0.0f};
        p.value = value;
        return p;
    }
    // A script list holding new property value objects.
    static ScriptHandle ValueList(std::initializer_list<PropertyValue> values)
    {
        const ScriptHandle list = NewEmpty(interp_natives::kHandleListType);
        // The list stores handles, so each value first becomes a script object of its own.
        for (const PropertyValue& v : values)
            Payload<InterpHandleList>(list).PushBack(NewValue(kPropertyValueType, v));
        return list;
    }
    static const PropertyValue& ValueAt(ScriptHandle list, std::uint32_t i)
    {
        auto* n = Payload<InterpHandleList>(list).Head();
        // The walk has no end check, so i must be below the list's count. The tests assert the
        // count before they call this.
        while (i-- > 0)
            n = n->next;
        return Payload<PropertyValue>(n->value);
    }
    // Wraps a single entry, told apart by its text, in the property form that the store's natives
    // read.
    static PropertyValue EntryListForm(const char* text)
    {
        LocationEntryList list;
        LocationEntry entry;
        entry.textA = RefString(text);
        list.entries.PushBack(entry);
        return list.ToPropertyValue();
    }
    static PropertyValue IntValue(std::int32_t v)
    {
        PropertyValue value(kCountId);
        value.SetInt(v);
        return value;
    }
};

TEST_F(LocationPointNatives, pointRecordReadsOnlyItsOwnProperty)
{
    const ScriptHandle point = NewValue(kPointType, At(2.0f, 6.5f));
    ASSERT_EQ(NativeStatus::Done, Call(0x09AE0002, {Handle(point)}));
    const PropertyValue form = Payload<PropertyValue>(Result().AsInt());
    EXPECT_EQ(LocationPoint::kPropertyId, form.GetPropertyID());

    const ScriptHandle other = NewValue(kPointType, LocationPoint());
    // A value of another property is not an error: the call ends with Done and the point keeps its
    // default value of 0.0.
    ASSERT_EQ(NativeStatus::Done, Call(0x09AE0001, {Handle(other), Handle(NewValue(kPropertyValueType, IntValue(3)))}));
    EXPECT_EQ(0.0f, Payload<LocationPoint>(other).value);
    ASSERT_EQ(NativeStatus::Done, Call(0x09AE0001, {Handle(other), Handle(NewValue(kPropertyValueType, form))}));
    EXPECT_EQ(6.5f, Payload<LocationPoint>(other).value);
    // Only the positions are compared, so the differing value in the point on the right has no
    // effect.
    EXPECT_TRUE(Payload<LocationPoint>(other).position == At(2.0f, 0.0f).position);
    // An invalid handle, unlike a value of the wrong property, is an error and leaves the frame as
    // it was.
    EXPECT_EQ(NativeStatus::Error, Call(0x09AE0001, {Handle(other), Handle(-1)}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(LocationPointNatives, addedPointsComeBackAsPropertyValues)
{
    const ScriptHandle registry = NewEmpty(kRegistryType);
    // Three points of one cell are one place: the first is kept and marked. The value of
    // another property is a default point, a place of its own.
    const ScriptHandle in = ValueList({At(0.0f, 1.0f).ToPropertyValue(), At(0.5f, 2.0f).ToPropertyValue(),
                                       At(4.0f, 3.0f).ToPropertyValue(), IntValue(1)});
    ASSERT_EQ(NativeStatus::Done, Call(0x09AF0001, {Handle(registry), Int(5), Handle(in), Int(0)}));
    EXPECT_EQ(0u, ResultSlots());

    // The list starts with an unrelated value so that appending can be told from replacing.
    const ScriptHandle out = ValueList({IntValue(99)});
    ASSERT_EQ(NativeStatus::Done, Call(0x09AF0007, {Handle(registry), Int(5), Int(0), Handle(out)}));
    EXPECT_EQ(1, Result().AsInt());
    ASSERT_EQ(3u, Payload<InterpHandleList>(out).Count()); // appended after the value it held
    LocationPoint back;
    // Index 0 is still the value the list held, so the first point added by the call is at index
    // 1.
    ASSERT_TRUE(back.FromProperty(ValueAt(out, 1)));
    // The point went in with 1.0 but comes back with 0.0. The origin at x = 0.0, not 0.5 or 4.0,
    // is what identifies it as the first of the three, and the flag is its mark.
    EXPECT_EQ(0.0f, back.value);
    EXPECT_TRUE(back.flag);
    EXPECT_EQ(0.0f, back.position.frame.origin.x);
    // Nothing was stored under 6, so the answer is 0 and the list does not grow.
    ASSERT_EQ(NativeStatus::Done, Call(0x09AF0007, {Handle(registry), Int(6), Int(0), Handle(out)}));
    EXPECT_EQ(0, Result().AsInt());
    EXPECT_EQ(3u, Payload<InterpHandleList>(out).Count());
    EXPECT_EQ(NativeStatus::Error, Call(0x09AF0001, {Handle(registry), Int(5), Handle(-1), Int(0)}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(LocationPointNatives, entryListsAreReadByCheckedIndex)
{
    const ScriptHandle registry = NewEmpty(kRegistryType);
    // The two lists are stored together under the key pair 1 and 2.
    ASSERT_EQ(NativeStatus::Done,
              Call(0x09AF0008, {Handle(registry), Int(1), Int(2),
                                Handle(ValueList({EntryListForm("a"), EntryListForm("b")})), Int(0)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x09AF000D, {Handle(registry), Int(1)}));
    EXPECT_EQ(1, Result().AsInt());
    // This query looks at the first key alone. 2 was used only as a second key, so it answers 0.
    ASSERT_EQ(NativeStatus::Done, Call(0x09AF000D, {Handle(registry), Int(2)}));
    EXPECT_EQ(0, Result().AsInt());

    const ScriptHandle out = ValueList({});
    ASSERT_EQ(NativeStatus::Done, Call(0x09AF0009, {Handle(registry), Int(1), Int(2), Int(0), Handle(out)}));
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_EQ(2u, Payload<InterpHandleList>(out).Count());
    for (const auto key2 : {3, 2}) {
        // With key2 = 3 the pair is (1, 3), where only the first key matches. With key2 = 2 it is
        // (9, 2), where only the second does. Both keys must match, so both answer 0.
        ASSERT_EQ(NativeStatus::Done,
                  Call(0x09AF0009, {Handle(registry), Int(key2 == 3 ? 1 : 9), Int(key2), Int(0), Handle(out)}));
        EXPECT_EQ(0, Result().AsInt());
    }

    // The target begins as a count value, so its property id shows whether a lookup has
    // overwritten it.
    const ScriptHandle target = NewValue(kPropertyValueType, IntValue(-1));
    const struct {
        std::int32_t key1, key2, index;
        // The misses stand before the hits on purpose of order: a hit replaces the target's
        // content, after which the check for the original property id would no longer hold. Index
        // 2 is the first one past the two stored lists.
        const char* text; // null: not found, the target keeps what it held
    } cases[] = {{1, 2, 2, nullptr}, {1, 2, -1, nullptr}, {1, 7, 0, nullptr},
                 {4, 2, 0, nullptr}, {1, 2, 1, "b"},      {1, 2, 0, "a"}};
    for (const auto& k : cases) {
        ASSERT_EQ(NativeStatus::Done,
                  Call(0x09AF000F, {Handle(registry), Int(k.key1), Int(k.key2), Int(k.index), Int(0), Handle(target)}));
        EXPECT_EQ(k.text != nullptr, Result().AsInt() != 0) << k.index;
        if (k.text == nullptr) {
            EXPECT_EQ(kCountId, Payload<PropertyValue>(target).GetPropertyID()) << k.index;
            continue;
        }
        LocationEntryList read;
        read.AppendFromProperty(Payload<PropertyValue>(target));
        // One entry is expected, because each stored list was made with one and the lookup returns
        // a single list, not both.
        ASSERT_EQ(1u, read.entries.Count()) << k.index;
        EXPECT_STREQ(k.text, read.entries.Head()->value.textA.CStr()) << k.index;
    }
}

TEST_F(LocationPointNatives, taggedLocationsFillFromAnArrayOfObjects)
{
    const ScriptHandle registry = NewEmpty(kRegistryType);
    PropertyValue object(kLocationStructId);
    // The object is given an input position and no tags, which is enough for a location to be
    // stored.
    PropertyValueNested::SetObjectPosition(object, TaggedLocation::kInputPositionMember, At(1.0f, 0.0f).position);
    PropertyValue array(LocationEntryList::kArrayPropertyId);
    ASSERT_TRUE(array.Append(object));
    ASSERT_EQ(NativeStatus::Done, Call(0x09AF0011, {Handle(registry), Int(8),
                                                    Handle(NewValue(kPropertyValueType, array)), Int(1), Int(0)}));
    // The store is asked whether it has anything under 8 before the locations themselves are
    // fetched.
    ASSERT_EQ(NativeStatus::Done, Call(0x09AF0013, {Handle(registry), Int(8)}));
    EXPECT_EQ(1, Result().AsInt());
    const ScriptHandle out = ValueList({});
    ASSERT_EQ(NativeStatus::Done, Call(0x09AF0012, {Handle(registry), Int(8), Int(0), Handle(out)}));
    EXPECT_EQ(1, Result().AsInt());
    ASSERT_EQ(1u, Payload<InterpHandleList>(out).Count());
    LocationPoint back;
    // The list was empty, so the first location is at index 0. It decodes as an ordinary point,
    // with the position that was put into the object.
    ASSERT_TRUE(back.FromProperty(ValueAt(out, 0)));
    EXPECT_TRUE(back.flag);
    EXPECT_TRUE(back.position == At(1.0f, 0.0f).position);
    // An unused key answers 0, as it does for points.
    ASSERT_EQ(NativeStatus::Done, Call(0x09AF0012, {Handle(registry), Int(9), Int(0), Handle(out)}));
    EXPECT_EQ(0, Result().AsInt());

    ASSERT_EQ(NativeStatus::Done, Call(0x09AF000E, {Handle(registry)}));
    EXPECT_EQ(0u, ResultSlots());
    // The native takes only the store, so the handle of a point is refused.
    EXPECT_EQ(NativeStatus::Error, Call(0x09AF000E, {Handle(NewEmpty(kPointType))}));
}

} // namespace

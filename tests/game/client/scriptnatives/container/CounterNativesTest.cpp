// The packed counter natives over a fake entity property service, and the weighted rotation
// queue natives, through a prepared call.
#include <vector>

#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/battle/BattleStatRecords.h"
#include "game/client/records/containers/RoundRobinQueue.h"
#include "game/client/scriptnatives/GameNativeFixture.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"

namespace {

using namespace game_native_test;

// Properties of one entity, kept in a collection.
class FakeEntityProperties final : public EntityPropertyService {
public:
    // Answers only when the object is this very instance. The fixture registers the same address
    // both as the service and as the object behind the entity handle, so a native that passes the
    // wrong pointer gets false.
    bool Inq(void* object, PropertyID id, PropertyValue& out) override
    {
        return object == this && values.Get(id, out);
    }
    bool Set(void* object, const PropertyValue& value, std::uint32_t) override
    {
        return object == this && values.Set(value);
    }
    // Yields 0xDEADBEEF for a property that was never set, which keeps a missing property apart
    // from one stored as 0.
    std::uint32_t Word(PropertyID id)
    {
        PropertyValue v;
        return values.Get(id, v) ? v.GetWord32() : 0xDEADBEEF;
    }
    PropertyCollection values;
};

// Every native here works on one 32-bit property that packs several small counters. Tests seed the
// word with Store, run natives through RunInt, and read the whole word back with entity.Word, so a
// change to a neighbouring part shows up too.
class CounterNatives : public GameNativeFixture {
public:
    void RegisterNatives() override { ASSERT_EQ(0u, RegisterGameRecordNatives()); }

    void SetUp() override
    {
        GameNativeFixture::SetUp();
        // Must precede any call on the handle, since the natives reach the properties through this
        // service.
        SetEntityPropertyService(&entity);
        entityHandle = NewEntityStandIn(&entity);
    }
    void TearDown() override
    {
        // The entity is a member of the fixture and dies with it, so the service pointer is reset
        // first and never dangles into the next test.
        SetEntityPropertyService(nullptr);
        GameNativeFixture::TearDown();
    }

    // Writes straight into the collection, bypassing the natives. The property is signed, so words
    // with the top bit set, such as 0xFF000003, go through a cast that keeps their bits.
    void Store(std::uint32_t word) { entity.values.Set(proptest::IntValue(kCounter, static_cast<std::int32_t>(word))); }
    // Puts the entity handle and the property ID in front of the given arguments. The result slot
    // is read as an integer in each case; callers that run a setter ignore it.
    std::int32_t RunInt(NativeId id, const Slots& more = {})
    {
        EXPECT_EQ(NativeStatus::Done, Call(id, Slots{Handle(entityHandle), Word(kCounter)} + more)) << std::hex << id;
        return Result().AsInt();
    }

    static constexpr PropertyID kCounter = proptest::kCount;
    proptest::PropertyTestWorld world;
    FakeEntityProperties entity;
    ScriptHandle entityHandle = kNullScriptHandle;
};

TEST_F(CounterNatives, twoPartCounterStaysWithinItsBounds)
{
    // The high half is the current count and the low half its maximum, here 3 of 3. A step up is
    // refused at the maximum and leaves the word as it was.
    Store(0x00030003);
    EXPECT_EQ(0, RunInt(0x0C0B0001)); // full
    EXPECT_EQ(0x00030003u, entity.Word(kCounter));
    // Steps the high half down from 3 to 2; the maximum in the low half stays 3.
    EXPECT_EQ(1, RunInt(0x0C0B0007));
    EXPECT_EQ(0x00020003u, entity.Word(kCounter));
    EXPECT_EQ(2, RunInt(0x0C0B0003));
    EXPECT_EQ(3, RunInt(0x0C0B0004));
    // The new maximum is cut to 16 bits: 70000 - 65536 = 4464. The current count read afterwards
    // is still 2, so the excess bit does not carry into the high half.
    RunInt(0x0C0B0002, {Int(70000)});
    EXPECT_EQ(4464, RunInt(0x0C0B0004));
    EXPECT_EQ(2, RunInt(0x0C0B0003));
    // Clears the current count and keeps the maximum, which leaves 4464 alone in the word. A
    // further step down from 0 is then refused.
    RunInt(0x0C0B0005);
    EXPECT_EQ(0u | 4464u, entity.Word(kCounter));
    EXPECT_EQ(0, RunInt(0x0C0B0007)); // already 0

    // Values that the counter cannot produce, so the reads below prove that both variables were
    // written: the first gets the high half, the second the low half.
    Local(0) = Int(-5);
    Local(1) = Int(-6);
    Store(0x00070009);
    EXPECT_EQ(1, RunInt(0x0C0B0006, Ref(0) + Ref(1)));
    EXPECT_EQ(7, Local(0).AsInt());
    EXPECT_EQ(9, Local(1).AsInt());
}

TEST_F(CounterNatives, missingPropertiesReadAsZeroAndRefuseSteps)
{
    EXPECT_EQ(0, RunInt(0x0C0B0001));
    EXPECT_EQ(0, RunInt(0x0C260001, {Int(1)}));
    // A refused step must not create the property, not even with the value 0; the marker value
    // shows that it is still missing.
    EXPECT_EQ(0xDEADBEEFu, entity.Word(kCounter)); // nothing written
    Local(0) = Int(11);
    Local(1) = Int(12);
    // With no property to read, the result is 0 and both variables keep what they held.
    EXPECT_EQ(0, RunInt(0x0C0B0006, Ref(0) + Ref(1)));
    EXPECT_EQ(11, Local(0).AsInt());
    EXPECT_EQ(12, Local(1).AsInt());
    // The setters still write, with 0 for the parts they keep.
    RunInt(0x0C0B0002, {Int(5)});
    EXPECT_EQ(5u, entity.Word(kCounter));
    // A handle that is not an entity's, or a bad reference, is refused before any change.
    EXPECT_EQ(NativeStatus::Error, Call(0x0C0B0001, {Handle(NewEmpty(interp_natives::kVec3Type)), Word(kCounter)}));
    EXPECT_TRUE(FrameUntouched());
    Local(2) = Handle(-1);
    // Valid references come before the bad one in the argument list. Local 0 still holding 11
    // shows that an error on a later argument also prevents writes through the earlier ones.
    EXPECT_EQ(NativeStatus::Error,
              Call(0x0C260008, Slots{Handle(entityHandle), Word(kCounter)} + Ref(0) + Ref(1) + Slots{Word(999), Handle(-1)} + Ref(2)));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(11, Local(0).AsInt());
}

TEST_F(CounterNatives, fourPartCounterCountsChangesUpOnly)
{
    Store(0x05010203); // change 5, free 1, current 2, maximum 3
    // A step up raises current from 2 to 3 and the change byte from 5 to 6. The next call finds
    // current equal to the maximum and changes neither.
    EXPECT_EQ(1, RunInt(0x0C260001, {Int(1)}));
    EXPECT_EQ(0x06010303u, entity.Word(kCounter));
    EXPECT_EQ(0, RunInt(0x0C260001, {Int(1)}));
    // Going down still moves the change byte up, from 6 to 7, while current falls from 3 to 2.
    EXPECT_EQ(1, RunInt(0x0C26000A, {Int(1)}));
    EXPECT_EQ(0x07010203u, entity.Word(kCounter));
    // With the last argument 0, current falls from 2 to 1 but the change byte stays 7.
    EXPECT_EQ(1, RunInt(0x0C26000A, {Int(0)}));
    EXPECT_EQ(0x07010103u, entity.Word(kCounter));
    // Only the low byte of 0x1FE is stored as the maximum, so current in the next byte stays 1.
    // The free byte is then set to 9, making the word 0x070901FE.
    RunInt(0x0C260002, {Int(0x1FE)});
    RunInt(0x0C260003, {Int(9)});
    EXPECT_EQ(0xFE, RunInt(0x0C260005));
    EXPECT_EQ(9, RunInt(0x0C260007));
    EXPECT_EQ(1, RunInt(0x0C260004));
    EXPECT_EQ(7, RunInt(0x0C260006));
    for (std::uint32_t i = 0; i < 4; ++i) Local(i) = Int(0);
    // The four references are filled from the highest byte to the lowest: change, free, current,
    // maximum.
    EXPECT_EQ(1, RunInt(0x0C260008, Ref(0) + Ref(1) + Ref(2) + Ref(3)));
    EXPECT_EQ(7, Local(0).AsInt());
    EXPECT_EQ(9, Local(1).AsInt());
    EXPECT_EQ(1, Local(2).AsInt());
    EXPECT_EQ(0xFE, Local(3).AsInt());
    // Resets the change and current bytes and keeps free and maximum: 0x070901FE becomes
    // 0x000900FE.
    RunInt(0x0C260009);
    EXPECT_EQ(0x000900FEu, entity.Word(kCounter));
    // The change counter wraps within its byte.
    Store(0xFF000003);
    EXPECT_EQ(1, RunInt(0x0C260001, {Int(1)}));
    EXPECT_EQ(0x00000103u, entity.Word(kCounter));
}

class QueueNatives : public GameNativeFixture {
public:
    void RegisterNatives() override { ASSERT_EQ(0u, RegisterGameRecordNatives()); }
    // Passes the queue handle as the first argument, so a test must assign queue before its first
    // call.
    std::int32_t RunInt(NativeId id, const Slots& more = {})
    {
        EXPECT_EQ(NativeStatus::Done, Call(id, Slots{Handle(queue)} + more)) << std::hex << id;
        return Result().AsInt();
    }
    // A 64-bit item travels as two slots, high word first: 0x200000003 becomes 2, 3.
    static Slots Item(std::uint64_t v) { return {Word(static_cast<std::uint32_t>(v >> 32)), Word(static_cast<std::uint32_t>(v))}; }
    // Takes one item into local 0-1 (a two-slot variable); the item, or none.
    bool TakeInto(std::uint64_t& out)
    {
        const bool taken = RunInt(0x0F3F0003, Ref(0)) != 0;
        // Read even when nothing was taken, so out then shows what the variable still held.
        // Callers must go by the returned flag.
        out = ReadTwoSlotBits(&Local(0));
        return taken;
    }
    ScriptHandle queue = kNullScriptHandle;
};

TEST_F(QueueNatives, keysAreServedByWeight)
{
    queue = NewEmpty(3903);
    ASSERT_NE(kNullScriptHandle, queue);
    // Key first, then weight: key 1 gets two turns per round and key 2 gets one.
    RunInt(0x0F3F0001, {Int(1), Int(2)});
    RunInt(0x0F3F0001, {Int(2), Int(1)});
    // Key 3 has no weight, so the item is refused and the queue still reports itself empty.
    EXPECT_EQ(0, RunInt(0x0F3F0002, Item(99) + Slots{Int(3)})); // never added
    EXPECT_EQ(1, RunInt(0x0F3F0005));
    // The high word of each item repeats its key, so the order of removal below shows which key
    // was served.
    for (std::uint64_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(1, RunInt(0x0F3F0002, Item(0x100000000ull + i) + Slots{Int(1)}));
        EXPECT_EQ(1, RunInt(0x0F3F0002, Item(0x200000000ull + i) + Slots{Int(2)}));
    }
    EXPECT_EQ(6, RunInt(0x0F3F0006));
    EXPECT_EQ(1, RunInt(0x0F3F000C, Slots{Int(2)} + Item(0x200000003ull)));
    EXPECT_EQ(0, RunInt(0x0F3F000C, Slots{Int(1)} + Item(0x200000003ull)));
    // Searches without a key, unlike the two calls above, which look under one key only.
    EXPECT_EQ(1, RunInt(0x0F3F000D, Item(0x100000002ull)));
    Local(2) = Int(0);
    // Writes the weight of key 1, which is 2, not its three queued items. For the unknown key 7
    // the result is 0 and the variable is left alone.
    EXPECT_EQ(1, RunInt(0x0F3F0007, Slots{Int(1)} + Ref(2)));
    EXPECT_EQ(2, Local(2).AsInt());
    EXPECT_EQ(0, RunInt(0x0F3F0007, Slots{Int(7)} + Ref(2)));
    EXPECT_EQ(2, Local(2).AsInt());

    // Key 1 is served twice, then key 2 once. In the second round key 1 has a single item left, so
    // key 2 follows at once and then supplies the last item as well. Items of one key leave in the
    // order they were added.
    const std::uint64_t expected[] = {0x100000001ull, 0x100000002ull, 0x200000001ull,
                                      0x100000003ull, 0x200000002ull, 0x200000003ull};
    for (std::uint64_t want : expected) {
        std::uint64_t got = 0;
        ASSERT_TRUE(TakeInto(got));
        EXPECT_EQ(want, got);
    }
    // Nothing left: false, the variable keeps its old value.
    std::uint64_t got = 0;
    EXPECT_FALSE(TakeInto(got));
    EXPECT_EQ(0x200000003ull, got);
}

TEST_F(QueueNatives, removalsDropEmptyQueuesAndClearingKeepsWeights)
{
    queue = NewEmpty(3903);
    RunInt(0x0F3F0001, {Int(4), Int(1)});
    RunInt(0x0F3F0002, Item(5) + Slots{Int(4)});
    RunInt(0x0F3F0002, Item(6) + Slots{Int(4)});

    const ScriptHandle list = NewEmpty(111);
    ASSERT_NE(kNullScriptHandle, list);
    Local(3) = Handle(list);
    // The variable holds the handle of an existing list, and the native puts the items of key 4
    // into that list. An unknown key gives 0 and leaves the list as it is.
    EXPECT_EQ(1, RunInt(0x0F3F0008, Slots{Int(4)} + Ref(3)));
    EXPECT_EQ(2u, Payload<InterpLongWordList>(list).Count());
    EXPECT_EQ(0, RunInt(0x0F3F0008, Slots{Int(8)} + Ref(3)));
    EXPECT_EQ(2u, Payload<InterpLongWordList>(list).Count());

    // Removes an item under a named key; the second attempt finds nothing and returns 0. The next
    // native removes an item without being told its key.
    EXPECT_EQ(1, RunInt(0x0F3F0012, Item(5) + Slots{Int(4)}));
    EXPECT_EQ(0, RunInt(0x0F3F0012, Item(5) + Slots{Int(4)}));
    EXPECT_EQ(1, RunInt(0x0F3F0013, Item(6)));
    EXPECT_EQ(0, RunInt(0x0F3F000C, Slots{Int(4)} + Item(6)));
    EXPECT_EQ(0, RunInt(0x0F3F0006));

    // Clearing drops the queued item but not the weight, so key 4 is still known afterwards.
    RunInt(0x0F3F0002, Item(7) + Slots{Int(4)});
    RunInt(0x0F3F000F);
    EXPECT_EQ(0, RunInt(0x0F3F0006));
    EXPECT_EQ(1, RunInt(0x0F3F0014, {Int(4)}));

    // The result is the handle of a map keyed by queue key; key 4 is its only entry at this point.
    ASSERT_EQ(NativeStatus::Done, Call(0x0F3F0010, {Handle(queue)}));
    auto& weights = Payload<InterpHashMap11>(Result().AsInt());
    EXPECT_EQ(1u, weights.Count());
    EXPECT_TRUE(weights.Contains(4u));

    // A key of weight 0 takes items that the rotation never reaches: Take ends, false.
    RunInt(0x0F3F0001, {Int(9), Int(0)});
    EXPECT_EQ(1, RunInt(0x0F3F0002, Item(1) + Slots{Int(9)}));
    std::uint64_t got = 0;
    EXPECT_FALSE(TakeInto(got));
    EXPECT_EQ(0, RunInt(0x0F3F0016, {Int(9)}));

    // A valid handle of the wrong type is an error, not an empty queue.
    EXPECT_EQ(NativeStatus::Error, Call(0x0F3F0006, {Handle(list)}));
    EXPECT_TRUE(FrameUntouched());
    // A variable that names no list is an error, whereas an unknown key above was an ordinary 0.
    Local(3) = Handle(-1);
    EXPECT_EQ(NativeStatus::Error, Call(0x0F3F0008, Slots{Handle(queue), Int(4)} + Ref(3)));
}

} // namespace

namespace {

using namespace game_native_test;

class PropertyMapNatives : public GameNativeFixture {
public:
    void RegisterNatives() override { ASSERT_EQ(0u, RegisterGameRecordNatives()); }
    proptest::PropertyTestWorld world;
};

TEST_F(PropertyMapNatives, valuesEnterAndLeaveThroughScriptObjects)
{
    const ScriptHandle map = NewEmpty(3621);
    ASSERT_NE(kNullScriptHandle, map);
    EXPECT_EQ(NativeStatus::Done, Call(0x0E250002, {Handle(map)}));
    EXPECT_EQ(1, Result().AsInt());
    const ScriptHandle value = NewValue(39, proptest::IntValue(proptest::kCount, 5));
    ASSERT_EQ(NativeStatus::Done, Call(0x0E25000C, {Handle(map), Word(proptest::kCount), Int(3), Handle(value)}));
    EXPECT_EQ(1, Result().AsInt()); // a new entry takes the value whatever the mode
    ASSERT_EQ(NativeStatus::Done, Call(0x0E25000C, {Handle(map), Word(proptest::kCount), Int(3), Handle(value)}));
    EXPECT_EQ(0, Result().AsInt()); // equal: not less

    Local(0) = InterpValue::Make(77, InterpTag::Word);
    // A typed read that matches the stored integer returns 1 and replaces the 77 placed in the
    // variable.
    ASSERT_EQ(NativeStatus::Done, Call(0x0E250004, Slots{Handle(map), Word(proptest::kCount)} + Ref(0)));
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_EQ(5, Local(0).AsInt());
    Local(0) = InterpValue::Make(77, InterpTag::Word);
    // The property is an integer, so this float read returns 0. The variable keeps its bits but
    // takes the float tag.
    ASSERT_EQ(NativeStatus::Done, Call(0x0E250006, Slots{Handle(map), Word(proptest::kCount)} + Ref(0)));
    EXPECT_EQ(0, Result().AsInt());
    EXPECT_EQ(77u, Local(0).value); // kept, retagged
    EXPECT_EQ(InterpTag::Float, Local(0).Tag());

    // The selective copy into another map named by a variable.
    const ScriptHandle other = NewEmpty(3621);
    Local(1) = Handle(other);
    const ScriptHandle ids = NewEmpty(25);
    ASSERT_NE(kNullScriptHandle, ids);
    Payload<InterpWordList>(ids).PushBack(proptest::kCount);
    // Copies the properties named in the ID list. The target map is given by reference to a
    // variable that holds its handle.
    ASSERT_EQ(NativeStatus::Done, Call(0x0E25000A, Slots{Handle(map), Handle(ids)} + Ref(1)));
    EXPECT_EQ(1u, Payload<BattleStatData>(other).stats.Count());

    ASSERT_EQ(NativeStatus::Done, Call(0x0E250001, {Handle(map)}));
    // The text is empty even though the map has an entry.
    EXPECT_TRUE(Payload<InterpString>(Result().AsInt()).text.GetView().empty());
    EXPECT_EQ(NativeStatus::Error, Call(0x0E25000C, {Handle(map), Word(proptest::kCount), Int(1), Handle(-1)}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(PropertyMapNatives, aPlayerBatchKeepsCopiesOfTheMapsAddedToIt)
{
    const ScriptHandle batch = NewEmpty(3600);
    const ScriptHandle map = NewEmpty(3621);
    ASSERT_EQ(NativeStatus::Done, Call(0x0E100003, {Handle(batch)}));
    EXPECT_EQ(1, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x0E100001, {Handle(batch)}));
    EXPECT_EQ(u"BattleStatUpdateBlob: <empty>", std::u16string(Payload<InterpString>(Result().AsInt()).text.GetView()));

    Payload<BattleStatData>(map).stats.Set(proptest::kCount, proptest::IntValue(proptest::kCount, 5));
    // The 64-bit player ID is passed as two slots, high word first: 0x02000000 and 7 make
    // 0x0200000000000007.
    const Slots player = {InterpValue::Make(0x02000000u, InterpTag::Int64), InterpValue::Make(7u, InterpTag::Int64)};
    ASSERT_EQ(NativeStatus::Done, Call(0x0E100002, Slots{Handle(batch)} + player + Slots{Handle(map)}));
    // Emptying the source after the add is what tells a copy from a shared map: the batch entry
    // must still count one property.
    Payload<BattleStatData>(map).stats.Clear();
    const BattleStatUpdateBlob& added = Payload<BattleStatUpdateBlob>(batch);
    ASSERT_EQ(1u, added.entries.Count());
    EXPECT_EQ(0x0200000000000007u, added.entries[0].player);
    EXPECT_EQ(1u, added.entries[0].stats.stats.Count()) << "the batch holds a copy of the map";
    ASSERT_EQ(NativeStatus::Done, Call(0x0E100003, {Handle(batch)}));
    EXPECT_EQ(0, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x0E100001, {Handle(batch)}));
    // The line after the stat heading is blank although the entry holds a property, in keeping
    // with the empty text of a map in the test above.
    EXPECT_EQ(u"BattleStatUpdateBlob:\nPlayer: 0x0200000000000007\nStat Data:\n\n",
              std::u16string(Payload<InterpString>(Result().AsInt()).text.GetView()));

    // A batch passed where a map is expected is refused, and no entry is added.
    EXPECT_EQ(NativeStatus::Error, Call(0x0E100002, Slots{Handle(batch)} + player + Slots{Handle(batch)}));
    EXPECT_EQ(1u, added.entries.Count());
}

} // namespace

// The key set utilities: keys added to a referenced set, and fresh copies of sets and maps.
#include <set>

#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "game/client/scriptnatives/GameNativeFixture.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"

namespace {

using namespace game_native_test;

// The tests pass a source container by handle and a target set through a reference to a local,
// then compare the target's keys with the expected ones. Set builds the inputs and Keys reads the
// outcome back, so neither depends on the natives being tested. Copies are checked for a new
// handle, equal contents and their own bucket count.
class KeySetNatives : public GameNativeFixture {
public:
    void RegisterNatives() override { ASSERT_EQ(0u, RegisterGameRecordNatives()); }
    static ScriptHandle Set(std::initializer_list<std::uint32_t> keys, std::uint32_t buckets = 23)
    {
        InterpHashSet18 set(buckets);
        for (const std::uint32_t k : keys) set.InsertUnique(k);
        return NewValue(18, set);
    }
    // A multiset makes the comparison independent of bucket order, yet a key stored twice would
    // still be seen twice.
    static std::multiset<std::uint32_t> Keys(ScriptHandle h)
    {
        std::multiset<std::uint32_t> keys;
        auto& set = Payload<InterpHashSet18>(h);
        for (auto it = set.Begin(); it != set.End(); ++it) keys.insert(it->key);
        return keys;
    }
};

TEST_F(KeySetNatives, keysFromASetOrAnArrayJoinTheTargetOnce)
{
    WordBuffer array;
    // The 4 appears twice here and is also in each target, so {3, 4} joined with it must give {3,
    // 4, 9, 12} with a single 4.
    for (const std::uint32_t k : {4u, 9u, 4u, 12u}) array.values.Add(k);
    const ScriptHandle words = NewValue(17, array);
    const struct {
        NativeId id;
        ScriptHandle source;
    } cases[] = {{0x0CFD0004, Set({1, 2, 3})}, {0x0CFD0005, Set({1, 2, 3})}, {0x0CFD0006, words}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.id);
        // Each case gets a fresh target, as the call changes it in place.
        const ScriptHandle target = Set({3, 4});
        Local(0) = Handle(target);
        ASSERT_EQ(NativeStatus::Done, Call(k.id, Slots{Handle(k.source)} + Ref(0)));
        const std::multiset<std::uint32_t> expected =
            k.id == 0x0CFD0006 ? std::multiset<std::uint32_t>{3, 4, 9, 12} : std::multiset<std::uint32_t>{1, 2, 3, 4};
        EXPECT_EQ(expected, Keys(target));
        // A set added to itself stays as it is.
        Local(1) = Handle(target);
        // The array native is left out, because it takes a word array as its source and the target
        // is a set.
        if (k.id != 0x0CFD0006) {
            ASSERT_EQ(NativeStatus::Done, Call(k.id, Slots{Handle(target)} + Ref(1)));
        }
        EXPECT_EQ(expected, Keys(target));
    }
}

TEST_F(KeySetNatives, aTargetThatIsNoSetOrASourceOfAnotherTypeIsRefused)
{
    const ScriptHandle map = NewValue(11, InterpHashMap11(23));
    Local(0) = Handle(map);
    Local(1) = Handle(Set({}));
    const struct {
        NativeId id;
        ScriptHandle source;
        std::uint32_t local;
    } cases[] = {{0x0CFD0005, Set({1}), 0}, {0x0CFD0004, map, 1}, {0x0CFD0006, Set({1}), 1}, {0x0CFD0006, -1, 1}};
    for (const auto& k : cases) {
        EXPECT_EQ(NativeStatus::Error, Call(k.id, Slots{Handle(k.source)} + Ref(k.local))) << std::hex << k.id;
        EXPECT_TRUE(FrameUntouched());
    }
    // The three cases aimed at local 1 must leave its set empty.
    EXPECT_TRUE(Keys(Local(1).AsInt()).empty());
}

TEST_F(KeySetNatives, copiesAreFreshContainersOfTheDefaultSize)
{
    // The source has 761 buckets, so finding 23 in the copy shows that the size was not carried
    // over.
    const ScriptHandle set = Set({5, 6, 7}, 761);
    ASSERT_EQ(NativeStatus::Done, Call(0x0CFD0003, {Handle(set)}));
    const ScriptHandle setCopy = Result().AsInt();
    ASSERT_NE(set, setCopy);
    EXPECT_EQ(Keys(set), Keys(setCopy));
    EXPECT_EQ(23u, Payload<InterpHashSet18>(setCopy).BucketCount());

    InterpHashMap11 words(383);
    words.Set(1, 10);
    words.Set(2, 20);
    const ScriptHandle map = NewValue(11, words);
    ASSERT_EQ(NativeStatus::Done, Call(0x0CFD0007, {Handle(map)}));
    auto& copy = Payload<InterpHashMap11>(Result().AsInt());
    EXPECT_EQ(23u, copy.BucketCount());
    ASSERT_EQ(2u, copy.Count());
    // Key 2 was stored with 20, so the copy carries the values along with the keys.
    EXPECT_EQ(20u, copy.FindNode(2)->value);
    // Each copy takes only its own kind.
    EXPECT_EQ(NativeStatus::Error, Call(0x0CFD0003, {Handle(map)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x0CFD0007, {Handle(set)}));
}

} // namespace

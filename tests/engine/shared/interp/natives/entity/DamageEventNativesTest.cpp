// Damage event natives (class 152): the word setters, the instance id and flags, the run
// parameters copied in, the entries kept in key order, the first non-zero aux word, and the
// value table's stored form of an event with its entries.
#include "EntityNativeFixture.h"
#include "support/script/SavedValueSeed.h"

#include <cstdlib>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/component/damage/DamageEvent.h"
#include "engine/shared/interp/TypeRegistry.h"

namespace entity_native_test {
namespace {

// Calls the damage event natives on one fresh event and reads the outcome from the payload or
// through a getter. Entries and run parameters are built as separate script values, handed to the
// event and then altered, which shows that the event works on copies. The storage test runs the
// registered serializer in both directions: it saves an event, loads the bytes into a second one
// and saves that again. A further test writes seed files and runs only when an environment
// variable names the folder.
class DamageEventNatives : public EntityNativeFixture {
protected:
    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        event = NewEmpty(152);
        ASSERT_NE(kNullScriptHandle, event);
    }
    DamageEvent& Event() { return Payload<DamageEvent>(event); }
    NativeStatus On(NativeId id, const Slots& args = {}) { return Call(id, Slots{Handle(event)} + args); }
    // Builds a script value with just the key, which decides the entry's place, and the aux word,
    // which the lookup reads. The remaining fields keep their defaults.
    ScriptHandle EntryValue(std::uint32_t key, std::uint32_t aux)
    {
        DamageEntry entry;
        entry.orderKey = key;
        entry.auxWord = aux;
        return NewValue(197, entry);
    }
    std::int32_t FirstAuxWord()
    {
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(Returned(On(0x00980008), 1));
        return Result().AsInt();
    }

    ScriptHandle event = kNullScriptHandle;
};

TEST_F(DamageEventNatives, wordsInstanceAndFlagsLandInTheirFields)
{
    ASSERT_TRUE(Returned(On(0x00980001, Int64(0x0200000000000005ll)), 0));
    ASSERT_TRUE(Returned(On(0x00980002, {Word(7)}), 0));
    ASSERT_TRUE(Returned(On(0x00980005, {Word(0x40)}), 0));
    ASSERT_TRUE(Returned(On(0x0098000C, {Word(0x10000021)}), 0));
    EXPECT_EQ(0x0200000000000005ull, Event().instance);
    // The 7 is checked only as being non-zero, through the event's own query.
    EXPECT_FALSE(Event().IsRunWordZero());
    EXPECT_EQ(0x40u, Event().eventWord);
    ASSERT_TRUE(Returned(On(0x0098000A), 1));
    EXPECT_EQ(0x10000021, Result().AsInt());

    // An argument of 5 must count as true, and flagB must not move with it.
    ASSERT_TRUE(Returned(On(0x00980007, {Int(5)}), 0));
    EXPECT_TRUE(Event().flagA);
    EXPECT_FALSE(Event().flagB);
    ASSERT_TRUE(Returned(On(0x0098000B, {Int(1)}), 0));
    // Clearing A after B was set shows that the two setters do not touch each other's flag.
    ASSERT_TRUE(Returned(On(0x00980007, {Int(0)}), 0));
    EXPECT_FALSE(Event().flagA);
    EXPECT_TRUE(Event().flagB);
}

TEST_F(DamageEventNatives, entriesAreKeptInKeyOrderAndRunParamsCopied)
{
    ASSERT_TRUE(Returned(On(0x00980009), 1));
    EXPECT_EQ(1, Result().AsInt()) << "a new event has no entries";
    EXPECT_EQ(0, FirstAuxWord());
    const ScriptHandle later = EntryValue(9, 33);
    ASSERT_TRUE(Returned(On(0x00980004, {Handle(later)}), 0));
    // Key 2 sorts ahead of key 9, but its aux word is 0, so the search goes on to key 9 and
    // returns 33.
    ASSERT_TRUE(Returned(On(0x00980004, {Handle(EntryValue(2, 0))}), 0));
    EXPECT_EQ(33, FirstAuxWord()) << "an entry whose aux word is 0 is passed over";
    // The order is now 2, 5, 9 with aux words 0, 44, 33, so the first non-zero one is 44. In
    // insertion order it would still be 33.
    ASSERT_TRUE(Returned(On(0x00980004, {Handle(EntryValue(5, 44))}), 0));
    EXPECT_EQ(44, FirstAuxWord()) << "key 5 lists before key 9";
    // Changes the script's value after it was added; the event must still hold 33 under key 9.
    Payload<DamageEntry>(later).auxWord = 1;
    ASSERT_EQ(3u, Event().GetEntries().size());
    EXPECT_EQ(33u, Event().FindEntry(9)->auxWord) << "the event keeps its own copy";
    ASSERT_TRUE(Returned(On(0x00980009), 1));
    EXPECT_EQ(0, Result().AsInt());

    ScriptRunParams params;
    params.flags = 0x5;
    const ScriptHandle paramsHandle = NewValue(184, params);
    ASSERT_TRUE(Returned(On(0x00980003, {Handle(paramsHandle)}), 0));
    // The same check for run parameters: clearing the source must leave 0x5 in the event.
    Payload<ScriptRunParams>(paramsHandle).flags = 0;
    EXPECT_EQ(0x5u, Event().GetRunParams().flags);
}

TEST_F(DamageEventNatives, wrongObjectsAreRefusedWithTheFrameUntouched)
{
    EXPECT_EQ(NativeStatus::Error, On(0x00980003, {Handle(NewEmpty(50))}));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(NativeStatus::Error, On(0x00980004, {Handle(NewEmpty(50))})) << "only a damage entry is added";
    EXPECT_EQ(NativeStatus::Error, On(0x00980004, {Handle(kNullScriptHandle)}));
    EXPECT_TRUE(FrameUntouched());
    // A damage entry passed as the event itself. The two types are related but not
    // interchangeable.
    EXPECT_EQ(NativeStatus::Error, Call(0x00980008, {Handle(NewEmpty(197))}));
    EXPECT_EQ(NativeStatus::Error, Call(0x00980001, {Handle(event), Word(1)})) << "too few argument slots";
}

std::vector<std::uint8_t> SaveValue(std::uint32_t typeId, void* payload)
{
    MemoryArchive writer;
    EXPECT_TRUE(writer.InitForWrite());
    const ValueTypeDescriptor* type = TypeRegistry::Get(typeId);
    EXPECT_NE(nullptr, type);
    // Without this return a missing type would crash the test program instead of failing one test.
    if (type == nullptr) return {};
    type->Serialize(&payload, writer);
    EXPECT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    return {written.GetData(), written.GetData() + written.GetLength()};
}

TEST_F(DamageEventNatives, theValueTableRoundTripsAnEventWithItsEntries)
{
    Event().instance = 0x0200000000000001ull;
    Event().flagB = true;
    DamageEntry entry;
    entry.orderKey = 4;
    entry.reportA.AddDamage(1, 0x2, 3.0f);
    Event().AddEntry(entry);
    std::vector<std::uint8_t> raw = SaveValue(152, &Event());

    DamageEvent copy;
    void* payload = &copy;
    MemoryArchive reader(BufferSlice(raw.data(), static_cast<std::uint32_t>(raw.size())));
    // The same Serialize entry both saves and loads; the archive decides the direction, and this
    // one was opened on the saved bytes.
    ASSERT_TRUE(TypeRegistry::Get(152)->Serialize(&payload, reader));
    // Saving the loaded copy must give the same bytes. A field left out in both directions would
    // pass this, so the lines below also look at loaded values directly.
    EXPECT_EQ(raw, SaveValue(152, &copy));
    ASSERT_NE(nullptr, copy.FindEntry(4));
    EXPECT_FLOAT_EQ(3.0f, copy.FindEntry(4)->reportA.GetDamage(1, 0x2));
    EXPECT_TRUE(copy.flagB);
}

// Seeds of the saved interpreter value fuzz target: QORIN_WRITE_FUZZ_SEEDS=fuzz/interpvalues/corpus.
TEST_F(DamageEventNatives, writesFuzzSeedsWhenAsked)
{
    const char* folder = std::getenv("QORIN_WRITE_FUZZ_SEEDS");
    // An ordinary run has no folder to write to, so the test reports itself as skipped rather than
    // passed.
    if (folder == nullptr) GTEST_SKIP() << "QORIN_WRITE_FUZZ_SEEDS not set";
    DamageEntry entry;
    entry.entryWord = 3;
    entry.orderKey = 2;
    entry.SetInstanceA(0x0200000000000001ull);
    entry.reportA.AddDamage(1, 0x2, 3.0f);
    WriteSavedValueSeed(folder, "damageentry", 197, SaveValue(197, &entry));
    Event().runWord = 1;
    // The entry is saved first by itself and then again inside the event, so the two seeds cover
    // both saved types.
    Event().AddEntry(entry);
    WriteSavedValueSeed(folder, "damageevent", 152, SaveValue(152, &Event()));
}

} // namespace
} // namespace entity_native_test

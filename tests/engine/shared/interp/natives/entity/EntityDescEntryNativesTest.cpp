// Entity description entry natives (class 152): the word setters, the flag bytes, the first
// non-zero word, the movement parameters copied in, the property table keyed by id, and a
// damaged saved form refused without touching the entry.
#include "EntityNativeFixture.h"
#include "support/script/SavedValueSeed.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/interp/natives/entity/EntityDescEntry.h"
#include "engine/shared/interp/natives/entity/VolumeMonitorRecord.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"

namespace entity_native_test {
namespace {

// Every test starts from one new entry, changes it through natives and reads it either through
// another native or straight from the payload.
class EntityDescEntryNatives : public EntityNativeFixture {
protected:
    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        entry = NewEmpty(152);
        ASSERT_NE(kNullScriptHandle, entry);
    }
    // Looks into the value behind the handle, which lets a test check fields without trusting the
    // getters.
    EntityDescEntry& Entry() { return Payload<EntityDescEntry>(entry); }
    NativeStatus On(NativeId id, const Slots& args = {}) { return Call(id, Slots{Handle(entry)} + args); }
    std::int32_t FirstNonZero()
    {
        // EXPECT is used because ASSERT returns without a value and so works only in void
        // functions.
        EXPECT_TRUE(Returned(On(0x00980008), 1));
        return Result().AsInt();
    }
    // The values built here share one property id and differ only in the number, which is what the
    // replacement test needs.
    static PropertyValue TargetValue(std::uint32_t did)
    {
        PropertyValue v(kOverrideTargetDID);
        v.SetUInt(did);
        return v;
    }

    ScriptHandle entry = kNullScriptHandle;
};

// The steps build on each other from lowest to highest precedence. Word 9 shows first, then second
// word 8 hides it, then the pair (0, 7) gives 7 since its first half is zero, and (6, 5) gives 6.
// Setting the flag word to 0x40 changes nothing.
TEST_F(EntityDescEntryNatives, theFirstNonZeroWordWalksPairSecondWordAndWord)
{
    EXPECT_EQ(0, FirstNonZero()) << "a new entry";
    struct Step {
        NativeId id;
        Slots args;
        std::int32_t firstNonZero;
    };
    const Step steps[] = {
        {0x0098000C, {Word(9)}, 9},          {0x00980002, {Word(8)}, 8},
        {0x00980001, {Word(0), Word(7)}, 7}, {0x00980001, {Word(6), Word(5)}, 6},
        {0x00980005, {Word(0x40)}, 6},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << std::hex << s.id);
        ASSERT_TRUE(Returned(On(s.id, s.args), 0));
        EXPECT_EQ(s.firstNonZero, FirstNonZero());
    }
    EXPECT_EQ(0x40u, Entry().flagWord);
    // The words hidden by the pair are still stored; precedence decides only which one is
    // reported.
    EXPECT_EQ(8u, Entry().secondWord);
    EXPECT_EQ(9u, Entry().word);
    ASSERT_TRUE(Returned(On(0x0098000A), 1));
    EXPECT_EQ(9, Result().AsInt());
}

TEST_F(EntityDescEntryNatives, flagBytesAreSetAndClearedApart)
{
    // Any non-zero argument is meant to be stored as a plain 1, which is why 5 is passed and 1
    // expected.
    ASSERT_TRUE(Returned(On(0x00980007, {Int(5)}), 0));
    EXPECT_EQ(1, Entry().firstFlag);
    EXPECT_EQ(0, Entry().secondFlag);
    ASSERT_TRUE(Returned(On(0x0098000B, {Int(1)}), 0));
    // Clearing the first flag while the second is set shows that the two do not share storage.
    ASSERT_TRUE(Returned(On(0x00980007, {Int(0)}), 0));
    EXPECT_EQ(0, Entry().firstFlag);
    EXPECT_EQ(1, Entry().secondFlag);
}

TEST_F(EntityDescEntryNatives, movementParametersAreCopiedAndValuesKeyedByTheirId)
{
    EntityParamBlock block;
    block.angle = 1.0f;
    block.SetTargetObject(0x0200000000000005ull);
    const ScriptHandle blockHandle = NewValue(21, block);
    ASSERT_TRUE(Returned(On(0x00980003, {Handle(blockHandle)}), 0));
    // Changed after the call, so an entry that only referred to the script's block would now read
    // 2 instead of 1.
    Payload<EntityParamBlock>(blockHandle).angle = 2.0f;
    EXPECT_FLOAT_EQ(1.0f, Entry().subRecord.angle) << "the entry keeps its own copy";
    EXPECT_EQ(0x0200000000000005ull, Entry().subRecord.targetId);

    // Answers 1 while the property table is empty and 0 once a value is in it, so it is read both
    // before and after the setter.
    ASSERT_TRUE(Returned(On(0x00980009), 1));
    EXPECT_EQ(1, Result().AsInt());
    ASSERT_TRUE(Returned(On(0x00980004, {Handle(NewValue(interp_natives::kPropertyValueType, TargetValue(11)))}), 0));
    ASSERT_TRUE(Returned(On(0x00980004, {Handle(NewValue(interp_natives::kPropertyValueType, TargetValue(12)))}), 0));
    ASSERT_TRUE(Returned(On(0x00980009), 1));
    EXPECT_EQ(0, Result().AsInt());
    std::uint32_t stored = 0;
    ASSERT_TRUE(Entry().table.GetUInt(kOverrideTargetDID, stored));
    EXPECT_EQ(12u, stored) << "a value of the same id replaces the earlier one";
}

TEST_F(EntityDescEntryNatives, wrongObjectsAreRefusedWithTheFrameUntouched)
{
    // The object exists but is of another type than the block the native expects; the next call
    // covers a null handle instead.
    EXPECT_EQ(NativeStatus::Error, On(0x00980003, {Handle(NewEmpty(50))}));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(NativeStatus::Error, On(0x00980004, {Handle(kNullScriptHandle)}));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(NativeStatus::Error, Call(0x00980008, {Handle(NewEmpty(197))}));
    // The pair setter needs two words after the receiver and is given one.
    EXPECT_EQ(NativeStatus::Error, Call(0x00980001, {Handle(entry), Word(1)})) << "too few argument slots";
}

// Saves an entry and copies the bytes into a vector, so the result does not depend on the writer,
// which is gone after the return.
std::vector<std::uint8_t> SaveEntry(EntityDescEntry& e)
{
    MemoryArchive writer;
    EXPECT_TRUE(writer.InitForWrite());
    e.Serialize(writer);
    EXPECT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    return {written.GetData(), written.GetData() + written.GetLength()};
}

TEST_F(EntityDescEntryNatives, theSavedFormRoundTripsAndATruncatedOneLosesNothing)
{
    EntityDescEntry e;
    e.wordPair = {1, 2};
    e.word = 3;
    e.secondFlag = 1;
    e.subRecord.angle = 0.5f;
    e.table.Set(TargetValue(44));
    const std::vector<std::uint8_t> raw = SaveEntry(e);

    EntityDescEntry copy;
    // The slice takes a non-const pointer, hence the cast; the archive is only read from.
    MemoryArchive reader(BufferSlice(const_cast<std::uint8_t*>(raw.data()), static_cast<std::uint32_t>(raw.size())));
    copy.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    // The copy is saved again and the bytes compared, which covers all that the saved form holds
    // without listing the fields.
    EXPECT_EQ(raw, SaveEntry(copy));

    // Cuts the form at nothing, at two points inside, and one byte short of the end, so even a
    // read that nearly succeeds must leave the entry alone.
    for (std::size_t cut : {std::size_t{0}, std::size_t{10}, std::size_t{30}, raw.size() - 1}) {
        SCOPED_TRACE(cut);
        EntityDescEntry kept = e;
        MemoryArchive shortReader(BufferSlice(const_cast<std::uint8_t*>(raw.data()), static_cast<std::uint32_t>(cut)));
        // The saved bytes carry 3 for this word, so a partial read that wrote into the entry would
        // turn the 77 back into 3.
        kept.word = 77;
        kept.Serialize(shortReader);
        EXPECT_TRUE(shortReader.IsInError());
        EXPECT_EQ(77u, kept.word) << "a failed read keeps what the entry held";
        EXPECT_FALSE(kept.table.IsEmpty());
    }
}

// Seeds of the saved interpreter value fuzz target: QORIN_WRITE_FUZZ_SEEDS=fuzz/interpvalues/corpus.
TEST_F(EntityDescEntryNatives, writesFuzzSeedsWhenAsked)
{
    // Writes files only when the variable names a folder; in an ordinary run the test is reported
    // as skipped.
    const char* folder = std::getenv("QORIN_WRITE_FUZZ_SEEDS");
    if (folder == nullptr) GTEST_SKIP() << "QORIN_WRITE_FUZZ_SEEDS not set";
    const auto write = [&](const char* name, std::uint32_t typeId, const std::vector<std::uint8_t>& body) {
        WriteSavedValueSeed(folder, name, typeId, body);
    };
    EntityDescEntry e;
    e.wordPair = {1, 2};
    e.table.Set(TargetValue(44));
    // The type id goes along with the body and must match the class that wrote it: 152 for the
    // entry here, 197 for the volume monitor record below.
    write("descentry", 152, SaveEntry(e));
    VolumeMonitorRecord r;
    r.firstWord = 3;
    r.id = 0x0200000000000001ull;
    r.first.AddDamage(1, 0x2, 3.0f);
    MemoryArchive writer;
    ASSERT_TRUE(writer.InitForWrite());
    r.Serialize(writer);
    const BufferSlice written = writer.GetWrittenSlice();
    write("volumemonitor", 197, {written.GetData(), written.GetData() + written.GetLength()});
}

} // namespace
} // namespace entity_native_test

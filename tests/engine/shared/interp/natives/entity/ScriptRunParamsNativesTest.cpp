// Script run parameter natives (class 184): flag bits one at a time, the two objects, the
// channel override, mode and tag, and the property collection handed to the script.
#include "EntityNativeFixture.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"
#include "engine/shared/entity/access/ScriptRunParams.h"

namespace entity_native_test {
namespace {

using namespace proptest;
using interp_natives::kPropertyCollectionType;
using interp_natives::kPropertyValueType;

// Checks the natives that set and read a script run's parameters against the record itself.
// ParamsOf reaches the ScriptRunParams behind a script handle, so a test can prepare fields
// directly, run a native through Call and see what it changed, or the other way round. Properties
// go in and out as separate script objects, and the tests change one side to see that the other
// stays as it was. The last test leaves the natives aside and sends a record through its saved
// form.
class ScriptRunParamsNatives : public EntityNativeFixture {
protected:
    static ScriptRunParams& ParamsOf(ScriptHandle h) { return Payload<ScriptRunParams>(h); }
};

TEST_F(ScriptRunParamsNatives, flagBitsAreSetClearedAndReadOneAtATime)
{
    const ScriptHandle h = NewEmpty(184);
    ASSERT_NE(kNullScriptHandle, h);
    // The checks below compare the whole flags word, so it has to start from a known value.
    ParamsOf(h).flags = 0;
    // Setter id and the bit it owns.
    const std::pair<NativeId, std::uint32_t> setters[] = {
        {0x00B80004, 0}, {0x00B8000B, 1}, {0x00B8000C, 2}, {0x00B80007, 3},
        {0x00B80008, 4}, {0x00B80013, 5}, {0x00B80014, 6},
    };
    for (const auto& [id, bit] : setters) {
        // The argument 7 has three bits set, yet the setter may raise just its own. For bit 3 the
        // word must become 8; shifting the argument into place would give 56.
        ASSERT_EQ(NativeStatus::Done, Call(id, {Handle(h), Int(7)})) << id;
        EXPECT_EQ(1u << bit, ParamsOf(h).flags) << "any non-zero value sets only bit " << bit;
        ASSERT_EQ(NativeStatus::Done, Call(id, {Handle(h), Int(0)}));
        EXPECT_EQ(0u, ParamsOf(h).flags);
    }
    const std::pair<NativeId, std::uint32_t> readers[] = {{0x00B80003, 0}, {0x00B80009, 1}, {0x00B80015, 6}};
    for (const auto& [id, bit] : readers) {
        // First the bit alone, then its complement with the other 31 bits set, so a reader that
        // tests the whole word is caught. The answer is 1 and not the masked value: bit 6 reads as
        // 1, not 64.
        ParamsOf(h).flags = 1u << bit;
        ASSERT_TRUE(Returned(Call(id, {Handle(h)}), 1));
        EXPECT_EQ(1, Result().AsInt()) << id;
        ParamsOf(h).flags = ~(1u << bit);
        ASSERT_TRUE(Returned(Call(id, {Handle(h)}), 1));
        EXPECT_EQ(0, Result().AsInt()) << id;
    }
}

TEST_F(ScriptRunParamsNatives, wordsObjectsAndChannelReachTheRecord)
{
    const ScriptHandle h = NewEmpty(184);
    ASSERT_TRUE(Returned(Call(0x00B80001, {Handle(h)}), 1));
    EXPECT_FLOAT_EQ(1.0f, Result().AsFloat()) << "a new run has full intensity";
    ASSERT_EQ(NativeStatus::Done, Call(0x00B80002, {Handle(h), Float(0.5f)}));
    ASSERT_TRUE(Returned(Call(0x00B80001, {Handle(h)}), 1));
    EXPECT_FLOAT_EQ(0.5f, Result().AsFloat());

    // An id is 64 bits wide and comes back in two slots. Before one is set, the answer is
    // kInvalidEntityInstanceID.
    ASSERT_TRUE(Returned(Call(0x00B80005, {Handle(h)}), 2));
    EXPECT_EQ(kInvalidEntityInstanceID, Result64());
    ASSERT_EQ(NativeStatus::Done, Call(0x00B80006, Slots{Handle(h)} + Int64(0x0200000000000031ll)));
    ASSERT_TRUE(Returned(Call(0x00B80005, {Handle(h)}), 2));
    EXPECT_EQ(0x0200000000000031ull, Result64());
    // The second object has its own setter; its id ends in 32 instead of 31, so a value taken from
    // the first object would show.
    ASSERT_EQ(NativeStatus::Done, Call(0x00B8000A, Slots{Handle(h)} + Int64(0x0200000000000032ll)));
    EXPECT_EQ(0x0200000000000032ull, ParamsOf(h).secondObject);

    ASSERT_EQ(NativeStatus::Done, Call(0x00B80017, {Handle(h), Int(44)}));
    EXPECT_EQ(44u, ParamsOf(h).tag);
    ASSERT_EQ(NativeStatus::Done, Call(0x00B80018, {Handle(h), Int(1)}));
    EXPECT_EQ(1, ParamsOf(h).mode);
    // The arguments are the channel, then the two parts of its info: 12 with {5, true}.
    // GetChannelOverride returns the info and writes the channel number through its reference
    // argument.
    ASSERT_EQ(NativeStatus::Done, Call(0x00B80019, {Handle(h), Int(12), Int(5), Int(1)}));
    std::uint32_t channel = 0;
    const ScriptChannelInfo* info = ParamsOf(h).GetChannelOverride(channel);
    EXPECT_EQ(12u, channel);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ((ScriptChannelInfo{5, true}), *info);
    // The info arguments are the same as before, so the channel number 0 by itself removes the
    // override, and GetChannelOverride then returns null.
    ASSERT_EQ(NativeStatus::Done, Call(0x00B80019, {Handle(h), Int(0), Int(5), Int(1)}));
    EXPECT_EQ(nullptr, ParamsOf(h).GetChannelOverride(channel)) << "channel 0 drops the override";

    EXPECT_EQ(NativeStatus::Error, Call(0x00B80005, {Handle(NewEmpty(126))})) << "another type is refused";
}

TEST_F(ScriptRunParamsNatives, theEmbeddedCollectionIsSetReadCombinedAndCopied)
{
    const ScriptHandle h = NewEmpty(184);
    ASSERT_EQ(NativeStatus::Done, Call(0x00B80010, {Handle(h), Handle(NewValue(kPropertyValueType, IntValue(kCount, 3)))}));
    EXPECT_EQ(1, Result().AsInt());
    ASSERT_TRUE(Returned(Call(0x00B80016, {Handle(h)}), 1));
    EXPECT_EQ(1, Result().AsInt());

    // The reading native fills an object the script already has: it writes the value into out and
    // uses its result to say whether the id was found.
    const ScriptHandle out = NewValue(kPropertyValueType, PropertyValue());
    ASSERT_EQ(NativeStatus::Done, Call(0x00B80011, {Handle(h), Word(kCount), Handle(out)}));
    EXPECT_EQ(1, Result().AsInt());
    std::int32_t count = 0;
    ASSERT_TRUE(Payload<PropertyValue>(out).GetInt(count));
    EXPECT_EQ(3, count);
    ASSERT_EQ(NativeStatus::Done, Call(0x00B80011, {Handle(h), Word(kHealth), Handle(out)}));
    EXPECT_EQ(0, Result().AsInt()) << "an absent id answers false";

    // One property overlaps and one is new. Adding the missing ones keeps kCount at 3 and brings
    // in kHealth; copying every value in then turns kCount from 3 into 9. The order counts, as the
    // second step would hide a fault in the first.
    PropertyCollection other;
    other.Set(IntValue(kCount, 9));
    other.Set(IntValue(kHealth, 50));
    const ScriptHandle o = NewValue(kPropertyCollectionType, other);
    ASSERT_EQ(NativeStatus::Done, Call(0x00B8000E, {Handle(h), Handle(o)})); // add missing
    ASSERT_TRUE(ParamsOf(h).properties.GetInt(kCount, count));
    EXPECT_EQ(3, count) << "a present property stays";
    EXPECT_TRUE(ParamsOf(h).properties.Contains(kHealth));
    ASSERT_EQ(NativeStatus::Done, Call(0x00B8000F, {Handle(h), Handle(o)})); // copy every value in
    ASSERT_TRUE(ParamsOf(h).properties.GetInt(kCount, count));
    EXPECT_EQ(9, count);

    // This native replaces the whole collection: the two properties held so far give way to one,
    // so kCount is gone.
    PropertyCollection only;
    only.Set(IntValue(kHealth, 1));
    ASSERT_EQ(NativeStatus::Done, Call(0x00B8000D, {Handle(h), Handle(NewValue(kPropertyCollectionType, only))}));
    EXPECT_EQ(1u, ParamsOf(h).properties.Count());

    ASSERT_EQ(NativeStatus::Done, Call(0x00B80012, {Handle(h)}));
    const ScriptHandle copy = Result().AsInt();
    ASSERT_TRUE(Payload<PropertyCollection>(copy).Equals(ParamsOf(h).properties));
    // Clearing the object handed out must leave the one property in the record, which shows that
    // the two share no storage.
    Payload<PropertyCollection>(copy).Clear();
    EXPECT_EQ(1u, ParamsOf(h).properties.Count()) << "the copy is the script's own";
}

TEST_F(ScriptRunParamsNatives, theSavedFormCarriesTheProperties)
{
    ScriptRunParams params;
    params.properties.Set(IntValue(kCount, 21));
    params.target = 0x0200000000000005ull;
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    params.Serialize(out);
    const BufferSlice written = out.GetWrittenSlice();
    // Copied out of the writer's buffer, because the bytes are shortened further down and fed to a
    // second reader.
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());

    ScriptRunParams back;
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    // Serialize works in both directions; the archive's mode decides whether it writes the fields
    // or fills them.
    back.Serialize(in);
    ASSERT_EQ(S_OK, in.GetError());
    std::int32_t count = 0;
    ASSERT_TRUE(back.properties.GetInt(kCount, count));
    EXPECT_EQ(21, count);
    EXPECT_EQ(params.target, back.target);

    // Half the bytes cannot hold the record. The reader must report that through GetError, because
    // Serialize itself is not asked for a result here.
    bytes.resize(bytes.size() / 2);
    ScriptRunParams cut;
    MemoryArchive shortIn(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    cut.Serialize(shortIn);
    EXPECT_NE(S_OK, shortIn.GetError()) << "a truncated saved form is an error";
}

} // namespace
} // namespace entity_native_test

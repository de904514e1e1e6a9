// Volume monitor record natives (class 197): each word setter lands in its own field, the two
// damage reports go in and come out as copies, the pairs, the real and the engine's id and
// reference word read back, and a damaged saved form is refused without touching the record.
#include "EntityNativeFixture.h"

#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/interp/natives/entity/VolumeMonitorRecord.h"

namespace entity_native_test {
namespace {

// Runs the natives of the volume monitor record and compares the record's fields before and after.
// On puts the record's handle in front of the arguments, and Record gives direct access to the
// same object, for values that a test sets or inspects without a native. Damage reports are
// changed after they are passed, to show that the record and the script hold separate copies. The
// last test saves and loads the record without a script, including forms that are cut short.
class VolumeMonitorNatives : public EntityNativeFixture {
protected:
    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        record = NewEmpty(197);
        ASSERT_NE(kNullScriptHandle, record);
    }
    VolumeMonitorRecord& Record() { return Payload<VolumeMonitorRecord>(record); }
    NativeStatus On(NativeId id, const Slots& args = {}) { return Call(id, Slots{Handle(record)} + args); }

    ScriptHandle record = kNullScriptHandle;
};

TEST_F(VolumeMonitorNatives, eachWordSetterWritesItsOwnField)
{
    // A non-null single points at a field of its own; otherwise word is the index into the words
    // array. In the firstWord row, word is filled with {} and not used.
    struct Case {
        NativeId id;
        std::uint32_t VolumeMonitorRecord::*single;
        VolumeMonitorRecord::Word word;
    };
    // The firstWord row has to stay last, because the read-back after the loop expects the value
    // written by the final case.
    const Case cases[] = {
        {0x00C50008, nullptr, VolumeMonitorRecord::kWordA}, {0x00C5000B, nullptr, VolumeMonitorRecord::kWordB},
        {0x00C5000C, nullptr, VolumeMonitorRecord::kWordC}, {0x00C5000F, nullptr, VolumeMonitorRecord::kWordD},
        {0x00C50012, nullptr, VolumeMonitorRecord::kWordE}, {0x00C5000D, &VolumeMonitorRecord::firstWord, {}},
    };
    // Raised before each use, so the six setters get 0x101 to 0x106. No value repeats, and one
    // left by an earlier case cannot pass for a new write.
    std::uint32_t value = 0x100;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.id);
        const VolumeMonitorRecord before = Record();
        ASSERT_TRUE(Returned(On(k.id, {Word(++value)}), 0));
        // The expected record is the old one with a single field changed. Comparing firstWord and
        // the full words array also catches a setter that writes into a neighbour.
        VolumeMonitorRecord expected = before;
        if (k.single != nullptr)
            expected.*k.single = value;
        else
            expected.words[k.word] = value;
        EXPECT_EQ(expected.firstWord, Record().firstWord);
        EXPECT_EQ(expected.words, Record().words);
    }
    ASSERT_TRUE(Returned(On(0x00C5000E), 1));
    EXPECT_EQ(static_cast<std::int32_t>(value), Result().AsInt()) << "the first word reads back";
}

TEST_F(VolumeMonitorNatives, pairsRealIdAndReferenceWordReadBack)
{
    // The word 0xFFFFFFFF comes back as -1, since the result is read as a signed 32-bit number.
    // The second pair gets other numbers, so a reader that used the wrong pair would not answer 7
    // and -1.
    ASSERT_TRUE(Returned(On(0x00C50009, {Word(7), Word(0xFFFFFFFFu)}), 0));
    ASSERT_TRUE(Returned(On(0x00C5000A, {Word(3), Word(4)}), 0));
    ASSERT_TRUE(Returned(On(0x00C50011, {Float(2.5f)}), 0));
    EXPECT_EQ((std::array<std::uint32_t, 2>{3, 4}), Record().secondPair);
    EXPECT_FLOAT_EQ(2.5f, Record().real);
    ASSERT_TRUE(Returned(On(0x00C50005), 1));
    EXPECT_EQ(7, Result().AsInt());
    ASSERT_TRUE(Returned(On(0x00C50007), 1));
    EXPECT_EQ(-1, Result().AsInt());

    ASSERT_TRUE(Returned(On(0x00C50010), 1));
    EXPECT_EQ(0, Result().AsInt());
    ASSERT_TRUE(Returned(On(0x00C50006), 2));
    EXPECT_EQ(kInvalidEntityInstanceID, Result64());
    // Both fields are written straight into the record. The native does not hand out the reference
    // word itself: 9 is answered as 1, and the untouched record gave 0.
    Record().referenceWord = 9;
    Record().id = 0x0200000000000011ull;
    ASSERT_TRUE(Returned(On(0x00C50010), 1));
    EXPECT_EQ(1, Result().AsInt());
    ASSERT_TRUE(Returned(On(0x00C50006), 2));
    EXPECT_EQ(0x0200000000000011ull, Result64());
    EXPECT_EQ(static_cast<std::uint32_t>(InterpTag::Int64), Result().tag);
}

TEST_F(VolumeMonitorNatives, damageReportsGoInAndComeOutAsCopies)
{
    const ScriptHandle report = NewEmpty(50);
    Payload<DamageReport>(report).AddDamage(2, 0x4, -6.0f);
    ASSERT_TRUE(Returned(On(0x00C50002, {Handle(report)}), 0));
    // Changes the script's report after it was handed over. A shared report would now hold another
    // value than -6, but the record must still say -6.
    Payload<DamageReport>(report).AddDamage(2, 0x4, -1.0f);
    EXPECT_FLOAT_EQ(-6.0f, Record().second.GetDamage(2, 0x4)) << "the record holds its own copy";
    // 0x00C50002 fills the second report; the first one has to stay empty.
    EXPECT_TRUE(Record().first.IsEmpty());

    ASSERT_TRUE(Returned(On(0x00C50004), 1));
    const ScriptHandle out = Result().AsInt();
    // A new handle comes back, not the one passed in, and damage added through it must not reach
    // the record.
    ASSERT_NE(report, out);
    EXPECT_FLOAT_EQ(-6.0f, Payload<DamageReport>(out).GetDamage(2, 0x4));
    Payload<DamageReport>(out).AddDamage(1, 0x1, 1.0f);
    EXPECT_FALSE(Record().second.HasVital(1)) << "the copy handed out is separate";
    ASSERT_TRUE(Returned(On(0x00C50003), 1));
    EXPECT_TRUE(Payload<DamageReport>(Result().AsInt()).IsEmpty());
}

TEST_F(VolumeMonitorNatives, missingOrWrongObjectsAreRefusedWithTheFrameUntouched)
{
    const ScriptHandle notAReport = NewEmpty(126);
    // Wrong objects are found before the native changes its frame, so the arguments are still in
    // place when the script stops. A null handle is refused too; it does not stand for an empty
    // report.
    EXPECT_EQ(NativeStatus::Error, On(0x00C50001, {Handle(notAReport)}));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(NativeStatus::Error, On(0x00C50001, {Handle(kNullScriptHandle)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x00C5000E, {Handle(NewEmpty(50))}));
    EXPECT_TRUE(FrameUntouched());
    // This setter takes a pair, so one word is a slot short, and the native must return Error.
    EXPECT_EQ(NativeStatus::Error, Call(0x00C50009, {Handle(record), Word(1)})) << "too few argument slots";
}

std::vector<std::uint8_t> SaveMonitorRecord(VolumeMonitorRecord& r)
{
    MemoryArchive writer;
    EXPECT_TRUE(writer.InitForWrite());
    r.Serialize(writer);
    EXPECT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    // The slice points into the writer's memory, which ends with this function, so the bytes are
    // returned as a copy.
    return {written.GetData(), written.GetData() + written.GetLength()};
}

TEST(VolumeMonitorRecordArchive, roundTripsAndATruncatedFormLosesNothing)
{
    VolumeMonitorRecord r;
    // The fields get non-zero values that differ from one another, so a field that was skipped or
    // swapped shows in the bytes.
    r.firstWord = 1;
    r.objectWords = {2, 3};
    r.words[VolumeMonitorRecord::kWordE] = 4;
    r.real = -0.75f;
    r.referenceWord = 5;
    r.id = 0x0300000000000002ull;
    r.first.AddDamage(1, 0x2, 3.0f);
    r.second.AddDamage(3, 0x8, -2.0f);
    const std::vector<std::uint8_t> raw = SaveMonitorRecord(r);

    VolumeMonitorRecord copy;
    MemoryArchive reader(BufferSlice(const_cast<std::uint8_t*>(raw.data()), static_cast<std::uint32_t>(raw.size())));
    copy.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    // Saving the copy again and comparing the bytes checks the saved fields in one step, without a
    // comparison for each of them.
    EXPECT_EQ(raw, SaveMonitorRecord(copy));
    EXPECT_FLOAT_EQ(-2.0f, copy.second.GetDamage(3, 0x8));

    // The cuts range from no bytes at all, through 3, too few for one 32-bit word, to a form that
    // lacks just its last byte. That last case fails only near the end, after nearly everything
    // has been read.
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{40}, raw.size() - 1}) {
        SCOPED_TRACE(cut);
        VolumeMonitorRecord kept = r;
        MemoryArchive shortReader(BufferSlice(const_cast<std::uint8_t*>(raw.data()), static_cast<std::uint32_t>(cut)));
        // The saved form has 1 here. A load that wrote straight into the record would leave 1
        // after a late failure, so 77 shows that the fields are taken over only when the whole
        // read succeeds.
        kept.firstWord = 77;
        kept.Serialize(shortReader);
        EXPECT_TRUE(shortReader.IsInError());
        EXPECT_EQ(77u, kept.firstWord) << "a failed read keeps what the record held";
        EXPECT_FLOAT_EQ(-2.0f, kept.second.GetDamage(3, 0x8));
    }
}

} // namespace
} // namespace entity_native_test

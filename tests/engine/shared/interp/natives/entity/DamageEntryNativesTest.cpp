// Damage entry natives (class 197): each word setter lands in its own field, the two damage
// reports go in and come out as copies, the instance ids, the real and the script key read
// back, and the value table stores the entry in its flagged form.
#include "EntityNativeFixture.h"

#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/component/damage/DamageEvent.h"
#include "engine/shared/interp/TypeRegistry.h"

namespace entity_native_test {
namespace {

// Calls the damage entry natives on one fresh entry and checks the results from two sides. On puts
// the entry's handle in front of the arguments, while Entry reaches the payload behind that
// handle, so a setter can be checked without going through a getter. Reports are changed after
// they are passed in or handed out, to show that no storage is shared. The last test saves the
// entry through the type's registered serializer and compares the bytes with the entry's own
// Serialize.
class DamageEntryNatives : public EntityNativeFixture {
protected:
    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        entry = NewEmpty(197);
        // A fatal failure in SetUp keeps the test body from running, so no test reads a payload
        // through a null handle.
        ASSERT_NE(kNullScriptHandle, entry);
    }
    DamageEntry& Entry() { return Payload<DamageEntry>(entry); }
    NativeStatus On(NativeId id, const Slots& args = {}) { return Call(id, Slots{Handle(entry)} + args); }

    ScriptHandle entry = kNullScriptHandle;
};

TEST_F(DamageEntryNatives, eachWordSetterWritesItsOwnField)
{
    struct Case {
        NativeId id;
        std::uint32_t DamageEntry::*field;
    };
    // The row order fixes the values written below: the counter is raised before use, so auxWord
    // gets 0x101, orderKey 0x102, extraWord 0x103, entryWord 0x104, dataId 0x105 and scriptKey
    // 0x106. Reordering rows changes what the reads at the end must expect.
    const Case cases[] = {
        {0x00C50008, &DamageEntry::auxWord},  {0x00C5000B, &DamageEntry::orderKey},
        {0x00C5000C, &DamageEntry::extraWord}, {0x00C5000D, &DamageEntry::entryWord},
        {0x00C5000F, &DamageEntry::dataId},   {0x00C50012, &DamageEntry::scriptKey},
    };
    std::uint32_t value = 0x100;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.id);
        // Snapshot taken before the call. Only the tested field is changed in it, so comparing the
        // six fields afterwards also catches a setter that writes into a neighbour.
        DamageEntry expected = Entry();
        ASSERT_TRUE(Returned(On(k.id, {Word(++value)}), 0));
        expected.*k.field = value;
        for (const Case& other : cases) EXPECT_EQ(expected.*other.field, Entry().*other.field);
    }
    // These getters return entryWord, dataId and auxWord. They run after the last setter, so the
    // values must also have survived the later writes.
    const std::pair<NativeId, std::uint32_t> reads[] = {
        {0x00C5000E, 0x104}, {0x00C50005, 0x105}, {0x00C50007, 0x101}};
    for (const auto& [id, expected] : reads) {
        ASSERT_TRUE(Returned(On(id), 1));
        EXPECT_EQ(static_cast<std::int32_t>(expected), Result().AsInt()) << std::hex << id;
    }
}

TEST_F(DamageEntryNatives, instanceIdsRealAndScriptKeyReadBack)
{
    // A 64-bit id takes two result slots, where the word getters return one.
    ASSERT_TRUE(Returned(On(0x00C50006), 2));
    EXPECT_EQ(kInvalidEntityInstanceID, Result64()) << "a new entry names no entity";
    ASSERT_TRUE(Returned(On(0x00C50009, Int64(0x0200000000000011ll)), 0));
    ASSERT_TRUE(Returned(On(0x00C5000A, Int64(0x0300000000000022ll)), 0));
    EXPECT_EQ(0x0300000000000022ull, Entry().instanceB);
    // Read again after instanceB was set: the getter must still give the first id, so swapping the
    // two fields would show here.
    ASSERT_TRUE(Returned(On(0x00C50006), 2));
    EXPECT_EQ(0x0200000000000011ull, Result64());
    EXPECT_EQ(static_cast<std::uint32_t>(InterpTag::Int64), Result().tag);

    ASSERT_TRUE(Returned(On(0x00C50011, {Float(2.5f)}), 0));
    EXPECT_FLOAT_EQ(2.5f, Entry().extraValue);

    // This native answers whether the script key is non-zero, not the key itself: 0 on a new
    // entry, and 1 once the key is 9.
    ASSERT_TRUE(Returned(On(0x00C50010), 1));
    EXPECT_EQ(0, Result().AsInt());
    ASSERT_TRUE(Returned(On(0x00C50012, {Word(9)}), 0));
    ASSERT_TRUE(Returned(On(0x00C50010), 1));
    EXPECT_EQ(1, Result().AsInt()) << "an entry with its own script";
}

TEST_F(DamageEntryNatives, damageReportsGoInAndComeOutAsCopies)
{
    const ScriptHandle report = NewEmpty(50);
    Payload<DamageReport>(report).AddDamage(2, 0x4, -6.0f);
    ASSERT_TRUE(Returned(On(0x00C50002, {Handle(report)}), 0));
    // The script's report now totals -7 for this vital and type, while the entry must stay at the
    // -6 it was given.
    Payload<DamageReport>(report).AddDamage(2, 0x4, -1.0f);
    EXPECT_FLOAT_EQ(-6.0f, Entry().reportB.GetDamage(2, 0x4)) << "the entry holds its own copy";
    EXPECT_TRUE(Entry().reportA.IsEmpty());

    ASSERT_TRUE(Returned(On(0x00C50004), 1));
    const ScriptHandle out = Result().AsInt();
    // A getter that returned the handle passed in earlier would let scripts change the entry
    // through it.
    ASSERT_NE(report, out);
    EXPECT_FLOAT_EQ(-6.0f, Payload<DamageReport>(out).GetDamage(2, 0x4));
    Payload<DamageReport>(out).AddDamage(1, 0x1, 1.0f);
    EXPECT_FALSE(Entry().reportB.HasVital(1)) << "the copy handed out is separate";
    // The other getter reads reportA, which nothing has written, so it must come back empty
    // although reportB is filled.
    ASSERT_TRUE(Returned(On(0x00C50003), 1));
    EXPECT_TRUE(Payload<DamageReport>(Result().AsInt()).IsEmpty());
}

TEST_F(DamageEntryNatives, missingOrWrongObjectsAreRefusedWithTheFrameUntouched)
{
    // A live value of another type, so the refusal comes from the type check and not from a handle
    // that fails to resolve.
    const ScriptHandle notAReport = NewEmpty(126);
    EXPECT_EQ(NativeStatus::Error, On(0x00C50001, {Handle(notAReport)}));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(NativeStatus::Error, On(0x00C50001, {Handle(kNullScriptHandle)}));
    // Here the first slot, the entry itself, has the wrong type: a damage report is passed
    // instead.
    EXPECT_EQ(NativeStatus::Error, Call(0x00C5000E, {Handle(NewEmpty(50))}));
    EXPECT_TRUE(FrameUntouched());
    // The id needs two slots after the entry handle and only one is given.
    EXPECT_EQ(NativeStatus::Error, Call(0x00C50009, {Handle(entry), Word(1)})) << "too few argument slots";
}

std::vector<std::uint8_t> SaveThroughValueTable(std::uint32_t typeId, void* payload)
{
    MemoryArchive writer;
    EXPECT_TRUE(writer.InitForWrite());
    const ValueTypeDescriptor* type = TypeRegistry::Get(typeId);
    EXPECT_NE(nullptr, type);
    // EXPECT does not end the function, and ASSERT cannot be used in one that returns a value, so
    // this return is what prevents the null dereference.
    if (type == nullptr) return {};
    // Serialize takes the address of the payload pointer, not the payload itself.
    type->Serialize(&payload, writer);
    EXPECT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    return {written.GetData(), written.GetData() + written.GetLength()};
}

TEST_F(DamageEntryNatives, theValueTableStoresTheEntryInItsFlaggedForm)
{
    EXPECT_EQ(8u, SaveThroughValueTable(197, &Entry()).size()) << "a default entry: flag word and entry word";
    Entry().entryWord = 1;
    Entry().SetInstanceA(0x0300000000000002ull);
    Entry().reportB.AddDamage(3, 0x8, -2.0f);
    std::vector<std::uint8_t> raw = SaveThroughValueTable(197, &Entry());
    MemoryArchive direct;
    ASSERT_TRUE(direct.InitForWrite());
    Entry().Serialize(direct);
    const BufferSlice written = direct.GetWrittenSlice();
    // Equal bytes show that the registered serializer writes the same form as the entry's own
    // method, with nothing added around it.
    EXPECT_EQ(raw, std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength()));
}

} // namespace
} // namespace entity_native_test

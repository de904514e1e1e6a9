// Stored and sent forms of values and collections, against golden bytes written from the
// layout tables, and the refusal of malformed input.
#include <cstring>

#include <gtest/gtest.h>

#include "core/container/BitSet.h"
#include "core/math/Color.h"
#include "core/serialize/Archive.h"
#include "engine/shared/property/CompactFields.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyTimeBase.h"
#include "engine/shared/property/PropertyValue.h"
#include "support/Bytes.h"
#include "support/PropertyTestWorld.h"

namespace {

using namespace proptest;
using testsupport::Bytes;
using testsupport::HexBytes;

// Plain layout: the four-byte id with its low byte first, then the payload. kCount (0x10000002)
// holding 5 becomes 02000010 05000000.
constexpr std::uint32_t kPlain = 0;
// Compact layout: ids and numbers take only the bytes they need. An Int of 5 takes one byte, 128
// takes two (80 80), and -1 takes five.
constexpr std::uint32_t kCompact = Archive::kFlagCompact;
// Checkpoint layout: the type tag goes into bits 16 to 23 of the id word and a payload size
// follows, so a reader can step over a value it cannot use. kCount with tag 15 is 02000F10, then
// 04000000 for its four bytes.
constexpr std::uint32_t kCheckpoint = Archive::kFlag4000;

// A fixed clock makes relative time stamps give the same bytes on each run: 105.5 is stored as
// 5.5.
double FixedTime()
{
    return 100.0;
}

class PropertySerializationTest : public ::testing::Test {
protected:
    void SetUp() override { SetPropertyTimeSource(&FixedTime); }
    // The time source is set outside the fixture, so it has to be reset or the fixed clock would
    // carry over into later tests.
    void TearDown() override { SetPropertyTimeSource(nullptr); }

    // Serialize both reads and writes depending on the archive, hence the non-const reference. The
    // bytes are copied out because the archive ends with this call.
    template <class T> static Bytes Write(T& object, std::uint32_t flags)
    {
        MemoryArchive archive;
        archive.InitForWrite();
        archive.SetFlags(flags);
        object.Serialize(archive);
        EXPECT_FALSE(archive.IsInError());
        const BufferSlice s = archive.GetWrittenSlice();
        return Bytes(s.GetData(), s.GetData() + s.GetLength());
    }

    // Keeps the return value apart from the archive's error state, because a skipped checkpoint
    // value gives a false result without an error. The bytes left show how far the reader got.
    struct ValueRead {
        bool result = false;
        bool error = false;
        std::uint32_t left = 0;
    };
    static ValueRead ReadValue(const Bytes& bytes, PropertyValue& value, std::uint32_t flags)
    {
        MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        archive.SetFlags(flags);
        ValueRead r;
        r.result = value.Serialize(archive);
        r.error = archive.IsInError();
        r.left = archive.GetBytesLeft();
        return r;
    }
    // Reports only whether the archive stayed free of errors. Entries that were dropped on the way
    // do not show here, so callers have to look at the contents.
    static bool ReadCollection(const Bytes& bytes, PropertyCollection& c, std::uint32_t flags)
    {
        MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        archive.SetFlags(flags);
        c.Serialize(archive);
        return !archive.IsInError();
    }

    PropertyTestWorld world;
};

// One value with its expected bytes. make is a plain function pointer, so the lambdas in the table
// cannot capture anything.
struct GoldenCase {
    const char* what;
    PropertyValue (*make)();
    std::uint32_t flags;
    const char* bytes;
};

TEST_F(PropertySerializationTest, valuesMatchTheirGoldenBytes)
{
    const GoldenCase cases[] = {
        {"plain Int", [] { return IntValue(kCount, 5); }, kPlain, "02000010 05000000"},
        {"compact Int -1", [] { return IntValue(kSmall, -1); }, kCompact, "00 80  E0 FFFFFFFF"},
        {"compact Int 128", [] { return IntValue(kCount, 128); }, kCompact, "40 02  80 80"},
        {"compact Enum", [] { return InlineValue(kMode, 0x70000001); }, kCompact, "40 05  70 01"},
        {"plain Enum", [] { return InlineValue(kMode, 0x70000001); }, kPlain, "05000010 01000070"},
        {"String", [] { return TextProperty(kName, "ab"); }, kPlain, "01000010 02 6162"},
        {"Bool", [] { return InlineValue(kVisible, 1); }, kPlain, "07000010 01"},
        {"Tristate", [] { return InlineValue(kState, 255); }, kPlain, "08000010 FF"},
        {"UInt32", [] { return InlineValue(kFile, 0x12345678); }, kPlain, "0B000010 78563412"},
        {"Int64",
         [] {
             PropertyValue v(kBig);
             v.MakePayloadUnique()->SetInt64(-2);
             return v;
         },
         kPlain, "0A000010 FEFFFFFF FFFFFFFF"},
        {"InstanceID",
         [] {
             PropertyValue v(kOwner);
             v.MakePayloadUnique()->SetInstanceID(0x1122334455667788ULL);
             return v;
         },
         kPlain, "09000010 88776655 44332211"},
        {"Color clamped",
         [] {
             PropertyValue v(kTint);
             v.MakePayloadUnique()->SetColor(Color(1.5f, -0.5f, 0.0f, 1.0f));
             return v;
         },
         kPlain, "0C000010 0000FFFF"},
        {"TimeStamp invalid",
         [] {
             PropertyValue v(kStamp);
             return v;
         },
         kPlain, "0F000010 000000E0FFFFEF47"},
        {"TimeStamp relative",
         [] {
             PropertyValue v(kStamp);
             v.MakePayloadUnique()->SetDouble(105.5);
             return v;
         },
         kPlain, "0F000010 0000000000001640"},
        {"TimeStamp absolute",
         [] {
             PropertyValue v(kAbsStamp);
             v.MakePayloadUnique()->SetDouble(2.0);
             return v;
         },
         kPlain, "19000010 0000000000000040"},
        {"Array",
         [] {
             PropertyValue v(kList);
             v.Append(IntValue(kCount, 1));
             return v;
         },
         kPlain, "10000010 01000000 02000010 01000000"},
        {"Struct",
         [] {
             PropertyValue v(kRecord);
             v.MakePayloadUnique()->SetMember(kCount, IntValue(kCount, 3));
             return v;
         },
         kPlain, "11000010 00 01 02000010 02000010 03000000"},
        {"HashedName",
         [] {
             PropertyValue v(kTag);
             v.MakePayloadUnique()->SetNameHash(0xABCD);
             return v;
         },
         kPlain, "15000010 CDAB0000"},
        {"checkpoint Int", [] { return IntValue(kCount, 5); }, kCheckpoint, "02000F10 04000000 05000000"},
        {"checkpoint String", [] { return TextProperty(kName, "ab"); }, kCheckpoint, "01000110 03000000 02 6162"},
        {"unbound", [] { return PropertyValue(); }, kPlain, "00000000"},
        {"unbound checkpoint", [] { return PropertyValue(); }, kCheckpoint, "00000000"},
    };
    for (const GoldenCase& c : cases) {
        PropertyValue value = c.make();
        EXPECT_BYTES_EQ(HexBytes(c.bytes), Write(value, c.flags)) << c.what;
        PropertyValue back;
        // The golden bytes are read, not the ones just written, so matching mistakes in writer and
        // reader cannot cancel out. The target starts unbound, so its id has to come from the
        // stream.
        const ValueRead r = ReadValue(HexBytes(c.bytes), back, c.flags);
        EXPECT_TRUE(r.result) << c.what;
        EXPECT_FALSE(r.error) << c.what;
        EXPECT_EQ(r.left, 0u) << c.what;
        if (value.IsBound()) {
            // The colour case is exempt: its 1.5 and -0.5 are clamped on writing, so the value
            // read back differs from the original.
            EXPECT_TRUE(back.Equals(value) || value.GetType() == PropertyType::Color) << c.what;
        } else {
            // An unbound value is four zero bytes in both layouts. Reading them succeeds and
            // leaves the target unbound.
            EXPECT_FALSE(back.IsBound()) << c.what;
        }
    }
}

TEST_F(PropertySerializationTest, invalidTimeReadsBackAsInvalid)
{
    PropertyValue stamp(kStamp), back;
    // A relative stamp is stored as its distance from the clock, but the invalid time has a form
    // of its own. It must come back as exactly -1.0, not shifted by the clock's 100.
    ReadValue(Write(stamp, kPlain), back, kPlain);
    double t = 0;
    ASSERT_TRUE(back.GetPayload()->GetDouble(t));
    EXPECT_EQ(t, -1.0);
}

TEST_F(PropertySerializationTest, hashedNameKeepsOnlyItsHash)
{
    PropertyValue tag(kTag), back;
    // The text gives the payload its hash. Only those four bytes are written, so the reader gets
    // the same hash and an empty string.
    tag.MakePayloadUnique()->SetString(RefString("Sword"));
    ReadValue(Write(tag, kPlain), back, kPlain);
    std::uint32_t hash = 0, original = 0;
    back.GetPayload()->GetNameHash(hash);
    tag.GetPayload()->GetNameHash(original);
    EXPECT_EQ(hash, original);
    RefString text;
    back.GetPayload()->GetString(text);
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(PropertySerializationTest, clampedColoursReadBackInRange)
{
    PropertyValue tint(kTint), back;
    tint.MakePayloadUnique()->SetColor(Color(1.5f, -1.0f, 0.5f, 1.0f));
    ReadValue(Write(tint, kPlain), back, kPlain);
    Color c;
    back.GetPayload()->GetColor(c);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 0.0f);
    // 0.5 times 255 is 127.5, which is cut to the byte 127 and reads back as 127/255, a little
    // under 0.5.
    EXPECT_NEAR(c.b, 127.0f / 255.0f, 1e-6);
    EXPECT_EQ(c.a, 1.0f);
}

TEST_F(PropertySerializationTest, collectionsMatchTheirGoldenLayouts)
{
    PropertyCollection c;
    c.Set(IntValue(kCount, 5));
    // Bucket index, entry count, then each key followed by a full value, so the id of kCount
    // appears twice.
    EXPECT_BYTES_EQ(HexBytes("00 01 02000010 02000010 05000000"), Write(c, kPlain));
    // The compact form writes the count and then the values alone, since each value's own id
    // serves as the key.
    EXPECT_BYTES_EQ(HexBytes("01 40 02 05"), Write(c, kCompact));
    // The checkpoint form has a four-byte count and repeats the key, but only the value's own id
    // word carries the tag.
    EXPECT_BYTES_EQ(HexBytes("01000000 02000010 02000F10 04000000 05000000"), Write(c, kCheckpoint));
    PropertyCollection empty;
    EXPECT_BYTES_EQ(HexBytes("00 00"), Write(empty, kPlain));
    EXPECT_BYTES_EQ(HexBytes("00"), Write(empty, kCompact));
}

TEST_F(PropertySerializationTest, collectionsRoundTripInEveryMode)
{
    PropertyCollection c;
    // Setting the same key five times leaves one entry, holding 4.
    for (std::int32_t i = 0; i < 5; ++i) c.Set(IntValue(kCount, i));
    c.Set(TextProperty(kName, "name"));
    c.Set(InlineValue(kMode, 2));
    PropertyValue record(kRecord);
    record.MakePayloadUnique()->SetMember(kName, TextProperty(kName, "inner"));
    c.Set(record);
    PropertyValue list(kList);
    list.Append(InlineValue(kFlags, 3));
    // The record holds a member and now sits inside a list, so the round trip covers a struct
    // nested in an array.
    list.Append(record);
    c.Set(list);
    // The last entry sets both flags, so the two modes are tested in combination as well.
    for (std::uint32_t flags : {kPlain, kCompact, kCheckpoint, kCompact | kCheckpoint}) {
        const Bytes bytes = Write(c, flags);
        PropertyCollection back;
        ASSERT_TRUE(ReadCollection(bytes, back, flags)) << flags;
        EXPECT_TRUE(back.Equals(c)) << flags;
        // Only the plain layout keeps the bucket order; the others insert afresh.
        if (flags == kPlain) {
            EXPECT_BYTES_EQ(bytes, Write(back, flags));
        }
    }
}

TEST_F(PropertySerializationTest, plainReadingKeepsTheWrittenOrder)
{
    PropertyCollection c;
    // Enough entries to grow the table beyond its first size, so the stream has to carry the
    // bucket count for the order to be restored.
    for (PropertyID id : {kName, kCount, kSpeed, kFlags, kMode, kTarget, kVisible, kState, kOwner, kBig, kFile, kTint,
                          kWhere, kOffset, kStamp, kList, kRecord, kLabel, kMask64, kBits, kTag, kWave, kHealth, kMotto,
                          kSmall, kMid})
        c.Set(PropertyValue(id));
    const Bytes bytes = Write(c, kPlain);
    PropertyCollection back;
    ASSERT_TRUE(ReadCollection(bytes, back, kPlain));
    EXPECT_EQ(back.BucketCount(), c.BucketCount());
    auto a = c.GetMap().Begin();
    // Both iterators move in step, so the same keys in another order would fail.
    for (auto b = back.GetMap().Begin(); b != back.GetMap().End(); ++b, ++a) EXPECT_EQ(b->key, a->key);
}

TEST_F(PropertySerializationTest, readingReplacesOrMergesByMode)
{
    PropertyCollection source;
    source.Set(IntValue(kCount, 1));
    for (std::uint32_t flags : {kPlain, kCompact, kCheckpoint}) {
        PropertyCollection target;
        target.Set(TextProperty(kName, "kept?"));
        ASSERT_TRUE(ReadCollection(Write(source, flags), target, flags));
        // Plain and compact reading replace what the target held. Checkpoint reading merges into
        // it, so the kName entry set beforehand survives only there.
        EXPECT_EQ(target.Contains(kName), flags == kCheckpoint) << flags;
        EXPECT_TRUE(target.Contains(kCount));
    }
}

// A stream written under one table and read under another that has since removed one
// property and retyped another: the later values read correctly.
TEST_F(PropertySerializationTest, checkpointStreamsSurviveATableChange)
{
    PropertyCollection written;
    written.Set(TextProperty(kName, "before"));
    written.Set(IntValue(kCount, 7));
    PropertyValue speed(kSpeed);
    speed.SetFloat(3.5f);
    written.Set(speed);
    PropertyValue list(kList);
    list.Append(TextProperty(kName, "element"));
    written.Set(list);
    written.Set(InlineValue(kVisible, 1));
    written.Set(InlineValue(kMode, 2));
    // Written while the first table is installed, so the stream carries the old type tags.
    const Bytes stream = Write(written, kCheckpoint);

    MasterProperty* tableB = BuildMasterTable();
    tableB->RemoveDefinition(kSpeed);
    // The stream marks kCount as an Int, so the tag no longer matches this Float definition and
    // the entry has to be skipped.
    tableB->AddDefinition(MakeDefinition(kCount, PropertyType::Float));
    // Install must come before the release below, which gives up the test's own reference to a
    // table that is still needed for reading.
    MasterProperty::Install(tableB);
    tableB->Release();

    PropertyCollection read;
    read.Set(IntValue(kSmall, 42)); // already there: stays
    ASSERT_TRUE(ReadCollection(stream, read, kCheckpoint));
    EXPECT_FALSE(read.Contains(kSpeed));
    EXPECT_FALSE(read.Contains(kCount));
    RefString text;
    ASSERT_TRUE(read.Find(kName)->GetPayload()->GetString(text));
    EXPECT_STREQ(text.CStr(), "before");
    // Each dropped entry is passed over by its stored size, so the ones around it, including the
    // string inside this list, are still read from the right place.
    EXPECT_EQ(read.Find(kList)->GetPayload()->Count(), 1u);
    bool visible = false;
    EXPECT_TRUE(read.GetBool(kVisible, visible));
    EXPECT_TRUE(visible);
    std::uint32_t mode = 0;
    EXPECT_TRUE(read.GetEnum(kMode, mode));
    EXPECT_EQ(mode, 2u);
    EXPECT_TRUE(read.Contains(kSmall));
}

TEST_F(PropertySerializationTest, checkpointValuesShorterThanTheirSizeAreDropped)
{
    // Two entries: a String whose size claims 5 bytes but whose payload takes 3, then an Int.
    const Bytes stream = HexBytes("02000000  01000010 01000110 05000000 02 6162 EEEE"
                                  "          02000010 02000F10 04000000 09000000");
    PropertyCollection read;
    // The reader moves to the end given by the size, past the two EE bytes. The Int entry then
    // starts where it should, and only the String is lost.
    ASSERT_TRUE(ReadCollection(stream, read, kCheckpoint));
    EXPECT_FALSE(read.Contains(kName));
    std::int32_t count = 0;
    EXPECT_TRUE(read.GetInt(kCount, count));
    EXPECT_EQ(count, 9);
}

TEST_F(PropertySerializationTest, checkpointTagZeroIsNotCompared)
{
    PropertyValue value;
    // The tag byte of this id word is 0, so there is no stored type to check and the table alone
    // decides that the payload is an Int.
    const ValueRead r = ReadValue(HexBytes("02000010 04000000 05000000"), value, kCheckpoint);
    EXPECT_TRUE(r.result);
    EXPECT_EQ(value.GetPropertyID(), kCount);
}

TEST_F(PropertySerializationTest, checkpointSkipsAreSilentAndHonourTheSize)
{
    PropertyValue value;
    // Unknown id 0x10000099 with 3 bytes of payload.
    ValueRead r = ReadValue(HexBytes("99000F10 03000000 010203"), value, kCheckpoint);
    EXPECT_FALSE(r.result);
    // A skip is not an error. Zero bytes left shows that the three payload bytes were passed over.
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.left, 0u);
    // Retyped: stored tag 9 (Float) against Int.
    r = ReadValue(HexBytes("02000910 04000000 0000803F"), value, kCheckpoint);
    // The payload is four bytes long, just like an Int's, so only the tag reveals that reading it
    // as one would give a wrong number.
    EXPECT_FALSE(r.result);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.left, 0u);
    // A size beyond the stream.
    r = ReadValue(HexBytes("02000F10 40000000 05000000"), value, kCheckpoint);
    // The size claims 64 bytes where four remain. There is no end to skip to, so this is an error
    // and not a silent skip.
    EXPECT_FALSE(r.result);
    EXPECT_TRUE(r.error);
}

// Malformed bytes with the mode to read them in. There is no expected value, since only the
// failure counts.
struct BadInput {
    const char* what;
    std::uint32_t flags;
    const char* bytes;
};

TEST_F(PropertySerializationTest, malformedValuesFailCleanly)
{
    // Unknown ids are errors in the plain and compact layouts because nothing there tells how many
    // bytes to skip. Lengths and counts are checked against the bytes that remain, so a count of
    // FFFFFFFF is refused.
    const BadInput cases[] = {
        {"unknown id, plain", kPlain, "99000010 05000000"},
        {"unknown id, compact", kCompact, "40 99 05"},
        {"Bool byte 2", kPlain, "07000010 02"},
        {"string longer than the stream", kPlain, "01000010 7F 6162"},
        {"array count beyond the stream", kPlain, "10000010 FFFFFFFF"},
        {"array element truncated", kPlain, "10000010 01000000 020000"},
        {"struct bucket index 23", kPlain, "11000010 17 00"},
        {"struct count beyond the stream", kPlain, "11000010 00 7F"},
        {"truncated header", kPlain, "020000"},
        {"truncated payload", kPlain, "0A000010 0100"},
        {"bitset longer than the stream", kPlain, "14000010 80 40"},
    };
    for (const BadInput& c : cases) {
        PropertyValue value;
        const ValueRead r = ReadValue(HexBytes(c.bytes), value, c.flags);
        // Only the archive error is required. What the value holds after a failed read is left
        // open.
        EXPECT_TRUE(r.error) << c.what;
    }
}

TEST_F(PropertySerializationTest, malformedCollectionsFailCleanly)
{
    // The compact case claims 127 entries with three bytes left. The last case is complete but
    // names an id without a definition, which fails the whole plain collection.
    const BadInput cases[] = {
        {"plain bucket index 23", kPlain, "17 00"},
        {"plain count beyond the stream", kPlain, "00 7F 02000010"},
        {"compact count beyond the stream", kCompact, "7F 40 02 05"},
        {"checkpoint count beyond the stream", kCheckpoint, "FFFFFFFF 00"},
        {"plain entry with an unknown id", kPlain, "00 01 99000010 99000010 05000000"},
    };
    for (const BadInput& c : cases) {
        PropertyCollection collection;
        EXPECT_FALSE(ReadCollection(HexBytes(c.bytes), collection, c.flags)) << c.what;
    }
}

TEST_F(PropertySerializationTest, deepNestingIsRefused)
{
    // 100 arrays, each holding the next.
    Bytes bytes;
    // Each level is a complete array header with a count of 1, and a proper Int ends the chain.
    // Nothing but the depth can cause the refusal, which keeps a stream of some 800 bytes from
    // driving the recursion as deep as it likes.
    for (int i = 0; i < 100; ++i) {
        const Bytes level = HexBytes("10000010 01000000");
        bytes.insert(bytes.end(), level.begin(), level.end());
    }
    const Bytes leaf = HexBytes("02000010 05000000");
    bytes.insert(bytes.end(), leaf.begin(), leaf.end());
    PropertyValue value;
    EXPECT_TRUE(ReadValue(bytes, value, kPlain).error);

    // 60 levels are fine.
    Bytes ok;
    for (int i = 0; i < 60; ++i) {
        const Bytes level = HexBytes("10000010 01000000");
        ok.insert(ok.end(), level.begin(), level.end());
    }
    ok.insert(ok.end(), leaf.begin(), leaf.end());
    PropertyValue nested;
    // 60 levels pass and 100 fail, so the limit lies somewhere between. Zero bytes left shows that
    // the innermost Int was reached.
    const ValueRead r = ReadValue(ok, nested, kPlain);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.left, 0u);
}

TEST_F(PropertySerializationTest, checkpointWithoutATableFails)
{
    const Bytes bytes = HexBytes("02000F10 04000000 05000000");
    // Both steps are needed: the reset drops the table in use, and the removal takes away the
    // stored copy it could be loaded from again.
    MasterProperty::ResetGlobal();
    world.store.Remove(kMasterTableDID);
    PropertyValue value;
    const ValueRead r = ReadValue(bytes, value, kCheckpoint);
    EXPECT_FALSE(r.result);
    // An id unknown to the table is skipped quietly, but without a table no id can be judged, so
    // the read ends in an error.
    EXPECT_TRUE(r.error);
}

// Uses no fixture, because the answer depends on the archive's flags alone.
TEST(PropertyCompatFlags, reportTheCheckpointMode)
{
    MemoryArchive archive;
    EXPECT_EQ(GetPropertyCompatFlags(archive), 0u);
    archive.SetFlags(Archive::kFlag4000);
    EXPECT_EQ(GetPropertyCompatFlags(archive), 0x4001u);
}

} // namespace

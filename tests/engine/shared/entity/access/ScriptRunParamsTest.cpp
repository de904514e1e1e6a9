// Script run parameters: defaults, deep copies of the channel override, the presence-masked
// byte form in normal and compact archives, and short reads.
#include "engine/shared/entity/access/ScriptRunParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"

namespace script_run_params_test {
namespace {

// Takes a non-const reference because Serialize works in both directions and may change the record
// even when writing, as the compact flags test shows.
std::vector<std::uint8_t> Write(ScriptRunParams& params, std::uint32_t flags = 0)
{
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    out.SetFlags(flags);
    params.Serialize(out);
    EXPECT_FALSE(out.IsInError());
    const BufferSlice written = out.GetWrittenSlice();
    return {written.GetData(), written.GetData() + written.GetLength()};
}

// The archive flags must match those used for writing, since the compact form has a different
// layout. The error is returned rather than checked here so that tests can feed in short input.
HRESULT Read(const std::vector<std::uint8_t>& bytes, ScriptRunParams& params, std::uint32_t flags = 0)
{
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    in.SetFlags(flags);
    params.Serialize(in);
    return in.GetError();
}

TEST(ScriptRunParams, aDefaultRecordTakesFourteenBytesAndElevenCompact)
{
    ScriptRunParams params;
    EXPECT_EQ(10u, params.flags);
    EXPECT_EQ(3, params.mode);
    EXPECT_EQ(0xFFFFFFFFu, params.tag);
    EXPECT_FLOAT_EQ(1.0f, params.intensity);
    // Four bytes of flags, a two-byte presence mask at offsets 4 and 5, and eight further bytes
    // make 14. In compact form the flags shrink to one byte, which gives 11.
    std::vector<std::uint8_t> bytes = Write(params);
    ASSERT_EQ(14u, bytes.size());
    EXPECT_EQ(10, bytes[0]);
    EXPECT_EQ(0, bytes[4] | bytes[5]) << "nothing optional is present";
    EXPECT_EQ(11u, Write(params, Archive::kFlagCompact).size());
}

TEST(ScriptRunParams, everyOptionalMemberRoundTrips)
{
    for (const std::uint32_t archiveFlags : {0u, Archive::kFlagCompact}) {
        ScriptRunParams params;
        params.intensity = 0.25f;
        params.delay = 1.5f;
        params.target = 0x0200000000000011ull;
        params.secondObject = 0x0200000000000022ull;
        params.mode = 1;
        params.tag = 0x12345;
        params.startTime = 77.5;
        // 0x35 fits in one byte, so it survives the compact pass as well; a larger value would
        // lose its upper bits there.
        params.flags = 0x35;
        // The channel number needs more than 16 bits, so the check on it also shows that neither
        // form cuts it short.
        params.SetChannelOverride(0x40000, 7, true);
        const std::vector<std::uint8_t> bytes = Write(params, archiveFlags);

        ScriptRunParams back;
        ASSERT_EQ(S_OK, Read(bytes, back, archiveFlags)) << archiveFlags;
        EXPECT_FLOAT_EQ(0.25f, back.intensity);
        EXPECT_FLOAT_EQ(1.5f, back.delay);
        EXPECT_EQ(params.target, back.target);
        EXPECT_EQ(params.secondObject, back.secondObject);
        EXPECT_EQ(1, back.mode);
        EXPECT_EQ(0x12345u, back.tag);
        EXPECT_EQ(77.5, back.startTime);
        EXPECT_EQ(0x35u, back.flags);
        std::uint32_t channel = 0;
        const ScriptChannelInfo* info = back.GetChannelOverride(channel);
        EXPECT_EQ(0x40000u, channel);
        ASSERT_NE(nullptr, info);
        EXPECT_EQ((ScriptChannelInfo{7, true}), *info);
    }
}

TEST(ScriptRunParams, thresholdsDecideWhatIsWritten)
{
    // An optional float adds four bytes to the 14 of a default record, so 18 means that exactly
    // one of the two was written.
    struct Case {
        float delay;
        float intensity;
        std::size_t size;
    } cases[] = {
        {0.0002f, 1.0f, 14},    // delay must exceed 0.0002
        {0.00021f, 1.0f, 18},   // now it does
        {-0.5f, 1.0f, 18},      // by its absolute value
        {0.0f, NAN, 18},        // a NaN intensity counts as different
    };
    for (const Case& c : cases) {
        ScriptRunParams params;
        params.delay = c.delay;
        params.intensity = c.intensity;
        EXPECT_EQ(c.size, Write(params).size()) << c.delay;
    }
}

TEST(ScriptRunParams, aCompactWriterKeepsTheLowByteOfItsFlags)
{
    ScriptRunParams params;
    params.flags = 0x1F0;
    const std::vector<std::uint8_t> bytes = Write(params, Archive::kFlagCompact);
    EXPECT_EQ(0xF0, bytes[0]);
    // Writing narrows the record itself, not just the output: 0x1F0 becomes 0xF0 in params too. A
    // caller that still needs the upper bits has to keep a copy.
    EXPECT_EQ(0xF0u, params.flags);
}

// A reused record must end up equal to a fresh one. Members whose mask bit is clear go back to
// their defaults, so the old mode 9 becomes 3 and the old channel override is dropped.
TEST(ScriptRunParams, readingResetsWhatTheMaskLacks)
{
    ScriptRunParams source;
    const std::vector<std::uint8_t> bytes = Write(source);
    ScriptRunParams target;
    target.intensity = 4.0f;
    target.mode = 9;
    target.target = 5;
    target.SetChannelOverride(3, 1, false);
    target.properties.Set(PropertyValue());
    ASSERT_EQ(S_OK, Read(bytes, target));
    EXPECT_FLOAT_EQ(1.0f, target.intensity);
    EXPECT_EQ(3, target.mode);
    EXPECT_EQ(kInvalidEntityInstanceID, target.target);
    EXPECT_EQ(nullptr, target.scriptInfo);
    EXPECT_EQ(0u, target.properties.Count());
}

TEST(ScriptRunParams, aTruncatedFormIsAnErrorAndKeepsTheUnreadMembers)
{
    ScriptRunParams source;
    source.tag = 42;
    source.startTime = 9.0;
    std::vector<std::uint8_t> bytes = Write(source);
    // The cut leaves too few bytes for startTime. The target starts at 1.0, which differs from the
    // stored 9.0, so the check below shows that a failed read leaves the member alone.
    bytes.resize(bytes.size() - 6);
    ScriptRunParams target;
    target.startTime = 1.0;
    EXPECT_NE(S_OK, Read(bytes, target));
    EXPECT_EQ(1.0, target.startTime);
    EXPECT_EQ(0xFFFFFFFFu, target.tag);
    ScriptRunParams empty;
    // With no bytes at all even the flags cannot be read, and they keep their default of 10.
    EXPECT_NE(S_OK, Read({}, empty));
    EXPECT_EQ(10u, empty.flags);
}

TEST(ScriptRunParams, copiesOwnTheirChannelInfo)
{
    ScriptRunParams a;
    a.SetChannelOverride(5, 2, true);
    ScriptRunParams b(a);
    ASSERT_NE(nullptr, b.scriptInfo);
    // Different addresses show that the copy has its own channel info; sharing one would tie the
    // lifetime of one record to the other.
    EXPECT_NE(a.scriptInfo.get(), b.scriptInfo.get());
    ScriptRunParams none;
    // Assigning a record without an override must drop the old one and set the channel back to 0
    // as well.
    b = none;
    EXPECT_EQ(nullptr, b.scriptInfo);
    EXPECT_EQ(0u, b.channelId);
    ScriptRunParams& self = a;
    // Self-assignment through an alias. An operator that freed its channel info before copying
    // would lose priority 2 here.
    a = self;
    ASSERT_NE(nullptr, a.scriptInfo);
    EXPECT_EQ(2, a.scriptInfo->priority);
}

TEST(ScriptRunParams, resetPreparesAFurtherRun)
{
    ScriptRunParams params;
    params.mode = 1;
    params.flags = 0xFF;
    params.tag = 3;
    params.intensity = 0.5f;
    params.Reset();
    EXPECT_EQ(3, params.mode);
    // 0xFF becomes 0xFB: Reset clears bit 0x04 and leaves the other flags. Mode and tag return to
    // their defaults, while intensity is kept for the next run.
    EXPECT_EQ(0xFBu, params.flags);
    EXPECT_EQ(0xFFFFFFFFu, params.tag);
    EXPECT_FLOAT_EQ(0.5f, params.intensity);
}

} // namespace
} // namespace script_run_params_test

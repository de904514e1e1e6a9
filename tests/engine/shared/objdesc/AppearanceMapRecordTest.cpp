// Appearance modifier maps: their stored form round-trips, and a short or damaged form is an
// error that allocates nothing for counts the bytes cannot hold.
#include "engine/shared/objdesc/appearance/AppearanceMapRecord.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"

namespace {

// Serialize both reads and writes, so the record cannot be const here. The written bytes are
// copied into a vector, which makes the result independent of the local archive.
std::vector<std::uint8_t> WriteAppearanceMap(AppearanceMapRecord& record)
{
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    record.Serialize(out);
    EXPECT_FALSE(out.IsInError());
    const BufferSlice written = out.GetWrittenSlice();
    return {written.GetData(), written.GetData() + written.GetLength()};
}

// Hands back the archive's error code, which stays S_OK only if the whole read succeeded.
HRESULT ReadAppearanceMap(const std::vector<std::uint8_t>& bytes, AppearanceMapRecord& record)
{
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    record.Serialize(in);
    return in.GetError();
}

AppearanceMapRecord TwoModifiers()
{
    AppearanceMapRecord record;
    record.modifiers.Insert(0x20000010u, AppearanceModifier{3, 0.5f});
    record.modifiers.Insert(0x20000011u, AppearanceModifier{7, 1.0f});
    return record;
}

TEST(AppearanceMapRecord, modifiersRoundTripAndCopiesAreIndependent)
{
    AppearanceMapRecord record = TwoModifiers();
    const std::vector<std::uint8_t> bytes = WriteAppearanceMap(record);
    AppearanceMapRecord back;
    ASSERT_EQ(S_OK, ReadAppearanceMap(bytes, back));
    ASSERT_EQ(2u, back.Count());
    const AppearanceModifier* m = back.modifiers.FindValue(0x20000010u);
    ASSERT_NE(nullptr, m);
    EXPECT_EQ((AppearanceModifier{3, 0.5f}), *m);
    // Comparing the bytes also covers the second modifier and the order of the entries, which the
    // single lookup above does not.
    EXPECT_EQ(bytes, WriteAppearanceMap(back)) << "a read map writes the same bytes";

    AppearanceMapRecord copy(record);
    // Clearing the copy must leave both entries in the original, so the two maps cannot share
    // storage.
    copy.modifiers.Clear();
    EXPECT_EQ(2u, record.Count());
}

TEST(AppearanceMapRecord, damagedFormsAreErrors)
{
    AppearanceMapRecord record = TwoModifiers();
    const std::vector<std::uint8_t> bytes = WriteAppearanceMap(record);
    // The form ends three bytes early, so the read runs out of data before the map is complete.
    std::vector<std::uint8_t> shortForm(bytes.begin(), bytes.end() - 3);
    AppearanceMapRecord back;
    EXPECT_NE(S_OK, ReadAppearanceMap(shortForm, back));

    // An entry count far beyond the bytes left, and a bucket index beyond the prime table.
    const std::vector<std::uint8_t> hugeCount = {0x00, 0xBF, 0xFF, 0x01, 0x02};
    // The huge count follows bucket index 0, which is valid, so that form fails on its count. This
    // one already fails on its first byte, index 64.
    const std::vector<std::uint8_t> badIndex = {0x40, 0x00};
    for (const auto& form : {hugeCount, badIndex}) {
        // Each form is read into a fresh map that already holds two entries, so one failure cannot
        // influence the next.
        AppearanceMapRecord target = TwoModifiers();
        EXPECT_NE(S_OK, ReadAppearanceMap(form, target));
    }
    // No bytes at all is an error too, not an empty map.
    AppearanceMapRecord empty;
    EXPECT_NE(S_OK, ReadAppearanceMap({}, empty));
    EXPECT_EQ(0u, empty.Count());
}

} // namespace

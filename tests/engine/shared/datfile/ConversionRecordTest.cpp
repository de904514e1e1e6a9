/*
 * Writes a sample conversion record into a new archive and checks what ReadConversionRecord makes
 * of it when the record is whole, absent or damaged. The damage tests load the stored bytes,
 * overwrite one word or cut the tail, and save them back under kConversionRecordId.
 * SampleConversionRecord builds equal values on every call, so a test can compare against a fresh
 * copy.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ArchiveBuilder.h"
#include "engine/shared/datfile/DiskController.h"
#include "support/TempHome.h"

namespace {

using ConversionBytes = std::vector<std::uint8_t>;

ConversionRecord SampleConversionRecord()
{
    ConversionRecord record;
    record.extendedStamp = DatStamp{1, 2, 3, 4};
    record.extendedWord = 0x11223344u;
    record.stamp = DatStamp{5, 6, 7, 8};
    record.version.first = DatStamp{9, 10, 11, 12};
    record.version.SetText("converted-7");
    record.firstPart = {0xDE, 0xAD, 0x00, 0xBE, 0xEF};
    record.firstList = {3, 0x80000000u, 7};
    record.values.Set(12u, 99u);
    // A value of 0 must still count as an entry, so the round trip looks for the node itself.
    // secondPart is left unset, which covers an empty part as well.
    record.values.Set(0xFFFF0001u, 0u);
    record.secondList = {42};
    return record;
}

class ConversionRecordTest : public ::testing::Test {
protected:
    bool Create(SimpleDiskController& c) { return c.InitFile(datfiletest::CreateParams(home.Root(), "a.dat", {})); }
    bool Open(SimpleDiskController& c, std::uint32_t flags)
    {
        return c.InitFile(datfiletest::OpenParams(home.Root(), "a.dat", flags));
    }

    testsupport::TempHome home;
    datfiletest::Deterministic deterministic;
};

TEST_F(ConversionRecordTest, aWrittenRecordShouldComeBackWholeFromTheReopenedArchive)
{
    {
        // The inner scope closes and destroys the writing controller before the archive is opened
        // again read-only.
        SimpleDiskController c;
        ASSERT_TRUE(Create(c));
        ConversionRecord record = SampleConversionRecord();
        ASSERT_TRUE(c.WriteConversionRecord(record));
        ASSERT_TRUE(c.Close());
    }
    SimpleDiskController c;
    ASSERT_TRUE(Open(c, DiskInitParams::kReadOnly));
    EXPECT_EQ(c.GetFileVersion(kConversionRecordId), 1u);
    EXPECT_EQ(c.GetFileIteration(kConversionRecordId), 1u);
    ConversionRecord read;
    ASSERT_TRUE(c.ReadConversionRecord(read));
    const ConversionRecord expected = SampleConversionRecord();
    EXPECT_EQ(read.extendedStamp, expected.extendedStamp);
    EXPECT_EQ(read.extendedWord, expected.extendedWord);
    EXPECT_EQ(read.stamp, expected.stamp);
    EXPECT_EQ(read.version.first, expected.version.first);
    EXPECT_EQ(read.version.text, "converted-7");
    EXPECT_EQ(read.firstPart, expected.firstPart);
    EXPECT_TRUE(read.secondPart.empty());
    EXPECT_EQ(read.firstList, expected.firstList);
    EXPECT_EQ(read.secondList, expected.secondList);
    ASSERT_EQ(read.values.Count(), 2u);
    EXPECT_EQ(read.values.FindNode(12u)->value, 99u);
    ASSERT_NE(read.values.FindNode(0xFFFF0001u), nullptr);
}

TEST_F(ConversionRecordTest, anArchiveWithoutTheRecordShouldAnswerFalseAndLeaveTheCallersRecord)
{
    SimpleDiskController c;
    ASSERT_TRUE(Create(c));
    // Filled beforehand, so a read that cleared the record before finding nothing would show.
    ConversionRecord record = SampleConversionRecord();
    EXPECT_FALSE(c.ReadConversionRecord(record));
    EXPECT_EQ(record.firstPart, SampleConversionRecord().firstPart);
}

// Stored forms cut short or claiming more than they hold: the read fails, the caller's record
// stays as it was, and the archive's other files are still there.
struct RecordDamage {
    const char* name;
    std::size_t dropTail;      // bytes cut from the end of the sound form
    bool patch;                // a 32-bit word overwritten ...
    std::ptrdiff_t patchFromPart; // ... at this offset from the first part's first byte
    std::uint32_t patchValue;
};

class DamagedConversionRecordTest : public ConversionRecordTest, public ::testing::WithParamInterface<RecordDamage> {};

TEST_P(DamagedConversionRecordTest, shouldFailClearlyAndLoseNothing)
{
    const RecordDamage& damage = GetParam();
    SimpleDiskController c;
    ASSERT_TRUE(Create(c));
    ConversionRecord sound = SampleConversionRecord();
    ASSERT_TRUE(c.WriteConversionRecord(sound));
    ConversionBytes stored = datfiletest::LoadBytes(c, kConversionRecordId);
    const ConversionBytes& part = sound.firstPart;
    // The part is found by its five distinctive bytes, so the patches can be given relative to it
    // and do not depend on what is stored ahead of it.
    const auto found = std::search(stored.begin(), stored.end(), part.begin(), part.end());
    ASSERT_NE(found, stored.end());
    const std::ptrdiff_t partAt = found - stored.begin();
    // The word is written low byte first: 0x7FFFFFFF becomes FF FF FF 7F.
    if (damage.patch)
        for (int i = 0; i < 4; ++i)
            stored[static_cast<std::size_t>(partAt + damage.patchFromPart + i)] =
                static_cast<std::uint8_t>(damage.patchValue >> (8 * i));
    // Keeps the unsigned subtraction below from wrapping.
    ASSERT_LT(damage.dropTail, stored.size());
    stored.resize(stored.size() - damage.dropTail);
    // Mode 1, iteration 1 and version 1: the last two match what WriteConversionRecord leaves in
    // the round trip test, so the content is what differs.
    ASSERT_TRUE(datfiletest::SaveBytes(c, kConversionRecordId, stored, 1, 1, 1));
    ASSERT_TRUE(datfiletest::SaveBytes(c, 0x100, ConversionBytes(40, 7)));

    ConversionRecord kept;
    kept.firstPart = {1, 2, 3};
    std::string lines;
    // The sink holds a reference to lines and must be removed before lines goes away. The check in
    // between is an EXPECT, since a failing ASSERT would return with the sink still installed.
    SetDatLogSink([&lines](int, const std::string& text) { lines += text; });
    EXPECT_FALSE(c.ReadConversionRecord(kept)) << damage.name;
    SetDatLogSink(nullptr);
    EXPECT_NE(lines.find("The conversion record of the data file \"a.dat\" is damaged"), std::string::npos) << lines;
    EXPECT_EQ(kept.firstPart, (ConversionBytes{1, 2, 3}));
    // Any entry here would mean that part of the damaged record had reached the caller.
    EXPECT_EQ(kept.values.Count(), 0u);
    EXPECT_EQ(datfiletest::LoadBytes(c, 0x100), ConversionBytes(40, 7));
}

// Offsets count from the first part's first byte: -4 is its length word, 5 is the first list's
// count right after the five bytes, and 21 = 5 + 4 + 3 * 4 follows the list's three values. A
// count of 400,000 four-byte values needs 1,600,000 bytes, more than the 1,048,576 the archive is
// created with. 0xFFFFFFFF times 4 wraps in 32 bits to 0xFFFFFFFC, so a size check must not rely
// on a 32-bit product.
INSTANTIATE_TEST_SUITE_P(
    Forms, DamagedConversionRecordTest,
    ::testing::Values(RecordDamage{"cut before the last list ends", 2, false, 0, 0},
                      RecordDamage{"map bucket index past the primes", 0, true, 21, 0xFFu},
                      RecordDamage{"first part longer than the file", 0, true, -4, 0x7FFFFFFFu},
                      RecordDamage{"first list of more values than the file", 0, true, 5, 400000u},
                      RecordDamage{"first list count at the word limit", 0, true, 5, 0xFFFFFFFFu}),
    [](const ::testing::TestParamInfo<RecordDamage>& info) {
        // GoogleTest accepts letters, digits and underscores in these names and needs them unique,
        // so a new case must keep to letters, digits and spaces.
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

} // namespace

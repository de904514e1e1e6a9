/*
 * Checks a report that adds up damage amounts by vital and by damage type bit, from single changes
 * through totals and rankings to its text and byte forms. Vitals count from 1 and each has a slot
 * that may be absent, so many tests ask what a missing slot answers. Amounts are signed, and the
 * rankings differ in how they treat the sign: the dominant type goes by absolute size, the most
 * affected vital by the lowest total. The stored form is checked byte by byte and then with
 * damaged input.
 */
#include "engine/shared/entity/component/damage/DamageReport.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"

namespace damage_report_test {

std::vector<std::uint8_t> Write(DamageReport& report)
{
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    report.Serialize(out);
    EXPECT_FALSE(out.IsInError());
    const BufferSlice written = out.GetWrittenSlice();
    return {written.GetData(), written.GetData() + written.GetLength()};
}

HRESULT Read(const std::vector<std::uint8_t>& bytes, DamageReport& report)
{
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    report.Serialize(in);
    return in.GetError();
}

TEST(DamageReport, AddAndSubtractAccumulatePerVitalAndType)
{
    DamageReport report;
    EXPECT_TRUE(report.IsEmpty());
    report.AddDamage(2, 0x4, 10.0f);
    report.AddDamageInt(2, 0x4, 5);
    EXPECT_FLOAT_EQ(report.GetDamage(2, 0x4), 15.0f);
    // 10 + 5 - 20 = -5. Amounts may go below zero and are not clamped, and the type stays
    // represented.
    report.SubtractDamage(2, 0x4, 20.0f);
    EXPECT_FLOAT_EQ(report.GetDamage(2, 0x4), -5.0f);
    EXPECT_FLOAT_EQ(report.GetNegatedDamage(2, 0x4), 5.0f);
    EXPECT_EQ(report.GetRepresentedTypes(), 0x4u);
    EXPECT_TRUE(report.HasDamageType(2, 0x4));
    EXPECT_FALSE(report.HasDamageType(2, 0x1));
}

TEST(DamageReport, SettingAHighVitalLeavesTheLowerSlotsNull)
{
    DamageReport report;
    ASSERT_TRUE(report.SetDamageInt(3, 0x1, 7));
    // Writing vital 3 grows the list to three slots but fills just the last. The absent ones do
    // not take part in the ranking: counted as 0 they would be lower than 7, and the answer would
    // not be 3.
    EXPECT_EQ(report.GetSlotCount(), 3u);
    EXPECT_FALSE(report.HasVital(1));
    EXPECT_FALSE(report.HasVital(2));
    EXPECT_TRUE(report.HasVital(3));
    EXPECT_EQ(report.GetMostAffectedVital(), 3u);
}

// Writing and reading treat vital 0 differently: a write lands in vital 1, while a read of 0 finds
// nothing. The amount has to be read back through vital 1.
TEST(DamageReport, VitalZeroWritesToVitalOneButReadsNothing)
{
    DamageReport report;
    report.AddDamage(0, 0x2, 4.0f);
    EXPECT_FLOAT_EQ(report.GetDamage(1, 0x2), 4.0f);
    EXPECT_FLOAT_EQ(report.GetVitalTotal(0), 0.0f);
    EXPECT_FALSE(report.HasVital(0));
}

// The bound is inclusive: kMaxDamageVital is accepted and one more is refused. A refused write
// must leave no trace, so neither a slot nor the type bit appears, and a huge vital cannot make
// the slot list grow.
TEST(DamageReport, AWriteBeyondTheVitalBoundFailsAndAllocatesNothing)
{
    DamageReport report;
    EXPECT_FALSE(report.AddDamage(0xFFFFFFF0u, 0x1, 1.0f));
    EXPECT_FALSE(report.SetDamage(kMaxDamageVital + 1, 0x1, 1.0f));
    EXPECT_TRUE(report.IsEmpty());
    EXPECT_EQ(report.GetRepresentedTypes(), 0u);
    EXPECT_TRUE(report.SetDamage(kMaxDamageVital, 0x1, 1.0f));
    EXPECT_FLOAT_EQ(report.GetDamage(0xFFFFFFF0u, 0x1), 0.0f);
}

TEST(DamageReport, DominantTypeComparesAbsoluteValuesAndTheLowerBitWinsTies)
{
    DamageReport report;
    report.SetDamage(1, 0x1, 3.0f);
    // |-8| is larger than 3, so type 0x4 wins although its signed amount is the smaller one.
    report.SetDamage(1, 0x4, -8.0f);
    EXPECT_EQ(report.GetDominantTypeOfVital(1), 0x4u);

    DamageReport tie;
    tie.SetDamage(1, 0x2, 5.0f);
    tie.SetDamage(1, 0x8, -5.0f);
    EXPECT_EQ(tie.GetDominantTypeOfVital(1), 0x2u);
    EXPECT_EQ(tie.GetDominantTypeOfVital(2), 0u);

    DamageReport spread;
    // Across the whole report the amounts of a type are summed over the vitals: 0x2 has 3 + 3 = 6
    // and beats the single 4 of 0x1.
    spread.SetDamage(1, 0x1, 4.0f);
    spread.SetDamage(2, 0x2, 3.0f);
    spread.SetDamage(3, 0x2, 3.0f);
    EXPECT_EQ(spread.GetDominantType(), 0x2u);
}

TEST(DamageReport, RoundingGoesHalfAwayFromZero)
{
    const struct {
        float in;
        std::int32_t out;
    } cases[] = {{2.5f, 3}, {-2.5f, -3}, {2.4f, 2}, {-2.4f, -2}, {0.0f, 0}, {1e20f, INT32_MAX}, {-1e20f, INT32_MIN}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfAwayFromZero(c.in), c.out) << c.in;
    DamageReport report;
    report.SetDamage(1, 0x1, -2.5f);
    EXPECT_EQ(report.GetDamageRounded(1, 0x1), -3);
    // Rounding is symmetric, so negating before or after it gives the same 3; rounding halves
    // upward would have given -2 above.
    EXPECT_EQ(report.GetNegatedDamageRounded(1, 0x1), 3);
}

TEST(DamageReport, MostAffectedVitalIsTheLowestRoundedTotal)
{
    DamageReport report;
    EXPECT_EQ(report.GetMostAffectedVital(), 0u);
    report.SetDamage(1, 0x1, -3.0f);
    report.SetDamage(2, 0x1, -10.0f);
    // The totals are -3 for vital 1, -10 + 2 = -8 for vital 2 and -8 for vital 4. The two lowest
    // are equal and the lower vital wins. An empty report answers 0, which is not a vital.
    report.SetDamage(2, 0x2, 2.0f);
    report.SetDamage(4, 0x1, -8.0f);
    EXPECT_EQ(report.GetMostAffectedVital(), 2u);
    EXPECT_TRUE(report.HasPositiveTotal(2) == false);
}

TEST(DamageReport, MergeAddsAmountsAndRepresentedTypes)
{
    DamageReport a;
    a.SetDamage(1, 0x1, 2.0f);
    DamageReport b;
    b.SetDamage(1, 0x1, 3.0f);
    b.SetDamage(3, 0x8, 1.5f);
    // The report has to grow from one slot to three here. Equal keys are added, 2 + 3 = 5, and the
    // type bits are joined, 0x1 | 0x8 = 0x9.
    a.Merge(b);
    EXPECT_FLOAT_EQ(a.GetDamage(1, 0x1), 5.0f);
    EXPECT_FLOAT_EQ(a.GetDamage(3, 0x8), 1.5f);
    EXPECT_EQ(a.GetRepresentedTypes(), 0x9u);
    EXPECT_FLOAT_EQ(b.GetDamage(1, 0x1), 3.0f) << "the other report is unchanged";
}

TEST(DamageReport, CopiesAreDeep)
{
    DamageReport a;
    a.SetDamage(2, 0x1, 1.0f);
    DamageReport b = a;
    // Changing the copy must not reach the source, which would happen if both shared the per-vital
    // tables.
    b.AddDamage(2, 0x1, 1.0f);
    EXPECT_FLOAT_EQ(a.GetDamage(2, 0x1), 1.0f);
    EXPECT_FLOAT_EQ(b.GetDamage(2, 0x1), 2.0f);
    // Self-assignment must keep the amounts; clearing the target before copying would lose them.
    b = *&b;
    EXPECT_FLOAT_EQ(b.GetDamage(2, 0x1), 2.0f);
}

TEST(DamageReport, DescribeListsEveryEntryAndTheTypes)
{
    DamageReport empty;
    RefWString text;
    empty.Describe(text);
    // The wide text is converted to a narrow string so that it can be compared with a plain
    // literal. An empty report still prints its heading and the type line.
    EXPECT_EQ(RefString::FromWideAnsi(text.CStr()),
              RefString(" -- DamageReport contains: --\n    Represented damage types: 0x00000000\n"));

    DamageReport report;
    report.SetDamage(2, 0x4, 1.5f);
    RefWString full;
    report.Describe(full);
    // Amounts are printed with six decimals and types as eight hex digits, and the absent vital 1
    // gets no line.
    EXPECT_EQ(RefString::FromWideAnsi(full.CStr()),
              RefString(" -- DamageReport contains: --\n  (Vital: 2) Damage of type (0x00000004): 1.500000.\n"
                        "    Represented damage types: 0x00000004\n"));
}

TEST(DamageReport, StoredFormMatchesItsDescriptionAndRoundTrips)
{
    DamageReport report;
    report.SetDamage(2, 0x4, 1.0f);
    const std::vector<std::uint8_t> expected = {
        0x03,                   // presence: types and vitals
        0x04,                   // represented types
        0x01,                   // vitals present
        0x02,                   // two slots
        0x00,                   // slot 1 absent
        0x01,                   // slot 2 present
        0x00,                   // bucket index 0 (11 buckets)
        0x01,                   // one entry
        0x04, 0x00, 0x00, 0x80, 0x3F}; // type 4, amount 1.0
    std::vector<std::uint8_t> bytes = Write(report);
    // The bucket index byte names whatever table the map has; pin only the rest.
    ASSERT_EQ(bytes.size(), expected.size());
    // The size is asserted first, so index 6 is known to exist before it is overwritten.
    bytes[6] = 0;
    EXPECT_EQ(bytes, expected);

    DamageReport back;
    // Writes the report afresh instead of using the patched bytes, so the reader sees the real
    // bucket index.
    ASSERT_EQ(Read(Write(report), back), S_OK);
    EXPECT_FLOAT_EQ(back.GetDamage(2, 0x4), 1.0f);
    EXPECT_FALSE(back.HasVital(1));
    EXPECT_EQ(back.GetRepresentedTypes(), 0x4u);

    DamageReport none;
    // With neither types nor vitals present, a single zero presence byte is the whole form.
    EXPECT_EQ(Write(none), std::vector<std::uint8_t>{0x00});
}

TEST(DamageReport, BadStoredFormsAreRefused)
{
    const std::vector<std::vector<std::uint8_t>> cases = {
        {0x02, 0x02},                               // presence bool not 0 or 1
        {0x02, 0x01, 0x7F},                         // slot count beyond the bytes left
        {0x02, 0x01, 0x01, 0x01, 0x17, 0x00},       // bucket index 23
        {0x02, 0x01, 0x01, 0x01, 0x00, 0x40, 0x00}, // entry count beyond the bytes left
        {0x02, 0x01, 0x01, 0x05},                   // slot presence byte 5
    };
    // Each input starts with 0x02, which announces vitals without types, and breaks off at a
    // different depth. The last three fail after a slot was already announced, so the reader has
    // to drop what it had begun and leave no half-read slots behind.
    for (const auto& bytes : cases) {
        DamageReport report;
        EXPECT_EQ(Read(bytes, report), E_FAIL);
        EXPECT_EQ(report.GetSlotCount(), 0u) << "the slots are emptied after an error";
    }
}

} // namespace damage_report_test

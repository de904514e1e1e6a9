/*
 * Checks the builders that assemble display texts as a StringInfo: a token that selects the
 * format, plus variables that hold numbers or nested texts. Nested and UnitNumber take such a
 * result apart again, so the tests compare structure and not finished wording. Duration tests look
 * at which units are shown, link tests at the characters that carry archived bytes, and joiner
 * tests at what happens when a part does not resolve. Many tests reuse one output object, so a
 * builder must also replace what an earlier call left in it.
 */
#include "game/client/records/text/DisplayTexts.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

#include "core/serialize/Archive.h"
#include "core/serialize/Compression.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/records/plain/LinkedObjectRecord.h"

namespace {

using namespace display_texts;

constexpr std::uint32_t kPlain = 0x093DD17F, kPadded = 0x0871F54F;

// The StringInfo a variable holds; null for none or a number variable.
const StringInfo* Nested(const StringInfo& text, std::uint32_t variable)
{
    const StringInfoVariable* v = text.FindVariable(variable);
    // The kind is checked before the cast below, because a variable of another kind is not a
    // NestedStringVariable.
    if (v == nullptr || v->GetKind() != kVariableStringInfo) return nullptr;
    return &static_cast<const NestedStringVariable*>(v)->value;
}

// The number a shown unit holds, -1 for a hidden (empty) unit.
std::int64_t UnitNumber(const StringInfo& text, std::uint32_t variable)
{
    const StringInfo* unit = Nested(text, variable);
    // -2 means that the variable was never set, which differs from -1, a unit that is set but
    // empty. Tests that expect -1 therefore also prove that hidden units are filled in.
    if (unit == nullptr) return -2;
    const StringInfoVariable* number = unit->FindVariable(0x005A6195);
    if (number == nullptr || number->GetKind() != kVariableInt) return -1;
    return static_cast<const IntVariable*>(number)->value;
}

TEST(DisplayTexts, numbersArePaddedOnlyBelowTen)
{
    // Padding depends on the value being below ten, not on its digit count alone: 9 and -3 take
    // the padded token, 10 the plain one, and 4 stays plain because padding is off.
    for (const auto& [n, padded, token] : {std::tuple{9, true, kPadded}, {10, true, kPlain}, {-3, true, kPadded}, {4, false, kPlain}}) {
        StringInfo out;
        NumberText(out, n, padded);
        EXPECT_EQ(token, out.GetToken()) << n;
    }
}

TEST(DisplayTexts, unitsAppearByTheirRules)
{
    // count is the unit's value and shown is how many units are already visible. For example, {5,
    // 1, false, true, ...} is a second unit that the second flag lets through, while the same row
    // with shown 2 is refused.
    struct Case {
        std::int32_t count, shown;
        bool all, second, zeroAfterFirst, expected;
    };
    const Case cases[] = {
        {5, 0, false, false, false, true},  {5, 1, false, false, false, false}, // one unit only
        {5, 1, false, true, false, true},   {5, 2, false, true, false, false},  // a second one when allowed
        {5, 2, true, false, false, true},   {0, 0, true, false, true, false},   // zero before any unit
        {0, 1, true, false, true, true},    {0, 1, true, false, false, false},
    };
    for (const Case& k : cases) {
        StringInfo text;
        EXPECT_EQ(k.expected, SetDurationUnit(text, kHoursVariable, k.count, k.shown, k.all, k.second, false, k.zeroAfterFirst));
        // A refused unit must read -1 and not -2: SetDurationUnit still sets the variable, but
        // with an empty text.
        EXPECT_EQ(k.expected ? k.count : -1, UnitNumber(text, kHoursVariable));
    }
    StringInfo seconds;
    // Unlike the zero hours in the table above, zero seconds appear when no other unit has been
    // shown, so a duration of zero still has a text.
    EXPECT_TRUE(SetDurationSeconds(seconds, kSecondsVariable, 0, 0, false, false, false, 5)) << "a zero count is shown";
    EXPECT_FALSE(SetDurationSeconds(seconds, kSecondsVariable, 3, 1, false, false, false, 5));
}

TEST(DisplayTexts, aShortDurationShowsItsLargestUnitOnly)
{
    StringInfo out;
    // About 183660 seconds, which is 2 days, 3 hours and almost a minute. Only the days may
    // remain; the hours are dropped, not rounded into them.
    FormatDurationShort(2.0f * 86400 + 3 * 3600 + 59.96f, true, true, false, out);
    EXPECT_EQ(kDurationFormFirst, out.GetToken());
    EXPECT_EQ(2, UnitNumber(out, kDaysVariable));
    for (std::uint32_t hidden : {kMonthsVariable, kHoursVariable, kMinutesVariable, kSecondsVariable})
        EXPECT_EQ(-1, UnitNumber(out, hidden)) << std::hex << hidden;

    // 11040 seconds are 3 hours and 4 minutes. These flags allow a second unit, so the minutes
    // appear as well, but the seconds stay hidden.
    FormatDurationShort(3 * 3600 + 4 * 60, false, false, true, out);
    EXPECT_EQ(kDurationFormSecond, out.GetToken());
    EXPECT_EQ(3, UnitNumber(out, kHoursVariable));
    EXPECT_EQ(4, UnitNumber(out, kMinutesVariable));
    EXPECT_EQ(-1, UnitNumber(out, kSecondsVariable));

    // Tenths that round up carry into the seconds; no number turns into a garbage count.
    FormatDurationShort(4.96f, true, true, false, out);
    EXPECT_EQ(5, UnitNumber(out, kSecondsVariable));
    // The output still holds 5 seconds from the call above, so -1 also shows that the old number
    // was replaced.
    FormatDurationShort(std::numeric_limits<float>::quiet_NaN(), true, true, false, out);
    EXPECT_EQ(-1, UnitNumber(out, kSecondsVariable));
}

TEST(DisplayTexts, linkTextsCarryTheArchivedBytesOneCharacterEach)
{
    StringInfo label;
    label.SetRawLiteral(RefWString(u"Sword"));
    ItemLinkData item;
    item.item = 0x0200000000000001ull;
    item.itemData = 0x70000005;
    StringInfo out;
    ASSERT_TRUE(MakeItemLinkText(item, label, out));
    EXPECT_EQ(kItemLinkToken, out.GetToken());
    ASSERT_NE(nullptr, Nested(out, kLinkLabelVariable));
    EXPECT_TRUE(*Nested(out, kLinkLabelVariable) == label);
    const StringInfo* data = Nested(out, 0x0AC201CF);
    ASSERT_NE(nullptr, data);
    const std::u16string text(data->GetRawLiteral().GetView());
    // Eight id bytes and four data id bytes need at least twelve characters; stopping here keeps
    // the indexing below within the text.
    ASSERT_GE(text.size(), 12u);
    EXPECT_EQ(char16_t{0x0101}, text[0]) << "low half of the id first";
    // The id is stored low byte first, so its top byte 0x02 comes last of the eight, as 0x0100 +
    // 0x02. In the same way 0x70000005 starts with 0x05 at index 8 and ends with 0x70 at index 11.
    EXPECT_EQ(char16_t{0x0102}, text[7]);
    EXPECT_EQ(char16_t{0x0105}, text[8]);
    EXPECT_EQ(char16_t{0x0170}, text[11]);

    LinkedObjectRecord record;
    ASSERT_TRUE(MakeRecordLinkText(record, label, out));
    EXPECT_EQ(kRecordLinkToken, out.GetToken());

    ASSERT_TRUE(BuildObjectLinkText(0x0200000000000001ull, 0x70000005, label, out));
    EXPECT_EQ(kObjectLinkToken, out.GetToken());
    ASSERT_NE(nullptr, Nested(out, 0x4DD4));
    // This link carries its ids as readable hex text, not as one character per byte like the item
    // link above.
    EXPECT_EQ(u"0x0200000000000001", std::u16string(Nested(out, 0x4DD4)->GetRawLiteral().GetView()));
    EXPECT_EQ(u"0x70000005", std::u16string(Nested(out, 0x48D4)->GetRawLiteral().GetView()));
}

StringInfo LiteralDisplay(const char16_t* text)
{
    StringInfo info;
    info.SetRawLiteral(RefWString(text));
    return info;
}

TEST(DisplayTexts, joinersKeepWhatResolves)
{
    // A default StringInfo stands for a text that does not resolve.
    const StringInfo first = LiteralDisplay(u"one"), second = LiteralDisplay(u"two"), missing;
    StringInfo out = LiteralDisplay(u"before");
    JoinTwoTexts(missing, missing, out);
    EXPECT_TRUE(out == LiteralDisplay(u"before")) << "neither resolves: untouched";
    JoinTwoTexts(missing, second, out);
    EXPECT_TRUE(out == second) << "only the second, not the format";
    JoinTextsC(first, missing, out);
    EXPECT_TRUE(out == first);
    // With both parts present, the joiners differ only in their token: each puts the first text in
    // 0x5425 and the second in 0x59BF.
    const std::pair<void (*)(const StringInfo&, const StringInfo&, StringInfo&), std::uint32_t> joiners[] = {
        {&JoinTwoTexts, 0x000083A2}, {&JoinTextsA, 0x06756762}, {&JoinTextsB, 0x04416482},
        {&JoinTextsC, 0x08FC8382},   {&JoinTextsD, 0x040CF382}, {&JoinTextsE, 0x08465F32}};
    for (const auto& [join, token] : joiners) {
        join(first, second, out);
        EXPECT_EQ(token, out.GetToken());
        ASSERT_NE(nullptr, Nested(out, 0x5425));
        EXPECT_TRUE(*Nested(out, 0x5425) == first);
        ASSERT_NE(nullptr, Nested(out, 0x59BF));
        EXPECT_TRUE(*Nested(out, 0x59BF) == second);
    }
    TaggedNumberText(42, out);
    EXPECT_EQ(0x07480C44u, out.GetToken());
    EXPECT_NE(nullptr, out.FindVariable(0x005242A9));
}

TEST(DisplayTexts, allUnitsShowZerosAfterTheFirst)
{
    StringInfo out;
    // Exactly one hour: months and days come before the first unit and stay hidden, while the zero
    // minutes and seconds after it are shown.
    FormatDurationAllUnits(3600.0f, false, true, out);
    EXPECT_EQ(kDurationFormFirst, out.GetToken());
    EXPECT_EQ(-1, UnitNumber(out, kMonthsVariable));
    EXPECT_EQ(-1, UnitNumber(out, kDaysVariable));
    EXPECT_EQ(1, UnitNumber(out, kHoursVariable));
    EXPECT_EQ(0, UnitNumber(out, kMinutesVariable));
    EXPECT_EQ(0, UnitNumber(out, kSecondsVariable));
    // 90061 is 86400 + 3600 + 60 + 1, so days, hours, minutes and seconds are 1 each.
    FormatDurationAllUnits(90061.0f, false, false, out);
    EXPECT_EQ(kDurationFormSecond, out.GetToken());
    EXPECT_EQ(1, UnitNumber(out, kDaysVariable));
    EXPECT_EQ(1, UnitNumber(out, kSecondsVariable));
}

RefWString CharsOf(const BufferSlice& bytes, char16_t base = 0)
{
    std::u16string text;
    // The bases used here are multiples of 0x100, so adding a byte leaves it intact as the low
    // half of the character.
    for (std::uint32_t i = 0; i < bytes.GetLength(); ++i)
        text += static_cast<char16_t>(base + bytes.GetData()[i]);
    // The length is passed along because with base 0 a zero byte becomes a zero character, which
    // would otherwise end the text.
    return RefWString::FromChars(text.data(), static_cast<std::uint32_t>(text.size()));
}

TEST(DisplayTexts, compressedLinkTextsDecodeWithinTheirCap)
{
    const std::string payload(300, 'q');
    const BufferSlice block =
        CompressToSlice(BufferSlice(payload.data(), static_cast<std::uint32_t>(payload.size())), -1, 7);
    // Eight bytes of header come before the zlib stream, so a longer block has compressed data in
    // it.
    ASSERT_GT(block.GetLength(), 8u);
    for (const char16_t base : {char16_t{0x0100}, char16_t{0xAB00}}) {
        BufferSlice out;
        ASSERT_TRUE(DecodeCompressedArchiveText(CharsOf(block, base), out)) << "only the low byte counts";
        EXPECT_EQ(payload, std::string(reinterpret_cast<const char*>(out.GetData()), out.GetLength()));
    }

    // A declared size above the cap is refused before anything is unpacked: a 4 GB ask, and
    // one byte over 64 KiB with a valid stream behind it.
    const std::string big(kMaxLinkTextUnpackedSize + 1, 'z');
    const BufferSlice bigBlock =
        CompressToSlice(BufferSlice(big.data(), static_cast<std::uint32_t>(big.size())), -1, 0);
    BufferSlice out;
    EXPECT_FALSE(DecodeCompressedArchiveText(CharsOf(bigBlock, 0x0100), out));
    // The low bytes are four zeros, then FF FF FF FF as the declared size, then 78 9C, the start
    // of a zlib stream. The size alone must lead to refusal.
    std::u16string huge = {0x100, 0x100, 0x100, 0x100, 0x1FF, 0x1FF, 0x1FF, 0x1FF, 0x178, 0x19C};
    EXPECT_FALSE(DecodeCompressedArchiveText(RefWString::FromChars(huge.data(), 10), out));
    // Cut short, or not zlib at all.
    const RefWString whole = CharsOf(block, 0x0100);
    EXPECT_FALSE(DecodeCompressedArchiveText(RefWString::FromChars(whole.CStr(), whole.Length() - 3), out));
    EXPECT_FALSE(DecodeCompressedArchiveText(RefWString(u"abc"), out));

    // An item link (one character 0x0100 + byte, no compression) is not of this form.
    ItemLinkData item;
    // Low byte first, the upper half of this id falls where the declared size would be and reads
    // as 1, within the cap. The text is then refused because the data id bytes after it, 05 00 00
    // 70, do not begin a zlib stream.
    item.item = 0x0000000100000002ull;
    item.itemData = 0x70000005;
    RefWString link;
    ASSERT_TRUE(ItemLinkDataText(item, link));
    EXPECT_FALSE(DecodeCompressedArchiveText(link, out));
    LinkedObjectRecord record;
    ASSERT_TRUE(RecordLinkDataText(record, link));
    EXPECT_FALSE(link.IsEmpty());
}

} // namespace

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <memory>
#include <string>

#include "core/pfile/PFileValue.h"
#include "core/serialize/Archive.h"

namespace {

// A value of some kind in storage of its own, destroyed with the holder.
class HeldValue {
public:
    explicit HeldValue(std::uint32_t kind) : m_value(CreatePFileValue(m_storage, kind)) {}
    ~HeldValue()
    {
        if (m_value != nullptr) m_value->~PFileValue();
    }
    HeldValue(const HeldValue&) = delete;
    HeldValue& operator=(const HeldValue&) = delete;
    PFileValue* operator->() const { return m_value; }
    PFileValue& operator*() const { return *m_value; }
    PFileValue* get() const { return m_value; }

private:
    alignas(kPFileValueAlign) unsigned char m_storage[kPFileValueStorage];
    PFileValue* m_value;
};

std::string Text(const PFileValue& value)
{
    return value.ToText().CStr();
}

struct ParseCase {
    std::uint32_t kind;
    const char* text;
    bool accepted;
    const char* printed; // ToText after an accepted parse
};

class PFileValueParse : public testing::TestWithParam<ParseCase> {};

TEST_P(PFileValueParse, shouldParseWholeTextsAndPrintTheKindsForm)
{
    const ParseCase& c = GetParam();
    HeldValue value(c.kind);
    ASSERT_NE(value.get(), nullptr);
    const std::string before = Text(*value);
    EXPECT_EQ(value->ParseText(RefString(c.text)), c.accepted) << c.text;
    if (c.accepted)
        EXPECT_EQ(Text(*value), c.printed) << c.text;
    else
        EXPECT_EQ(Text(*value), before) << "a refused text must leave the value as it was: " << c.text;
}

const ParseCase kParseCases[] = {
    // 1: unsigned 32-bit, base 0, whole text, no range error
    {kPFileUInt32, "0x10", true, "16"},
    {kPFileUInt32, "010", true, "8"},
    {kPFileUInt32, "4294967295", true, "4294967295"},
    {kPFileUInt32, "12abc", false, nullptr},
    {kPFileUInt32, "4294967296", false, nullptr},
    {kPFileUInt32, "", false, nullptr},
    {kPFileUInt32, " ", false, nullptr},
    // 2: signed 32-bit
    {kPFileInt32, "-5", true, "-5"},
    {kPFileInt32, "-0x10", true, "-16"},
    {kPFileInt32, "2147483648", false, nullptr},
    {kPFileInt32, "7 ", false, nullptr},
    // 3: double
    {kPFileDouble, "1.5", true, "1.5"},
    {kPFileDouble, "0.1", true, "0.1"},
    {kPFileDouble, "1e999", false, nullptr},
    {kPFileDouble, "1,5", false, nullptr},
    {kPFileDouble, "abc", false, nullptr},
    // 4: float, printed with 8 significant digits
    {kPFileFloat, "1.0", true, "1"},
    {kPFileFloat, "0.1", true, "0.1"},
    {kPFileFloat, "-2.5e3", true, "-2500"},
    {kPFileFloat, "1.0f", false, nullptr},
    // 5: unsigned 16-bit
    {kPFileUInt16, "255", true, "0x00FF"},
    {kPFileUInt16, "0xFFFF", true, "0xFFFF"},
    {kPFileUInt16, "0x10000", false, nullptr},
    // 6: 64-bit printed in upper-case hexadecimal
    {kPFileHex64, "0x123456789", true, "0x0000000123456789"},
    {kPFileHex64, "18446744073709551615", true, "0xFFFFFFFFFFFFFFFF"},
    {kPFileHex64, "18446744073709551616", false, nullptr},
    // 7: bool
    {kPFileBool, "TRUE", true, "true"},
    {kPFileBool, "1", true, "true"},
    {kPFileBool, "False", true, "false"},
    {kPFileBool, "0", true, "false"},
    {kPFileBool, "yes", false, nullptr},
    {kPFileBool, "", false, nullptr},
    // 8: 32-bit printed in lower-case hexadecimal
    {kPFileHex32, "255", true, "0x000000ff"},
    {kPFileHex32, "0xDEADBEEF", true, "0xdeadbeef"},
    {kPFileHex32, "0x1FFFFFFFF", false, nullptr},
    // 9: blob; text that is not hexadecimal gives an empty blob and still succeeds
    {kPFileBlob, "0fA0", true, "0FA0"},
    {kPFileBlob, "0f\na0\n", true, "0FA0"},
    {kPFileBlob, "zz", true, ""},
    {kPFileBlob, "ABC", true, ""},
    // 11, 12: 64-bit decimal
    {kPFileUInt64, "18446744073709551615", true, "18446744073709551615"},
    {kPFileUInt64, "18446744073709551616", false, nullptr},
    {kPFileInt64, "-9223372036854775808", true, "-9223372036854775808"},
    {kPFileInt64, "9223372036854775808", false, nullptr},
    // 13: 64-bit printed in lower-case hexadecimal
    {kPFileHexUInt64, "0x123456789", true, "0x0000000123456789"},
    {kPFileHexUInt64, "0xABC", true, "0x0000000000000abc"},
    {kPFileHexUInt64, "0x", false, nullptr},
    // 14: GUID
    {kPFileGuid, "4a28b2a4-b129-4853-97b8-13db479f762c", true, "4A28B2A4-B129-4853-97B8-13DB479F762C"},
    {kPFileGuid, "not a guid", false, nullptr},
    // 15: short texts are never parsed
    {kPFileShortText, "abc", false, nullptr},
    // 0: text takes anything
    {kPFileText, "", true, ""},
    {kPFileText, "any text", true, "any text"},
    // 255: nothing changes, always true
    {kPFileNone, "abc", true, ""},
};

INSTANTIATE_TEST_SUITE_P(AllKinds, PFileValueParse, testing::ValuesIn(kParseCases));

TEST(PFileValue, createShouldGiveEveryKindItsEmptyValueAndNullForUnknownKinds)
{
    for (std::uint32_t kind = 0; kind < 256; ++kind) {
        HeldValue value(kind);
        const bool known = kind <= 15 ? kind != 10 : kind == 255;
        ASSERT_EQ(value.get() != nullptr, known) << kind;
        if (known) {
            EXPECT_EQ(value->GetType(), kind);
        }
    }
    EXPECT_EQ(CreatePFileValue(nullptr, kPFileText), nullptr);
    EXPECT_EQ(Text(*HeldValue(kPFileText)), "");
    EXPECT_EQ(Text(*HeldValue(kPFileShortText)), "");
    EXPECT_EQ(Text(*HeldValue(kPFileBlob)), "");
}

TEST(PFileValue, floatsAndDoublesShouldBeEqualWithinTheirTolerance)
{
    EXPECT_TRUE(FloatValue(1.0f).Equals(FloatValue(1.0001f)));
    EXPECT_FALSE(FloatValue(1.0f).Equals(FloatValue(1.001f)));
    EXPECT_TRUE(DoubleValue(1.0).Equals(DoubleValue(1.0 + 3e-8)));
    EXPECT_FALSE(DoubleValue(1.0).Equals(DoubleValue(1.0 + 5e-8)));
    // Different kinds are never equal, even with the same number.
    EXPECT_FALSE(FloatValue(1.0f).Equals(DoubleValue(1.0)));
    EXPECT_FALSE(UInt32Value(5).Equals(Hex32Value(5)));
}

TEST(PFileValue, textsAndShortTextsShouldCompareWithEachOther)
{
    ShortTextValue shortText;
    ASSERT_TRUE(shortText.Set("Name", 4));
    TextValue same(RefString("Name"));
    TextValue other(RefString("name"));
    ShortTextValue shortSame;
    shortSame.Set("Name", 4);
    EXPECT_TRUE(shortText.Equals(same));
    EXPECT_TRUE(same.Equals(shortText));
    EXPECT_TRUE(shortText.Equals(shortSame));
    EXPECT_FALSE(other.Equals(shortText));
    EXPECT_FALSE(shortText.Equals(UInt32Value(0)));
    EXPECT_TRUE(NoValue().Equals(NoValue()));
    EXPECT_FALSE(NoValue().Equals(TextValue()));
    EXPECT_FALSE(shortText.Set("0123456789abcdef", 16)); // 16 characters do not fit
    EXPECT_STREQ(shortText.CStr(), "Name");
}

TEST(PFileValue, assignFromShouldParseShortTextsDirectlyAndConvertOthersThroughText)
{
    ShortTextValue digits;
    digits.Set("0x10", 4);
    UInt32Value number;
    EXPECT_TRUE(number.AssignFrom(digits));
    EXPECT_EQ(number.Get(), 16u);

    ShortTextValue trailing;
    trailing.Set("12abc", 5);
    EXPECT_FALSE(number.AssignFrom(trailing));
    EXPECT_EQ(number.Get(), 16u);

    Int32Value fromText;
    EXPECT_TRUE(fromText.AssignFrom(TextValue(RefString("-7"))));
    EXPECT_EQ(fromText.Get(), -7);
    FloatValue fromInt;
    EXPECT_TRUE(fromInt.AssignFrom(Int32Value(3)));
    EXPECT_EQ(fromInt.Get(), 3.0f);
    TextValue text;
    EXPECT_TRUE(text.AssignFrom(BoolValue(true)));
    EXPECT_STREQ(text.Get().CStr(), "true");
    // A short text never parses, so nothing can be assigned to one.
    ShortTextValue target;
    EXPECT_FALSE(target.AssignFrom(TextValue(RefString("x"))));
}

TEST(PFileValue, blobTextShouldBreakIntoLinesOfOneHundredCharacters)
{
    std::uint8_t bytes[60];
    for (std::uint8_t i = 0; i < 60; ++i)
        bytes[i] = i;
    BlobValue sixty(BufferSlice(bytes, 60).Clone());
    const std::string text = Text(sixty);
    ASSERT_EQ(text.size(), 121u);
    EXPECT_EQ(text.find('\n'), 100u);
    EXPECT_EQ(text.substr(0, 6), "000102");

    BlobValue fifty(BufferSlice(bytes, 50).Clone());
    EXPECT_EQ(Text(fifty).size(), 100u);
    EXPECT_EQ(Text(fifty).find('\n'), std::string::npos);

    // The wrapped text reads back to the same bytes.
    BlobValue back;
    EXPECT_TRUE(back.ParseText(sixty.ToText()));
    EXPECT_TRUE(back.Equals(sixty));
}

TEST(PFileValue, cloneShouldCopyTheValueIntoTheGivenMemory)
{
    alignas(kPFileValueAlign) unsigned char storage[kPFileValueStorage];
    GuidValue guid;
    ASSERT_TRUE(guid.ParseText(RefString("4A28B2A4-B129-4853-97B8-13DB479F762C")));
    PFileValue* copy = guid.Clone(storage);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->Equals(guid));
    copy->~PFileValue();
    EXPECT_EQ(guid.Clone(nullptr), nullptr);
}

TEST(PFileValue, numbersShouldUseAPointWhateverTheNumericLocale)
{
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.utf8") == nullptr) GTEST_SKIP() << "no decimal-comma locale installed";
    DoubleValue number;
    FloatValue single;
    const bool parsed = number.ParseText(RefString("1.5")) && single.ParseText(RefString("-0.25"));
    const bool commaRefused = !number.ParseText(RefString("2,5"));
    const std::string printed = Text(number) + " " + Text(single);
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_TRUE(parsed);
    EXPECT_TRUE(commaRefused);
    EXPECT_EQ(printed, "1.5 -0.25");
}

TEST(PFileValue, readingAShortTextLongerThanFifteenShouldFail)
{
    const std::uint8_t bytes[] = {16, 'a', 'b'};
    MemoryArchive archive(BufferSlice(bytes, sizeof(bytes)));
    ShortTextValue value;
    value.Set("keep", 4);
    value.Serialize(archive);
    EXPECT_EQ(archive.GetError(), E_FAIL);
    EXPECT_STREQ(value.CStr(), "keep");
}

TEST(PFileValue, readingABlobLongerThanTheBytesLeftShouldFailAndKeepTheOldBytes)
{
    const std::uint8_t bytes[] = {0x10, 0, 0, 0, 0xAA};
    MemoryArchive archive(BufferSlice(bytes, sizeof(bytes)));
    const std::uint8_t old[] = {1, 2};
    BlobValue value(BufferSlice(old, 2).Clone());
    value.Serialize(archive);
    EXPECT_EQ(archive.GetError(), E_FAIL);
    EXPECT_EQ(Text(value), "0102");
}

} // namespace

// Time, duration and build texts (class 205's text members, class 212), with the time zone set
// explicitly.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/util/BuildVersion.h"
#include "engine/shared/interp/natives/math/CalendarTextNatives.h"
#include "engine/shared/datfile/DatFormat.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/StringInfoVariable.h"

namespace {

using namespace script_native_test;
using namespace interp_natives;

constexpr std::uint32_t kYears = 0x005D9673, kMonths = 0x052438D3, kWeeks = 0x005B9A03, kDays = 0x000486E3,
                        kHours = 0x004D4A73, kMinutes = 0x01E3A8F3, kSeconds = 0x079842C3;
// In the order of the columns in the duration test's table, so that one index serves both. Adding
// a unit means changing both places.
constexpr std::uint32_t kDurationParts[7] = {kYears, kMonths, kWeeks, kDays, kHours, kMinutes, kSeconds};

// Widening char by char is enough here, because to_string of an unsigned number yields only
// decimal digits.
std::u16string ToU16(std::uint64_t value)
{
    const std::string narrow = std::to_string(value);
    return std::u16string(narrow.begin(), narrow.end());
}

class CalendarTextNatives : public ScriptNativeFixture {
protected:
    // The identity object is a member of the fixture, so its registration must end before the
    // fixture does. This runs after each test, including those that never registered it.
    void TearDown() override
    {
        ClearCacheIdentitySource(&identity);
        ScriptNativeFixture::TearDown();
    }
    static StringInfo& Info(ScriptHandle h) { return Payload<StringInfo>(h); }
    // The rendered text of a variable; "-" when the variable is missing.
    static std::u16string Variable(ScriptHandle h, std::uint32_t name)
    {
        const StringInfoVariable* v = Info(h).FindVariable(name);
        // The dash keeps a missing variable apart from one that is present with an empty text, a
        // difference the duration test depends on.
        if (v == nullptr) return u"-";
        // Numbers are read back as numbers: rendering them needs the language's number format.
        if (const auto* number = dynamic_cast<const UIntVariable*>(v)) return ToU16(number->value);
        const RefWString text = v->Format(0, 0);
        return std::u16string(text.GetView());
    }

    // Stands in for the data files' identity with a fixed GUID and a name holding a non-ASCII
    // letter, so a conversion that drops the upper characters would show.
    class Identity final : public CacheIdentitySource {
    public:
        void GetIdentityRecord(GUID& guid, RefWString& name) const override
        {
            const std::uint8_t bytes[16] = {0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE,
                                            0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
            guid = GUID::FromBytes(bytes);
            name = RefWString(u"Main data \u00e9");
        }
    } identity;
};

TEST_F(CalendarTextNatives, durationsSplitIntoTheirUnits)
{
    // Units are taken from the largest down, with a year of 365 days and a month of 30. 90061 is
    // 86400 + 3600 + 60 + 1, hence one each of day, hour, minute and second. A unit that comes to
    // zero is present with an empty text, and a negative duration is treated like zero.
    const struct {
        std::int32_t seconds;
        const char16_t* parts[7];
    } cases[] = {
        {90061, {u"", u"", u"", u"1", u"1", u"1", u"1"}},
        {0, {u"", u"", u"", u"", u"", u"", u""}},
        {31536000, {u"1", u"", u"", u"", u"", u"", u""}},
        {31536000 + 2592000 + 2 * 604800 + 59, {u"1", u"1", u"2", u"", u"", u"", u"59"}},
        {-5, {u"", u"", u"", u"", u"", u"", u""}},
    };
    for (const auto& c : cases) {
        const ScriptHandle info = NewEmpty(kStringInfoType);
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(205, 6), {Int(c.seconds), Handle(info)}));
        // The answer is true for each row, including zero and the negative one; only the parts
        // tell them apart.
        EXPECT_TRUE(Result().value != 0);
        EXPECT_EQ(0x0E139E74u, Info(info).GetToken());
        for (int i = 0; i < 7; ++i) EXPECT_EQ(std::u16string(c.parts[i]), Variable(info, kDurationParts[i])) << c.seconds << " " << i;
    }
    // The double form cuts the seconds to a whole number; its 16-bit argument does nothing.
    const ScriptHandle info = NewEmpty(kStringInfoType);
    // 61.9 becomes 61, which is one minute and one second. Rounding would make it 62 and show 2
    // seconds.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(205, 11), Double(61.9) + Slots{Int(7), Handle(info)}));
    EXPECT_EQ(u"1", Variable(info, kMinutes));
    EXPECT_EQ(u"1", Variable(info, kSeconds));
}

TEST_F(CalendarTextNatives, timeStampsUseTheLocalZone)
{
    const ScriptHandle text = NewString(u"old");
    {
        // Lasts to the end of the block, so the zone set in the next block does not meet this one.
        const ScopedTimeZone utc("UTC");
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(205, 15), {Int(0), Handle(text)}));
        EXPECT_TRUE(Result().value != 0);
        EXPECT_EQ(u"1970-01-01 00:00:00", TextOf(text));
        // 978404645 is 03:04:05 on the second day of 2001 in UTC. Month, day and time are all
        // different numbers, so swapped fields would be noticed.
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(205, 15), {Int(978404645), Handle(text)}));
        EXPECT_EQ(u"2001-01-02 03:04:05", TextOf(text));
        // Before 1970 cannot be converted: false, the text stays.
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(205, 15), {Int(-1), Handle(text)}));
        EXPECT_FALSE(Result().value != 0);
        EXPECT_EQ(u"2001-01-02 03:04:05", TextOf(text));
    }
    {
        const ScopedTimeZone west("EST5");
        // EST5 lies five hours behind UTC without daylight saving, so second 0 falls at 19:00 on
        // the last day of 1969.
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(205, 15), {Int(0), Handle(text)}));
        EXPECT_EQ(u"1969-12-31 19:00:00", TextOf(text));
    }
    // This member is given no time, so the text cannot be foretold. Only its length is checked:
    // ten characters of date, a space and eight of time make 19.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(205, 16), {Handle(text)}));
    EXPECT_TRUE(Result().value != 0);
    EXPECT_EQ(19u, TextOf(text).size());
}

TEST_F(CalendarTextNatives, datesFillTheirStringInfos)
{
    const ScopedTimeZone utc("UTC");
    const ScriptHandle info = NewEmpty(kStringInfoType);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(205, 4), {Int(978404645), Handle(info)}));
    EXPECT_TRUE(Result().value != 0);
    EXPECT_EQ(0x04753B64u, Info(info).GetToken());
    EXPECT_EQ(u"2", Variable(info, 0x00004869));
    // For these two variables only their presence is checked, not their text.
    EXPECT_NE(nullptr, Info(info).FindVariable(0x038D7855));
    EXPECT_NE(nullptr, Info(info).FindVariable(0x0005D962));

    const ScriptHandle dateTime = NewEmpty(kStringInfoType);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(205, 5), {Int(978404645), Handle(dateTime)}));
    EXPECT_TRUE(Result().value != 0);
    EXPECT_GT(Info(dateTime).GetVariableCount(), 0u);

    const ScriptHandle untouched = NewEmpty(kStringInfoType);
    // A time before 1970 gives false and must not leave a half-filled message, so the variable
    // count has to stay 0.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(205, 4), {Int(-100), Handle(untouched)}));
    EXPECT_FALSE(Result().value != 0);
    EXPECT_EQ(0u, Info(untouched).GetVariableCount());
}

TEST_F(CalendarTextNatives, buildAndDataTexts)
{
    const ScriptHandle text = NewString(u"keep");
    // Without an identity source both members answer false and leave the old text alone; the same
    // calls succeed once the source is set below.
    for (const std::uint32_t member : {3u, 4u}) {
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(212, member), {Handle(text)}));
        EXPECT_FALSE(Result().value != 0) << member; // no database cache
        EXPECT_EQ(u"keep", TextOf(text));
    }
    SetCacheIdentitySource(&identity);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(212, 3), {Handle(text)}));
    EXPECT_TRUE(Result().value != 0);
    EXPECT_EQ(u"Main data \u00e9", TextOf(text));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(212, 4), {Handle(text)}));
    EXPECT_TRUE(Result().value != 0);
    // The first three groups show their bytes in reverse of the array in Identity, the last two in
    // array order, as is usual for a GUID with little-endian fields.
    EXPECT_EQ(u"12345678-9ABC-DEF0-0123-456789ABCDEF", TextOf(text));

    RefString expected;
    for (const std::uint32_t member : {1u, 2u}) {
        // What the build provides can vary, so the expected text is fetched from the same
        // functions. When there is none, the native must answer false and the text is not
        // compared.
        const bool present = member == 1 ? GetBuildVersion(expected) : GetVersionComments(expected);
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(212, member), {Handle(text)}));
        EXPECT_EQ(present, Result().value != 0);
        if (present) {
            EXPECT_EQ(std::u16string(RefWString::FromNarrow(expected, 0).GetView()), TextOf(text));
        }
    }
}

TEST_F(CalendarTextNatives, dataStampTextShowsFieldsInTheirOrder)
{
    DatStamp stamp;
    stamp.a = 0x0A0B0C0D;
    stamp.b = 0x1234;
    stamp.c = 0xABCD;
    stamp.d = 0x0807060504030201ull; // the eight bytes, first byte lowest
    // The first three fields print as plain hex numbers, but d is printed byte by byte from its
    // lowest: 01 02 form the fourth group and 03 to 08 the fifth.
    EXPECT_EQ("0A0B0C0D-1234-ABCD-0102-030405060708", FormatDatStampText(stamp));
    // Zero fields keep their full width, so the text has the same length for any stamp.
    EXPECT_EQ("00000000-0000-0000-0000-000000000000", FormatDatStampText(DatStamp()));
}

TEST_F(CalendarTextNatives, receiversMustResolve)
{
    for (const NativeRow& row : CalendarTextNativeRows()) {
        // Every slot holds the same handle, so it does not matter where a native expects its
        // receiver. The first call uses a handle that resolves to nothing, the second one that
        // resolves to the wrong type; both must fail without disturbing the frame.
        EXPECT_EQ(NativeStatus::Error, Call(row.id, Slots(6, Handle(-1)))) << std::hex << row.id;
        EXPECT_TRUE(FrameUntouched());
        EXPECT_EQ(NativeStatus::Error, Call(row.id, Slots(6, Handle(NewValue(kVec3Type, Vec3()))))) << std::hex << row.id;
        EXPECT_TRUE(FrameUntouched());
    }
}

} // namespace

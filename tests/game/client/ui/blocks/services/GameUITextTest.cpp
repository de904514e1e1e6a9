// Joining templates, duration texts, name character filters and URL escaping.
#include "game/client/ui/blocks/services/text/GameUIText.h"

#include <gtest/gtest.h>

#include "core/util/TextEscapes.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/ui/blocks/services/text/DurationText.h"

namespace gameui_text_test {

// The variable's text: a number's digits, a string's text, "" for an empty string, "-" when absent.
std::string VariableText(const StringInfo& info, std::uint32_t hash)
{
    const StringInfoVariable* variable = info.FindVariable(hash);
    // An absent variable gives "-", which keeps it apart from one that is set to an empty string.
    // The duration cases rely on this, since a unit that is not shown must be present and empty.
    if (variable == nullptr) return "-";
    RefWString text;
    if (variable->GetKind() == kVariableUInt)
        return std::to_string(static_cast<const UIntVariable*>(variable)->value);
    if (variable->GetKind() == kVariableStringInfo)
        text = static_cast<const NestedStringVariable*>(variable)->value.GetRawLiteral();
    std::string narrow;
    // Each UTF-16 unit is narrowed to one char, which is enough for digits and ASCII but would
    // garble other text.
    for (std::uint32_t i = 0; i < text.Length(); ++i) narrow += static_cast<char>(text[i]);
    return narrow;
}

TEST(GameUIJoin, joiningSetsTheTemplateAndBothVariablesEvenWhenEmpty)
{
    StringInfo first, second, out;
    // The second text stays empty and out starts as a literal. The join must set both variables
    // all the same, and replace the literal with its template token.
    first.SetLiteral(RefWString(u"a"), false);
    out.SetLiteral(RefWString(u"old"), false);
    JoinTwoTextsA(out, first, second);
    EXPECT_EQ(out.GetToken(), 0x007D0325u);
    EXPECT_NE(out.FindVariable(0x0896E2F1), nullptr);
    EXPECT_NE(out.FindVariable(0x0896E2F2), nullptr);
    EXPECT_FALSE(out.IsLiteral());
    JoinTwoTextsB(out, first, second);
    EXPECT_EQ(out.GetToken(), 0x0513B233u);
}

TEST(GameUIDuration, bothFormsFillTheUnitsTheyShow)
{
    // The largest-unit form shows whole units, but at least one minute: 59 seconds give 1, and
    // 3599 give 59. The other form shows 86400 as 24 hours and 0 minutes and turns to days one
    // second later. 90061 is 1 day, 1 hour, 1 minute and 1 second, and both forms show just the
    // day.
    const struct {
        std::int32_t seconds;
        const char* largestDays;
        const char* largestHours;
        const char* largestMinutes;
        const char* hmHours;
        const char* hmMinutes;
        const char* hmDays;
    } cases[] = {
        {59, "", "", "1", "", "1", ""},
        {60, "", "", "1", "", "1", ""},
        {3599, "", "", "59", "", "59", ""},
        {3600, "", "1", "", "1", "0", ""},
        {86400, "1", "", "", "24", "0", ""},
        {86401, "1", "", "", "", "", "1"},
        {90061, "1", "", "", "", "", "1"},
    };
    for (const auto& c : cases) {
        StringInfo largest, hm;
        EXPECT_TRUE(FormatDurationLargestUnit(static_cast<std::uint32_t>(c.seconds), &largest));
        EXPECT_TRUE(FormatDurationHoursMinutes(c.seconds, &hm));
        EXPECT_EQ(largest.GetToken(), 0x0E139E74u);
        EXPECT_EQ(VariableText(largest, durationvar::kDays), c.largestDays) << c.seconds;
        EXPECT_EQ(VariableText(largest, durationvar::kHours), c.largestHours) << c.seconds;
        EXPECT_EQ(VariableText(largest, durationvar::kMinutes), c.largestMinutes) << c.seconds;
        EXPECT_EQ(VariableText(hm, durationvar::kDays), c.hmDays) << c.seconds;
        EXPECT_EQ(VariableText(hm, durationvar::kHours), c.hmHours) << c.seconds;
        EXPECT_EQ(VariableText(hm, durationvar::kMinutes), c.hmMinutes) << c.seconds;
    }
}

// The units of a template duration that carry a number, largest first: "d h m s" style letters.
std::string ShownUnits(const StringInfo& info)
{
    // The array order sets the order of the letters, so the expected strings read from the largest
    // unit to the smallest.
    const std::pair<std::uint32_t, char> units[] = {
        {display_texts::kMonthsVariable, 'M'}, {display_texts::kDaysVariable, 'd'},
        {display_texts::kHoursVariable, 'h'}, {display_texts::kMinutesVariable, 'm'},
        {display_texts::kSecondsVariable, 's'}};
    std::string shown;
    for (const auto& [hash, letter] : units) {
        const StringInfoVariable* variable = info.FindVariable(hash);
        // A template needs each of its units set, so a missing one spoils the whole result and is
        // not passed over as merely not shown.
        if (variable == nullptr) return "missing";
        // A unit counts as shown when its nested text has a token; an empty nested text has token
        // 0 and adds no letter.
        if (variable->GetKind() == kVariableStringInfo &&
            static_cast<const NestedStringVariable*>(variable)->value.GetToken() != 0)
            shown += letter;
    }
    return shown;
}

TEST(GameUIDuration, templateFormsShowTheirUnitsAndLeaveTheRestEmpty)
{
    // The two-unit form takes the largest unit and the next one that is not zero: 86401 seconds
    // give "ds", passing over the zero hours and minutes. The compact form pairs neighbouring
    // units even when the smaller is zero, so 60 gives "ms" and 86401 gives "dh". Zero seconds
    // show nothing in any form.
    const struct {
        float seconds;
        const char* shortOne;
        const char* shortTwo;
        const char* compact;
    } cases[] = {
        {59, "s", "s", "s"},
        {60, "m", "m", "ms"},
        {3599, "m", "ms", "ms"},
        {3600, "h", "h", "hm"},
        {86400, "d", "d", "dh"},
        {86401, "d", "ds", "dh"},
        {90061, "d", "dh", "dh"},
        {0, "", "", ""},
    };
    for (const auto& c : cases) {
        StringInfo shortOne, shortTwo, longForm, compact;
        // The fourth argument of FormatDurationTextA allows a second unit. The third selects
        // another template, as the tokens below show, but keeps the same choice of units as the
        // short form.
        FormatDurationTextA(c.seconds, false, false, false, shortOne);
        FormatDurationTextA(c.seconds, false, false, true, shortTwo);
        FormatDurationTextA(c.seconds, false, true, false, longForm);
        FormatDurationTextB(c.seconds, false, compact);
        EXPECT_EQ(ShownUnits(shortOne), c.shortOne) << c.seconds;
        EXPECT_EQ(ShownUnits(shortTwo), c.shortTwo) << c.seconds;
        EXPECT_EQ(ShownUnits(longForm), c.shortOne) << c.seconds;
        EXPECT_EQ(ShownUnits(compact), c.compact) << c.seconds;
        EXPECT_EQ(shortOne.GetToken(), 0x0E38E034u);
        EXPECT_EQ(longForm.GetToken(), 0x08896F94u);
        EXPECT_EQ(compact.GetToken(), 0x043E6324u);
    }
}

TEST(GameUINameFilters, everyFilterRejectsBracketsWhateverTheMode)
{
    // A filter receives only the character, so the mode has to reach it through the shared value
    // that SetGameUIMode changes.
    bool (*const filters[])(char16_t) = {NameCharFilter1,   NameCharFilter16,  NameCharFilter32,
                                         NameCharFilter64,  NameCharFilter128, NameCharFilter256,
                                         NameCharFilter1024, NameCharFilter4096};
    EXPECT_EQ(GetGameUIMode(), 0) << "before the game-UI start-up";
    for (std::int32_t mode : {0, 1, 2, 0x10000002}) {
        SetGameUIMode(mode);
        for (auto filter : filters) {
            EXPECT_FALSE(filter(u'[')) << mode;
            EXPECT_FALSE(filter(u']')) << mode;
        }
    }
    // The mode is shared by the whole process, and the check at the top of this test expects 0, so
    // it is put back here.
    SetGameUIMode(0);
}

TEST(GameUIRank, theRankReordersTheFourValuesOfEnumeratedValuesOnly)
{
    // A default-constructed value holds no enumeration value, so the rank falls back to 0.
    EXPECT_EQ(RankOf100002A7(PropertyValue()), 0u);
}

TEST(GameUIUrl, escapingKeepsOnlyLettersAndDigitsAndEncodingTakesEveryByte)
{
    // Escapes use lowercase hex digits, as '~' (0x7E) shows. The hyphen is escaped too, though
    // URLs allow it unescaped. The byte 0xE9 lies outside ASCII and becomes a question mark, not
    // an escape.
    const struct {
        unsigned char byte;
        const char* escaped;
    } cases[] = {{' ', "%20"}, {'~', "%7e"}, {'Z', "Z"}, {'7', "7"}, {0xE9, "?"}, {'-', "%2d"}, {'&', "%26"}};
    for (const auto& c : cases) EXPECT_STREQ(UrlEscapeChar(c.byte).CStr(), c.escaped) << int(c.byte);
    EXPECT_STREQ(UrlEscape(RefString("")).CStr(), "");
    EXPECT_STREQ(UrlEscape(RefString("a b&c=d")).CStr(), "a%20b%26c%3dd") << "no query field can be added";
    // Here letters and digits are encoded as well, so each byte turns into three characters: 'A'
    // is 0x41 and '1' is 0x31.
    EXPECT_STREQ(PercentEncodeAllBytes(RefString("A1")).CStr(), "%41%31");
    // The same byte that UrlEscapeChar replaces with "?" keeps its value here. It must be treated
    // as unsigned, because as a negative char it would not give the two digits e9.
    EXPECT_STREQ(PercentEncodeAllBytes(RefString("\xE9")).CStr(), "%e9");
    EXPECT_STREQ(PercentEncodeAllBytes(RefString("")).CStr(), "");
}

} // namespace gameui_text_test

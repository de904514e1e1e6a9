/*
 * Drives the text form of console variables by binding local storage under the single name
 * V.Value, writing text through SetValueText, and comparing both the raw storage and the text read
 * back. The fixture installs the waveform text hooks for each test and removes them afterwards,
 * while a file-wide counter records change callbacks. Because the name is shared, a test that
 * binds a second variable resets the console first. Several tests assign the storage directly
 * between calls, which works because the text is made from the bound memory at the moment of
 * reading.
 */
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConsoleFixture.h"
#include "core/console/Console.h"
#include "core/console/ConsoleValueText.h"
#include "engine/shared/gametime/Waveform.h"

namespace {

// The callback is a plain function without a context argument, so its count lives at namespace
// scope and the fixture constructor must zero it for each test.
int g_valueChanges = 0;
void CountValueChange(const RefString&) { ++g_valueChanges; }

class ConsoleValueText : public ConsoleFixture {
protected:
    ConsoleValueText()
    {
        g_valueChanges = 0;
        RegisterWaveformConsoleText();
    }
    ~ConsoleValueText() override { console_text::SetWaveformTextHooks(nullptr, nullptr); }

    // Registers the caller's storage by address, so that storage must outlive every use of the
    // returned variable. Names with a values array make an enumeration that stores those values;
    // names alone make one that stores positions.
    ConsoleBoundVariable* Bind(void* address, ConsoleValueType type, std::uint32_t nameCount = 0,
                               const RefString* names = nullptr, const std::uint32_t* values = nullptr)
    {
        Console::RegisterVariable(address, type, "V.Value", "", &CountValueChange, nameCount, names, values);
        ConsoleEntry* entry = nullptr;
        EXPECT_TRUE(Console::FindVariable("V.Value", entry));
        // EXPECT_TRUE records a failed lookup but carries on, so the null test keeps
        // AsBoundVariable from being called through a null entry.
        return entry != nullptr ? entry->AsBoundVariable() : nullptr;
    }

    // Starts from an empty string, so a value that writes nothing comes back as "". Where
    // untouched and emptied text must be told apart, call GetValueText directly on a preset
    // string.
    static std::string Text(const ConsoleValue* value)
    {
        RefString text;
        value->GetValueText(text);
        return text.CStr();
    }
};

TEST_F(ConsoleValueText, boolReadsTheFalseWordsIgnoringCaseAndEverythingElseAsTrue)
{
    std::uint8_t flag = 0;
    ConsoleBoundVariable* variable = Bind(&flag, ConsoleValueType::Bool);
    const struct {
        const char* text;
        std::uint8_t stored;
    } cases[] = {{"off", 0}, {"NO", 0}, {"0", 0}, {"false", 0}, {"yes", 1}, {"2", 1}, {"", 1}, {"True", 1}};
    for (const auto& c : cases) {
        // 7 is neither expected result, so each case proves that the setter really wrote, and that
        // true is stored as exactly 1.
        flag = 7;
        EXPECT_TRUE(variable->SetValueText(c.text));
        EXPECT_EQ(flag, c.stored) << c.text;
    }
    // Reading is stricter than writing: a raw 2 prints False, although the text "2" was stored as
    // 1 above.
    flag = 2;
    EXPECT_EQ(Text(variable), "False");
    flag = 1;
    EXPECT_EQ(Text(variable), "True");
    // One callback for each of the eight cases; the direct assignments to flag do not count.
    EXPECT_EQ(g_valueChanges, 8);
}

TEST_F(ConsoleValueText, integersPrintAndParseByTheirWidth)
{
    std::uint32_t u32 = 4294967295u;
    // All 32 bits set print as -1, so UInt32 goes through a signed form. The UInt16 below prints
    // its highest value as 65535.
    EXPECT_EQ(Text(Bind(&u32, ConsoleValueType::UInt32)), "-1");
    Console::ResetForTesting();

    std::int8_t i8 = 0;
    ConsoleBoundVariable* variable = Bind(&i8, ConsoleValueType::Int8);
    // An oversized number is cut to the width instead of refused: 300 - 256 = 44.
    EXPECT_TRUE(variable->SetValueText("300"));
    EXPECT_EQ(i8, 44);
    EXPECT_EQ(Text(variable), "44");
    EXPECT_TRUE(variable->SetValueText("-1"));
    EXPECT_EQ(Text(variable), "-1");
    Console::ResetForTesting();

    std::uint16_t u16 = 0;
    variable = Bind(&u16, ConsoleValueType::UInt16);
    EXPECT_TRUE(variable->SetValueText("0x10"));
    EXPECT_EQ(u16, 16);
    EXPECT_TRUE(variable->SetValueText("65535"));
    EXPECT_EQ(Text(variable), "65535");
    // Text without digits still succeeds and stores 0, overwriting the 65535 set before.
    EXPECT_TRUE(variable->SetValueText("junk"));
    EXPECT_EQ(u16, 0);
    Console::ResetForTesting();

    std::uint32_t hex = 0;
    variable = Bind(&hex, ConsoleValueType::Hex32);
    EXPECT_TRUE(variable->SetValueText("0xDEADbeef"));
    EXPECT_EQ(Text(variable), "0xDEADBEEF");
}

TEST_F(ConsoleValueText, floatsPrintWithTwoDecimals)
{
    float value = 0.126f;
    ConsoleBoundVariable* variable = Bind(&value, ConsoleValueType::Float);
    EXPECT_EQ(Text(variable), "0.13");
    EXPECT_TRUE(variable->SetValueText("2"));
    EXPECT_EQ(Text(variable), "2.00");
    Console::ResetForTesting();
    double precise = 0;
    variable = Bind(&precise, ConsoleValueType::Double);
    EXPECT_TRUE(variable->SetValueText("1.005e2"));
    // 100.5 has an exact binary form, so comparing with plain equality is sound here.
    EXPECT_EQ(precise, 100.5);
    EXPECT_EQ(Text(variable), "100.50");
}

// A decimal-comma numeric locale must not change either direction.
TEST_F(ConsoleValueText, numbersUseThePointUnderADecimalCommaLocale)
{
    // The pointer from setlocale may be overwritten by the next call, so the name is copied before
    // the locale changes.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    float value = 0;
    float colour[4] = {};
    ConsoleBoundVariable* variable = Bind(&value, ConsoleValueType::Float);
    const bool set = variable->SetValueText("1.5");
    const std::string text = Text(variable);
    Console::ResetForTesting();
    ConsoleBoundVariable* colourVariable = Bind(colour, ConsoleValueType::Color);
    const bool colourSet = colourVariable->SetValueText("0.25 0.5 0.75");
    const std::string colourText = Text(colourVariable);
    // The results were gathered in locals so that the locale is put back before anything is
    // checked, and later tests do not inherit the decimal comma.
    std::setlocale(LC_NUMERIC, saved.c_str());

    EXPECT_TRUE(set);
    EXPECT_EQ(value, 1.5f);
    EXPECT_EQ(text, "1.50");
    EXPECT_TRUE(colourSet);
    EXPECT_EQ(colourText, "0.25 0.50 0.75 1.00");
}

TEST_F(ConsoleValueText, colourAndVectorNeedTheirCountsOfNumbers)
{
    float colour[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    ConsoleBoundVariable* variable = Bind(colour, ConsoleValueType::Color);
    // One number fills red, green and blue alike and sets the fourth component to 1, replacing the
    // earlier 0.4.
    EXPECT_TRUE(variable->SetValueText("0.5"));
    EXPECT_EQ(Text(variable), "0.50 0.50 0.50 1.00");
    EXPECT_TRUE(variable->SetValueText("1 0 0.5"));
    EXPECT_EQ(Text(variable), "1.00 0.00 0.50 1.00");
    // A fourth number replaces the default 1, and components above 1 are kept without clamping.
    EXPECT_TRUE(variable->SetValueText("1 2 3 0.5"));
    EXPECT_EQ(Text(variable), "1.00 2.00 3.00 0.50");
    // The successful sets above have already been counted, so the counter restarts to show that
    // refused text triggers no callback.
    g_valueChanges = 0;
    EXPECT_FALSE(variable->SetValueText("1 2"));
    EXPECT_FALSE(variable->SetValueText("x"));
    EXPECT_EQ(Text(variable), "1.00 2.00 3.00 0.50");
    EXPECT_EQ(g_valueChanges, 0);
    Console::ResetForTesting();

    float vector[3] = {4, 5, 6};
    variable = Bind(vector, ConsoleValueType::Vector3);
    EXPECT_FALSE(variable->SetValueText("1 2"));
    EXPECT_EQ(Text(variable), "4.00 5.00 6.00");
    // Any run of spaces and tabs separates the numbers, also at both ends, and exponents are read:
    // 3e1 is 30.
    EXPECT_TRUE(variable->SetValueText(" 1\t-2.5  3e1 "));
    EXPECT_EQ(Text(variable), "1.00 -2.50 30.00");
}

TEST_F(ConsoleValueText, stringTakesTheTextAsItIs)
{
    RefString text("before");
    ConsoleBoundVariable* variable = Bind(&text, ConsoleValueType::String);
    EXPECT_TRUE(variable->SetValueText("  two words = yes  "));
    EXPECT_STREQ(text.CStr(), "  two words = yes  ");
    EXPECT_EQ(Text(variable), "  two words = yes  ");
}

TEST_F(ConsoleValueText, waveformBecomesAConstantWithTheGivenBase)
{
    Waveform wave;
    wave.Set(Waveform::Sine, 1.0f, 2.0f, 0.5f, 3.0f);
    ConsoleBoundVariable* variable = Bind(&wave, ConsoleValueType::Waveform);
    EXPECT_EQ(Text(variable), wave.ToString().CStr());
    EXPECT_TRUE(variable->SetValueText("2.5"));
    // Plain number text switches the type to None and replaces the base 1.0 with 2.5. The constant
    // then prints with four decimals, not the two used for floats.
    EXPECT_EQ(wave.type, Waveform::None);
    EXPECT_EQ(wave.base, 2.5f);
    EXPECT_EQ(wave.amplitude, 2.0f); // the other parameters are kept
    EXPECT_EQ(Text(variable), "2.5000");
}

TEST_F(ConsoleValueText, waveformWithoutItsTextFormPrintsNothingAndKeepsItsValue)
{
    // Undoes what the fixture constructor installed, so it has to run before the variable is read
    // or written.
    console_text::SetWaveformTextHooks(nullptr, nullptr);
    Waveform wave;
    wave.Set(Waveform::Sine, 1.0f, 2.0f, 0.5f, 3.0f);
    ConsoleBoundVariable* variable = Bind(&wave, ConsoleValueType::Waveform);
    EXPECT_EQ(Text(variable), "");
    // The return value is left unchecked; what matters is that the wave keeps its type, base and
    // amplitude.
    variable->SetValueText("2.5");
    EXPECT_EQ(wave.type, Waveform::Sine);
    EXPECT_EQ(wave.base, 1.0f);
    EXPECT_EQ(wave.amplitude, 2.0f);
}

TEST_F(ConsoleValueText, invalidTypeCodeHasNoTextForm)
{
    std::uint32_t storage = 5;
    Console::RegisterVariableCode(&storage, 15, "V.Value", "", &CountValueChange, 0, nullptr, nullptr, false);
    ConsoleEntry* entry = nullptr;
    ASSERT_TRUE(Console::FindVariable("V.Value", entry));
    // The preset text shows that GetValueText leaves its argument alone for this type code, which
    // the Text helper could not reveal.
    RefString text("unchanged");
    entry->AsValue()->GetValueText(text);
    EXPECT_STREQ(text.CStr(), "unchanged");
    EXPECT_FALSE(entry->AsValue()->SetValueText("1"));
    EXPECT_EQ(storage, 5u);
    EXPECT_EQ(g_valueChanges, 0);
}

TEST_F(ConsoleValueText, enumeratedVariableMapsNamesToItsValues)
{
    const RefString names[] = {"Windowed", "FullScreen", "FullScreenWindowed"};
    const std::uint32_t values[] = {0, 1, 2};
    std::uint32_t mode = 0;
    ConsoleBoundVariable* variable = Bind(&mode, ConsoleValueType::UInt32, 3, names, values);
    EXPECT_TRUE(variable->SetValueText("fullscreen"));
    EXPECT_EQ(mode, 1u);
    EXPECT_EQ(g_valueChanges, 1);
    EXPECT_EQ(Text(variable), "FullScreen");
    // 7 is neither a name nor a position in the three entries, so the first value, 0, is stored
    // and the call still succeeds.
    EXPECT_TRUE(variable->SetValueText("7"));
    EXPECT_EQ(mode, 0u);
    // Moves away from 0 first, so that the fallback to the first entry is visible.
    mode = 2;
    EXPECT_TRUE(variable->SetValueText("NoSuchMode"));
    EXPECT_EQ(mode, 0u);
    mode = 5;
    EXPECT_EQ(Text(variable), "5");
}

TEST_F(ConsoleValueText, enumeratedVariableWithOwnValuesStoresThem)
{
    const RefString names[] = {"Low", "High"};
    const std::uint32_t values[] = {10, 20};
    std::uint32_t level = 0;
    ConsoleBoundVariable* variable = Bind(&level, ConsoleValueType::UInt32, 2, names, values);
    EXPECT_TRUE(variable->SetValueText("HIGH"));
    EXPECT_EQ(level, 20u);
    EXPECT_EQ(Text(variable), "High");
    // A number is taken as a position in the list, not as a value: position 1 holds 20.
    EXPECT_TRUE(variable->SetValueText("1"));
    EXPECT_EQ(level, 20u);
    // Printing searches by value instead. 1 is neither 10 nor 20, so the number itself appears and
    // not the name at position 1.
    level = 1;
    EXPECT_EQ(Text(variable), "1");
}

TEST_F(ConsoleValueText, enumeratedVariableWithoutValuesStoresPositions)
{
    const RefString names[] = {"Auto", "4x3", "5x4", "16x9", "16x10"};
    std::uint32_t aspect = 0;
    ConsoleBoundVariable* variable = Bind(&aspect, ConsoleValueType::UInt32, 5, names);
    EXPECT_TRUE(variable->SetValueText("2"));
    EXPECT_EQ(aspect, 2u);
    aspect = 4;
    EXPECT_EQ(Text(variable), "16x10");
    // Five names cover positions 0 to 4, so 5 is the first number without a name.
    aspect = 5;
    EXPECT_EQ(Text(variable), "5");
}

TEST_F(ConsoleValueText, enumeratedSmallIntegersCompareExtendedValues)
{
    const RefString names[] = {"Minus", "Zero"};
    // The stored -1 is sign-extended to 32 bits before the comparison, which gives 0xFFFFFFFF and
    // finds "Minus".
    const std::uint32_t values[] = {0xFFFFFFFFu, 0};
    std::int8_t small = -1;
    ConsoleBoundVariable* variable = Bind(&small, ConsoleValueType::Int8, 2, names, values);
    EXPECT_EQ(Text(variable), "Minus");
    EXPECT_TRUE(variable->SetValueText("zero"));
    EXPECT_EQ(small, 0);
}

} // namespace

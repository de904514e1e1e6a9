#include "core/console/Console.h"

#include <string>

#include <gtest/gtest.h>

#include "ConsoleFixture.h"
#include "core/reflect/ReflectedClass.h"

namespace {

int g_callbackCount = 0;
std::string g_callbackName;

void CountChange(const RefString& name)
{
    ++g_callbackCount;
    g_callbackName = name.CStr();
}

bool Succeed() { return true; }

class ConsoleTest : public ConsoleFixture {
protected:
    ConsoleTest()
    {
        g_callbackCount = 0;
        g_callbackName.clear();
    }
};

TEST_F(ConsoleTest, variableIsFoundIgnoringCaseAndKeepsItsRegisteredName)
{
    float speed = 1.5f;
    Console::RegisterVariable(&speed, ConsoleValueType::Float, "FlightCamera.MoveSpeedScale", "Speed");
    for (const char* asked : {"FlightCamera.MoveSpeedScale", "flightcamera.movespeedscale", "FLIGHTCAMERA.MOVESPEEDSCALE",
                              "fLiGhTcAmErA.mOvEsPeEdScAlE"}) {
        ConsoleEntry* entry = nullptr;
        ASSERT_TRUE(Console::FindVariable(asked, entry)) << asked;
        EXPECT_STREQ(entry->GetName().CStr(), "FlightCamera.MoveSpeedScale");
    }
    ConsoleEntry* entry = nullptr;
    EXPECT_FALSE(Console::FindVariable("FlightCamera.Other", entry));
    EXPECT_EQ(entry, nullptr);
}

TEST_F(ConsoleTest, longNamesAreLookedUpIgnoringCaseToo)
{
    const std::string name(300, 'A');
    std::uint32_t value = 0;
    Console::RegisterVariable(&value, name.c_str(), "");
    std::string lower(300, 'a');
    ConsoleEntry* entry = nullptr;
    EXPECT_TRUE(Console::FindVariable(lower.c_str(), entry));
}

TEST_F(ConsoleTest, secondRegistrationOfANameIsDroppedAndLeavesItsStorageAlone)
{
    std::uint32_t first = 1;
    std::uint32_t second = 2;
    Console::RegisterVariable(&first, "Test.Value", "first");
    Console::RegisterVariable(&second, "TEST.VALUE", "second");
    Console::ApplyPreference("test.value", "7");
    EXPECT_EQ(first, 7u);
    EXPECT_EQ(second, 2u);
    ConsoleEntry* entry = nullptr;
    ASSERT_TRUE(Console::FindVariable("Test.Value", entry));
    EXPECT_STREQ(entry->GetDescription().CStr(), "first");
}

TEST_F(ConsoleTest, invalidRegistrationsAreIgnored)
{
    std::uint32_t value = 0;
    Console::RegisterVariable(&value, ConsoleValueType::UInt32, "Has Space", "");
    Console::RegisterVariable(nullptr, ConsoleValueType::UInt32, "Null.Address", "");
    Console::RegisterVariableCode(&value, 0, "Zero.Type", "", nullptr, 0, nullptr, nullptr, false);
    Console::RegisterVariable(&value, ConsoleValueType::UInt32, "Missing.Names", "", nullptr, 1, nullptr);
    Console::RegisterSimpleCommand(nullptr, "NullHandler", "");
    Console::RegisterSimpleCommand(&Succeed, "Has Space", "");
    Console::RegisterObject(&value, nullptr, "No.Class", "");
    ConsoleEntry* entry = nullptr;
    for (const char* name : {"Has Space", "Null.Address", "Zero.Type", "Missing.Names", "No.Class"})
        EXPECT_FALSE(Console::FindVariable(name, entry)) << name;
    EXPECT_FALSE(Console::FindCommand("NullHandler", entry));
    EXPECT_FALSE(Console::FindCommand("Has Space", entry));
}

TEST_F(ConsoleTest, savedValueIsTakenOverOnlyWhenTheRegistrationAsksForIt)
{
    Console::ApplyPreference("Render.Taken", "5");
    Console::ApplyPreference("Render.Discarded", "6");
    std::uint32_t taken = 1;
    std::uint32_t discarded = 1;
    Console::RegisterVariable(&taken, ConsoleValueType::UInt32, "Render.Taken", "", &CountChange, 0, nullptr, nullptr,
                              true);
    EXPECT_EQ(taken, 5u);
    EXPECT_EQ(g_callbackCount, 1);
    EXPECT_EQ(g_callbackName, "Render.Taken");
    EXPECT_TRUE(Console::IsPreference("render.taken", 0));

    Console::RegisterVariable(&discarded, ConsoleValueType::UInt32, "Render.Discarded", "", &CountChange);
    EXPECT_EQ(discarded, 1u);
    EXPECT_EQ(g_callbackCount, 1);
    EXPECT_FALSE(Console::IsPreference("Render.Discarded", 0));
    // The discarded text is gone for good: unregistering leaves nothing behind.
    Console::RegisterSimpleCommand(&Succeed, "Keep", "");
    Console::UnregisterVariable("Render.Discarded");
    ConsoleEntry* entry = nullptr;
    EXPECT_FALSE(Console::FindVariable("Render.Discarded", entry));
}

TEST_F(ConsoleTest, registerPreferenceMarksAPreferenceAtOnceWithoutAFileValue)
{
    float scale = 0.25f;
    std::uint32_t plain = 3;
    Console::RegisterPreference(&scale, "Ui.Scale", "");
    Console::RegisterVariable(&plain, "Ui.Plain", "");
    EXPECT_EQ(scale, 0.25f);
    EXPECT_TRUE(Console::IsPreference("Ui.Scale", static_cast<std::uint32_t>(ConsoleValueType::Float)));
    EXPECT_FALSE(Console::IsPreference("Ui.Scale", static_cast<std::uint32_t>(ConsoleValueType::UInt32)));
    EXPECT_FALSE(Console::IsPreference("Ui.Plain", 0));
    // Not a preference: typed setters refuse, text setters do not.
    EXPECT_FALSE(Console::SetVariable("Ui.Plain", std::uint32_t{9}));
    EXPECT_EQ(plain, 3u);
    ConsoleEntry* entry = nullptr;
    ASSERT_TRUE(Console::FindVariable("Ui.Plain", entry));
    EXPECT_TRUE(entry->AsValue()->SetValueText("9"));
    EXPECT_EQ(plain, 9u);
}

TEST_F(ConsoleTest, unregisteredPreferenceIsRestoredByTheNextRegistration)
{
    Console::RegisterSimpleCommand(&Succeed, "Keep", "");
    std::uint32_t value = 0;
    Console::RegisterPreference(&value, "Net.ConnectionSpeed", "");
    value = 42;
    Console::UnregisterVariable("net.connectionspeed");
    ConsoleEntry* entry = nullptr;
    ASSERT_TRUE(Console::FindVariable("Net.ConnectionSpeed", entry));
    ASSERT_NE(entry->AsSavedValue(), nullptr);

    std::uint32_t again = 0;
    Console::RegisterVariable(&again, "Net.ConnectionSpeed", "", nullptr, 0, nullptr, nullptr, true);
    EXPECT_EQ(again, 42u);
}

TEST_F(ConsoleTest, applyPreferenceMakesABoundVariableAPreference)
{
    std::uint32_t value = 0;
    Console::RegisterVariable(&value, "Sound.MasterVolume", "");
    Console::ApplyPreference("SOUND.MASTERVOLUME", "80");
    EXPECT_EQ(value, 80u);
    EXPECT_TRUE(Console::IsPreference("Sound.MasterVolume", 0));
    RefString text;
    EXPECT_TRUE(Console::GetVariableText("sound.mastervolume", true, text));
    EXPECT_STREQ(text.CStr(), "80");
}

TEST_F(ConsoleTest, historyKeepsTheLast32768CharactersOldestFirst)
{
    std::string printed;
    for (int i = 0; i < 40000; ++i) printed.push_back(static_cast<char>('a' + i % 26));
    Console::Print(printed.c_str());
    const RefString history = Console::GetHistory();
    ASSERT_EQ(history.Length(), Console::kHistorySize);
    EXPECT_EQ(std::string(history.CStr()), printed.substr(40000 - Console::kHistorySize));
    ASSERT_EQ(m_output.texts.size(), 1u);
    EXPECT_EQ(m_output.texts[0].size(), 40000u);
}

TEST_F(ConsoleTest, emptyPrintStillReachesTheListeners)
{
    Console::Print("");
    EXPECT_EQ(m_output.texts.size(), 1u);
    EXPECT_EQ(Console::GetHistory().Length(), 0u);
}

TEST_F(ConsoleTest, unregisteringTheLastCommandWithOnlySavedValuesLeftDisposesTheConsole)
{
    Console::RegisterSimpleCommand(&Succeed, "Only", "");
    Console::ApplyPreference("Saved.Value", "1");
    Console::RemoveOutputListener(&m_output);
    Console::UnregisterCommand("ONLY");
    EXPECT_FALSE(Console::Exists());
    ConsoleEntry* entry = nullptr;
    EXPECT_FALSE(Console::FindVariable("Saved.Value", entry));
    EXPECT_TRUE(Console::Exists());
}

TEST_F(ConsoleTest, unregisterVariableOfAnObjectNameDoesNothing)
{
    struct Thing {
        int x;
    } thing{};
    static ReflectedClass description;
    Console::RegisterObject(&thing, &description, "Thing", "");
    Console::UnregisterVariable("Thing");
    ConsoleEntry* entry = nullptr;
    ASSERT_TRUE(Console::FindVariable("Thing", entry));
    EXPECT_NE(entry->AsObject(), nullptr);
    // An object holds its name against later objects and variables alike.
    std::uint32_t value = 0;
    Console::RegisterVariable(&value, "thing", "");
    Console::ApplyPreference("Thing", "3");
    ASSERT_TRUE(Console::FindVariable("Thing", entry));
    EXPECT_NE(entry->AsObject(), nullptr);
    Console::UnregisterObject("thing");
    EXPECT_FALSE(Console::Exists());
}

TEST_F(ConsoleTest, typedAccessorsReachPreferencesOfTheirOwnTypeOnly)
{
    std::uint8_t flag = 0;
    std::int32_t count = 0;
    float scale = 0.0f;
    RefString text;
    std::uint32_t mode = 0;
    const RefString names[] = {"Windowed", "FullScreen", "FullScreenWindowed"};
    const std::uint32_t values[] = {0, 1, 2};
    Console::RegisterVariable(&flag, ConsoleValueType::Bool, "T.Flag", "", &CountChange, 0, nullptr, nullptr, true);
    Console::RegisterVariable(&count, ConsoleValueType::Int32, "T.Count", "", &CountChange);
    Console::RegisterVariable(&text, ConsoleValueType::String, "T.Text", "", &CountChange);
    Console::RegisterPreference(&scale, "T.Scale", "", &CountChange);
    Console::RegisterPreference(&mode, "T.Mode", "", &CountChange, 3, names, values);
    for (const char* name : {"T.Flag", "T.Count", "T.Text"}) {
        ConsoleEntry* entry = nullptr;
        ASSERT_TRUE(Console::FindVariable(name, entry));
        entry->AsBoundVariable()->SetPreference();
    }

    EXPECT_TRUE(Console::SetVariable("t.flag", true));
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(Console::SetVariable("T.Count", std::int32_t{-5}));
    EXPECT_TRUE(Console::SetVariable("T.Scale", 2.5f));
    EXPECT_TRUE(Console::SetVariable("T.Text", RefString("hello")));
    EXPECT_TRUE(Console::SetVariable("T.Mode", std::uint32_t{2}));
    EXPECT_EQ(g_callbackCount, 5);
    EXPECT_FALSE(Console::SetVariable("T.Scale", std::uint32_t{1}));
    EXPECT_FALSE(Console::SetVariable("T.Missing", 1.0f));

    bool b = false;
    std::int32_t i = 0;
    float f = 0;
    RefString s;
    std::uint32_t u = 0;
    EXPECT_TRUE(Console::GetVariable("T.Flag", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(Console::GetVariable("T.Count", i));
    EXPECT_EQ(i, -5);
    EXPECT_TRUE(Console::GetVariable("T.Scale", f));
    EXPECT_EQ(f, 2.5f);
    EXPECT_TRUE(Console::GetVariable("T.Text", s));
    EXPECT_STREQ(s.CStr(), "hello");
    EXPECT_TRUE(Console::GetVariable("T.Mode", u));
    EXPECT_EQ(u, 2u);
    EXPECT_FALSE(Console::GetVariable("T.Mode", f));

    std::vector<std::uint32_t> gotValues;
    std::vector<RefString> gotNames;
    EXPECT_TRUE(Console::GetVariableValues("T.Mode", gotValues));
    EXPECT_TRUE(Console::GetVariableValueNames("T.Mode", gotNames));
    EXPECT_EQ(gotValues, (std::vector<std::uint32_t>{0, 1, 2}));
    ASSERT_EQ(gotNames.size(), 3u);
    EXPECT_STREQ(gotNames[1].CStr(), "FullScreen");
    EXPECT_FALSE(Console::GetVariableValues("T.Scale", gotValues));

    ConsoleEntry* entry = nullptr;
    Console::ApplyPreference("T.Saved", "x");
    EXPECT_TRUE(Console::FindPreference("T.Saved", entry));
    EXPECT_NE(entry->AsSavedValue(), nullptr);
    EXPECT_FALSE(Console::IsPreference("T.Saved", 0));
}

TEST_F(ConsoleTest, printLineAddsALineFeedOfItsOwn)
{
    Console::PrintLine("SetWorldProperty expects at least two arguments.\n");
    EXPECT_STREQ(Console::GetHistory().CStr(), "SetWorldProperty expects at least two arguments.\n\n");
}

} // namespace

/*
 * Drives the preferences module against a real ini file in a temporary home directory. A test
 * writes the file, calls LoadPreferences or SavePreferences directly or through the console
 * commands, then checks the console entries, the bound variables or the text left on disk. The
 * console registry, the preferences path and PreferencesLoaded are global to the process, so the
 * fixture sets them up before each test and puts them back afterwards. Loading and registering may
 * happen in either order, and the tests cover both.
 */
#include "shell/prefs/Preferences.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/console/Console.h"
#include "core/console/ValueNameLists.h"
#include "core/file/FileSystem.h"
#include "core/file/PathText.h"
#include "support/TempHome.h"

namespace {

// Appends every piece of output to one string, so a test can compare a command's whole output at
// once. A test must remove the listener before this local object goes out of scope.
class CapturePrefsOutput final : public ConsoleOutputListener {
public:
    void OnConsoleOutput(const RefString& text) override { all += text.CStr(); }
    std::string all;
};

class Preferences : public ::testing::Test {
protected:
    // The console is reset first so that entries left by an earlier test cannot mix with what
    // InitPreferences sets up. Only the path is set here. No file is written, so a test that skips
    // WritePrefs starts with the file missing.
    Preferences()
    {
        Console::ResetForTesting();
        m_path = m_home.Path("prefs/UserPreferences.ini");
        InitPreferences(m_path.c_str());
    }
    // These globals outlive the fixture. A test that fails to load leaves PreferencesLoaded false,
    // and the path points into a temporary directory, so both are replaced here.
    ~Preferences() override
    {
        UnregisterPreferencesCommands();
        Console::ResetForTesting();
        SetPreferencesFilePath("");
        PreferencesLoaded = true;
    }

    // ASSERT_TRUE returns only from this helper. A failed write marks the test as failed, but its
    // body carries on.
    void WritePrefs(const std::string& content) { ASSERT_TRUE(m_home.WriteFile("prefs/UserPreferences.ini", content)); }
    std::string ReadPrefs() const { return m_home.ReadFile("prefs/UserPreferences.ini").value_or("<missing>"); }
    static std::string Saved(const char* name)
    {
        ConsoleEntry* entry = nullptr;
        if (!Console::FindVariable(name, entry) || entry->AsValue() == nullptr) return "<none>";
        RefString text;
        entry->AsValue()->GetValueText(text);
        return text.CStr();
    }

    testsupport::TempHome m_home;
    std::string m_path;
};

TEST_F(Preferences, sectionAndKeyBecomeADottedNameWaitingForItsVariable)
{
    WritePrefs("[Render]\r\nGraphicsCore=OpenGL\r\n");
    EXPECT_TRUE(LoadPreferences());
    EXPECT_TRUE(PreferencesLoaded);
    // The lookup ignores case: the file spells the name Render.GraphicsCore.
    EXPECT_EQ(Saved("render.graphicscore"), "OpenGL");

    std::uint32_t core = 0;
    Console::RegisterVariable(&core, ConsoleValueType::UInt32, "Render.GraphicsCore", "", nullptr,
                              GraphicsCoreNames().Count(), GraphicsCoreNames().Names(), nullptr, true);
    // The variable started at 0, so the 3 can only come from the saved text "OpenGL", translated
    // through the name list during registration.
    EXPECT_EQ(core, 3u);
    EXPECT_TRUE(Console::IsPreference("Render.GraphicsCore", 0));
}

TEST_F(Preferences, loadingAppliesToRegisteredVariablesAtOnce)
{
    float scale = 1.0f;
    Console::RegisterVariable(&scale, ConsoleValueType::Float, "FlightCamera.MoveSpeedScale", "");
    // The blanks around the equals sign belong neither to the key nor to the value.
    WritePrefs("[FlightCamera]\nMoveSpeedScale = 2.5\n");
    EXPECT_TRUE(LoadPreferences());
    EXPECT_EQ(scale, 2.5f);
    // The variable was registered as an ordinary one; being named in the file is what makes it a
    // preference.
    EXPECT_TRUE(Console::IsPreference("FlightCamera.MoveSpeedScale", 0));
}

TEST_F(Preferences, valueKeepsEverythingAfterTheFirstEqualsSign)
{
    WritePrefs("[S]\nJoined=a=b\nTrailing=abc=\nEmpty=\n");
    EXPECT_TRUE(LoadPreferences());
    EXPECT_EQ(Saved("S.Joined"), "a=b");
    EXPECT_EQ(Saved("S.Trailing"), "abc=");
    EXPECT_EQ(Saved("S.Empty"), "");
}

TEST_F(Preferences, aLineWithoutEqualsSignIsAKeyWithAnEmptyValue)
{
    // "=v" has nothing before the equals sign, so its name is the section and the dot alone,
    // "Render.". The comment line creates no entry, and Done shows that parsing goes on after all
    // of these lines.
    WritePrefs("[Render]\r\njustkey\r\n=v\r\n; comment\r\nDone=1\r\n");
    EXPECT_TRUE(LoadPreferences());
    EXPECT_EQ(Saved("Render.justkey"), "");
    EXPECT_EQ(Saved("Render."), "v");
    EXPECT_EQ(Saved("Render.; comment"), "<none>");
    EXPECT_EQ(Saved("Render.Done"), "1");
}

// A name is split at its last dot, so A.B.C becomes key C in section [A.B]. A name without a dot
// goes under [Default] and therefore comes back as Default.NoDot, not as NoDot.
TEST_F(Preferences, savedNamesRoundTripThroughTheirSections)
{
    std::uint32_t deep = 5;
    std::uint32_t plain = 6;
    // A non-ASCII byte, an equals sign and quotes must all survive the trip, which works because a
    // line is split only at its first equals sign.
    RefString text("caf\xE9 = \"quoted\"");
    Console::RegisterPreference(&deep, "A.B.C", "");
    Console::RegisterPreference(&plain, "NoDot", "");
    Console::RegisterVariable(&text, ConsoleValueType::String, "Chat.Text", "", nullptr, 0, nullptr, nullptr, true);
    ConsoleEntry* entry = nullptr;
    ASSERT_TRUE(Console::FindVariable("Chat.Text", entry));
    entry->AsBoundVariable()->SetPreference();
    // Registered without being made a preference, so saving must leave it out.
    std::uint32_t notAPreference = 9;
    Console::RegisterVariable(&notAPreference, "Other.Value", "");

    ASSERT_TRUE(SavePreferences());
    const std::string file = ReadPrefs();
    EXPECT_NE(file.find("[A.B]\r\nC=5\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("[Default]\r\nNoDot=6\r\n"), std::string::npos) << file;
    EXPECT_EQ(file.find("Other"), std::string::npos) << file;

    // Dropping every entry ensures that the values checked below can come only from the file.
    Console::ResetForTesting();
    ASSERT_TRUE(LoadPreferences());
    EXPECT_EQ(Saved("A.B.C"), "5");
    EXPECT_EQ(Saved("Default.NoDot"), "6");
    EXPECT_EQ(Saved("NoDot"), "<none>");
    EXPECT_EQ(Saved("Chat.Text"), "caf\xE9 = \"quoted\"");
}

TEST_F(Preferences, savingKeepsWhatTheConsoleDoesNotOwn)
{
    // Nothing is loaded first, so the variable's current value 0 wins over the file's D3D11 and is
    // written by name as D3D9. The comment, the unknown key, the other section and their order
    // stay as they were.
    WritePrefs("; my settings\r\n[Render]\r\nGraphicsCore=D3D11\r\nUnknownKey=1\r\n[Other]\r\nx=y\r\n");
    std::uint32_t core = 0;
    Console::RegisterPreference(&core, "Render.GraphicsCore", "", nullptr, GraphicsCoreNames().Count(),
                                GraphicsCoreNames().Names());
    ASSERT_TRUE(SavePreferences());
    EXPECT_EQ(ReadPrefs(), "; my settings\r\n[Render]\r\nGraphicsCore=D3D9\r\nUnknownKey=1\r\n[Other]\r\nx=y\r\n");
    // Written whole and renamed into place: no temporary file stays behind.
    std::size_t files = 0;
    for (const auto& item : std::filesystem::directory_iterator(m_home.Path("prefs"))) {
        (void)item;
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

TEST_F(Preferences, savedValuesFromTheFileAreWrittenBackUnchanged)
{
    // No variable ever claims Later.Value, yet saving still writes it. The search below matches
    // only if the blanks after the equals sign were dropped.
    WritePrefs("[Later]\nValue=  spaced out  \n");
    ASSERT_TRUE(LoadPreferences());
    ASSERT_TRUE(SavePreferences());
    EXPECT_NE(ReadPrefs().find("Value=spaced out"), std::string::npos) << ReadPrefs();
}

TEST_F(Preferences, missingFileFailsAndLeavesTheFlagFalse)
{
    EXPECT_FALSE(LoadPreferences());
    EXPECT_FALSE(PreferencesLoaded);
    CapturePrefsOutput output;
    Console::AddOutputListener(&output);
    Console::ExecuteCommand("LoadPreferences");
    EXPECT_EQ(output.all, "Loading preferences...\nError while loading preferences!\n");
    WritePrefs("[A]\nb=c\n");
    output.all.clear();
    // Command names ignore case too. On success only the first line is printed.
    Console::ExecuteCommand("loadpreferences");
    EXPECT_EQ(output.all, "Loading preferences...\n");
    EXPECT_TRUE(PreferencesLoaded);
    Console::RemoveOutputListener(&output);
}

TEST_F(Preferences, malformedFilesApplyOnlyWhatIsWellFormed)
{
    // The loads field is the result expected from LoadPreferences. The last input is the only one
    // with a complete [name] header, and it loads despite the broken lines around it.
    struct Case {
        const char* content;
        bool loads;
    } cases[] = {
        {"", false},
        {"no sections at all\nkey=value\n", false},
        {"\x01\x02[\x03\x81\n\xFF=\xFE", false},
        {"junk before\n[Good]\nkey=1\nline without equals\n[unclosed\n=novalue\n", true},
    };
    for (const Case& c : cases) {
        // Each pass registers Mine.Value with the address of a variable local to the loop body, so
        // the entry must be gone before the next pass.
        Console::ResetForTesting();
        WritePrefs(c.content);
        const std::string before = ReadPrefs();
        EXPECT_EQ(LoadPreferences(), c.loads) << c.content;
        EXPECT_EQ(PreferencesLoaded, c.loads);
        if (c.loads) {
            EXPECT_EQ(Saved("Good.key"), "1");
        }
        // Saving writes the preferences without losing any line of the file.
        std::uint32_t value = 4;
        Console::RegisterPreference(&value, "Mine.Value", "");
        ASSERT_TRUE(SavePreferences());
        const std::string after = ReadPrefs();
        // A piece is looked for only if the input held it, so one list serves all cases; the last
        // input holds all five.
        for (const char* piece : {"junk before", "line without equals", "[unclosed", "=novalue", "key=1"})
            if (before.find(piece) != std::string::npos) {
                EXPECT_NE(after.find(piece), std::string::npos) << piece;
            }
        EXPECT_NE(after.find("Value=4"), std::string::npos) << after;
    }
}

TEST_F(Preferences, aFileThatCannotBeReadIsNeverOverwritten)
{
    // A directory in place of the file makes reading fail without relying on permissions. Saving
    // has to merge with the existing content, so it must refuse here, whereas a file that is
    // merely missing gets created.
    ASSERT_TRUE(m_home.MakeDirectory("prefs/UserPreferences.ini"));
    std::uint32_t value = 1;
    Console::RegisterPreference(&value, "Mine.Value", "");
    EXPECT_FALSE(LoadPreferences());
    EXPECT_FALSE(SavePreferences());
    CapturePrefsOutput output;
    Console::AddOutputListener(&output);
    Console::ExecuteCommand("SavePreferences");
    EXPECT_EQ(output.all, "Saving preferences...\nError while saving preferences!\n");
    Console::RemoveOutputListener(&output);
}

TEST_F(Preferences, savingCreatesTheMissingFolders)
{
    const std::string path = m_home.Path("a/b/c/UserPreferences.ini");
    SetPreferencesFilePath(path.c_str());
    std::uint32_t value = 1;
    Console::RegisterPreference(&value, "Mine.Value", "");
    ASSERT_TRUE(SavePreferences());
    EXPECT_TRUE(m_home.ReadFile(path).has_value());
}

TEST_F(Preferences, pathIsStoredWithForwardSlashesAndAsSpelledOnDisk)
{
    // The file must exist, because its real spelling is taken from the disk. The request differs
    // from it in case and in separators.
    WritePrefs("[A]\nb=c\n");
    std::string asked = m_home.Path("PREFS/userpreferences.INI");
    for (char& c : asked)
        if (c == '/') c = '\\';
    SetPreferencesFilePath(asked.c_str());
    RefString stored;
    GetPreferencesPath(stored);
    EXPECT_EQ(std::string(stored.CStr()), m_path);
    RefString path;
    EXPECT_TRUE(GetPreferencesFilePath(path));
}

TEST_F(Preferences, defaultPathLiesBesideTheProgram)
{
    SetPreferencesFilePath("");
    RefString path;
    GetPreferencesFilePath(path);
    // The file name is appended directly, so GetPathDirectory has to keep the trailing separator.
    EXPECT_EQ(std::string(path.CStr()), std::string(GetPathDirectory(GetModulePath()).CStr()) + "UserPreferences.ini");
}

} // namespace

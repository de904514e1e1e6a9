#include "core/console/ConsoleBuiltinCommands.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConsoleFixture.h"
#include "core/console/Console.h"
#include "core/object/ServiceRegistry.h"
#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectedClass.h"
#include "support/TempHome.h"

namespace {

// A sample object of two class parts: the base part sits behind padding, so a walk that
// ignored the offsets would read the wrong bytes.
struct BuiltinPad {
    double pad = 0.0;
};
struct BuiltinBase {
    std::int32_t baseValue = 17;
};
struct BuiltinSample : BuiltinPad, BuiltinBase {
    float speed = 1.5f;
    float position[3] = {1, 2, 3};
    std::int16_t small = -3;
    std::uint32_t flags = 0xAB;
    std::int32_t count = 4;
    float colour[4] = {1, 0.5f, 0, 1};
    std::uint8_t enabled = 1;
    std::uint32_t opaque = 0;

    std::int32_t GetFlags() const { return static_cast<std::int32_t>(flags); }
    std::int32_t GetCount() const { return count; }
    void SetCount(std::int32_t value) { count = value; }
};

ReflectedField* AddBuiltinField(ReflectedClass& description, const char* name, std::uint32_t kind)
{
    ReflectedField* field = description.NewField();
    field->SetName(name);
    field->SetMemberKind(kind);
    return field;
}

ReflectedClass* DescribeBuiltinBase()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        description.SetName("BuiltinBase");
        BindMemberAddress(*AddBuiltinField(description, "BaseValue", 4), &BuiltinBase::baseValue);
        description.Finalize();
    }
    return &description;
}

ReflectedClass* DescribeBuiltinSample()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        description.SetName("BuiltinSample");
        description.AddBase(&DescribeBuiltinBase, ReflectBaseOffset<BuiltinSample, BuiltinBase>());
        BindMemberAddress(*AddBuiltinField(description, "Speed", 10), &BuiltinSample::speed);
        BindMemberAddress(*AddBuiltinField(description, "Position", 12), &BuiltinSample::position);
        BindMemberAddress(*AddBuiltinField(description, "Small", 6), &BuiltinSample::small);
        BindGetter<std::int32_t>(*AddBuiltinField(description, "Flags", 2), &BuiltinSample::GetFlags);
        ReflectedField* count = AddBuiltinField(description, "Count", 4);
        BindGetter<std::int32_t>(*count, &BuiltinSample::GetCount);
        BindSetter<std::int32_t>(*count, &BuiltinSample::SetCount);
        BindMemberAddress(*AddBuiltinField(description, "Colour", 13), &BuiltinSample::colour);
        BindMemberAddress(*AddBuiltinField(description, "Enabled", 3), &BuiltinSample::enabled);
        BindMemberAddress(*AddBuiltinField(description, "Opaque", 14), &BuiltinSample::opaque);
        AddBuiltinField(description, "Nothing", 4);
        description.Finalize();
    }
    return &description;
}

class BuiltinCommands : public ConsoleFixture {
protected:
    BuiltinCommands() : m_service(new ConsoleBuiltinCommands()) {}
    ~BuiltinCommands() override { m_service->Release(); }

    ConsoleBuiltinCommands* m_service;
};

const char* const kDumpFailure = "Command failed.\n\n"
                                 "         Name: Dump\n"
                                 "  Description: Displays information about an object\n"
                                 "        Usage: Dump <object name>\n"
                                 "\n";

TEST_F(BuiltinCommands, consoleInitializedIsTheFirstTextInTheHistory)
{
    const std::string history = Console::GetHistory().CStr();
    EXPECT_EQ(history.rfind("Console initialized.\n\n", 0), 0u);
}

TEST_F(BuiltinCommands, helpAloneListsCommandsThenObjectsEachSorted)
{
    float speed = 1;
    std::uint32_t alpha = 0;
    Console::RegisterVariable(&speed, ConsoleValueType::Float, "zeta.Speed", "z");
    Console::RegisterVariable(&alpha, "Alpha", "a");
    Run("Help");
    const std::vector<std::string> expected = {
        "Listing available commands:\n\n",
        "Dump - Displays information about an object\n",
        "Exec - Executes each line of text in a file as individual console commands\n",
        "Help - Displays description and usage information for commands and variables\n",
        "ListCommands - Displays a list of each command with a brief description\n",
        "ListObjects - Displays a list of each object with a brief description\n",
        "Print - Prints the specified string to the console window.  Passing no arguments will print a blank "
        "line.\n",
        "SearchCommands - Searches for commands that contain a substring and lists them in the console window.\n",
        "SearchVariables - Searches for variables that contain a substring and lists them in the console "
        "window.\n",
        "Set - Sets the contents of an object\n",
        "Toggle - Toggles the contents of a boolean variable\n",
        "\n",
        "Listing available objects:\n\n",
        "Alpha - a\n",
        "zeta.Speed - z\n",
        "\n",
    };
    EXPECT_EQ(m_output.texts, expected);
}

TEST_F(BuiltinCommands, helpOfACommandShowsItsNameDescriptionAndUsage)
{
    EXPECT_EQ(Run("help dump"), "         Name: Dump\n"
                                "  Description: Displays information about an object\n"
                                "        Usage: Dump <object name>\n\n"
                                "\n");
    EXPECT_EQ(Run("Help ListCommands"), "         Name: ListCommands\n"
                                        "  Description: Displays a list of each command with a brief description\n"
                                        "\n");
}

TEST_F(BuiltinCommands, helpOfAnUnknownNameFailsWithItsBlock)
{
    EXPECT_EQ(Run("Help Nope"), "Can't provide help for unrecognized command: Nope\n\n"
                                "Command failed.\n\n"
                                "         Name: Help\n"
                                "  Description: Displays description and usage information for commands and "
                                "variables\n"
                                "        Usage: Help [command name]  (if you omit the command name, a list of "
                                "available commands will be provided.)\n"
                                "\n");
}

TEST_F(BuiltinCommands, searchVariablesMatchesIgnoringCase)
{
    float speed = 1;
    float other = 1;
    Console::RegisterVariable(&speed, ConsoleValueType::Float, "FlightCamera.MoveSpeedScale", "Speed scale");
    Console::RegisterVariable(&other, ConsoleValueType::Float, "Other.Value", "");
    EXPECT_EQ(Run("SearchVariables FLIGHTCAMERA"), "\n"
                                                    "Searching for variables containing \"flightcamera\"...\n"
                                                    "FlightCamera.MoveSpeedScale - Speed scale\n");
    EXPECT_EQ(Run("SearchCommands nothing"), "\nSearching for commands containing \"nothing\"...\n"
                                             "No matching commands found.\n");
    const std::string failed = Run("SearchVariables");
    EXPECT_EQ(failed.rfind("\nCommand failed.\n\n         Name: SearchVariables\n", 0), 0u) << failed;
}

TEST_F(BuiltinCommands, dumpAndSetShowAndChangeAVariable)
{
    float speed = 1.5f;
    Console::RegisterVariable(&speed, ConsoleValueType::Float, "FlightCamera.MoveSpeedScale", "");
    EXPECT_EQ(Run("Dump flightcamera.movespeedscale"), "FlightCamera.MoveSpeedScale == 1.50\n\n");
    EXPECT_EQ(Run("Set FlightCamera.MoveSpeedScale 2"), "FlightCamera.MoveSpeedScale = 2.00\n\n");
    EXPECT_EQ(speed, 2.0f);
    EXPECT_EQ(Run("Set FlightCamera.MoveSpeedScale"), "FlightCamera.MoveSpeedScale == 2.00\n\n");
}

TEST_F(BuiltinCommands, setJoinsTheValueWordsWithSingleSpaces)
{
    RefString text;
    Console::RegisterVariable(&text, ConsoleValueType::String, "Chat.Greeting", "");
    EXPECT_EQ(Run("Set Chat.Greeting hello    there"), "Chat.Greeting = hello there\n\n");
}

TEST_F(BuiltinCommands, dumpWithoutArgumentOrOfAnUnknownNameFails)
{
    EXPECT_EQ(Run("Dump"), kDumpFailure);
    EXPECT_EQ(Run("Dump Missing"), std::string("Unrecognized object: Missing\n\n") + kDumpFailure);
}

TEST_F(BuiltinCommands, setOfAColourWithTwoNumbersFailsAndChangesNothing)
{
    float colour[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    Console::RegisterVariable(colour, ConsoleValueType::Color, "Ui.Colour", "");
    const std::string out = Run("Set Ui.Colour 1 2");
    EXPECT_EQ(out.rfind("Error setting variable.  Make sure your value is appropriate for this variable's type.\n"
                        "Command failed.\n\n         Name: Set\n",
                        0),
              0u)
        << out;
    EXPECT_EQ(colour[0], 0.1f);
}

TEST_F(BuiltinCommands, dumpOfAnObjectListsEveryMemberWithItsAccess)
{
    BuiltinSample sample;
    Console::RegisterObject(&sample, DescribeBuiltinSample(), "Sample", "a sample");
    const std::string out = Run("Dump Sample");
    const std::string expected = "Dumping object: Sample\n     C++ class: BuiltinSample\n\n"
                                 "                   Speed: 1.50                             [read/write]\n"
                                 "                Position: 1.00 2.00 3.00                   [read/write]\n"
                                 "                   Small: -3                               [read/write]\n"
                                 "                   Flags: 0x000000AB                       [read only]\n"
                                 "                   Count: 4                                [read/write]\n"
                                 "                  Colour: 1.00 0.50 0.00 1.00              [read/write]\n"
                                 "                 Enabled: True                             [read/write]\n"
                                 "                  Opaque: <unknown, typeid 0x0E>           [read/write]\n"
                                 "                 Nothing: <unknown, typeid 0x04>           [no access]\n"
                                 "               BaseValue: 17                               [read/write]\n"
                                 "\n";
    EXPECT_EQ(out, expected);
    EXPECT_EQ(Run("Dump sample baseVALUE"), "Sample.BaseValue == 17\n\n");
    EXPECT_EQ(Run("Dump Sample Missing").rfind(
                  "\nThe specified member variable does not exist within this object.\n\nCommand failed.", 0),
              0u);
}

TEST_F(BuiltinCommands, setOfAnObjectMemberWritesThroughItsAccessor)
{
    BuiltinSample sample;
    Console::RegisterObject(&sample, DescribeBuiltinSample(), "Sample", "");
    EXPECT_EQ(Run("Set Sample position 4 5 6"), "Sample.Position = 4.00 5.00 6.00\n\n");
    EXPECT_EQ(sample.position[2], 6.0f);
    EXPECT_EQ(Run("Set Sample Count 12"), "Sample.Count = 12\n\n");
    EXPECT_EQ(sample.count, 12);
    EXPECT_EQ(Run("Set Sample Small 70000"), "Sample.Small = 4464\n\n");
    EXPECT_EQ(Run("Set Sample basevalue -2"), "Sample.BaseValue = -2\n\n");
    EXPECT_EQ(sample.baseValue, -2);
    EXPECT_EQ(sample.pad, 0.0);
    EXPECT_EQ(Run("Set Sample Count"), "Sample.Count == 12\n\n");
}

TEST_F(BuiltinCommands, setOfAReadOnlyOrUnknownMemberFails)
{
    BuiltinSample sample;
    Console::RegisterObject(&sample, DescribeBuiltinSample(), "Sample", "");
    std::string out = Run("Set Sample Flags 1");
    EXPECT_EQ(out.rfind("Error setting member variable.  The value is flagged with \"Read Only\" access.\n\n"
                        "Command failed.",
                        0),
              0u)
        << out;
    EXPECT_EQ(sample.flags, 0xABu);
    out = Run("Set Sample Position 1 2");
    EXPECT_EQ(out.rfind("Error setting member variable.  Make sure your value is appropriate for the member's "
                        "type.\n\nCommand failed.",
                        0),
              0u)
        << out;
    EXPECT_EQ(sample.position[0], 1.0f);
    out = Run("Set Sample Missing 1");
    EXPECT_EQ(out.rfind("The specified member variable does not exist within this object.\n\nCommand failed.", 0), 0u)
        << out;
}

TEST_F(BuiltinCommands, toggleFlipsABoolAndRefusesOtherTypes)
{
    std::uint8_t flag = 0;
    float speed = 1;
    Console::RegisterVariable(&flag, ConsoleValueType::Bool, "Debug.Flag", "");
    Console::RegisterVariable(&speed, ConsoleValueType::Float, "Debug.Speed", "");
    EXPECT_EQ(Run("Toggle debug.flag"), "Debug.Flag = True\n\n");
    flag = 2;
    EXPECT_EQ(Run("Toggle Debug.Flag"), "Debug.Flag = False\n\n");
    EXPECT_EQ(flag, 0);
    const std::string out = Run("Toggle Debug.Speed");
    EXPECT_EQ(out.rfind("The variable's data type is not supported by this function.\nCommand failed.\n\n"
                        "         Name: Toggle\n",
                        0),
              0u)
        << out;
}

TEST_F(BuiltinCommands, printJoinsItsArgumentsAndPrintsABlankLineAlone)
{
    EXPECT_EQ(Run("Print"), "\n");
    EXPECT_EQ(Run("Print \"a  b\" c"), "a  b c\n");
    ASSERT_EQ(m_output.texts.size(), 1u);
}

class BuiltinExec : public BuiltinCommands {
protected:
    std::string Write(const char* name, const std::string& content)
    {
        EXPECT_TRUE(m_home.WriteFile(name, content));
        return m_home.Path(name);
    }
    std::string Exec(const std::string& path) { return Run(("Exec \"" + path + "\"").c_str()); }

    testsupport::TempHome m_home;
};

TEST_F(BuiltinExec, runsEveryLineOnceWhateverItsLineEnd)
{
    const std::string path = Write("commands.txt", "Print one\r\n\r\nPrint two\nPrint three\n");
    EXPECT_EQ(Exec(path), "Executing [" + path + "]...\none\ntwo\nthree\n");
    const std::string last = Write("last.txt", "Print a\nPrint b");
    EXPECT_EQ(Exec(last), "Executing [" + last + "]...\na\nb\n");
    const std::string empty = Write("empty.txt", "");
    EXPECT_EQ(Exec(empty), "Executing [" + empty + "]...\n");
}

TEST_F(BuiltinExec, missingFileFails)
{
    const std::string path = m_home.Path("missing.txt");
    const std::string out = Exec(path);
    EXPECT_EQ(out.rfind("File not found [" + path + "]\n\nCommand failed.\n\n         Name: Exec\n", 0), 0u) << out;
}

TEST_F(BuiltinExec, longLinesAreRunInPiecesOf8191Characters)
{
    const std::string xs(8191 - 6, 'x');
    std::string line = "Print ";
    line.append(xs);
    line.append("tail\n");
    const std::string path = Write("long.txt", line);
    const std::string out = Exec(path);
    std::string printed = xs;
    printed.push_back('\n');
    EXPECT_NE(out.find(printed), std::string::npos);
    EXPECT_NE(out.find("Unrecognized command: tail\n\n"), std::string::npos);
}

TEST_F(BuiltinExec, aFileThatRunsItselfStopsAtTheNestingLimit)
{
    const std::string path = m_home.Path("self.txt");
    Write("self.txt", "Print level\nExec \"" + path + "\"\n");
    const std::string out = Exec(path);
    std::size_t levels = 0;
    for (std::size_t at = out.find("level\n"); at != std::string::npos; at = out.find("level\n", at + 1)) ++levels;
    EXPECT_EQ(levels, ConsoleBuiltinCommands::kMaxExecDepth);
    EXPECT_NE(out.find("Too many nested command files; not executing [" + path + "]\n\n"), std::string::npos);
}

TEST(ConsoleBuiltinCommandsService, livesInTheServiceRegistryUntilItIsReleased)
{
    Console::ResetForTesting();
    ServiceRegistry::ResetForTesting();
    ASSERT_TRUE(SUCCEEDED(RegisterConsoleBuiltinCommands()));
    ConsoleEntry* entry = nullptr;
    EXPECT_TRUE(Console::FindCommand("Exec", entry));
    IUnknown* service = GetRegisteredService(CLSID_ConsoleBuiltinCommands);
    ASSERT_NE(service, nullptr);
    service->Release();
    ServiceRegistry::ResetForTesting();
    // Every command went with the service, and with them the console.
    EXPECT_FALSE(Console::Exists());
}

} // namespace

/*
 * Tests the text form of a key map, which has four parts: name, devices, meta keys and bindings.
 * Most tests build a text with File, read it into a fresh KeyMap with FakeNames supplying the
 * enumerations, and look at the map, the written text or the captured reports. A parameterized
 * test goes through broken texts and separates errors that fail the whole file from those that
 * only cost one binding. The manager test shows that a failed load changes nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/client/cinputmap/InputNames.h"
#include "engine/client/cinputmap/InputTestDoubles.h"
#include "engine/client/cinputmap/KeyMap.h"
#include "engine/client/cinputmap/KeyMapFile.h"

namespace {

using inputtest::CapturedReports;
using inputtest::FakeNames;

// Meta key 1 has two keys, left and right shift, and meta key 2 has left control. Meta key n is
// stored as bit 32 - n, so 1 becomes 0x80000000 and 2 becomes 0x40000000.
const char* const kDevicesAndMeta =
    "Devices [ ] MetaKeys [ 1 [ 0 DIK_LSHIFT ] 1 [ 0 DIK_RSHIFT ] 2 [ 0 DIK_LCONTROL ] ]\n";

// Wraps the bindings in the other three parts, so a test spells out only what it is about. A
// caller passing its own second argument must give both the Devices and the MetaKeys part.
std::string File(const std::string& bindings, const std::string& devicesAndMeta = kDevicesAndMeta)
{
    return "Mine [ GUID_Virtual ]\n" + devicesAndMeta + "Bindings [ " + bindings + " ]\n";
}

bool ReadText(const std::string& text, KeyMap& map, FakeNames& names)
{
    return ReadKeyMapText(RefString(text.c_str()), map, names);
}

TEST(KeyMapFile, aFileShouldReadIntoTheFourPartsAndWriteBackTheSameTree)
{
    FakeNames names;
    KeyMap map;
    CapturedReports reports;
    // The three bindings cover different forms: one with a meta key and a double click, one with
    // explicit flags and Tap, and one with a sub control and no optional children.
    ASSERT_TRUE(ReadText(File("Game [ Jump [ User [ 0 DIK_W ] 0x00000002 DblClick ] Walk [ User [ 1 DIMOFS_BUTTON1 ] "
                              "0x00000000 Tap ] Use [ User [ 3 DIJOFS_POV0 POVLeft ] ] ]"),
                         map, names))
        << reports.All();
    EXPECT_EQ(map.name, RefString("Mine"));
    EXPECT_EQ(map.guid, GUID_Virtual);
    // An empty Devices part gives the eight built-in devices.
    ASSERT_EQ(map.devices.size(), 8u);
    EXPECT_EQ(map.devices[0].kind, kDeviceKindKeyboard);
    EXPECT_EQ(map.devices[2].guid, GUID_Virtual);
    EXPECT_EQ(map.devices[7].guid, GamepadGuid(3));
    // 0x36 is the right shift key, the second key given for meta key 1; it must yield the same bit
    // as the left one.
    EXPECT_EQ(map.MetaMaskOf(MakeControlKey(0, 0, 0x36)), 0x80000000u);
    EXPECT_EQ(map.MetaMaskOf(MakeControlKey(0, 0, 0x1D)), 0x40000000u);
    const InputMap* game = map.FindInputMap(1);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->Count(), 3u);
    // The text counts meta keys from the lowest bit and memory from the highest: 0x00000002 is
    // meta key 2, held as 0x40000000.
    EXPECT_EQ(game->Bindings()[0]->metaMask, 0x40000000u);
    EXPECT_EQ(game->Bindings()[0]->activation, 0x18u);
    EXPECT_TRUE(game->Bindings()[0]->user);
    // The POV direction is kept in the sub control part of the key, while 32 is the code of
    // DIJOFS_POV0 itself.
    EXPECT_EQ(game->Bindings()[2]->key, MakeControlKey(3, kSubControlPovLeft, 32));

    RefString written;
    ASSERT_TRUE(WriteKeyMapText(written, map, names));
    KeyMap again;
    ASSERT_TRUE(ReadText(written.CStr(), again, names)) << written.CStr();
    RefString rewritten;
    ASSERT_TRUE(WriteKeyMapText(rewritten, again, names));
    // Compares two written texts and not the source text, since the writer adds its own comment
    // and leaves out default children. Writing must be stable after one pass.
    EXPECT_EQ(std::string(rewritten.CStr()), std::string(written.CStr()));
    EXPECT_NE(std::string(written.CStr()).find(" This section gets filled out on end-user machines if they have"),
              std::string::npos);
    // The default activation without meta keys loses its optional children.
    EXPECT_NE(std::string(written.CStr()).find("DIJOFS_POV0 POVLeft ] ]"), std::string::npos) << written.CStr();
}

TEST(KeyMapFile, oldBindingsShouldBeWrittenAsOldAndAnalogNeverWrittenBack)
{
    FakeNames names;
    KeyMap map;
    // DIK_LMENU is an alias of DIK_LALT (both 0x38) and Analog reads as 0x03 just as Click does.
    // Only the numbers are stored, so neither source word can come back in the written text.
    ASSERT_TRUE(ReadText(File("Game [ Jump [ Old [ 0 DIK_LMENU ] 0 Analog ] ]"), map, names));
    RefString written;
    ASSERT_TRUE(WriteKeyMapText(written, map, names));
    const std::string text = written.CStr();
    EXPECT_NE(text.find("Old"), std::string::npos);
    EXPECT_NE(text.find("DIK_LALT"), std::string::npos);
    EXPECT_EQ(text.find("Analog"), std::string::npos);
    EXPECT_EQ(text.find("DIK_LMENU"), std::string::npos);
}

TEST(KeyMapFile, devicesShouldTakeTheirFileOrderBeforeTheBuiltInOnes)
{
    FakeNames names;
    KeyMap map;
    // The kind and GUID words are given in mixed case on purpose, and the GUID in its long form of
    // eleven numbers: three for Data1 to Data3 and eight for Data4.
    ASSERT_TRUE(ReadText(File("", "Devices [ Mouse [ GUID_SysMouse ] keyboard [ guid_syskeyboard ] Joystick [ GUID [ "
                                  "0x12345678 0x1234 0x5678 1 2 3 4 5 6 7 8 ] ] ] MetaKeys [ 32 [ 1 DIK_A ] ]\n"),
                         map, names));
    // Three devices from the file plus the built-in ones it did not list: 3 + (8 - 2) = 9. Mouse
    // and keyboard are not added twice.
    ASSERT_EQ(map.devices.size(), 9u);
    EXPECT_EQ(map.devices[0].kind, kDeviceKindMouse);
    EXPECT_EQ(map.devices[1].kind, kDeviceKindKeyboard);
    EXPECT_EQ(map.devices[2].guid.Data1, 0x12345678u);
    EXPECT_EQ(map.devices[2].guid.Data4[7], 8u);
    // The first built-in device the file did not name follows directly after the file's own.
    EXPECT_EQ(map.devices[3].guid, GUID_Virtual);
    // Meta key 32 is the lowest bit.
    EXPECT_EQ(map.MetaMaskOf(MakeControlKey(1, 0, 0x1E)), 1u);
}

TEST(KeyMapFile, anActionStoredAsANumberShouldLoadWithAWarningAndAnUnknownNumberOnlyDropItsBinding)
{
    FakeNames names;
    KeyMap map;
    CapturedReports reports;
    ASSERT_TRUE(ReadText(File("Game [ 100 [ User [ 0 DIK_W ] ] 555 [ User [ 0 DIK_S ] ] Walk [ User [ 0 DIK_A ] ] ]"),
                         map, names))
        << reports.All();
    // Of the three bindings only the one under 555 is gone. Walk comes after it and is still read,
    // so the bad number did not stop the loop.
    ASSERT_EQ(map.FindInputMap(1)->Count(), 2u);
    EXPECT_EQ(map.FindInputMap(1)->Bindings()[0]->action, 100u);
    const std::string all = reports.All();
    EXPECT_NE(all.find("warning: Near '100': Enum 'Jump' was stored on disk as a NUMBER ('100')"), std::string::npos)
        << all;
    EXPECT_NE(all.find("error: Near '555': Invalid enum name '555', and we couldn't find an enum value"),
              std::string::npos)
        << all;
}

// One broken text with the outcome it must have.
struct BadFile {
    // Becomes part of the test's name in Google Test, so it must be unique and made of letters and
    // digits only.
    const char* name;
    std::string text;
    const char* message; // the error reported on the node concerned
    bool loads;          // the whole file still reads (the binding is only left out)
};

class MalformedKeyMapFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(MalformedKeyMapFile, shouldReportTheErrorOnItsNode)
{
    const BadFile& c = GetParam();
    FakeNames names;
    // Set for all cases, but only the toggleType case binds Walk. With this type the activation Up
    // is refused, while the word itself is valid.
    names.toggles[101] = 3; // Walk repeats
    KeyMap map;
    CapturedReports reports;
    // The result and the message are checked apart, because a reported error does not always mean
    // a failed file.
    EXPECT_EQ(ReadText(c.text, map, names), c.loads) << reports.All();
    // Looks for the message anywhere in the reports, since one mistake can cause several. DIK_NOPE
    // reports both the constant name and the control specification, and each has its own case.
    EXPECT_NE(reports.All().find(c.message), std::string::npos) << reports.All();
}

// A bad control specification, a refused toggle type or an unknown action name drops the binding
// and the file still loads. Errors in the four parts, in meta key flags, in an activation word or
// in an input map name fail the whole file.
INSTANTIATE_TEST_SUITE_P(
    KeyMapFile, MalformedKeyMapFile,
    ::testing::Values(
        BadFile{"threeParts", "Mine [ GUID_Virtual ] Devices [ ] MetaKeys [ ]",
                "ERROR - must have exactly 4 parts (Name, Devices, MetaKeys, Bindings)", false},
        BadFile{"badGuid", "Mine [ GUID_Nothing ] Devices [ ] MetaKeys [ ] Bindings [ ]",
                "Near 'GUID_Nothing': ERROR - invalid GUID \"GUID_Nothing\"", false},
        BadFile{"badDeviceKind", File("", "Devices [ Tablet [ GUID_SysMouse ] ] MetaKeys [ ]"),
                "Near 'Tablet': ERROR - not a valid device \"Tablet\"", false},
        BadFile{"badDeviceGuid", File("", "Devices [ Mouse [ 12 ] ] MetaKeys [ ]"),
                "ERROR - not a valid device \"Mouse\"", false},
        BadFile{"metaBitZero", File("", "Devices [ ] MetaKeys [ 0 [ 0 DIK_LSHIFT ] ]"),
                "ERROR - Invalid index 0, index must be between 1 and 32", false},
        BadFile{"metaBit33", File("", "Devices [ ] MetaKeys [ 33 [ 0 DIK_LSHIFT ] ]"),
                "ERROR - Invalid index 33, index must be between 1 and 32", false},
        BadFile{"metaDevice", File("", "Devices [ ] MetaKeys [ 1 [ 8 DIK_LSHIFT ] ]"), "ERROR - Invalid device.",
                false},
        BadFile{"specCount", File("Game [ Jump [ User [ 0 ] ] ]"),
                "Near 'User': ERROR - Must have 2 or 3 sub nodes, has 1 instead.", true},
        BadFile{"deviceIndex256", File("Game [ Jump [ User [ 256 DIK_W ] ] ]"),
                "Near '256': ERROR - invalid device index \"256\"", true},
        // Below 256 but past the device table: refused rather than read past the table.
        BadFile{"deviceIndexPastTable", File("Game [ Jump [ User [ 8 DIK_W ] ] ]"),
                "Near '8': ERROR - invalid device index \"8\"", true},
        BadFile{"constantName", File("Game [ Jump [ User [ 0 DIK_NOPE ] ] ]"),
                "ERROR - invalid device constant name \"DIK_NOPE\"", true},
        BadFile{"subControl", File("Game [ Jump [ User [ 0 DIK_W Sideways ] ] ]"),
                "ERROR - invalid sub control index \"Sideways\"", true},
        BadFile{"controlSpecification", File("Game [ Jump [ User [ 0 DIK_NOPE ] ] ]"),
                "ERROR - invalid Control Specification", true},
        BadFile{"metaFlags", File("Game [ Jump [ User [ 0 DIK_W ] shift ] ]"),
                "ERROR - invalid MetaKey flags \"shift\"", false},
        BadFile{"activation", File("Game [ Jump [ User [ 0 DIK_W ] 0 Sideways ] ]"),
                "ERROR - invalid control range \"Sideways\"", false},
        BadFile{"toggleType", File("Game [ Walk [ User [ 0 DIK_W ] 0 Up ] ]"),
                "Cannot use that activation type (Up) with 'Walk' because of its toggle type (momentary, etc.)", true},
        BadFile{"inputMapName", File("Nowhere [ ]"), "ERROR - invalid input map name \"Nowhere\" found.", false},
        BadFile{"duplicateInputMap", File("Game [ ] Game [ ]"), "ERROR - duplicate input map name \"Game\" found.",
                false},
        BadFile{"enumName", File("Game [ Fly [ User [ 0 DIK_W ] ] ]"), "Near 'Fly': Invalid enum name 'Fly'", true},
        BadFile{"parseError", "Mine [ GUID_Virtual", "", false}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST(KeyMapFile, aFailingFileShouldLeaveTheManagersKeyMapUntouched)
{
    inputtest::ManagerFixture f;
    // The manager takes the action and the input map near the end, after the activation;
    // KeyMap::AddBinding takes them first.
    f.manager.AddBinding(MakeControlKey(0, 0, 0x11), 0, 0, 0x03, 100, 1, kBindingFlagUser);
    CapturedReports reports;
    // The Walk binding is valid and comes before the nonsense word, so this would show a reader
    // that writes into the live map as it goes.
    EXPECT_FALSE(f.manager.LoadKeymapText(RefString(File("Game [ Walk [ User [ 0 DIK_S ] ] Jump [ User [ 0 DIK_W ] "
                                                         "nonsense ] ]")
                                                        .c_str())));
    ASSERT_EQ(f.manager.GetKeyMap().FindInputMap(1)->Count(), 1u);
    EXPECT_TRUE(f.manager.LoadKeymapText(RefString(File("Game [ Walk [ User [ 0 DIK_S ] ] ]").c_str())));
    // A good file is added to what is there: the binding made by hand plus the one from the file.
    // They use different keys, so neither replaces the other.
    EXPECT_EQ(f.manager.GetKeyMap().FindInputMap(1)->Count(), 2u);
}

TEST(KeyMapFile, aBindingWhoseActionHasNoNameShouldBeLeftOutAndFailTheWrite)
{
    FakeNames names;
    KeyMap map;
    map.AddBuiltInDevices();
    map.AddBinding(1, 100, MakeControlKey(0, 0, 0x11), 0, 0, 0x03, kBindingFlagUser);
    // FakeNames has no action 999, so this binding cannot be written as text.
    map.AddBinding(1, 999, MakeControlKey(0, 0, 0x1F), 0, 0, 0x03, kBindingFlagUser);
    CapturedReports reports;
    RefString written;
    // False does not mean an empty result here: the text is still filled with the bindings that
    // could be written, as the read below proves.
    EXPECT_FALSE(WriteKeyMapText(written, map, names));
    EXPECT_NE(reports.All().find("ERROR - failed to write action."), std::string::npos);
    KeyMap back;
    ASSERT_TRUE(ReadText(written.CStr(), back, names));
    EXPECT_EQ(back.FindInputMap(1)->Count(), 1u);
}

} // namespace

/*
 * Checks the tables that turn control names, GUID words and activation words into numbers and
 * back. A parameterized test walks four control tables, reads each name into its code and, where
 * the table has a device kind, writes that code out again. The plain tests pin single values:
 * aliases, letter case, codes without a name and activation words joined by slashes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "engine/client/cinputmap/InputNames.h"

namespace {

struct TableCase {
    const char* space;
    std::span<const InputNameCode> (*table)();
    std::uint32_t kind;
    // Exact entry counts, so adding or removing a name in a table means changing its row in the
    // suite below.
    std::size_t primaries;
    std::size_t aliases;
};

class ControlNameTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(ControlNameTable, shouldHoldEveryNameOnceAndWriteOnlyPrimaryNames)
{
    const TableCase& c = GetParam();
    std::size_t primaries = 0, aliases = 0;
    std::set<std::string> names;
    for (const InputNameCode& entry : c.table()) {
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        // The third letter tells the tables apart: DIK_, DIMOFS_, DIJOFS_ and DIV_ have K, M, J
        // and V there.
        EXPECT_EQ(entry.name[2], c.space[0]) << entry.name;
        const bool alias = (entry.code & kControlAliasFlag) != 0;
        (alias ? aliases : primaries)++;
        // Every name reads back as its code without the alias flag.
        EXPECT_EQ(NameToCode(entry.name), entry.code & ~kControlAliasFlag) << entry.name;
        // With kind 0 there is no device kind to pass to CodeToName, so this table is checked for
        // reading only.
        if (c.kind == 0) continue;
        // The written name of the code is a primary name of the same code, never an alias.
        const char* written = CodeToName(c.kind, entry.code & ~kControlAliasFlag);
        ASSERT_NE(written, nullptr) << entry.name;
        EXPECT_EQ(NameToCode(written), entry.code & ~kControlAliasFlag);
        for (const InputNameCode& other : c.table()) {
            if (std::strcmp(other.name, written) == 0) {
                EXPECT_EQ(other.code & kControlAliasFlag, 0u) << written;
            }
        }
    }
    EXPECT_EQ(primaries, c.primaries);
    EXPECT_EQ(aliases, c.aliases);
}

INSTANTIATE_TEST_SUITE_P(InputNames, ControlNameTable,
                         ::testing::Values(TableCase{"K", &KeyboardControlNames, 1, 137, 15},
                                           TableCase{"M", &MouseControlNames, 2, 12, 0},
                                           TableCase{"J", &JoystickControlNames, 3, 84, 0},
                                           TableCase{"V", &VirtualControlNames, 0, 1, 0}));

TEST(InputNames, anAliasShouldReadAsItsCodeAndBeWrittenAsThePrimaryName)
{
    EXPECT_EQ(NameToCode("DIK_LMENU"), 0x38u);
    EXPECT_STREQ(CodeToName(1, 0x38), "DIK_LALT");
    EXPECT_STREQ(CodeToAliasName(1, 0x38), "DIK_LMENU");
    // A code that still carries the alias flag finds no name, which is why the table test masks
    // the flag off first.
    EXPECT_EQ(CodeToName(1, 0x38 | kControlAliasFlag), nullptr);
}

TEST(InputNames, controlNamesShouldBeExactWhileGuidWordsIgnoreCase)
{
    EXPECT_EQ(NameToCode("dik_escape"), 0xFFFFFFFFu);
    EXPECT_EQ(NameToCode("DIK_ESCAPE"), 0x01u);
    GUID guid{};
    EXPECT_TRUE(GuidFromWord("guid_sysmouse", guid));
    EXPECT_EQ(guid, GUID_SysMouse);
    EXPECT_TRUE(GuidFromWord("GUID_XINPUT4", guid));
    // The words count gamepads from 1 and GamepadGuid from 0, so XInput4 is index 3.
    EXPECT_EQ(guid, GamepadGuid(3));
    EXPECT_STREQ(WordOfGuid(GamepadGuid(1)), "GUID_XInput2");
    EXPECT_FALSE(GuidFromWord("GUID_XInput5", guid));
}

TEST(InputNames, codesOfAnotherDeviceKindShouldHaveNoName)
{
    EXPECT_EQ(CodeToName(4, 1), nullptr);
    EXPECT_EQ(CodeToName(1, 0x00), nullptr);
    EXPECT_STREQ(CodeToName(2, 8), "DIMOFS_Z");
    EXPECT_STREQ(CodeToName(3, 24), "DIJOFS_SLIDER0");
    // Joystick buttons start at code 48, so button 31 is 48 + 31 = 79.
    EXPECT_EQ(NameToCode("DIJOFS_BUTTON(31)"), 79u);
    EXPECT_EQ(NameToCode("DIV_MOUSELOOK"), 1u);
}

TEST(InputNames, activationWordsShouldCombineWithSlashes)
{
    std::uint32_t value = 0;
    EXPECT_TRUE(ActivationFromText("down/TAP", value));
    // Down is 0x01 and Tap is 0x04, joined by OR.
    EXPECT_EQ(value, 0x05u);
    EXPECT_TRUE(ActivationFromText("Analog", value));
    EXPECT_EQ(value, 0x03u);
    // The slash leaves an empty second word, and that fails the whole text.
    EXPECT_FALSE(ActivationFromText("Down/", value));
    EXPECT_FALSE(ActivationFromText("Sideways", value));
    // Click and Analog share 0x03, so a value read from Analog is written as Click.
    EXPECT_STREQ(ActivationWord(0x03), "Click");
    EXPECT_STREQ(ActivationWord(0x60), "MouseDblClick");
    EXPECT_EQ(ActivationWord(0x05), nullptr);
}

} // namespace

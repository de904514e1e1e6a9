/*
 * Checks that UI preferences act as a typed layer over console variables: a preference is
 * registered by name, and its value is then read and written in the variable behind that name. The
 * fixture registers three variables whose storage is its own members, so a test can set a value
 * through the preference functions and look at the member directly. Preferences and console
 * variables are kept by name outside the fixture, which is why both are cleared around each test.
 */
#include <gtest/gtest.h>

#include "core/console/Console.h"
#include "engine/client/ui/uipreference/UIPreference.h"

namespace {

class Preferences : public ::testing::Test {
protected:
    Preferences()
    {
        // A variable left by an earlier test could still point at a destroyed fixture, so the
        // console is emptied before the new addresses go in.
        Console::ResetForTesting();
        Console::RegisterPreference(&delay, "Misc.TooltipDelay", "");
        Console::RegisterPreference(&enabled, "Misc.TooltipEnable", "");
        Console::RegisterPreference(&detail, "Render.ModelDetail", "");
    }
    ~Preferences() override
    {
        // The list includes Misc.Other because one test registers it. Names a test did not
        // register just return false here, and that result is ignored.
        for (const char* name : {"Misc.TooltipDelay", "Misc.TooltipEnable", "Render.ModelDetail", "Misc.Other"})
            UnregisterUIPreference(name);
        Console::ResetForTesting();
    }
    float delay = 0.25f;
    bool enabled = true;
    std::uint32_t detail = 2;
};

TEST_F(Preferences, registrationRefusesRepeatsUnknownTypesAndNamesWithoutAVariable)
{
    EXPECT_TRUE(RegisterUIPreference("Misc.TooltipDelay", UIPreferenceItem::kFloat, 9, 11, 12));
    // The repeat is refused although its type and numbers differ, and the first registration
    // stays: the lookup below still gives 9, 11 and 12, not 1, 2 and 3.
    EXPECT_FALSE(RegisterUIPreference("Misc.TooltipDelay", UIPreferenceItem::kBool, 1, 2, 3));
    std::uint32_t table = 0, label = 0, help = 0;
    ASSERT_TRUE(GetUIPreferenceInfo("Misc.TooltipDelay", table, label, help));
    EXPECT_EQ(table, 9u);
    EXPECT_EQ(label, 11u);
    EXPECT_EQ(help, 12u);
    // Misc.TooltipEnable does have a console variable, so it is the type value 6 that is refused
    // here.
    EXPECT_FALSE(RegisterUIPreference("Misc.TooltipEnable", 6, 9, 0, 0));
    EXPECT_FALSE(RegisterUIPreference("Misc.Other", UIPreferenceItem::kBool, 9, 0, 0));
    EXPECT_EQ(FindUIPreference("Misc.Other"), nullptr);
    EXPECT_FALSE(GetUIPreferenceInfo("Misc.Other", table, label, help));
    EXPECT_TRUE(UnregisterUIPreference("Misc.TooltipDelay"));
    EXPECT_FALSE(UnregisterUIPreference("Misc.TooltipDelay"));
}

TEST_F(Preferences, valuesLiveInTheConsoleVariableOfTheRightType)
{
    ASSERT_TRUE(RegisterUIPreference("Misc.TooltipDelay", UIPreferenceItem::kFloat, 9, 0, 0));
    EXPECT_TRUE(SetUIPreferenceFloat("Misc.TooltipDelay", 1.5f));
    EXPECT_FLOAT_EQ(delay, 1.5f);
    float value = 0.0f;
    EXPECT_TRUE(GetUIPreferenceFloat("Misc.TooltipDelay", value));
    EXPECT_FLOAT_EQ(value, 1.5f);

    // A float item over a bool variable registers, but reads nothing.
    ASSERT_TRUE(RegisterUIPreference("Misc.TooltipEnable", UIPreferenceItem::kFloat, 9, 0, 0));
    EXPECT_FALSE(GetUIPreferenceFloat("Misc.TooltipEnable", value));
    bool flag = false;
    // The variable is a bool, but the item was registered as a float, so the bool getter fails
    // too. Both the item's type and the variable's type have to match.
    EXPECT_FALSE(GetUIPreferenceBool("Misc.TooltipEnable", flag));

    ASSERT_TRUE(RegisterUIPreference("Render.ModelDetail", UIPreferenceItem::kEnum, 9, 0, 0));
    std::int32_t choice = -5;
    // An enum item reads an unsigned variable into a signed output; the start value -5 shows that
    // the 2 was really written.
    EXPECT_TRUE(GetUIPreferenceEnum("Render.ModelDetail", choice));
    EXPECT_EQ(choice, 2);
    EXPECT_TRUE(AddUIPreferenceChoices("Render.ModelDetail", {4, 5}));
    EXPECT_TRUE(AddUIPreferenceChoices("Render.ModelDetail", {6}));
    // The output starts with an entry of its own to show that the getter replaces the contents,
    // while the two Add calls above append to each other.
    std::vector<std::uint32_t> choices = {99};
    EXPECT_TRUE(GetUIPreferenceChoices("Render.ModelDetail", choices));
    EXPECT_EQ(choices, (std::vector<std::uint32_t>{4, 5, 6}));
}

TEST_F(Preferences, rangesStartAtZeroToOneAndAnotherTypesRangeLeavesTheOutputs)
{
    ASSERT_TRUE(RegisterUIPreference("Misc.TooltipDelay", UIPreferenceItem::kFloat, 9, 0, 0));
    float low = -1.0f, high = -1.0f;
    EXPECT_TRUE(GetUIPreferenceFloatRange("Misc.TooltipDelay", low, high));
    EXPECT_FLOAT_EQ(low, 0.0f);
    EXPECT_FLOAT_EQ(high, 1.0f);
    EXPECT_TRUE(SetUIPreferenceFloatRange("Misc.TooltipDelay", 0.0f, 5.0f));
    EXPECT_TRUE(GetUIPreferenceFloatRange("Misc.TooltipDelay", low, high));
    EXPECT_FLOAT_EQ(high, 5.0f);
    std::int32_t imin = 42, imax = 43;
    // Asking a float item for an integer range fails and must leave 42 and 43 as they were.
    EXPECT_FALSE(GetUIPreferenceIntRange("Misc.TooltipDelay", imin, imax));
    EXPECT_EQ(imin, 42);
    EXPECT_EQ(imax, 43);

    // The same member now stands behind two console names. Without this variable the registration
    // on the next line would be refused.
    Console::RegisterPreference(&detail, "Misc.Other", "");
    ASSERT_TRUE(RegisterUIPreference("Misc.Other", UIPreferenceItem::kInt, 9, 0, 0));
    EXPECT_TRUE(GetUIPreferenceIntRange("Misc.Other", imin, imax));
    EXPECT_EQ(imin, 0);
    EXPECT_EQ(imax, 1);
    EXPECT_FALSE(SetUIPreferenceIntRange("Misc.Unknown", 1, 2));
}

} // namespace

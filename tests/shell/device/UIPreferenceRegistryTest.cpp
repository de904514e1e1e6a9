/*
 * Registers the client's option items against a handful of console variables and checks what
 * reaches the UI preference registry. The variables must exist before Register runs, because an
 * item whose variable is missing is left out.
 */
#include <gtest/gtest.h>

#include "core/console/Console.h"
#include "engine/client/ui/uipreference/UIPreference.h"
#include "shell/device/UIPreferenceRegistry.h"

namespace {

TEST(UIPreferenceRegistryTest, theOptionsItemsLandInTheRegistryWhenTheirVariablesExist)
{
    Console::ResetForTesting();
    // The Console is given the addresses of these locals, so it is reset at the end of the test,
    // before they go out of scope.
    bool tooltips = true, handsFree = false;
    float voiceVolume = 0.5f;
    std::uint32_t latency = 200;
    Console::RegisterPreference(&tooltips, "Misc.TooltipEnable", "");
    Console::RegisterPreference(&handsFree, "Voice.HandsFree", "");
    Console::RegisterPreference(&voiceVolume, "Voice.VoiceVolume", "");
    Console::RegisterPreference(&latency, "Voice.NetworkLatencyThresh", "");

    UIPreferenceRegistry registry;
    ClientPreferenceContext context;
    context.registry = &registry;
    context.voiceEnabled = true;
    ClientPreferenceItems::SetContext(context);
    ClientPreferenceItems::Register();

    UIPreferenceItem* tooltip = FindUIPreference("Misc.TooltipEnable");
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->GetValueType(), UIPreferenceItem::kBool);
    EXPECT_EQ(tooltip->GetStringTable(), ClientPreferenceItems::kGroup);
    // Starts as the opposite of the expected default, so the check fails if the call returns true
    // without writing the value.
    bool byDefault = false;
    EXPECT_TRUE(tooltip->GetDefaultBool(byDefault));
    EXPECT_TRUE(byDefault);
    float low = -1.0f, high = -1.0f;
    EXPECT_TRUE(GetUIPreferenceFloatRange("Voice.VoiceVolume", low, high));
    EXPECT_FLOAT_EQ(high, 1.0f);
    ASSERT_NE(FindUIPreference("Voice.NetworkLatencyThresh"), nullptr);
    // Items without a console variable leave nothing behind.
    EXPECT_EQ(FindUIPreference("Voice.MicVolume"), nullptr);
    EXPECT_EQ(GetUIPreferenceCount(), 4u);

    // Unregister runs while the context still points to the local registry; only then is the
    // context replaced by an empty one.
    ClientPreferenceItems::Unregister();
    EXPECT_EQ(GetUIPreferenceCount(), 0u);
    ClientPreferenceItems::SetContext(ClientPreferenceContext());
    Console::ResetForTesting();
}

} // namespace

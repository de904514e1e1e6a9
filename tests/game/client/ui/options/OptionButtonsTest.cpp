/*
 * Drives the graphics core list, the auto-detect button and the toggle button of the options
 * window against fake services. The fixture supplies the settings and services behind the widgets,
 * so a test changes a widget and then looks at the stored values, the opened and closed dialogs or
 * the detection count. The Direct3D availability flags and the detector hook outlive a single
 * test, so the fixture's destructor puts the flags back and clears the hook.
 */
#include <gtest/gtest.h>

#include "engine/client/render/core/GraphicsCore.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/options/widgets/gmOptionDropDown.h"
#include "game/client/ui/options/widgets/gmOptionToggleButton.h"
#include "OptionsTestServices.h"

using optionstest::FakeOptionsServices;
using optionstest::OptionsTestSettings;

namespace optionbuttons_test {

// The detector hook is handed a plain function address, which carries no state, so the count has
// to be global. A test that reads it sets it to 0 first.
int g_detections = 0;
void CountDetection()
{
    ++g_detections;
}

class OptionButtons : public ::testing::Test {
protected:
    // Both functions return references that tests assign through, so the values found here are
    // kept for the destructor to put back.
    OptionButtons() : d3d10(Direct3D10Available()), d3d11(Direct3D11Available()) {}
    ~OptionButtons() override
    {
        Direct3D10Available() = d3d10;
        Direct3D11Available() = d3d11;
        gmOptionAutoDetectButton::SetDetector(nullptr);
    }
    NoticeTestSources sources;
    FakeOptionsServices services;
    OptionsTestSettings settings;
    UIMainFramework host;
    bool d3d10, d3d11;
};

std::vector<std::int32_t> CoreValues(const gmOptionDropDown& list)
{
    std::vector<std::int32_t> values;
    for (const auto& item : list.GetItems())
        values.push_back(item.value);
    return values;
}

} // namespace optionbuttons_test

using namespace optionbuttons_test;

TEST_F(OptionButtons, theCoreListOffersOnlyWhatTheMachineHasAndOneEntryIsDisabled)
{
    Direct3D10Available() = false;
    Direct3D11Available() = false;
    gmOptionGraphicsCoreDropDown only(&host);
    only.BindToPreference("Render.GraphicsCore");
    // With neither interface available only choice 0 is left, and a list of one entry is shown
    // disabled.
    EXPECT_EQ(CoreValues(only), (std::vector<std::int32_t>{0}));
    EXPECT_FALSE(only.IsShownEnabled());

    Direct3D10Available() = true;
    Direct3D11Available() = true;
    gmOptionGraphicsCoreDropDown all(&host);
    all.BindToPreference("Render.GraphicsCore");
    EXPECT_EQ(CoreValues(all), (std::vector<std::int32_t>{2, 1, 0}));
    EXPECT_TRUE(all.IsShownEnabled());
}

TEST_F(OptionButtons, choosingAnotherCoreThanTheRunningOneTellsThePlayer)
{
    settings.AddEnum("Render.GraphicsCore", 0, {"D3D9", "D3D10", "D3D11", "OpenGL"}, {1, 2, 3, 4});
    services.coreType = 1; // choice 0
    gmOptionGraphicsCoreDropDown list(&host);
    list.BindToPreference("Render.GraphicsCore");
    list.LoadFromOption();
    list.SetValue(0);
    EXPECT_TRUE(services.dialogs.empty());
    list.SetValue(2);
    ASSERT_EQ(services.dialogs.size(), 1u);
    EXPECT_EQ(services.dialogs[0].text.GetToken(), 0x00A9F704u);
    // Type 6 maps to choice 3, while a type that has no choice, such as 3, gives -1.
    EXPECT_EQ(GraphicsCoreChoiceFromType(6), 3);
    EXPECT_EQ(GraphicsCoreChoiceFromType(3), -1);
}

TEST_F(OptionButtons, theDetectionWaitsForOneDrawnFrameBehindItsDialog)
{
    gmOptionAutoDetectButton::SetDetector(&CountDetection);
    g_detections = 0;
    gmOptionAutoDetectButton button(&host);
    button.Toggle();
    EXPECT_EQ(services.dialogs.size(), 1u);
    const std::uint32_t wait = button.GetWaitDialog();
    button.OnUpdateRequest(gmOptionAutoDetectButton::kFrameUpdates, 0);
    EXPECT_EQ(g_detections, 0) << "the first frame draws the dialog";
    button.OnUpdateRequest(gmOptionAutoDetectButton::kFrameUpdates, 0);
    EXPECT_EQ(g_detections, 1);
    EXPECT_EQ(services.closed, (std::vector<std::uint32_t>{wait}));
    // The detection has run and its dialog is closed by now, so a further update must leave the
    // count at 1.
    button.OnUpdateRequest(gmOptionAutoDetectButton::kFrameUpdates, 0);
    EXPECT_EQ(g_detections, 1);
}

TEST_F(OptionButtons, theToggleButtonInvertsItsPropertyAndShowsItsMessage)
{
    gmOptionToggleButton button(&host);
    button.BindToPlayerProperty(0x10007001, true);
    button.SetMessageToken(0x1234);
    button.Toggle();
    EXPECT_TRUE(services.player[0x10007001].boolValue);
    ASSERT_EQ(services.dialogs.size(), 1u);
    EXPECT_EQ(services.dialogs[0].text.GetToken(), 0x1234u);
    button.Toggle();
    EXPECT_FALSE(services.player[0x10007001].boolValue);
    services.hasPlayer = false;
    button.Toggle();
    EXPECT_EQ(services.dialogs.size(), 2u) << "no player, nothing happens";
}

/*
 * Checks the sound options page and its two voice widgets, the device drop-down and the microphone
 * test, against FakeOptionsServices. Each test sets the fake's fields first, then builds the
 * widget, because the tests expect the state right after construction to match them. A later
 * change of the device list is announced by a notice, which makes the drop-down read the list
 * again. The fixture supplies the element tree that the page attaches to.
 */
#include <gtest/gtest.h>

#include <string>

#include "../../../../engine/client/ui/uicontrol/ControlTestSupport.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/options/pages/gmSoundOptionsPage.h"
#include "game/client/ui/options/widgets/gmOptionMicrophoneTest.h"
#include "game/client/ui/options/widgets/gmVoiceDeviceDropDown.h"
#include "OptionsTestServices.h"

using optionstest::FakeOptionsServices;

namespace voiceoptions_test {

// The tree is three deep: window, panel 0x100004D3, then the list box with kListId. The page is
// handed the window and the panel's id. The widgets take a pointer to owner, which as a fixture
// member outlives the widgets local to a test body.
class VoiceOptions : public controltest::ControlTest {
protected:
    VoiceOptions()
    {
        window = Plain(600, 600, 0x100004CB);
        UIElement* panel = Plain(300, 300, 0x100004D3, window);
        Make<UIElement_ListBox>(300, 300, gmOptionsPage::kListId, panel);
    }
    NoticeTestSources sources;
    FakeOptionsServices services;
    UIMainFramework owner;
    UIElement* window = nullptr;
};

// Copies the shown texts in list order, so a whole list can be compared in one expectation.
std::vector<std::u16string> NamesOf(const gmOptionDropDown& list)
{
    std::vector<std::u16string> names;
    for (const auto& item : list.GetItems()) {
        const RefWString text = item.text.GetText(false);
        names.emplace_back(text.CStr(), text.Length());
    }
    return names;
}

} // namespace voiceoptions_test

using namespace voiceoptions_test;

TEST_F(VoiceOptions, theVoiceSectionNeedsVoiceChatAndThePlayersOptions)
{
    struct Case {
        bool voice, player;
        std::size_t rows;
    };
    // With the player's options, voice chat takes the page from 16 rows to 25, so the voice
    // section is 9 rows. Without the player's options, 12 rows remain even though voice is
    // enabled.
    for (const Case c : {Case{false, true, 16}, Case{true, false, 12}, Case{true, true, 25}}) {
        services.voiceEnabled = c.voice;
        gmSoundOptionsPage page(&owner, window, 0x100004D3, c.player);
        EXPECT_EQ(page.GetWidgets().size(), c.rows) << c.voice << " " << c.player;
    }
}

TEST_F(VoiceOptions, withoutDevicesTheListShowsNoneAndIsDisabled)
{
    gmVoiceDeviceDropDown capture(&owner, 1);
    ASSERT_EQ(capture.GetItems().size(), 1u) << "the single None entry";
    EXPECT_EQ(std::u16string(capture.GetItems()[0].text.GetText(false).GetView()), u"None")
        << "without a word of the string table the entry reads None";
    EXPECT_EQ(capture.GetDefault(), -1);
    EXPECT_TRUE(capture.HasNoDevice());
    EXPECT_FALSE(capture.IsShownEnabled());
    // A second widget is built because the flag is set after the first one has filled its list.
    // With no devices and no None entry the list is empty, which the widget has to accept.
    services.offerNone = false;
    gmVoiceDeviceDropDown bare(&owner, 1);
    EXPECT_TRUE(bare.GetItems().empty());
}

TEST_F(VoiceOptions, devicesReplaceNoneAndTheSelectedOneStaysAcrossAListChange)
{
    // The first flag marks the default device and the second the selected one: default index 0 is
    // Speakers, current index 1 is Headset.
    services.playback = {{u"Speakers", true, false}, {u"Headset", false, true}};
    gmVoiceDeviceDropDown playback(&owner, 0);
    EXPECT_EQ(NamesOf(playback), (std::vector<std::u16string>{u"Speakers", u"Headset"}));
    EXPECT_EQ(playback.GetDefault(), 0);
    EXPECT_EQ(playback.GetCurrent(), 1);
    EXPECT_EQ(playback.GetDeviceName(), RefWString(u"Headset"));
    EXPECT_TRUE(playback.IsShownEnabled());

    // The new device goes in at the front, so Headset moves from index 1 to 2. Keeping the old
    // index would select Speakers instead.
    services.playback = {{u"USB mic", false, false}, {u"Speakers", true, false}, {u"Headset", false, true}};
    ECM_Client::SendNotice_00000027();
    EXPECT_EQ(playback.GetItems().size(), 3u);
    EXPECT_EQ(playback.GetCurrent(), 2);
    EXPECT_EQ(playback.GetDeviceName(), RefWString(u"Headset"));
}

TEST_F(VoiceOptions, theLevelLightLightsFromExactlyEightyFivePercent)
{
    EXPECT_EQ(gmOptionMicrophoneTest::LightStateFor(0.85f), gmOptionWidget::kCheckedState);
    // Just below the threshold, so a comparison that rounds to whole percent would fail here.
    EXPECT_EQ(gmOptionMicrophoneTest::LightStateFor(0.8499f), gmOptionWidget::kNormalState);
    EXPECT_EQ(gmOptionMicrophoneTest::LightStateFor(1.0f), gmOptionWidget::kCheckedState);
    gmOptionMicrophoneTest test(&owner);
    test.SetTesting(true);
    EXPECT_TRUE(services.player[gmOptionMicrophoneTest::kTesting].boolValue);
    test.LoadFromOption();
    EXPECT_FALSE(services.player[gmOptionMicrophoneTest::kTesting].boolValue) << "loading stops the test";
}

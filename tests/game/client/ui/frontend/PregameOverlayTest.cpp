/*
 * These tests run the overlay shared by the pregame screens against stub ports that log music
 * calls and hand out bare panels. The overlay talks to the ports for sound and panels, and reports
 * a mode switch by sending a message to the screen given to Setup. Ports and screen are declared
 * before the overlay, so they outlive it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/client/ui/frontend/PregameOverlay.h"

namespace pregameoverlay_test {

// Answers no or nothing to every question, so the link side of the overlay stays inactive in these
// tests.
class NoLinks final : public ExternalLinkPorts {
public:
    bool IsWebLinkAvailable() override { return false; }
    bool ShowsInformationInstead() override { return false; }
    std::uint32_t ShowDialog(std::uint32_t, PropertyID, std::uint32_t) override { return 0; }
    RefString GetLinkBase() override { return RefString(); }
    void CallWindowScript(bool) override {}
    bool IsFullScreen() override { return false; }
    void MinimizeWindow() override {}
};

class OverlayPorts final : public PregameOverlayPorts {
public:
    std::uint32_t PlayMusic(std::int32_t key) override
    {
        played.push_back(key);
        // Key 0 is the invalid key and returns handle 0, which the overlay takes as no music.
        // Other keys return 77, a fixed value that the test can recognise in the stopped list.
        return key == 0 ? 0 : 77;
    }
    void StopMusic(std::uint32_t handle) override { stopped.push_back(handle); }
    void SetMusicVolume(std::uint32_t, float) override {}
    std::unique_ptr<UIMessageHandler> CreatePanel(int, UIMessageHandlerBase* screen) override
    {
        // The panel is a plain handler attached to the screen. Ownership passes to the caller, and
        // the panel number is ignored.
        return std::make_unique<UIMessageHandler>(screen);
    }
    bool PanelAcceptsDescription(UIMessageHandler&, const StringInfo&) override { return true; }
    void ShowDescriptionText(UIElement&, const std::string&) override {}
    ExternalLinkPorts& LinkPorts() override { return links; }

    NoLinks links;
    std::vector<std::int32_t> played;
    std::vector<std::uint32_t> stopped;
};

// Stands in for the screen and keeps the new state from each state change message; messages of
// other types are dropped.
class SwitchWatcher final : public UIMainFramework {
public:
    int HandleMessage(UIMessage& message) override
    {
        if (message.type == CharacterFlowFrame::kStateChanged)
            states.push_back(static_cast<std::uint32_t>(message.param1));
        return 0;
    }
    std::vector<std::uint32_t> states;
};

} // namespace pregameoverlay_test

using namespace pregameoverlay_test;

TEST(PregameOverlay, keyedMusicShouldStartAndStopAndAnInvalidKeyPlayNothing)
{
    OverlayPorts ports;
    SwitchWatcher screen;
    PregameOverlay overlay(ports);
    // Without its layout the overlay stops after the panels; the music and the switch still work.
    EXPECT_FALSE(overlay.Setup(&screen, 87));
    overlay.StartMusic();
    EXPECT_TRUE(overlay.IsMusicPlaying());
    // Starting again while music plays stops the old handle first. The 77 in the stopped list
    // comes from this second call, before StopMusic has been used.
    overlay.StartMusic();
    EXPECT_EQ(ports.stopped, std::vector<std::uint32_t>{77});
    overlay.StopMusic();
    EXPECT_FALSE(overlay.IsMusicPlaying());
    // A second overlay set up with key 0 receives handle 0 from the port, so it does not count as
    // playing even after StartMusic.
    PregameOverlay silent(ports);
    silent.Setup(&screen, 0);
    silent.StartMusic();
    EXPECT_FALSE(silent.IsMusicPlaying());
}

TEST(PregameOverlay, theModeSwitchShouldReportToTheScreenAndKeysPassWithoutADescription)
{
    OverlayPorts ports;
    SwitchWatcher screen;
    PregameOverlay overlay(ports);
    overlay.Setup(&screen, 87);
    overlay.RequestOtherScreen();
    EXPECT_EQ(screen.states, std::vector<std::uint32_t>{CharacterFlowFrame::kOtherScreen});
    // Neither action is consumed here: there is no description to cancel and no installed panel to
    // toggle. A false result lets the key pass on to others.
    EXPECT_FALSE(overlay.HandleKeyAction(PregameOverlay::kCancelAction));
    EXPECT_FALSE(overlay.HandleKeyAction(PregameOverlay::kPanelAction));
    UIMessageHandler installed(&screen);
    overlay.SetInstalledPanel(&installed);
    // The handler's initial visibility is read and not assumed, because the key is a toggle and
    // the test checks only that the state flips.
    const bool before = installed.IsShown();
    EXPECT_TRUE(overlay.HandleKeyAction(PregameOverlay::kPanelAction));
    EXPECT_NE(installed.IsShown(), before);
    overlay.ToggleFirstPanel();
    EXPECT_TRUE(overlay.IsFirstPanelShown());
}

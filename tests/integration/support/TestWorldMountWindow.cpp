/*
 * Builds the mount window's layout as an element tree, writes it to bytes and adds it to the test
 * data set with a solid picture for each picture id the tree names. Two elements stand at the top
 * level: the window, holding title, close button, display panel and appearance panel, and a
 * separate toggle holding a small lamp. The tree exists only until its bytes are written. The
 * picture ids are what tie the tree to the surfaces, so each id must appear both in an image
 * action and in a surface written at the end.
 */
#include "integration/support/TestWorldMountWindow.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "game/client/ui/elements31/mount/MountAppearancePanel.h"
#include "game/client/ui/elements31/mount/MountDisplayPanel.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kMountWindowPicture = 0x41000323, kMountDisplayPicture = 0x41000324;
// Runs parallel to the page states and to the frame's page colours: entry i is the picture of
// state i, filled with colour i, so the three lists must keep one order and length.
constexpr DID kMountPagePictures[3] = {0x41000325, 0x41000326, 0x41000327};
constexpr DID kMountAppearancePicture = 0x41000328;
constexpr DID kTogglePanelPicture = 0x41000329, kToggleIndicatorPicture = 0x4100032A;
constexpr std::uint32_t kMountPanelType = 14, kMountTextType = 16, kMountButtonType = 9;

// Makes a new action on each call, so no two elements or states share one; the caller puts it in
// an action list.
SetImageAction* MountPicture(DID image)
{
    auto* picture = new SetImageAction();
    picture->image = image;
    return picture;
}

} // namespace

void AddTestWorldMountWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = MountWindowFrame;
    using D = MountDisplayPanel;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kMountWindowLayout);
    ElementDesc window = Element(F::kWindow, kMountPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    window.actions.push_back(MountPicture(kMountWindowPicture));
    ElementDesc title = Element(F::kTitle, kMountTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight);
    SetText(title, u"Mounts");
    window.AddChild(title);
    // Placed from the right edge: starting 28 before it and 20 wide, the button leaves a margin of
    // 8, the same as above it, whatever the window's width.
    ElementDesc close = Element(F::kClose, kMountButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    // Display and appearance panels take their class ids from the client's own panel classes
    // rather than a plain panel type, so these elements are tied to that code.
    ElementDesc display = Element(F::kDisplay, D::kClassId, F::kDisplayX, F::kDisplayY, F::kDisplayWidth, F::kDisplayHeight);
    display.actions.push_back(MountPicture(kMountDisplayPicture));
    // Gets no picture of its own: what it shows comes from the state it is in, one picture per
    // page.
    ElementDesc indicator =
        Element(F::kIndicator, kMountPanelType, F::kIndicatorX, F::kIndicatorY, F::kIndicatorSide, F::kIndicatorSide);
    const StateID states[3] = {D::kPageOneState, D::kPageTwoState, D::kPageThreeState};
    for (std::size_t i = 0; i < std::size(states); ++i) {
        StateDesc look;
        look.stateId = states[i];
        look.actions.push_back(MountPicture(kMountPagePictures[i]));
        indicator.AddState(look);
    }
    display.AddChild(indicator);
    window.AddChild(display);
    ElementDesc appearance = Element(F::kAppearance, MountAppearancePanel::kClassId, F::kAppearanceX, F::kAppearanceY,
                                     F::kAppearanceWidth, F::kAppearanceHeight);
    appearance.actions.push_back(MountPicture(kMountAppearancePicture));
    window.AddChild(appearance);
    // The window goes in once its children are in place; the toggle follows as a second top-level
    // element, so it is not a child of the window.
    desc->AddElement(window);
    {
        using T = ToggleIndicatorPlace;
        ElementDesc toggle = Element(T::kPanel, kMountPanelType, T::kX, T::kY, T::kSide, T::kSide);
        toggle.actions.push_back(MountPicture(kTogglePanelPicture));
        // Inset equally on all sides: a side of 24 with an inset of 4, for instance, would give a
        // lamp of 16 starting at 4, 4.
        ElementDesc lamp = Element(T::kIndicator, kMountPanelType, T::kIndicatorInset, T::kIndicatorInset,
                                   T::kSide - 2 * T::kIndicatorInset, T::kSide - 2 * T::kIndicatorInset);
        lamp.actions.push_back(MountPicture(kToggleIndicatorPicture));
        // Hidden in the layout itself, so the lamp starts out unseen.
        lamp.properties.SetBool(uiprop::kHidden, true);
        toggle.AddChild(lamp);
        desc->AddElement(toggle);
    }
    // The file's id repeats the one set on the description; the two must agree.
    datfiletest::BuildFile file;
    file.id = kMountWindowLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    // Released only after WriteObject has read it; from here on the bytes stand for the layout.
    desc->Release();
    // Checked before the move below takes the bytes away. A failure here marks the test failed but
    // does not stop the function, so the remaining files are still added.
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kMountWindowPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kMountDisplayPicture, F::kDisplayColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kMountAppearancePicture, F::kAppearanceColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kTogglePanelPicture, ToggleIndicatorPlace::kColour, 16, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kToggleIndicatorPicture, ToggleIndicatorPlace::kIndicatorColour, 16, dataVersion));
    for (std::size_t i = 0; i < std::size(kMountPagePictures); ++i)
        layout.surfaceFiles.push_back(
            testsupport::WriteSolidSurface(kMountPagePictures[i], F::kPageColours[i], 16, dataVersion));
}

} // namespace testworld

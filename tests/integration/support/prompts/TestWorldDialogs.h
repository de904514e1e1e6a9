// The test world's dialog windows: the dialog queue builds a dialog's window from the layout under
// key 2 of the layout map (the first screen panel's layout, which the windows share), by the
// window id of the dialog's kind. Here the notice box's window (6, the message boxes of the
// in-game roots), a raspberry strip in the middle of the screen with its text line (40) and its
// button (39), and the question box's window (23) below it.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

struct MessageBoxFrame {
    static constexpr std::uint32_t kWindow = 6, kText = 40, kButton = 39;
    static constexpr int kX = 312, kY = 300, kWidth = 400, kHeight = 56;
    static constexpr std::uint32_t kColour = 0xF0A03060; // a raspberry red, mostly opaque
    static constexpr int kTextX = 12, kTextY = 18, kTextWidth = 300, kTextHeight = 20;
    static constexpr int kButtonX = 324, kButtonY = 16, kButtonWidth = 64, kButtonHeight = 24;
};

// The question box's window (23): a teal strip below the notice box, its text line (20) and its
// two answer buttons (15 and 33).
struct QuestionBoxFrame {
    static constexpr std::uint32_t kWindow = 23, kText = 20, kYes = 15, kNo = 33;
    static constexpr int kX = 312, kY = 380, kWidth = 400, kHeight = 56;
    static constexpr std::uint32_t kColour = 0xF020A0A0; // a teal, mostly opaque
    // The question's text has two lines' room beside the buttons: a walker's question is long.
    static constexpr int kTextX = 12, kTextY = 6, kTextWidth = 240, kTextHeight = 44;
    static constexpr int kButtonY = 16, kButtonWidth = 64, kButtonHeight = 24, kYesX = 256, kNoX = 324;
};

// The text prompt's window (37), the name dialogs of the chat tabs among others: a slate strip
// above the notice box with its title (7), the typed answer's field (28, holding the answer it
// starts with), OK (4) and Cancel (14).
struct TextPromptFrame {
    static constexpr std::uint32_t kWindow = 37, kTitle = 7, kField = 28, kOk = 4, kCancel = 14;
    static constexpr int kX = 312, kY = 220, kWidth = 400, kHeight = 72;
    static constexpr std::uint32_t kColour = 0xF0506070; // a slate grey, mostly opaque
    static constexpr int kTitleX = 12, kTitleY = 6, kTitleWidth = 376, kTitleHeight = 20;
    static constexpr int kFieldX = 12, kFieldY = 38, kFieldWidth = 224, kFieldHeight = 24;
    static constexpr int kButtonY = 38, kButtonWidth = 76, kButtonHeight = 24, kOkX = 240, kCancelX = 318;
};

// Adds the dialog windows to the layout the dialog queue reads (the panel's).
void AddTestWorldDialogWindows(LayoutDesc& panelLayout);
// Adds their pictures and the master definitions of the texts they show.
void AddTestWorldDialogPictures(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld

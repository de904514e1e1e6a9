// The credits screen's neighbours as the program has them: the input manager's modifier keys,
// the timer clock, the element manager's screen size, the pictures through the element's image
// source, the process's sound manager and the dialog queue.
#pragma once

#include <cstdint>

#include "game/client/ui/frontend/CreditsScreen.h"

class ProgramCreditsPorts final : public CreditsPorts {
public:
    // The end dialog: a dialog of kind 1 with the text of token 0x0CC4E934 of table 0x10000065.
    static constexpr std::uint32_t kEndDialogKind = 1, kEndDialogToken = 0x0CC4E934, kEndDialogTable = 0x10000065;
    static constexpr PropertyID kEndDialogText = 0x2EF;
    // The picture's draw mode.
    static constexpr std::uint32_t kPictureDrawMode = 2;

    bool AlternativeVariant() override;
    double Now() override;
    bool GetScreenSize(std::int32_t& width, std::int32_t& height) override;
    bool ShowPicture(UIElement& element, DID picture, std::int32_t& width, std::int32_t& height) override;
    bool HasSound() override;
    bool IsPlaying(std::uint32_t handle) override;
    std::uint32_t PlayTrack(DID track) override;
    void StopTrack(std::uint32_t handle, float fade) override;
    std::uint32_t ShowEndDialog() override;
    void CloseDialog(std::uint32_t request) override;
};

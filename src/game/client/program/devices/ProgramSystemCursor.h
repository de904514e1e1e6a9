// ProgramSystemCursor: the UI's cursor pictures shown as the window's system cursor. A picture
// of at most 32 x 32 pixels, in whatever format the archive holds it, becomes a 32 x 32 A8R8G8B8
// image with the picture in its top-left corner and the rest transparent, which the display
// device turns into the cursor. The client draws no pointer of its own, so the system cursor is
// always the one in use. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiinput/UIInputRouter.h"

class ProgramSystemCursor final : public UISystemCursor {
public:
    static constexpr std::uint32_t kCursorSize = 32;

    bool IsInUse() const override { return true; }
    bool SetImage(Surface& image, std::int32_t hotX, std::int32_t hotY) override;

    // How many pictures the display device took.
    std::uint32_t GetShownCount() const { return m_shown; }

private:
    std::uint32_t m_shown = 0;
    std::uint32_t m_lastPicture = 0;
};

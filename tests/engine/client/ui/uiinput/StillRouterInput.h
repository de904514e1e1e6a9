#pragma once
// The input router's view of an input manager that holds nothing, for tests of what the router
// does with windows, focus and menus: the pointer at a fixed place, no mouse look, nothing held,
// every input map taken, and a cursor image that is or is not there as the test asks.
#include <cstdint>

#include "engine/client/ui/uiinput/UIInputRouter.h"

namespace uitest {

class StillRouterInput : public UIRouterInput {
public:
    StillRouterInput(std::int32_t x = 0, std::int32_t y = 0, bool cursorImage = false)
        : m_x(x), m_y(y), m_cursorImage(cursorImage)
    {
    }

    void GetCursor(std::int32_t& x, std::int32_t& y) const override
    {
        x = m_x;
        y = m_y;
    }
    bool IsMouseLook() const override { return false; }
    std::uint32_t ToggleType(std::uint32_t) const override { return 1; }
    bool HasActionTable() const override { return true; }
    void ClearClickHistory() override {}
    bool IsSelectHeld() const override { return false; }
    double FrameTime() const override { return 0.0; }
    bool ActivateInputMap(std::uint32_t, const void*, std::int32_t) override { return true; }
    bool DeactivateInputMap(std::uint32_t, const void*) override { return true; }
    bool ShowCursorImage(DID, std::int32_t, std::int32_t, std::int32_t& w, std::int32_t& h) override
    {
        w = h = 0;
        return m_cursorImage;
    }

private:
    std::int32_t m_x, m_y;
    bool m_cursorImage;
};

} // namespace uitest

// CInputManager's window messages: keys, characters, mouse buttons and wheel, focus and
// device changes, translated the way the client always read them from Windows.
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/cinputmap/CInputManagerDetail.h"

using namespace cinput_detail;

LRESULT CInputManager::HandleWindowMessage(const platform::WindowMessage& message, bool& handled)
{
    using namespace platform;
    handled = true;
    switch (message.message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const bool focus = message.message == WM_SETFOCUS;
        m_focused = focus;
        if (!focus) ReleaseAllControls();
        if (m_mouseLookMode) SetMouseLookCapture(focus);
        return 0;
    }
    case WM_CANCELMODE:
        if (m_captureCount != 0) {
            m_captureCount = 0;
            m_windowPort->SetCapture(m_window, false);
        }
        ReleaseAllControls();
        return 0;
    case WM_SETCURSOR: handled = m_uiHook != nullptr && m_uiHook->SetCursorForWindow(); return handled ? 1 : 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: OnKey(message); return 0;
    case WM_CHAR:
    case WM_SYSCHAR: OnCharacter(static_cast<std::uint32_t>(message.wParam)); return 0;
    case WM_MOUSEMOVE:
        m_cursorX = static_cast<std::int16_t>(LowWord(static_cast<std::uintptr_t>(message.lParam)));
        m_cursorY = static_cast<std::int16_t>(HighWord(static_cast<std::uintptr_t>(message.lParam)));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: OnMouseButton(0, true, message.time); return 0;
    case WM_LBUTTONUP: OnMouseButton(0, false, message.time); return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: OnMouseButton(1, true, message.time); return 0;
    case WM_RBUTTONUP: OnMouseButton(1, false, message.time); return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: OnMouseButton(2, true, message.time); return 0;
    case WM_MBUTTONUP: OnMouseButton(2, false, message.time); return 0;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONDBLCLK:
    case WM_XBUTTONUP: {
        const std::uint32_t x = HighWord(static_cast<std::uintptr_t>(message.wParam));
        if (x == 1 || x == 2) OnMouseButton(2 + x, message.message != WM_XBUTTONUP, message.time);
        return 1;
    }
    case WM_MOUSEWHEEL: {
        if (!m_focused && m_captureCount == 0) return 0;
        const std::int16_t delta = static_cast<std::int16_t>(HighWord(static_cast<std::uintptr_t>(message.wParam)));
        const std::int32_t mouse = MouseId();
        if (mouse < 0) return 0;
        const std::uint32_t sub = delta > 0 ? kSubControlAxisPositive : kSubControlAxisNegative;
        const std::uint32_t key = MakeControlKey(static_cast<std::uint32_t>(mouse), sub, kMouseWheelCode);
        ProcessControlEvent(key, 0, 1, 128, message.time);
        ProcessControlEvent(key, 0, 1, 0, message.time);
        return 0;
    }
    case WM_DEVICECHANGE:
        if (message.wParam == DBT_DEVNODES_CHANGED) {
            EnumerateDevices();
            ForEachInputListener(kInputKindDevices, [](InputListener& l) { l.OnDevicesChanged(); });
            return 1;
        }
        handled = false;
        return 0;
    case WM_MOUSELEAVE:
        if (m_uiHook != nullptr) m_uiHook->PointerLeftWindow();
        return 0;
    default: handled = false; return 0;
    }
}

void CInputManager::OnKey(const platform::WindowMessage& message)
{
    using namespace platform;
    const bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    const std::uint32_t bits = static_cast<std::uint32_t>(message.lParam);
    // Windows' auto-repeat: the engine makes its own repeats.
    if (down && (bits & (1u << 30)) != 0) return;
    std::uint32_t scan = (bits >> 16) & 0xFF;
    bool extended = (bits & (1u << 24)) != 0;
    // Num Lock and Pause share scan code 0x45 with the extended bit the other way round.
    if (scan == 0x45) extended = !extended;
    if (scan == 0x36) scan = 0x2A; // right Shift reads as left Shift
    const std::uint32_t code = scan + (extended ? 0x80 : 0);
    const std::int32_t keyboard = KeyboardId();
    if (keyboard < 0) return;
    const std::uint32_t key = MakeControlKey(static_cast<std::uint32_t>(keyboard), 0, code);
    const std::uint8_t extra = static_cast<std::uint8_t>(message.wParam & 0xFF);
    const std::int32_t value = down ? 128 : 0;
    // Print Screen sends only its key-up.
    if (!down && code == 0xB7) ProcessControlEvent(key, extra, 1, 128, message.time);
    const HeldControl* held = m_held.FindNode(key);
    const std::int32_t current = held != nullptr ? held->raw : 0;
    if (value != current) ProcessControlEvent(key, extra, 1, value, message.time);
}

void CInputManager::OnMouseButton(std::uint32_t button, bool down, std::uint32_t time)
{
    const std::int32_t mouse = MouseId();
    if (mouse < 0) return;
    // A slow frame can bring a move and the press after it in one batch: the listeners must hear
    // the move first, or the press lands on what was under the pointer a frame ago (and the input
    // maps chosen by that hover send it to the world instead of the window now under it).
    DeliverCursorMove(false);
    if (down) Capture(true);
    ProcessControlEvent(MakeControlKey(static_cast<std::uint32_t>(mouse), 0, kMouseButtonBase + button), 0, 1,
                        down ? 128 : 0, time);
    if (!down) Capture(false);
}

void CInputManager::OnCharacter(std::uint32_t code)
{
    // The ANSI code page here is Windows-1252, which has no lead bytes: every code below 256
    // is a character of its own.
    if (!m_textInputMode || !m_focused) return;
    ForEachInputListenerNow(kInputKindCharacter, [&](InputListener& l) { l.OnCharacter(0, code); });
}

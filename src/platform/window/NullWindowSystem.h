// NullWindowSystem: the window back end of headless runs and tests.
//
// It has no display. Windows exist as records (size, position, style flags, full-screen
// state); messages come only from PostAppMessage and InjectMessage; display facts (modes,
// desktop, work area, names) are whatever the test sets, by default one 1920 × 1080 display
// at 32 bits and 60 Hz. Cursor, pointer, capture, clipboard and message-box calls are
// recorded (there is no pointer to move). A message box
// is answered with the configured default answer (IDOK unless set), without waiting.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <thread>

#include "platform/window/WindowSystem.h"

namespace platform {

class NullWindowSystem final : public WindowSystem {
public:
    struct Window {
        WindowCreateParams params;
        bool bordered = true;
        bool resizable = false;
        bool onTop = false;
        bool visible = true;
        bool minimized = false;
        int minWidth = 0;
        int minHeight = 0;
        FullscreenKind fullscreen = FullscreenKind::Off;
        DisplayModeInfo displayMode;
    };
    struct Display {
        std::string name = "Null Display 0";
        std::vector<DisplayModeInfo> modes;
        DisplayModeInfo desktop{1920, 1080, 32, 60};
        RECT bounds{0, 0, 1920, 1080};
        RECT usable{0, 0, 1920, 1040};
    };
    struct MessageBoxCall {
        std::u16string caption;
        std::u16string text;
        UINT flags = 0;
        // The thread the box was shown on.
        std::thread::id thread;
    };

    NullWindowSystem();

    bool HasDisplay() const override { return m_hasDisplay; }
    WindowId CreateWindow(const WindowCreateParams& params) override;
    void DestroyWindow(WindowId window) override;
    void SetWindowBordered(WindowId window, bool bordered) override;
    void SetWindowResizable(WindowId window, bool resizable) override;
    void SetWindowAlwaysOnTop(WindowId window, bool onTop) override;
    void SetWindowPosition(WindowId window, int x, int y) override;
    void SetWindowSize(WindowId window, int width, int height) override;
    bool GetWindowClientSize(WindowId window, int& width, int& height) override;
    bool GetWindowPosition(WindowId window, int& x, int& y) override;
    void SetWindowMinimumSize(WindowId window, int width, int height) override;
    void SetWindowTitle(WindowId window, const std::u16string& title) override;
    void ShowWindow(WindowId window, bool show) override;
    void MinimizeWindow(WindowId window) override;
    void RestoreWindow(WindowId window) override;
    void RaiseWindow(WindowId window) override;
    FrameSize GetFrameSize(WindowId window) override;
    bool SetWindowDisplayMode(WindowId window, const DisplayModeInfo& mode) override;
    bool SetWindowFullscreen(WindowId window, FullscreenKind kind) override;
    bool PollMessage(WindowMessage& message) override;
    void PostAppMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int GetDisplayCount() override { return static_cast<int>(m_displays.size()); }
    std::string GetDisplayName(int display) override;
    std::vector<DisplayModeInfo> GetDisplayModes(int display) override;
    bool GetDesktopMode(int display, DisplayModeInfo& mode) override;
    bool GetDisplayBounds(int display, RECT& bounds) override;
    bool GetDisplayUsableBounds(int display, RECT& bounds) override;
    bool GetCurrentDisplaySize(int display, int& width, int& height) override;
    void DisableScreenSaver() override { m_screenSaverDisabled = true; }
    void EnableScreenSaver() override { m_screenSaverDisabled = false; }
    void ShowCursor(bool show) override;
    bool IsCursorShown() override { return m_cursorShown; }
    void ClipCursor(WindowId window, const RECT* rect) override;
    void WarpCursor(WindowId window, int x, int y) override;
    void CaptureMouse(WindowId window, bool capture) override;
    CursorId CreateColorCursor(const std::uint32_t* argb32x32, int hotspotX, int hotspotY) override;
    CursorId GetSystemArrowCursor() override { return kArrowCursor; }
    void SetCursor(CursorId cursor) override { m_currentCursor = cursor; }
    void DestroyCursor(CursorId cursor) override;
    bool SetClipboardText(const std::u16string& text) override;
    bool HasClipboardText() override { return m_clipboardUtf8.has_value(); }
    bool GetClipboardText(std::u16string& text) override;
    int ShowMessageBox(const std::u16string& caption, const std::u16string& text, UINT flags) override;

    // Test controls.
    static constexpr CursorId kArrowCursor = 1;
    void SetHasDisplay(bool has) { m_hasDisplay = has; }
    void InjectMessage(const WindowMessage& message) { m_queue.push_back(message); }
    std::vector<Display>& Displays() { return m_displays; }
    Window* FindWindow(WindowId window);
    void SetFrameSize(FrameSize frame) { m_frame = frame; }
    void SetMessageBoxAnswer(int answer) { m_messageBoxAnswer = answer; }
    const std::vector<MessageBoxCall>& MessageBoxes() const { return m_messageBoxes; }
    void ClearMessageBoxes() { m_messageBoxes.clear(); m_messageBoxes.shrink_to_fit(); }
    // What another program put on the clipboard, as raw UTF-8 bytes (may be malformed).
    void SetClipboardUtf8(std::string bytes) { m_clipboardUtf8 = std::move(bytes); }
    void ClearClipboard() { m_clipboardUtf8.reset(); }
    const std::optional<std::string>& ClipboardUtf8() const { return m_clipboardUtf8; }
    int ShowCursorCalls() const { return m_showCursorCalls; }
    int ClipCursorCalls() const { return m_clipCalls; }
    const std::optional<RECT>& CursorClip() const { return m_clip; }
    // The pointer moves asked for (window, client point), and whether the mouse is captured
    // and by which window (0: none).
    struct CursorWarp {
        WindowId window = 0;
        POINT point{};
    };
    const std::vector<CursorWarp>& CursorWarps() const { return m_warps; }
    WindowId MouseCaptureWindow() const { return m_captureWindow; }
    CursorId CurrentCursor() const { return m_currentCursor; }
    // The pixels of a cursor made by CreateColorCursor (empty when unknown).
    std::vector<std::uint32_t> CursorPixels(CursorId cursor) const;
    POINT CursorHotspot(CursorId cursor) const;
    std::size_t LiveCursorCount() const { return m_cursors.size(); }
    bool ScreenSaverDisabled() const { return m_screenSaverDisabled; }
    // Failing calls: full-screen mode changes.
    void SetFullscreenFails(bool fails) { m_fullscreenFails = fails; }

private:
    struct CursorRecord {
        std::vector<std::uint32_t> pixels;
        POINT hotspot;
    };

    bool m_hasDisplay = false;
    WindowId m_nextWindow = 1;
    std::map<WindowId, Window> m_windows;
    std::deque<WindowMessage> m_queue;
    std::vector<Display> m_displays;
    FrameSize m_frame{4, 24, 4, 4};
    int m_messageBoxAnswer = IDOK;
    std::vector<MessageBoxCall> m_messageBoxes;
    std::optional<std::string> m_clipboardUtf8;
    bool m_cursorShown = true;
    int m_showCursorCalls = 0;
    int m_clipCalls = 0;
    std::optional<RECT> m_clip;
    std::vector<CursorWarp> m_warps;
    WindowId m_captureWindow = 0;
    CursorId m_nextCursor = 2;
    CursorId m_currentCursor = kArrowCursor;
    std::map<CursorId, CursorRecord> m_cursors;
    bool m_screenSaverDisabled = false;
    bool m_fullscreenFails = false;
};

} // namespace platform

// WindowSystem: the one interface between the program and the desktop's window system.
//
// It stands in for the window class, CreateWindowEx, the message queue, display-mode
// queries and ChangeDisplaySettings, ShowCursor/ClipCursor, the clipboard and MessageBox.
// Two back ends: NullWindowSystem (no display: records what it is asked, tests feed it
// events and display facts) and the SDL2 back end (CreateSdlWindowSystem). The process has
// one current back end (SetWindowSystem); without one installed, a process-wide null back
// end answers, so headless runs and tests never need a display.
//
// Text handed in and out is UTF-16; the back ends convert at their edge. Everything runs on
// the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/window/GlContext.h"
#include "platform/window/WindowMessage.h"

namespace platform {

struct DisplayModeInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 32;
    std::uint32_t refreshRate = 0;
    friend bool operator==(const DisplayModeInfo&, const DisplayModeInfo&) = default;
};

enum class FullscreenKind : std::uint32_t { Off = 0, Exclusive = 1, Desktop = 2 };

struct WindowCreateParams {
    std::u16string title;
    int x = 0;
    int y = 0;
    int width = 1024;
    int height = 768;
    bool borderless = false;
    bool resizable = false;
    bool visible = true;
    bool topmost = false;
};

// Frame thicknesses around a client area (0 before a window exists).
struct FrameSize {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// MessageBox flags (the subset used) and answers.
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONASTERISK = 0x40;
inline constexpr UINT MB_SETFOREGROUND = 0x10000;
inline constexpr UINT MB_TOPMOST = 0x40000;
inline constexpr int IDOK = 1;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// A cursor image made by the back end; 0 is "none".
using CursorId = std::uint32_t;

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Whether a real display is behind this back end (message boxes need one).
    virtual bool HasDisplay() const = 0;

    // Windows. CreateWindow returns 0 on failure.
    virtual WindowId CreateWindow(const WindowCreateParams& params) = 0;
    virtual void DestroyWindow(WindowId window) = 0;
    virtual void SetWindowBordered(WindowId window, bool bordered) = 0;
    virtual void SetWindowResizable(WindowId window, bool resizable) = 0;
    virtual void SetWindowAlwaysOnTop(WindowId window, bool onTop) = 0;
    virtual void SetWindowPosition(WindowId window, int x, int y) = 0;
    // Client size.
    virtual void SetWindowSize(WindowId window, int width, int height) = 0;
    virtual bool GetWindowClientSize(WindowId window, int& width, int& height) = 0;
    virtual bool GetWindowPosition(WindowId window, int& x, int& y) = 0;
    virtual void SetWindowMinimumSize(WindowId window, int width, int height) = 0;
    virtual void SetWindowTitle(WindowId window, const std::u16string& title) = 0;
    virtual void ShowWindow(WindowId window, bool show) = 0;
    virtual void MinimizeWindow(WindowId window) = 0;
    virtual void RestoreWindow(WindowId window) = 0;
    virtual void RaiseWindow(WindowId window) = 0;
    virtual FrameSize GetFrameSize(WindowId window) = 0;
    // The display mode used when the window is exclusive full screen; false when refused.
    virtual bool SetWindowDisplayMode(WindowId window, const DisplayModeInfo& mode) = 0;
    virtual bool SetWindowFullscreen(WindowId window, FullscreenKind kind) = 0;

    // Messages: the next queued message (false when the queue is empty). PostAppMessage
    // queues a message (WM_APP_FRAME, WM_QUIT) behind the system's own.
    virtual bool PollMessage(WindowMessage& message) = 0;
    virtual void PostAppMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // Displays: index 0 is the primary display.
    virtual int GetDisplayCount() = 0;
    virtual std::string GetDisplayName(int display) = 0;
    virtual std::vector<DisplayModeInfo> GetDisplayModes(int display) = 0;
    virtual bool GetDesktopMode(int display, DisplayModeInfo& mode) = 0;
    virtual bool GetDisplayBounds(int display, RECT& bounds) = 0;
    virtual bool GetDisplayUsableBounds(int display, RECT& bounds) = 0;
    // The size of the display the window's display currently shows (after a mode change).
    virtual bool GetCurrentDisplaySize(int display, int& width, int& height) = 0;

    virtual void DisableScreenSaver() = 0;
    virtual void EnableScreenSaver() = 0;

    // Cursor.
    virtual void ShowCursor(bool show) = 0;
    virtual bool IsCursorShown() = 0;
    // Confines the pointer to rect (window client coordinates are not used: desktop
    // coordinates, as ClipCursor); null releases it.
    virtual void ClipCursor(WindowId window, const RECT* rect) = 0;
    // Moves the pointer to a point of the window's client area (SetCursorPos); the system
    // reports the move as its own mouse move.
    virtual void WarpCursor(WindowId window, int x, int y) = 0;
    // Keeps the mouse's moves and releases coming to the window while a button is held
    // outside it (SetCapture / ReleaseCapture).
    virtual void CaptureMouse(WindowId window, bool capture) = 0;
    // A 32 × 32 colour cursor from 32-bit ARGB pixels (rows top first); 0 on failure.
    virtual CursorId CreateColorCursor(const std::uint32_t* argb32x32, int hotspotX, int hotspotY) = 0;
    virtual CursorId GetSystemArrowCursor() = 0;
    virtual void SetCursor(CursorId cursor) = 0;
    virtual void DestroyCursor(CursorId cursor) = 0;

    // Clipboard (UTF-16 in and out). GetClipboardText fails on missing or malformed text.
    virtual bool SetClipboardText(const std::u16string& text) = 0;
    virtual bool HasClipboardText() = 0;
    virtual bool GetClipboardText(std::u16string& text) = 0;

    // A modal message box with MB_ flags; the answer IDOK/IDYES/IDNO, or 0 when it could
    // not be shown.
    virtual int ShowMessageBox(const std::u16string& caption, const std::u16string& text, UINT flags) = 0;

    // An OpenGL 3.3 core context drawing into the window (made current); null when the back
    // end has no OpenGL (the null back end) or the driver refuses.
    virtual std::unique_ptr<GlContext> CreateGlContext(WindowId /*window*/) { return nullptr; }
};

// Where a window back end hands the text events of its system's input method (a composition
// being typed, text committed, the keyboard focus leaving a window). The sink turns them into
// window messages and keeps them until the back end takes them, in order, into its queue;
// it may also queue messages of its own between events (a composition it cancels). Without a
// sink a back end gives committed text as WM_CHAR and drops compositions.
class TextEventSink {
public:
    virtual ~TextEventSink() = default;
    // A composition's text as the system gives it (UTF-8, unchecked), with its cursor and the
    // length of its selected part counted in characters; empty text: no composition.
    virtual void OnTextEditing(WindowId window, std::string_view utf8, int cursor, int selected) = 0;
    // Text the input method committed, or typed without one.
    virtual void OnTextInput(WindowId window, std::string_view utf8) = 0;
    virtual void OnFocusLost(WindowId window) = 0;
    // The next queued message; false when none waits.
    virtual bool TakeMessage(WindowMessage& message) = 0;
};

// The installed sink (null: none). Not owned; the caller uninstalls it before it goes away.
TextEventSink* GetTextEventSink();
void SetTextEventSink(TextEventSink* sink);

// The current back end: the installed one, else the process-wide null back end.
WindowSystem& GetWindowSystem();
// Installs a back end (the caller keeps ownership and uninstalls it with null before it
// goes away).
void SetWindowSystem(WindowSystem* system);
// Whether a back end is installed (false: the null back end answers).
bool HasInstalledWindowSystem();

// The SDL2 back end, or null when SDL's video cannot start (no display); *error then says
// why (SDL's reason).
std::unique_ptr<WindowSystem> CreateSdlWindowSystem(std::string* error = nullptr);

// A modal message box on the desktop without a window system of ours (start-up messages
// shown before the window exists). The answer as ShowMessageBox gives it, or 0 when no box
// could be shown (no display).
int ShowDesktopMessageBox(const std::u16string& caption, const std::u16string& text, UINT flags);

} // namespace platform

// The SDL2 back end of WindowSystem.
//
// SDL events become the window messages of WindowMessage.h. SDL has no enter/exit size-move
// pair: a burst of SIZE_CHANGED events is closed by one WM_EXITSIZEMOVE when the queue runs
// dry, so the device layer applies the resize once. Joystick and game-controller arrivals and
// removals (delivered while the input layers keep SDL's joystick subsystem running) become
// WM_DEVICECHANGE / DBT_DEVNODES_CHANGED. Text input and composition events go to the text
// event sink (the input method layer) when one is installed, and its messages are queued in
// their place. SDL_Init(VIDEO) is made once per back end and undone when it goes away.
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <deque>
#include <map>
#include <string_view>

#include "platform/crt/Utf16.h"
#include "platform/window/WindowSystem.h"

namespace platform {

namespace {

// Once a GL driver has been loaded it stays loaded for the process: SDL unloads EGL and the
// driver when its video subsystem quits, and loading them again for every hidden context costs
// more than the context itself. An unloaded driver also leaves behind the memory its globals
// pointed to, which a leak checker can then only report as lost.
void KeepLoadedLibrariesResident()
{
    static bool done = false;
    if (done) return;
    done = true;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                (void)dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

WPARAM SdlKeyToVirtualKey(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<WPARAM>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<WPARAM>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<WPARAM>(key - SDLK_F1);
    switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    default: return 0;
    }
}

// The PC keyboard's scan code (set 1) of an SDL scan code, with bit 8 for the extended
// (0xE0-prefixed) keys: key maps name keys by these codes, as Windows gives them in a key
// message. SDL numbers keys by their USB usage, which is another order; 0 for a key the PC
// keyboard has no code for.
std::uint32_t SdlScancodeToPcScanCode(SDL_Scancode code)
{
    static constexpr std::uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                  0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                  0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    constexpr std::uint32_t kExtended = 0x100;
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return kLetters[code - SDL_SCANCODE_A];
    // 1 to 9, then 0.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) return 0x02 + (code - SDL_SCANCODE_1);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10) return 0x3B + (code - SDL_SCANCODE_F1);
    switch (code) {
    case SDL_SCANCODE_RETURN: return 0x1C;
    case SDL_SCANCODE_ESCAPE: return 0x01;
    case SDL_SCANCODE_BACKSPACE: return 0x0E;
    case SDL_SCANCODE_TAB: return 0x0F;
    case SDL_SCANCODE_SPACE: return 0x39;
    case SDL_SCANCODE_MINUS: return 0x0C;
    case SDL_SCANCODE_EQUALS: return 0x0D;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_BACKSLASH: return 0x2B;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH: return 0x35;
    case SDL_SCANCODE_CAPSLOCK: return 0x3A;
    case SDL_SCANCODE_F11: return 0x57;
    case SDL_SCANCODE_F12: return 0x58;
    case SDL_SCANCODE_PRINTSCREEN: return 0x37 | kExtended;
    case SDL_SCANCODE_SCROLLLOCK: return 0x46;
    // Pause reads as Num Lock's code without the extended bit; the input manager swaps them.
    case SDL_SCANCODE_PAUSE: return 0x45;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x45 | kExtended;
    case SDL_SCANCODE_INSERT: return 0x52 | kExtended;
    case SDL_SCANCODE_HOME: return 0x47 | kExtended;
    case SDL_SCANCODE_PAGEUP: return 0x49 | kExtended;
    case SDL_SCANCODE_DELETE: return 0x53 | kExtended;
    case SDL_SCANCODE_END: return 0x4F | kExtended;
    case SDL_SCANCODE_PAGEDOWN: return 0x51 | kExtended;
    case SDL_SCANCODE_RIGHT: return 0x4D | kExtended;
    case SDL_SCANCODE_LEFT: return 0x4B | kExtended;
    case SDL_SCANCODE_DOWN: return 0x50 | kExtended;
    case SDL_SCANCODE_UP: return 0x48 | kExtended;
    case SDL_SCANCODE_KP_DIVIDE: return 0x35 | kExtended;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
    case SDL_SCANCODE_KP_MINUS: return 0x4A;
    case SDL_SCANCODE_KP_PLUS: return 0x4E;
    case SDL_SCANCODE_KP_ENTER: return 0x1C | kExtended;
    case SDL_SCANCODE_KP_1: return 0x4F;
    case SDL_SCANCODE_KP_2: return 0x50;
    case SDL_SCANCODE_KP_3: return 0x51;
    case SDL_SCANCODE_KP_4: return 0x4B;
    case SDL_SCANCODE_KP_5: return 0x4C;
    case SDL_SCANCODE_KP_6: return 0x4D;
    case SDL_SCANCODE_KP_7: return 0x47;
    case SDL_SCANCODE_KP_8: return 0x48;
    case SDL_SCANCODE_KP_9: return 0x49;
    case SDL_SCANCODE_KP_0: return 0x52;
    case SDL_SCANCODE_KP_PERIOD: return 0x53;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
    case SDL_SCANCODE_APPLICATION: return 0x5D | kExtended;
    case SDL_SCANCODE_LCTRL: return 0x1D;
    case SDL_SCANCODE_LSHIFT: return 0x2A;
    case SDL_SCANCODE_LALT: return 0x38;
    case SDL_SCANCODE_LGUI: return 0x5B | kExtended;
    case SDL_SCANCODE_RCTRL: return 0x1D | kExtended;
    case SDL_SCANCODE_RSHIFT: return 0x36;
    case SDL_SCANCODE_RALT: return 0x38 | kExtended;
    case SDL_SCANCODE_RGUI: return 0x5C | kExtended;
    default: return 0;
    }
}

// A context on an SDL window; owns the window when it made it (hidden contexts) and then also
// holds one reference to SDL's video subsystem.
class SdlGlContext final : public GlContext {
public:
    SdlGlContext(SDL_Window* window, SDL_GLContext context, bool ownsWindow)
        : m_window(window), m_context(context), m_ownsWindow(ownsWindow)
    {
    }
    ~SdlGlContext() override
    {
        SDL_GL_DeleteContext(m_context);
        if (m_ownsWindow) {
            SDL_DestroyWindow(m_window);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    void* GetProcAddress(const char* name) override { return SDL_GL_GetProcAddress(name); }
    bool MakeCurrent() override { return SDL_GL_MakeCurrent(m_window, m_context) == 0; }
    void SwapBuffers() override { SDL_GL_SwapWindow(m_window); }
    bool SetSwapInterval(int interval) override { return SDL_GL_SetSwapInterval(interval) == 0; }
    void GetDrawableSize(int& width, int& height) override { SDL_GL_GetDrawableSize(m_window, &width, &height); }

private:
    SDL_Window* m_window;
    SDL_GLContext m_context;
    bool m_ownsWindow;
};

// Core 3.3 with no depth or stencil in the window: the back end draws into its own framebuffers.
SDL_GLContext MakeCoreContext(SDL_Window* window)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    return SDL_GL_CreateContext(window);
}

class SdlWindowSystem final : public WindowSystem {
public:
    SdlWindowSystem() { m_userEvent = SDL_RegisterEvents(1); }
    ~SdlWindowSystem() override
    {
        for (auto& [id, cursor] : m_cursors)
            SDL_FreeCursor(cursor);
        if (m_arrow != nullptr) SDL_FreeCursor(m_arrow);
        for (auto& [id, window] : m_windows)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    bool HasDisplay() const override { return true; }

    WindowId CreateWindow(const WindowCreateParams& p) override
    {
        Uint32 flags = SDL_WINDOW_OPENGL;
        if (p.borderless) flags |= SDL_WINDOW_BORDERLESS;
        if (p.resizable) flags |= SDL_WINDOW_RESIZABLE;
        flags |= p.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
        if (p.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
        const std::string title = Utf16ToUtf8Lossy(p.title);
        SDL_Window* window = SDL_CreateWindow(title.c_str(), p.x, p.y, p.width, p.height, flags);
        if (window == nullptr) return 0;
        const WindowId id = SDL_GetWindowID(window);
        m_windows[id] = window;
        return id;
    }
    void DestroyWindow(WindowId id) override
    {
        if (SDL_Window* w = Find(id)) {
            SDL_DestroyWindow(w);
            m_windows.erase(id);
        }
    }
    void SetWindowBordered(WindowId id, bool bordered) override
    {
        if (SDL_Window* w = Find(id)) SDL_SetWindowBordered(w, bordered ? SDL_TRUE : SDL_FALSE);
    }
    void SetWindowResizable(WindowId id, bool resizable) override
    {
        if (SDL_Window* w = Find(id)) SDL_SetWindowResizable(w, resizable ? SDL_TRUE : SDL_FALSE);
    }
    void SetWindowAlwaysOnTop(WindowId id, bool onTop) override
    {
        if (SDL_Window* w = Find(id)) SDL_SetWindowAlwaysOnTop(w, onTop ? SDL_TRUE : SDL_FALSE);
    }
    void SetWindowPosition(WindowId id, int x, int y) override
    {
        if (SDL_Window* w = Find(id)) SDL_SetWindowPosition(w, x, y);
    }
    void SetWindowSize(WindowId id, int width, int height) override
    {
        if (SDL_Window* w = Find(id)) SDL_SetWindowSize(w, width, height);
    }
    bool GetWindowClientSize(WindowId id, int& width, int& height) override
    {
        SDL_Window* w = Find(id);
        if (w == nullptr) return false;
        SDL_GetWindowSize(w, &width, &height);
        return true;
    }
    bool GetWindowPosition(WindowId id, int& x, int& y) override
    {
        SDL_Window* w = Find(id);
        if (w == nullptr) return false;
        SDL_GetWindowPosition(w, &x, &y);
        return true;
    }
    void SetWindowMinimumSize(WindowId id, int width, int height) override
    {
        if (SDL_Window* w = Find(id)) SDL_SetWindowMinimumSize(w, width, height);
    }
    void SetWindowTitle(WindowId id, const std::u16string& title) override
    {
        if (SDL_Window* w = Find(id)) SDL_SetWindowTitle(w, Utf16ToUtf8Lossy(title).c_str());
    }
    void ShowWindow(WindowId id, bool show) override
    {
        if (SDL_Window* w = Find(id)) show ? SDL_ShowWindow(w) : SDL_HideWindow(w);
    }
    void MinimizeWindow(WindowId id) override
    {
        if (SDL_Window* w = Find(id)) SDL_MinimizeWindow(w);
    }
    void RestoreWindow(WindowId id) override
    {
        if (SDL_Window* w = Find(id)) SDL_RestoreWindow(w);
    }
    void RaiseWindow(WindowId id) override
    {
        if (SDL_Window* w = Find(id)) SDL_RaiseWindow(w);
    }
    FrameSize GetFrameSize(WindowId id) override
    {
        FrameSize f;
        if (SDL_Window* w = Find(id)) SDL_GetWindowBordersSize(w, &f.top, &f.left, &f.bottom, &f.right);
        return f;
    }
    bool SetWindowDisplayMode(WindowId id, const DisplayModeInfo& mode) override
    {
        SDL_Window* w = Find(id);
        if (w == nullptr) return false;
        SDL_DisplayMode m{};
        m.format = mode.bitsPerPixel >= 32 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB565;
        m.w = static_cast<int>(mode.width);
        m.h = static_cast<int>(mode.height);
        m.refresh_rate = static_cast<int>(mode.refreshRate);
        return SDL_SetWindowDisplayMode(w, &m) == 0;
    }
    bool SetWindowFullscreen(WindowId id, FullscreenKind kind) override
    {
        SDL_Window* w = Find(id);
        if (w == nullptr) return false;
        Uint32 flags = 0;
        if (kind == FullscreenKind::Exclusive) flags = SDL_WINDOW_FULLSCREEN;
        if (kind == FullscreenKind::Desktop) flags = SDL_WINDOW_FULLSCREEN_DESKTOP;
        return SDL_SetWindowFullscreen(w, flags) == 0;
    }

    bool PollMessage(WindowMessage& message) override
    {
        while (m_pending.empty()) {
            // What the input method layer queued (from the last event, or between frames) goes
            // first, so its messages keep their place among the events.
            if (TakeTextEventMessages()) continue;
            SDL_Event event;
            if (SDL_PollEvent(&event) == 0) {
                if (m_resizeBurst) {
                    m_resizeBurst = false;
                    Push(m_resizeWindow, WM_EXITSIZEMOVE, 0, 0);
                    continue;
                }
                return false;
            }
            Translate(event);
        }
        message = std::move(m_pending.front());
        m_pending.pop_front();
        return true;
    }
    void PostAppMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        SDL_Event event{};
        event.type = m_userEvent;
        event.user.code = static_cast<Sint32>(message);
        event.user.data1 = reinterpret_cast<void*>(wParam);
        event.user.data2 = reinterpret_cast<void*>(lParam);
        SDL_PushEvent(&event);
    }

    int GetDisplayCount() override { return SDL_GetNumVideoDisplays(); }
    std::string GetDisplayName(int display) override
    {
        const char* name = SDL_GetDisplayName(display);
        return name != nullptr ? name : "";
    }
    std::vector<DisplayModeInfo> GetDisplayModes(int display) override
    {
        std::vector<DisplayModeInfo> modes;
        const int count = SDL_GetNumDisplayModes(display);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(display, i, &m) == 0) modes.push_back(ToInfo(m));
        }
        return modes;
    }
    bool GetDesktopMode(int display, DisplayModeInfo& mode) override
    {
        SDL_DisplayMode m;
        if (SDL_GetDesktopDisplayMode(display, &m) != 0) return false;
        mode = ToInfo(m);
        return true;
    }
    bool GetDisplayBounds(int display, RECT& bounds) override
    {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(display, &r) != 0) return false;
        bounds = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
        return true;
    }
    bool GetDisplayUsableBounds(int display, RECT& bounds) override
    {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(display, &r) != 0) return false;
        bounds = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
        return true;
    }
    bool GetCurrentDisplaySize(int display, int& width, int& height) override
    {
        SDL_DisplayMode m;
        if (SDL_GetCurrentDisplayMode(display, &m) != 0) return false;
        width = m.w;
        height = m.h;
        return true;
    }
    void DisableScreenSaver() override { SDL_DisableScreenSaver(); }
    void EnableScreenSaver() override { SDL_EnableScreenSaver(); }

    void ShowCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }
    bool IsCursorShown() override { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }
    void ClipCursor(WindowId id, const RECT* rect) override
    {
        SDL_Window* w = Find(id);
        if (w == nullptr) return;
        if (rect == nullptr) {
            SDL_SetWindowMouseRect(w, nullptr);
            return;
        }
        // SDL confines in window coordinates; ClipCursor's rectangle is on the desktop.
        int x = 0, y = 0;
        SDL_GetWindowPosition(w, &x, &y);
        const SDL_Rect r{rect->left - x, rect->top - y, rect->Width(), rect->Height()};
        SDL_SetWindowMouseRect(w, &r);
    }
    void WarpCursor(WindowId id, int x, int y) override
    {
        if (SDL_Window* w = Find(id)) SDL_WarpMouseInWindow(w, x, y);
    }
    // SDL captures for the window that has the keyboard focus, which is the one the input
    // manager captures for.
    void CaptureMouse(WindowId id, bool capture) override
    {
        if (Find(id) != nullptr || !capture) SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
    }
    CursorId CreateColorCursor(const std::uint32_t* argb, int hotspotX, int hotspotY) override
    {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface == nullptr) return 0;
        for (int row = 0; row < 32; ++row)
            std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + row * surface->pitch, argb + row * 32, 32 * 4);
        SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotspotX, hotspotY);
        SDL_FreeSurface(surface);
        if (cursor == nullptr) return 0;
        const CursorId id = m_nextCursor++;
        m_cursors[id] = cursor;
        return id;
    }
    CursorId GetSystemArrowCursor() override { return kArrowId; }
    void SetCursor(CursorId id) override
    {
        if (id == kArrowId) {
            if (m_arrow == nullptr) m_arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
            if (m_arrow != nullptr) SDL_SetCursor(m_arrow);
            return;
        }
        auto it = m_cursors.find(id);
        if (it != m_cursors.end()) SDL_SetCursor(it->second);
    }
    void DestroyCursor(CursorId id) override
    {
        auto it = m_cursors.find(id);
        if (it == m_cursors.end()) return;
        SDL_FreeCursor(it->second);
        m_cursors.erase(it);
    }

    bool SetClipboardText(const std::u16string& text) override
    {
        return SDL_SetClipboardText(Utf16ToUtf8Lossy(text).c_str()) == 0;
    }
    bool HasClipboardText() override { return SDL_HasClipboardText() == SDL_TRUE; }
    bool GetClipboardText(std::u16string& text) override
    {
        char* raw = SDL_GetClipboardText();
        if (raw == nullptr) return false;
        std::u16string converted;
        const bool ok = Utf8ToUtf16(raw, converted);
        SDL_free(raw);
        if (!ok) return false;
        text = std::move(converted);
        return true;
    }

    int ShowMessageBox(const std::u16string& caption, const std::u16string& text, UINT flags) override
    {
        return ShowDesktopMessageBox(caption, text, flags);
    }

private:
    static constexpr CursorId kArrowId = 1;

    std::unique_ptr<GlContext> CreateGlContext(WindowId id) override
    {
        SDL_Window* w = Find(id);
        if (w == nullptr) return nullptr;
        SDL_GLContext context = MakeCoreContext(w);
        if (context == nullptr) return nullptr;
        KeepLoadedLibrariesResident();
        return std::make_unique<SdlGlContext>(w, context, false);
    }

    SDL_Window* Find(WindowId id)
    {
        auto it = m_windows.find(id);
        return it == m_windows.end() ? nullptr : it->second;
    }
    static DisplayModeInfo ToInfo(const SDL_DisplayMode& m)
    {
        return DisplayModeInfo{static_cast<std::uint32_t>(m.w), static_cast<std::uint32_t>(m.h),
                               SDL_BITSPERPIXEL(m.format) == 24 ? 32u : SDL_BITSPERPIXEL(m.format),
                               static_cast<std::uint32_t>(m.refresh_rate)};
    }
    void Push(WindowId window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        WindowMessage m;
        m.window = window;
        m.message = message;
        m.wParam = wParam;
        m.lParam = lParam;
        m.time = SDL_GetTicks();
        m_pending.push_back(std::move(m));
    }
    // Moves the sink's messages into the queue; false when it had none.
    bool TakeTextEventMessages()
    {
        TextEventSink* sink = GetTextEventSink();
        if (sink == nullptr) return false;
        bool any = false;
        WindowMessage m;
        while (sink->TakeMessage(m)) {
            if (m.time == 0) m.time = SDL_GetTicks();
            m_pending.push_back(std::move(m));
            any = true;
        }
        return any;
    }
    // An event's fixed text buffer, read no further than its size even when unterminated.
    static std::string_view BoundedText(const char* text, std::size_t size)
    {
        const void* end = std::memchr(text, '\0', size);
        return std::string_view(text, end != nullptr ? static_cast<const char*>(end) - text : size);
    }
    void PushMouse(WindowId window, UINT message, int x, int y, WPARAM extra = 0)
    {
        Push(window, message, extra, MakeLParam(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)));
    }
    void Translate(const SDL_Event& e)
    {
        if (e.type == m_userEvent) {
            Push(0, static_cast<UINT>(e.user.code), reinterpret_cast<WPARAM>(e.user.data1),
                 reinterpret_cast<LPARAM>(e.user.data2));
            return;
        }
        switch (e.type) {
        case SDL_QUIT: Push(0, WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT: TranslateWindowEvent(e.window); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const WPARAM vk = SdlKeyToVirtualKey(e.key.keysym.sym);
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            const bool down = e.type == SDL_KEYDOWN;
            UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
            const std::uint32_t scan = SdlScancodeToPcScanCode(e.key.keysym.scancode);
            LPARAM lParam = static_cast<LPARAM>((scan & 0xFF) << 16 | ((scan & 0x100) != 0 ? 1u << 24 : 0) |
                                                (e.key.repeat != 0 ? 1u << 30 : 0) | (alt ? 1u << 29 : 0) | 1);
            if (!down) lParam |= static_cast<LPARAM>(3u << 30);
            Push(e.key.windowID, message, vk, lParam);
            // A Windows message loop gives Tab as a character too, each press and repeat, and the
            // text boxes take their Tab (the move to the next box) from the characters; SDL's text
            // input carries no control characters.
            if (down && e.key.keysym.sym == SDLK_TAB && (e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) == 0)
                Push(e.key.windowID, WM_CHAR, 9, lParam);
            break;
        }
        case SDL_TEXTINPUT: {
            if (TextEventSink* sink = GetTextEventSink()) {
                sink->OnTextInput(e.text.windowID, BoundedText(e.text.text, sizeof e.text.text));
                break;
            }
            const std::u16string text = Utf8ToUtf16Lossy(e.text.text);
            for (char16_t c : text)
                Push(e.text.windowID, WM_CHAR, c, 1);
            break;
        }
        case SDL_TEXTEDITING:
            if (TextEventSink* sink = GetTextEventSink())
                sink->OnTextEditing(e.edit.windowID, BoundedText(e.edit.text, sizeof e.edit.text), e.edit.start,
                                    e.edit.length);
            break;
        // A composition too long for the event's own buffer (the extended form is asked for by
        // the input method layer); the text is ours to free.
        case SDL_TEXTEDITING_EXT:
            if (TextEventSink* sink = GetTextEventSink(); sink != nullptr && e.editExt.text != nullptr)
                sink->OnTextEditing(e.editExt.windowID, e.editExt.text, e.editExt.start, e.editExt.length);
            SDL_free(e.editExt.text);
            break;
        // The keyboard layout or the preferred languages changed: the input method's handler
        // is chosen by the layout's language.
        case SDL_KEYMAPCHANGED:
        case SDL_LOCALECHANGED: Push(0, WM_INPUTLANGCHANGE, 0, 0); break;
        case SDL_MOUSEMOTION: PushMouse(e.motion.windowID, WM_MOUSEMOVE, e.motion.x, e.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const bool twice = down && e.button.clicks == 2;
            UINT message = 0;
            switch (e.button.button) {
            case SDL_BUTTON_LEFT: message = twice ? WM_LBUTTONDBLCLK : down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
            case SDL_BUTTON_RIGHT: message = twice ? WM_RBUTTONDBLCLK : down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
            case SDL_BUTTON_MIDDLE: message = twice ? WM_MBUTTONDBLCLK : down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
            default: message = twice ? WM_XBUTTONDBLCLK : down ? WM_XBUTTONDOWN : WM_XBUTTONUP; break;
            }
            PushMouse(e.button.windowID, message, e.button.x, e.button.y);
            break;
        }
        case SDL_MOUSEWHEEL: {
            const WPARAM delta = static_cast<WPARAM>(static_cast<std::uint16_t>(e.wheel.y * 120)) << 16;
            Push(e.wheel.windowID, WM_MOUSEWHEEL, delta, 0);
            break;
        }
        // A joystick or game controller came or went (SDL reports both kinds as joysticks;
        // the controller events that follow for the same device add nothing). Windows says
        // only that the device tree changed; the input manager then lists its devices again.
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED: Push(0, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0); break;
        case SDL_AUDIODEVICEADDED:
        case SDL_AUDIODEVICEREMOVED: {
            WindowMessage m;
            m.message = WM_DEVICECHANGE;
            m.wParam = e.type == SDL_AUDIODEVICEADDED ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE;
            m.notice.deviceType = DBT_DEVTYP_DEVICEINTERFACE;
            m.notice.interfaceClass = kAudioDeviceClass;
            if (e.type == SDL_AUDIODEVICEADDED) {
                const char* name = SDL_GetAudioDeviceName(static_cast<int>(e.adevice.which), e.adevice.iscapture);
                if (name != nullptr) m.notice.name = Utf8ToUtf16Lossy(name);
            }
            m.time = SDL_GetTicks();
            m_pending.push_back(std::move(m));
            break;
        }
        default: break;
        }
    }
    void TranslateWindowEvent(const SDL_WindowEvent& e)
    {
        switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE: Push(e.windowID, WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Push(e.windowID, WM_ACTIVATE, WA_ACTIVE, 0); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A composition running in the window ends before the window hears it lost the focus.
            if (TextEventSink* sink = GetTextEventSink()) {
                sink->OnFocusLost(e.windowID);
                TakeTextEventMessages();
            }
            Push(e.windowID, WM_ACTIVATE, WA_INACTIVE, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED: Push(e.windowID, WM_SIZE, SIZE_MINIMIZED, 0); break;
        case SDL_WINDOWEVENT_RESTORED: Push(e.windowID, WM_ACTIVATE, WA_ACTIVE, 0); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Push(e.windowID, WM_SIZE, SIZE_RESTORED,
                 MakeLParam(static_cast<std::uint32_t>(e.data1), static_cast<std::uint32_t>(e.data2)));
            m_resizeBurst = true;
            m_resizeWindow = e.windowID;
            break;
        case SDL_WINDOWEVENT_LEAVE: Push(e.windowID, WM_MOUSELEAVE, 0, 0); break;
        default: break;
        }
    }

    std::map<WindowId, SDL_Window*> m_windows;
    std::map<CursorId, SDL_Cursor*> m_cursors;
    SDL_Cursor* m_arrow = nullptr;
    CursorId m_nextCursor = 2;
    std::deque<WindowMessage> m_pending;
    Uint32 m_userEvent = 0;
    bool m_resizeBurst = false;
    WindowId m_resizeWindow = 0;
};

} // namespace

std::unique_ptr<GlContext> CreateHiddenGlContext(int width, int height, std::string* error)
{
    auto fail = [error](const char* what) {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    // Without an X display SDL's offscreen driver gives a context through EGL.
    const char* display = SDL_getenv("DISPLAY");
    if ((display == nullptr || *display == '\0') && SDL_getenv("SDL_VIDEODRIVER") == nullptr)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video");
    SDL_Window* window = SDL_CreateWindow("qorin-gl", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        auto result = fail("window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return result;
    }
    SDL_GLContext context = MakeCoreContext(window);
    if (context == nullptr) {
        auto result = fail("OpenGL 3.3 core context");
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return result;
    }
    KeepLoadedLibrariesResident();
    return std::make_unique<SdlGlContext>(window, context, true);
}

std::unique_ptr<WindowSystem> CreateSdlWindowSystem(std::string* error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error != nullptr) *error = SDL_GetError();
        return nullptr;
    }
    // When no display server answers, SDL falls back to drivers that show nothing (an
    // offscreen or dummy screen); a window there would be drawn by the processor for nobody.
    // Only a driver asked for by name (SDL_VIDEODRIVER, or the hint) is taken as it is.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string chosen = driver != nullptr ? driver : "";
    if ((asked == nullptr || *asked == '\0') && (chosen == "offscreen" || chosen == "dummy" || chosen.empty())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (error != nullptr) *error = "no display server answered; SDL offered only its '" + chosen + "' driver";
        return nullptr;
    }
    return std::make_unique<SdlWindowSystem>();
}

int ShowDesktopMessageBox(const std::u16string& caption, const std::u16string& text, UINT flags)
{
    const std::string title = Utf16ToUtf8Lossy(caption);
    const std::string message = Utf16ToUtf8Lossy(text);
    Uint32 sdlFlags = SDL_MESSAGEBOX_INFORMATION;
    const UINT icon = flags & 0xF0;
    if (icon == MB_ICONHAND)
        sdlFlags = SDL_MESSAGEBOX_ERROR;
    else if (icon == MB_ICONEXCLAMATION)
        sdlFlags = SDL_MESSAGEBOX_WARNING;
    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
    if ((flags & 0xF) == MB_YESNO) {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
        count = 2;
    } else {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"};
        count = 1;
    }
    // SDL shows a message box before (and without) its video subsystem.
    const SDL_MessageBoxData data{sdlFlags, nullptr, title.c_str(), message.c_str(), count, buttons, nullptr};
    int answer = 0;
    if (SDL_ShowMessageBox(&data, &answer) != 0) return 0;
    return answer < 0 ? 0 : answer;
}

} // namespace platform

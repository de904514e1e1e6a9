#include "integration/support/XKeyPress.h"

#include "integration/support/ClientProcess.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef QORIN_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#endif
#ifdef QORIN_HAVE_XRANDR
#include <X11/extensions/Xrandr.h>
#endif

namespace testsupport {

#ifdef QORIN_HAVE_X11

namespace {

// A window that goes away between two requests is no failure of the test: the next look
// finds out. Xlib's own handler would end the process.
int IgnoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

// The X server's clock, in the milliseconds its input events carry: a property changed on a window
// of our own comes back as a notice stamped with the server's time.
Time ServerTime(Display* display)
{
    const Window clock = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, clock, PropertyChangeMask);
    const Atom atom = XInternAtom(display, "QORIN_TEST_CLOCK", False);
    const unsigned char nothing = 0;
    XChangeProperty(display, clock, atom, XA_INTEGER, 8, PropModeAppend, &nothing, 0);
    XEvent notice{};
    XWindowEvent(display, clock, PropertyChangeMask, &notice);
    XDestroyWindow(display, clock);
    return notice.xproperty.time;
}

class XConnection;
// The connection the inputs of this thread go through, for the time their events carry.
thread_local XConnection* t_connection = nullptr;

class XConnection {
public:
    explicit XConnection(const std::string& name)
        : m_display(XOpenDisplay(name.c_str())), m_previous(XSetErrorHandler(&IgnoreXErrors)), m_outer(t_connection)
    {
        t_connection = this;
    }
    ~XConnection()
    {
        t_connection = m_outer;
        if (m_display != nullptr) XCloseDisplay(m_display);
        XSetErrorHandler(m_previous);
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    Display* Get() const { return m_display; }
    // The server's time now: read from the server once, then followed on this machine's clock.
    Time Now()
    {
        const auto now = std::chrono::steady_clock::now();
        if (!m_clockRead) {
            m_base = ServerTime(m_display);
            m_baseAt = now;
            m_clockRead = true;
        }
        return m_base +
               static_cast<Time>(std::chrono::duration_cast<std::chrono::milliseconds>(now - m_baseAt).count());
    }

private:
    Display* m_display;
    XErrorHandler m_previous;
    XConnection* m_outer;
    bool m_clockRead = false;
    Time m_base = 0;
    std::chrono::steady_clock::time_point m_baseAt;
};

// The time a sent input carries, as a real keyboard's or mouse's would: the X server's. Events
// stamped CurrentTime (0) all look simultaneous, and SDL takes a key's release followed anywhere
// in its queue by a press of the same key at the same time for auto-repeat: it drops the release
// and marks the press a repeat, which the client ignores. A client that reads its queue after a
// long frame then loses a second Return, and a doubled letter's key stays down.
Time EventTime(Display* display)
{
    if (t_connection != nullptr && t_connection->Get() == display) return t_connection->Now();
    return ServerTime(display);
}

bool WindowOfProcess(Display* display, Window window, Atom pidAtom, pid_t pid)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) !=
        Success)
        return false;
    const bool match = data != nullptr && format == 32 && count == 1 &&
                       static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
    if (data != nullptr) XFree(data);
    return match;
}

bool FindOnce(Display* display, pid_t pid, XWindowInfo& out)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (!WindowOfProcess(display, children[i], pidAtom, pid)) continue;
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;
        out.id = children[i];
        out.width = attributes.width;
        out.height = attributes.height;
        found = true;
    }
    if (children != nullptr) XFree(children);
    return found;
}

void SendKey(Display* display, Window window, int type, unsigned int keycode, unsigned int state = 0)
{
    XKeyEvent key{};
    key.type = type;
    key.display = display;
    key.window = window;
    key.root = DefaultRootWindow(display);
    key.subwindow = None;
    key.time = EventTime(display);
    key.x = key.y = key.x_root = key.y_root = 1;
    key.same_screen = True;
    key.keycode = keycode;
    key.state = state;
    XEvent event{};
    event.xkey = key;
    XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    XSync(display, False);
}

void SendButton(Display* display, Window window, int type, unsigned int button, unsigned int state, int x, int y)
{
    XButtonEvent press{};
    press.type = type;
    press.display = display;
    press.window = window;
    press.root = DefaultRootWindow(display);
    press.subwindow = None;
    press.time = EventTime(display);
    press.x = press.x_root = x;
    press.y = press.y_root = y;
    press.state = state;
    press.button = button;
    press.same_screen = True;
    XEvent event{};
    event.xbutton = press;
    XSendEvent(display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    XSync(display, False);
}

void SendMotion(Display* display, Window window, unsigned int state, int x, int y)
{
    XMotionEvent motion{};
    motion.type = MotionNotify;
    motion.display = display;
    motion.window = window;
    motion.root = DefaultRootWindow(display);
    motion.subwindow = None;
    motion.time = EventTime(display);
    motion.x = motion.x_root = x;
    motion.y = motion.y_root = y;
    motion.state = state;
    motion.is_hint = NotifyNormal;
    motion.same_screen = True;
    XEvent event{};
    event.xmotion = motion;
    XSendEvent(display, window, True, PointerMotionMask | ButtonMotionMask, &event);
    XSync(display, False);
}

// How many QuickInputsWhileFocused live: while one does, an input to the window that has the focus
// already pauses a few frames only.
std::atomic<int> g_quickInputs{0};

constexpr auto kFocusSettle = std::chrono::milliseconds(600);
// A typist's pace: a few frames apart from the input before. A client a frame or two behind reads
// several inputs at once, which its window layer must take in order (EventTime).
constexpr auto kInputGap = std::chrono::milliseconds(100);

// The focus, and the settling time SDL takes before it hears the window's input. While quick
// inputs are asked for, the settle (stretched by the machine's load) is paid only when the focus
// really moves to the window, which the X server tells; a picture's key keeps its plain settle
// also then, as the time a change the case waited for takes to be drawn.
void FocusWindow(Display* display, Window window, bool picture = false)
{
    if (g_quickInputs.load() > 0) {
        Window focused = 0;
        int revertTo = 0;
        XGetInputFocus(display, &focused, &revertTo);
        if (focused == window) {
            std::this_thread::sleep_for(picture ? kFocusSettle : kInputGap);
            return;
        }
    }
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(g_quickInputs.load() > 0 ? Scaled(kFocusSettle) : kFocusSettle);
}

unsigned int ButtonMask(unsigned int button)
{
    return button == 1 ? Button1Mask : button == 2 ? Button2Mask : Button3Mask;
}

} // namespace

QuickInputsWhileFocused::QuickInputsWhileFocused()
{
    ++g_quickInputs;
}

QuickInputsWhileFocused::~QuickInputsWhileFocused()
{
    --g_quickInputs;
}

bool HaveXKeyPress()
{
    return true;
}

bool HoldKeyInWindow(const std::string& display, unsigned long window, unsigned long keysym,
                     std::chrono::milliseconds held)
{
    XConnection connection(display);
    Display* x = connection.Get();
    if (x == nullptr) return false;
    const unsigned int keycode = XKeysymToKeycode(x, static_cast<KeySym>(keysym));
    if (keycode == 0) return false;
    FocusWindow(x, static_cast<Window>(window));
    SendKey(x, static_cast<Window>(window), KeyPress, keycode);
    std::this_thread::sleep_for(held);
    SendKey(x, static_cast<Window>(window), KeyRelease, keycode);
    return true;
}

bool PlayKeyStepsInWindow(const std::string& display, unsigned long window, const std::vector<KeyStep>& steps)
{
    XConnection connection(display);
    Display* x = connection.Get();
    if (x == nullptr) return false;
    const auto w = static_cast<Window>(window);
    FocusWindow(x, w);
    auto maskOf = [](unsigned long keysym) -> unsigned int {
        switch (keysym) {
        case XK_Shift_L:
        case XK_Shift_R: return ShiftMask;
        case XK_Control_L:
        case XK_Control_R: return ControlMask;
        case XK_Alt_L:
        case XK_Alt_R: return Mod1Mask;
        default: return 0;
        }
    };
    unsigned int state = 0;
    for (const KeyStep& step : steps) {
        const unsigned int keycode = XKeysymToKeycode(x, static_cast<KeySym>(step.keysym));
        if (keycode == 0) return false;
        // The state of a key event is the modifiers down before it.
        SendKey(x, w, step.down ? KeyPress : KeyRelease, keycode, state);
        if (step.down)
            state |= maskOf(step.keysym);
        else
            state &= ~maskOf(step.keysym);
        std::this_thread::sleep_for(step.then);
    }
    return true;
}

bool TakeFocusAway(const std::string& display)
{
    XConnection connection(display);
    Display* x = connection.Get();
    if (x == nullptr) return false;
    XSetInputFocus(x, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(x, False);
    return true;
}

bool DragInWindow(const std::string& display, unsigned long window, unsigned int button, int x, int y, int dx, int dy)
{
    XConnection connection(display);
    Display* d = connection.Get();
    if (d == nullptr) return false;
    const auto w = static_cast<Window>(window);
    FocusWindow(d, w);
    SendMotion(d, w, 0, x, y);
    SendButton(d, w, ButtonPress, button, 0, x, y);
    constexpr int kSteps = 20;
    for (int step = 1; step <= kSteps; ++step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        SendMotion(d, w, ButtonMask(button), x + dx * step / kSteps, y + dy * step / kSteps);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SendButton(d, w, ButtonRelease, button, ButtonMask(button), x + dx, y + dy);
    return true;
}

bool ClickInWindow(const std::string& display, unsigned long window, unsigned int button, int x, int y)
{
    XConnection connection(display);
    Display* d = connection.Get();
    if (d == nullptr) return false;
    const auto w = static_cast<Window>(window);
    FocusWindow(d, w);
    SendMotion(d, w, 0, x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    SendButton(d, w, ButtonPress, button, 0, x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SendButton(d, w, ButtonRelease, button, ButtonMask(button), x, y);
    return true;
}

bool MovePointerInWindow(const std::string& display, unsigned long window, int x, int y)
{
    XConnection connection(display);
    Display* d = connection.Get();
    if (d == nullptr) return false;
    const auto w = static_cast<Window>(window);
    FocusWindow(d, w);
    SendMotion(d, w, 0, x, y);
    return true;
}

bool ShiftClickInWindow(const std::string& display, unsigned long window, unsigned int button, int x, int y)
{
    XConnection connection(display);
    Display* d = connection.Get();
    if (d == nullptr) return false;
    const auto w = static_cast<Window>(window);
    const unsigned int shift = XKeysymToKeycode(d, XK_Shift_L);
    if (shift == 0) return false;
    FocusWindow(d, w);
    SendMotion(d, w, 0, x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    SendKey(d, w, KeyPress, shift);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SendButton(d, w, ButtonPress, button, ShiftMask, x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SendButton(d, w, ButtonRelease, button, ShiftMask | ButtonMask(button), x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SendKey(d, w, KeyRelease, shift, ShiftMask);
    return true;
}

bool ControlClickInWindow(const std::string& display, unsigned long window, unsigned int button, int x, int y)
{
    XConnection connection(display);
    Display* d = connection.Get();
    if (d == nullptr) return false;
    const auto w = static_cast<Window>(window);
    const unsigned int control = XKeysymToKeycode(d, XK_Control_L);
    if (control == 0) return false;
    FocusWindow(d, w);
    SendMotion(d, w, 0, x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    SendKey(d, w, KeyPress, control);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SendButton(d, w, ButtonPress, button, ControlMask, x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SendButton(d, w, ButtonRelease, button, ControlMask | ButtonMask(button), x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SendKey(d, w, KeyRelease, control, ControlMask);
    return true;
}

bool WheelInWindow(const std::string& display, unsigned long window, int x, int y, bool up)
{
    XConnection connection(display);
    Display* d = connection.Get();
    if (d == nullptr) return false;
    const auto w = static_cast<Window>(window);
    FocusWindow(d, w);
    SendMotion(d, w, 0, x, y);
    // X gives the wheel as buttons 4 (up) and 5 (down), pressed and let go at once.
    const unsigned int button = up ? 4 : 5;
    SendButton(d, w, ButtonPress, button, 0, x, y);
    SendButton(d, w, ButtonRelease, button, 0, x, y);
    return true;
}

bool FindProcessWindow(const std::string& display, pid_t pid, std::chrono::milliseconds limit, XWindowInfo& out)
{
    XConnection connection(display);
    if (connection.Get() == nullptr) return false;
    const auto deadline = testsupport::Deadline(limit);
    while (!FindOnce(connection.Get(), pid, out)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool PressKeyInWindow(const std::string& display, unsigned long window, unsigned long keysym)
{
    XConnection connection(display);
    Display* x = connection.Get();
    if (x == nullptr) return false;
    const unsigned int keycode = XKeysymToKeycode(x, static_cast<KeySym>(keysym));
    if (keycode == 0) return false;
    FocusWindow(x, static_cast<Window>(window), keysym == XK_Print);
    SendKey(x, static_cast<Window>(window), KeyPress, keycode);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SendKey(x, static_cast<Window>(window), KeyRelease, keycode);
    return true;
}

bool PressCuedKeyInWindow(const std::string& display, unsigned long window, unsigned long keysym)
{
    XConnection connection(display);
    Display* x = connection.Get();
    if (x == nullptr) return false;
    const unsigned int keycode = XKeysymToKeycode(x, static_cast<KeySym>(keysym));
    if (keycode == 0) return false;
    Window focused = 0;
    int revertTo = 0;
    XGetInputFocus(x, &focused, &revertTo);
    // A few frames apart from the input before, so that the client takes each in a frame of its own.
    if (focused == static_cast<Window>(window))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    else
        FocusWindow(x, static_cast<Window>(window));
    SendKey(x, static_cast<Window>(window), KeyPress, keycode);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SendKey(x, static_cast<Window>(window), KeyRelease, keycode);
    return true;
}

bool TypeTextInWindow(const std::string& display, unsigned long window, const std::string& text)
{
    XConnection connection(display);
    Display* x = connection.Get();
    if (x == nullptr) return false;
    const auto w = static_cast<Window>(window);
    FocusWindow(x, w);
    for (const char c : text) {
        const auto keysym = static_cast<KeySym>(static_cast<unsigned char>(c));
        const KeyCode keycode = XKeysymToKeycode(x, keysym);
        if (keycode == 0) return false;
        const unsigned int state = XkbKeycodeToKeysym(x, keycode, 0, 0) == keysym ? 0 : ShiftMask;
        SendKey(x, w, KeyPress, keycode, state);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        SendKey(x, w, KeyRelease, keycode, state);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return true;
}

bool ReadWindowPixels(const std::string& display, const XWindowInfo& window, std::vector<std::uint8_t>& bgr)
{
    XConnection connection(display);
    Display* x = connection.Get();
    if (x == nullptr || window.width <= 0 || window.height <= 0) return false;
    XImage* image = XGetImage(x, static_cast<Window>(window.id), 0, 0, static_cast<unsigned int>(window.width),
                              static_cast<unsigned int>(window.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    // The true-colour visual of a 24-bit display, which is what Xvfb gives.
    if (image->red_mask != 0xFF0000 || image->green_mask != 0xFF00 || image->blue_mask != 0xFF) {
        XDestroyImage(image);
        return false;
    }
    bgr.assign(static_cast<std::size_t>(window.width) * window.height * 3, 0);
    for (int y = 0; y < window.height; ++y) {
        for (int px = 0; px < window.width; ++px) {
            const unsigned long pixel = XGetPixel(image, px, y);
            std::uint8_t* out = &bgr[(static_cast<std::size_t>(y) * window.width + px) * 3];
            out[0] = static_cast<std::uint8_t>(pixel & image->blue_mask);
            out[1] = static_cast<std::uint8_t>((pixel & image->green_mask) >> 8);
            out[2] = static_cast<std::uint8_t>((pixel & image->red_mask) >> 16);
        }
    }
    XDestroyImage(image);
    return true;
}

#else

QuickInputsWhileFocused::QuickInputsWhileFocused() = default;
QuickInputsWhileFocused::~QuickInputsWhileFocused() = default;

bool ReadWindowPixels(const std::string&, const XWindowInfo&, std::vector<std::uint8_t>&)
{
    return false;
}

bool HaveXKeyPress()
{
    return false;
}

bool FindProcessWindow(const std::string&, pid_t, std::chrono::milliseconds, XWindowInfo&)
{
    return false;
}

bool PressKeyInWindow(const std::string&, unsigned long, unsigned long)
{
    return false;
}

bool PressCuedKeyInWindow(const std::string&, unsigned long, unsigned long)
{
    return false;
}

bool PlayKeyStepsInWindow(const std::string&, unsigned long, const std::vector<KeyStep>&)
{
    return false;
}

bool TakeFocusAway(const std::string&)
{
    return false;
}

bool TypeTextInWindow(const std::string&, unsigned long, const std::string&)
{
    return false;
}

bool HoldKeyInWindow(const std::string&, unsigned long, unsigned long, std::chrono::milliseconds)
{
    return false;
}

bool DragInWindow(const std::string&, unsigned long, unsigned int, int, int, int, int)
{
    return false;
}

bool WheelInWindow(const std::string&, unsigned long, int, int, bool)
{
    return false;
}

bool ClickInWindow(const std::string&, unsigned long, unsigned int, int, int)
{
    return false;
}

bool ShiftClickInWindow(const std::string&, unsigned long, unsigned int, int, int)
{
    return false;
}

bool ControlClickInWindow(const std::string&, unsigned long, unsigned int, int, int)
{
    return false;
}

bool MovePointerInWindow(const std::string&, unsigned long, int, int)
{
    return false;
}

#endif

namespace {

// The displays this process started, each kept for the next test that asks for its size once its
// test let it go: a server started for each case cost the case a second of a loaded machine's
// time. A server is handed to one test at a time, so tests that hold displays at once still get
// one each; each ends with the process (its parent-death signal) or when it is found unfit.
struct KeptDisplay {
    pid_t pid = -1;
    std::string name;
    int width = 0, height = 0;
    bool inUse = false;
    void* modeKeeper = nullptr; // the connection holding its screen's mode (a Display*)
};
// Never destroyed: a test's display may be let go while the process ends.
std::mutex& KeptDisplaysLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}
std::vector<KeptDisplay>& KeptDisplays()
{
    static auto* kept = new std::vector<KeptDisplay>;
    return *kept;
}

void CloseModeKeeper(void* keeper)
{
#ifdef QORIN_HAVE_XRANDR
    if (keeper != nullptr) XCloseDisplay(static_cast<Display*>(keeper));
#else
    (void)keeper;
#endif
}

void EndDisplayServer(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// Whether a display a test let go is as a new one would be: its server still runs and no window
// of a client shows on it (a client that outlived its test would stand over the next one's window).
// A fit one gets a new server's focus back.
bool FitForTheNextTest(const KeptDisplay& kept)
{
    int status = 0;
    if (waitpid(kept.pid, &status, WNOHANG) != 0) return false;
#ifdef QORIN_HAVE_X11
    Display* display = XOpenDisplay(kept.name.c_str());
    if (display == nullptr) return false;
    // A window that goes while it is looked at is an error of the query, not the end of the test.
    const XErrorHandler previous = XSetErrorHandler(&IgnoreXErrors);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    bool shown = false;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count && !shown; ++i) {
            XWindowAttributes attributes{};
            shown = XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state != IsUnmapped;
        }
        if (children != nullptr) XFree(children);
    }
    // The focus as a new server has it: with the pointer, until the next test gives it a window.
    if (!shown) {
        XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
    }
    XCloseDisplay(display);
    XSetErrorHandler(previous);
    return !shown;
#else
    return false;
#endif
}

} // namespace

PrivateXDisplay::~PrivateXDisplay()
{
    if (m_pid <= 0) return;
    const std::lock_guard<std::mutex> lock(KeptDisplaysLock());
    for (KeptDisplay& kept : KeptDisplays())
        if (kept.pid == m_pid) {
            kept.inUse = false;
            return;
        }
    CloseModeKeeper(m_modeKeeper);
    EndDisplayServer(m_pid);
}

// Servers started at the same moment by tests running side by side can pick the same free display;
// the one that loses ends at once without naming a display, so a start is tried a few times before a
// test falls back to the shared display, where other tests' windows would cover its own.
bool PrivateXDisplay::Start(int width, int height, std::chrono::milliseconds limit)
{
    if (m_pid > 0) return !m_name.empty();
    {
        const std::lock_guard<std::mutex> lock(KeptDisplaysLock());
        std::vector<KeptDisplay>& displays = KeptDisplays();
        for (auto kept = displays.begin(); kept != displays.end();) {
            if (kept->inUse || kept->width != width || kept->height != height) {
                ++kept;
                continue;
            }
            if (!FitForTheNextTest(*kept)) {
                CloseModeKeeper(kept->modeKeeper);
                EndDisplayServer(kept->pid);
                kept = displays.erase(kept);
                continue;
            }
            kept->inUse = true;
            m_pid = kept->pid;
            m_name = kept->name;
            return true;
        }
    }
    const auto end = testsupport::Deadline(limit);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (StartOnce(width, height, left)) {
            const std::lock_guard<std::mutex> lock(KeptDisplaysLock());
            KeptDisplays().push_back(KeptDisplay{m_pid, m_name, width, height, true, m_modeKeeper});
            m_modeKeeper = nullptr;
            return true;
        }
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }
    return false;
}

bool PrivateXDisplay::StartOnce(int width, int height, std::chrono::milliseconds limit)
{
    int fds[2];
    if (pipe(fds) != 0) return false;
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        // A test killed at its time limit takes its display with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM, 0, 0, 0);
        // The server's start-up chatter stays out of the test's output.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        // Kept for the next test: it does not reset itself when the last client leaves (it refuses
        // connections while it does), and its screen saver never blanks the screen of a long run.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               "-s", "0", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    m_pid = pid;
    // Xvfb writes the number of the display it took, then a line end, once it accepts clients.
    std::string number;
    const auto end = testsupport::Deadline(limit);
    while (std::chrono::steady_clock::now() < end) {
        pollfd ready{fds[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (poll(&ready, 1, static_cast<int>(std::max<long long>(left.count(), 1))) <= 0) break;
        char c = 0;
        if (read(fds[0], &c, 1) != 1) break;
        if (c == '\n') break;
        if (c >= '0' && c <= '9') number.push_back(c);
    }
    close(fds[0]);
    if (number.empty()) return false;
    m_name = ":" + number;
    m_modeKeeper = NameRefresh();
    return true;
}

void* PrivateXDisplay::NameRefresh()
{
#ifdef QORIN_HAVE_XRANDR
    Display* display = XOpenDisplay(m_name.c_str());
    if (display == nullptr) return nullptr;
    // A display that cannot take the mode stays as Xvfb made it: the client then assumes 60 Hz.
    XErrorHandler previous = XSetErrorHandler(IgnoreXErrors);
    int event = 0, error = 0;
    XRRScreenResources* resources = nullptr;
    if (XRRQueryExtension(display, &event, &error))
        resources = XRRGetScreenResources(display, DefaultRootWindow(display));
    if (resources == nullptr || resources->ncrtc < 1 || resources->noutput < 1) {
        if (resources != nullptr) XRRFreeScreenResources(resources);
        XCloseDisplay(display);
        XSetErrorHandler(previous);
        return nullptr;
    }
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[0]);
    if (crtc != nullptr) {
        // The refresh a mode names is its pixel clock over the pixels of a frame, blanking
        // included; a virtual screen has no blanking.
        XRRModeInfo mode{};
        mode.width = crtc->width;
        mode.height = crtc->height;
        mode.hTotal = crtc->width;
        mode.vTotal = crtc->height;
        mode.dotClock = static_cast<unsigned long>(mode.hTotal) * mode.vTotal * kRefreshHz;
        std::string name = std::to_string(mode.width) + "x" + std::to_string(mode.height) + "@" + std::to_string(kRefreshHz);
        mode.name = name.data();
        mode.nameLength = static_cast<unsigned int>(name.size());
        const RRMode made = XRRCreateMode(display, DefaultRootWindow(display), &mode);
        XRRAddOutputMode(display, resources->outputs[0], made);
        XRRSetCrtcConfig(display, resources, resources->crtcs[0], CurrentTime, crtc->x, crtc->y, made, crtc->rotation,
                         resources->outputs, 1);
        XSync(display, False);
        XRRFreeCrtcInfo(crtc);
    }
    XRRFreeScreenResources(resources);
    XSetErrorHandler(previous);
    return display;
#else
    return nullptr;
#endif
}

} // namespace testsupport

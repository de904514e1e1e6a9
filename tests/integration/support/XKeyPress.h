// XKeyPress: what a test needs of a client's window on an X display: the window of a process,
// its pixels, and a key pressed in it, as close to a user's press as this machine allows. Without the XTest extension
// the server cannot fake the keyboard itself, so the window is given the keyboard focus and the press and the release
// are sent to it as key events; the client reads them through its ordinary input path.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

#include "integration/support/WorldPicture.h"

namespace testsupport {

struct XWindowInfo {
    unsigned long id = 0;
    int width = 0;
    int height = 0;
};

// False when the tests were built without the X libraries.
bool HaveXKeyPress();
// While one lives, a key, click or typed text into the window that has the keyboard focus already
// pauses a few frames only, not the settle SDL needs to hear a window that has just been given the
// focus (that settle, stretched by TestTimeScale(), is paid when the focus moves). The screenshot
// key keeps the whole settle. A scenario that holds one waits for what its inputs caused by their
// cues, not for the time an input used to take.
class QuickInputsWhileFocused {
public:
    QuickInputsWhileFocused();
    ~QuickInputsWhileFocused();
    QuickInputsWhileFocused(const QuickInputsWhileFocused&) = delete;
    QuickInputsWhileFocused& operator=(const QuickInputsWhileFocused&) = delete;
};
// The process's top-level window once it is viewable; false when none shows within the limit.
bool FindProcessWindow(const std::string& display, pid_t pid, std::chrono::milliseconds limit, XWindowInfo& out);
// Gives the window the focus, then presses and releases the key of the X key symbol.
bool PressKeyInWindow(const std::string& display, unsigned long window, unsigned long keysym);
// The same for a key whose outcome the caller waits for by its own cue (the screenshot key, whose
// log line says the picture was saved): a window that has the focus already pauses a few frames
// only, not the whole settle PressKeyInWindow gives every key (its callers take that settle as the
// time a change needs to be drawn before a picture; a caller of this one pictures what stands still).
bool PressCuedKeyInWindow(const std::string& display, unsigned long window, unsigned long keysym);
// Gives the window the focus and types the text key by key, as a person types it: each character
// is the key of its X key symbol (Latin-1 characters are their own key symbols), with Shift held
// where the key's plain symbol is another. False when a character has no key on this display.
bool TypeTextInWindow(const std::string& display, unsigned long window, const std::string& text);
// Gives the window the focus and holds the key down for the time given before it lets go, as a
// player holding a movement key does.
bool HoldKeyInWindow(const std::string& display, unsigned long window, unsigned long keysym,
                     std::chrono::milliseconds held);
// One step of a player's hands on the keyboard: a key goes down or comes up, then the time
// passes before the next step.
struct KeyStep {
    unsigned long keysym = 0;
    bool down = false;
    std::chrono::milliseconds then{0};
};
// Gives the window the focus and plays the steps in order, each event carrying the modifier
// keys (Shift, Control, Alt) still down as its state, as the X server gives them.
bool PlayKeyStepsInWindow(const std::string& display, unsigned long window, const std::vector<KeyStep>& steps);
// Takes the keyboard focus away from every window, as a player switching to another program
// does; keys still down are then released nowhere.
bool TakeFocusAway(const std::string& display);
// Drags the pointer across the window with a mouse button held (1 left, 3 right), from the point
// given by the distance given, in steps a hand would make.
bool DragInWindow(const std::string& display, unsigned long window, unsigned int button, int x, int y, int dx, int dy);
// Moves the pointer to the point, rests there as a hand does before it clicks, then presses and
// lets go of the mouse button (1 left, 3 right) without moving.
bool ClickInWindow(const std::string& display, unsigned long window, unsigned int button, int x, int y);
// The same click with the left Shift key held down around it, as a player shift-clicks.
bool ShiftClickInWindow(const std::string& display, unsigned long window, unsigned int button, int x, int y);
// The same with the left Control key held.
bool ControlClickInWindow(const std::string& display, unsigned long window, unsigned int button, int x, int y);
// Moves the pointer to the point and leaves it there, no button pressed (a hover).
bool MovePointerInWindow(const std::string& display, unsigned long window, int x, int y);
// One step of the mouse wheel at the point (away from the player: up, towards: down).
bool WheelInWindow(const std::string& display, unsigned long window, int x, int y, bool up);
// What the window shows now, as rows of blue, green, red; false when it cannot be read.
bool ReadWindowPixels(const std::string& display, const XWindowInfo& window, std::vector<std::uint8_t>& bgr);
// The same as a picture of the window's size (its rows empty when the window cannot be read).
inline Picture ReadWindowPicture(const std::string& display, const XWindowInfo& window)
{
    Picture picture;
    picture.width = window.width;
    picture.height = window.height;
    if (!ReadWindowPixels(display, window, picture.bgr)) picture.bgr.clear();
    return picture;
}
// Reads the window until `shows` holds of what it shows, as PictureUntil does.
template <class Shows>
Picture WindowPictureUntil(const std::string& display, const XWindowInfo& window, Shows shows, const char* what,
                           std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    return PictureUntil([&] { return ReadWindowPicture(display, window); }, shows, what, limit);
}

// An X display of the test's own, served by a private Xvfb: the test's alone for as long as the
// object lives, then handed to a later test of the process that asks for its size, once no window
// shows on it. On a display shared with other tests' windows, a window that covers the client's
// leaves the covered pixels of its back buffer undefined, and a screenshot can come out one colour.
//
// Its screen names a refresh of kRefreshHz, as a monitor's mode does. Xvfb's own mode names none,
// and the client takes such a display for a common 60 Hz monitor: each scenario's client then drew
// sixty software-rendered frames a second, which cost it more than a processor, and the scenarios
// run side by side on two processors waited for one another's frames.
class PrivateXDisplay {
public:
    PrivateXDisplay() = default;
    PrivateXDisplay(const PrivateXDisplay&) = delete;
    PrivateXDisplay& operator=(const PrivateXDisplay&) = delete;
    ~PrivateXDisplay();

    // Starts Xvfb with one screen of the size (24-bit colour); false when none could be started
    // or it named no display within the limit.
    bool Start(int width, int height, std::chrono::milliseconds limit);
    // The display's name (":N"), empty before a successful start.
    const std::string& Name() const { return m_name; }

    static constexpr unsigned kRefreshHz = 30;

private:
    bool StartOnce(int width, int height, std::chrono::milliseconds limit);
    // Gives the screen a mode of its size that names kRefreshHz, and returns the X connection
    // that holds it (a Display*, null when the display took none). Xvfb forgets a mode once the
    // connection that made it closes, so the connection stays open while the server runs.
    void* NameRefresh();

    pid_t m_pid = -1;
    std::string m_name;
    void* m_modeKeeper = nullptr; // the new server's mode, until the kept displays hold it
};

} // namespace testsupport

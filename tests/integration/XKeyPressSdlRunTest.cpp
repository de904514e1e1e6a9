// The harness's keys as the client's window layer reads them: an SDL window of this process on a
// private X display, the harness pressing and typing into it as it does into the client, and the
// window messages read only after the keys are all sent, as a client busy with one long frame
// reads them. Every key must come as a press and a release of its own, in the order sent, with
// its characters before the next key. Without a display the cases skip.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "integration/support/ClientProcess.h"
#include "integration/support/XKeyPress.h"
#include "platform/window/WindowSystem.h"

namespace {

using namespace std::chrono_literals;
using platform::WindowMessage;

constexpr unsigned long kTypedReturnKey = 0xFF0D;

// One key message or character, as the client's input manager reads it.
struct Heard {
    char kind = '?'; // 'v' key down, '^' key up, 'c' character
    unsigned long code = 0;
    bool repeat = false;

    bool operator==(const Heard&) const = default;
};

void PrintTo(const Heard& h, std::ostream* out)
{
    *out << h.kind << h.code << (h.repeat ? "(repeat)" : "");
}

std::string Describe(const std::vector<Heard>& heard)
{
    std::string out;
    for (const Heard& h : heard) {
        if (!out.empty()) out += ' ';
        out += h.kind;
        out += h.kind == 'c' ? std::string(1, static_cast<char>(h.code)) : std::to_string(h.code);
        if (h.repeat) out += "(repeat)";
    }
    return out;
}

class KeysReadAfterALongFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::HaveXKeyPress()) GTEST_SKIP() << "built without the X libraries";
        if (const char* off = std::getenv("QORIN_NO_XVFB"); off != nullptr && *off != '\0')
            GTEST_SKIP() << "QORIN_NO_XVFB is set";
        if (!m_display.Start(640, 480, 20s)) GTEST_SKIP() << "no private X display";
        if (const char* before = std::getenv("DISPLAY")) m_oldDisplay = before;
        ::setenv("DISPLAY", m_display.Name().c_str(), 1);
        std::string error;
        m_windows = platform::CreateSdlWindowSystem(&error);
        ASSERT_TRUE(m_windows) << error;
        platform::WindowCreateParams params;
        params.width = 320;
        params.height = 240;
        params.visible = true;
        m_window = m_windows->CreateWindow(params);
        ASSERT_NE(m_window, 0u);
        ASSERT_TRUE(testsupport::FindProcessWindow(m_display.Name(), getpid(), 10s, m_x));
        // The focus given and settled while the window reads its messages, as a client's first
        // frames do before a scenario's inputs.
        ASSERT_TRUE(testsupport::MovePointerInWindow(m_display.Name(), m_x.id, 10, 10));
        for (int i = 0; i < 40; ++i) {
            Drain();
            std::this_thread::sleep_for(20ms);
        }
    }
    void TearDown() override
    {
        if (m_windows && m_window != 0) m_windows->DestroyWindow(m_window);
        m_windows.reset();
        if (m_oldDisplay.empty())
            ::unsetenv("DISPLAY");
        else
            ::setenv("DISPLAY", m_oldDisplay.c_str(), 1);
    }
    // What the window layer gives for the keys sent since the last read.
    std::vector<Heard> Drain()
    {
        std::vector<Heard> heard;
        WindowMessage m;
        while (m_windows->PollMessage(m)) {
            const auto bits = static_cast<std::uint32_t>(m.lParam);
            if (m.message == platform::WM_KEYDOWN)
                heard.push_back({'v', static_cast<unsigned long>(m.wParam), (bits & (1u << 30)) != 0});
            else if (m.message == platform::WM_KEYUP)
                heard.push_back({'^', static_cast<unsigned long>(m.wParam), false});
            else if (m.message == platform::WM_CHAR)
                heard.push_back({'c', static_cast<unsigned long>(m.wParam), false});
        }
        return heard;
    }
    // The harness's inputs arrive while the client draws a frame much longer than their gaps.
    std::vector<Heard> ReadAfterTheFrame()
    {
        std::this_thread::sleep_for(100ms);
        return Drain();
    }

    testsupport::PrivateXDisplay m_display;
    std::string m_oldDisplay;
    std::unique_ptr<platform::WindowSystem> m_windows;
    platform::WindowId m_window = 0;
    testsupport::XWindowInfo m_x;
    // The pace the scenarios type at: a few frames between inputs to the focused window.
    testsupport::QuickInputsWhileFocused m_quickInputs;
};

constexpr unsigned long kVkReturn = 0x0D;

// The keys of a typed text as the window layer gives them: for each character its key down,
// the character, its key up (a Latin letter's key code is its upper case, the space's its own;
// the slash has none).
std::vector<Heard> TypedAs(const std::string& text)
{
    std::vector<Heard> out;
    for (const char c : text) {
        const unsigned long vk = c == '/' ? 0 : static_cast<unsigned long>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        out.push_back({'v', vk, false});
        out.push_back({'c', static_cast<unsigned long>(static_cast<unsigned char>(c)), false});
        out.push_back({'^', vk, false});
    }
    return out;
}

// A chat line sent with Return and the line opened again with the next Return, both within one
// frame: the second Return is a press of its own, not an auto-repeat of the first, which the
// input manager drops.
TEST_F(KeysReadAfterALongFrame, aReturnRightAfterAReturnShouldBeAPressOfItsOwn)
{
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display.Name(), m_x.id, kTypedReturnKey));
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display.Name(), m_x.id, kTypedReturnKey));
    const std::vector<Heard> expected{
        {'v', kVkReturn, false}, {'^', kVkReturn, false}, {'v', kVkReturn, false}, {'^', kVkReturn, false}};
    const std::vector<Heard> heard = ReadAfterTheFrame();
    EXPECT_EQ(heard, expected) << "heard: " << Describe(heard);
}

// Text typed at a typist's pace and Return after it: each character in order, a doubled letter
// as two presses, and the Return after the last character, so the line it sends is whole.
TEST_F(KeysReadAfterALongFrame, typedTextAndReturnShouldComeInTheOrderTyped)
{
    for (const std::string text : {"/gallery", "/ready", "/tell bob hello"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(testsupport::TypeTextInWindow(m_display.Name(), m_x.id, text));
        ASSERT_TRUE(testsupport::PressKeyInWindow(m_display.Name(), m_x.id, kTypedReturnKey));
        std::vector<Heard> expected = TypedAs(text);
        expected.push_back({'v', kVkReturn, false});
        expected.push_back({'^', kVkReturn, false});
        const std::vector<Heard> heard = ReadAfterTheFrame();
        EXPECT_EQ(heard, expected) << "heard: " << Describe(heard);
    }
}

// The chat line opened by Return, its focus seen by the harness as soon as the press was read, and
// the command typed and sent while the client is still a frame behind: the opening Return's
// release and the sending Return's press wait in the same queue, and the sending Return is a
// press of its own.
TEST_F(KeysReadAfterALongFrame, theReturnThatSendsShouldCountWhileTheOpeningReturnsReleaseWaits)
{
    bool sent = true;
    std::thread harness([&] {
        sent = testsupport::PressKeyInWindow(m_display.Name(), m_x.id, kTypedReturnKey) &&
               testsupport::TypeTextInWindow(m_display.Name(), m_x.id, "/ready") &&
               testsupport::PressKeyInWindow(m_display.Name(), m_x.id, kTypedReturnKey);
    });
    // The frame that reads the opening Return's press; the next one comes after the command.
    std::vector<Heard> heard;
    // A loaded machine reads the press later: the limit stretches as every scenario wait's does.
    const auto end = testsupport::Deadline(10s);
    while (heard.empty() && std::chrono::steady_clock::now() < end) {
        heard = Drain();
        if (heard.empty()) std::this_thread::sleep_for(1ms);
    }
    harness.join();
    ASSERT_TRUE(sent);
    for (Heard& h : ReadAfterTheFrame())
        heard.push_back(std::move(h));
    std::vector<Heard> expected{{'v', kVkReturn, false}, {'^', kVkReturn, false}};
    for (const Heard& h : TypedAs("/ready"))
        expected.push_back(h);
    expected.push_back({'v', kVkReturn, false});
    expected.push_back({'^', kVkReturn, false});
    EXPECT_EQ(heard, expected) << "heard: " << Describe(heard);
}

} // namespace

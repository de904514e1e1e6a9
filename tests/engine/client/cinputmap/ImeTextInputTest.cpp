// The composition code over the text input layer: the window system's text events, turned
// into messages by the layer and passed through the window hook as the window procedure passes
// them, reach the edited element as each handler draws a composition, and the committed text
// reaches it as the characters the window procedure hands the input manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console/Console.h"
#include "engine/client/cinputmap/ImeComposition.h"
#include "platform/ime/TextInputMethod.h"

using namespace platform;

namespace {

constexpr std::uint32_t kClientWindow = 3;

struct JoinDeviceLog {
    int clears = 0;
};

class JoinDevice final : public TextInputDevice {
public:
    explicit JoinDevice(JoinDeviceLog& log) : m_log(log) {}
    void SetTextInput(bool) override {}
    void SetTextInputRect(const RECT&) override {}
    void ClearComposition() override { ++m_log.clears; }
    void SetImeDrawsComposition(bool) override {}
    void SetImeShowsCandidates(bool) override {}

private:
    JoinDeviceLog& m_log;
};

std::uint16_t g_joinLanguage = 0x0409;
std::uint16_t JoinLanguage()
{
    return g_joinLanguage;
}

// The edited element as the composition code sees it: what it was offered to draw in place,
// how its compositions ended.
struct JoinTarget : ImeCompositionTarget, ImeCompositionFont {
    std::int32_t room = 20;
    std::int32_t GetMaxLength() override { return 20; }
    std::int32_t GetLength() override { return 20 - room; }
    bool UpdateComposition(const std::u16string& text) override
    {
        drawn.push_back(text);
        return true;
    }
    void EndComposition(bool commit) override { ends.push_back(commit); }
    std::int32_t GetFontHeight() override { return 16; }
    std::vector<std::u16string> drawn;
    std::vector<bool> ends;
};

struct JoinEvent {
    enum Kind { Editing, Input, FocusLost, Key } kind;
    const char* text = "";
    // Key: whether the window hook keeps the key from the input manager.
    bool keyTaken = false;
};

// The layer installed under the composition code, the option registered.
struct JoinHarness {
    JoinHarness() : ime(std::make_unique<JoinDevice>(device), &JoinLanguage, "test")
    {
        SetImeBackend(&ime);
        RegisterImeOption();
        // The player's choice, whatever an earlier preference left: the input method is used.
        Console::ApplyPreference(RefString(kUseImeVariable), RefString("0"));
    }
    ~JoinHarness()
    {
        ShutdownIme();
        UnregisterImeVariable();
        GetImeState().supported = false;
        GetImeState().compositions = 0;
        GetImeState().window = 0;
        GetImeState().savedContext = 0;
        SetImeBackend(nullptr);
        g_joinLanguage = 0x0409;
    }
    // The layer's messages through the hook; the characters it leaves to the input manager.
    std::u16string Pump()
    {
        std::u16string typed;
        WindowMessage m;
        while (ime.TakeMessage(m)) {
            bool handled = false;
            IMEWindowHook(m.window, m.message, m.wParam, m.lParam, handled);
            if (!handled && m.message == WM_CHAR) typed.push_back(static_cast<char16_t>(m.wParam));
        }
        return typed;
    }
    void Run(const std::vector<JoinEvent>& events, std::u16string& typed)
    {
        for (const JoinEvent& e : events) {
            if (e.kind == JoinEvent::Editing) ime.OnTextEditing(kClientWindow, e.text, -1, 0);
            if (e.kind == JoinEvent::Input) ime.OnTextInput(kClientWindow, e.text);
            if (e.kind == JoinEvent::FocusLost) ime.OnFocusLost(kClientWindow);
            typed += Pump();
            if (e.kind == JoinEvent::Key) {
                bool handled = false;
                IMEWindowHook(kClientWindow, WM_KEYDOWN, 'A', 0, handled);
                EXPECT_EQ(handled, e.keyTaken) << "a key after event " << (&e - events.data());
            }
        }
    }

    JoinDeviceLog device;
    TextInputMethod ime;
    JoinTarget target;
};

TEST(ImeTextInputJoin, eachHandlerShouldShowTheCompositionItsWayAndTheEditBoxGetTheCommittedText)
{
    struct Case {
        const char* what;
        std::uint16_t language;
        std::int32_t room;
        std::vector<JoinEvent> events;
        std::u16string typed;
        std::vector<std::u16string> drawn;
        std::vector<bool> ends;
        int clears;
    };
    const Case cases[] = {
        {"the default handler leaves the composition to the input method and takes the keys while it runs",
         0x0409,
         20,
         {{JoinEvent::Key},
          {JoinEvent::Editing, "ni"},
          {JoinEvent::Key, "", true},
          {JoinEvent::Editing, "\xE6\x97\xA5\xE6\x9C\xAC"},
          {JoinEvent::Input, "\xE6\x97\xA5\xE6\x9C\xAC"},
          {JoinEvent::Key}},
         u"\u65E5\u672C",
         {},
         {},
         0},
        {"a cancelled composition gives the keys back",
         0x0409,
         20,
         {{JoinEvent::Editing, "x"}, {JoinEvent::Editing, ""}, {JoinEvent::Key}},
         u"",
         {},
         {},
         0},
        {"the window losing the focus gives the keys back",
         0x0409,
         20,
         {{JoinEvent::Editing, "x"}, {JoinEvent::FocusLost}, {JoinEvent::Key}},
         u"",
         {},
         {},
         0},
        {"the Japanese handler drops a composition the edit box has no room for",
         0x0411,
         2,
         {{JoinEvent::Editing, "\xE3\x81\x82"},
          {JoinEvent::Editing, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
          {JoinEvent::Key},
          {JoinEvent::Input, "ab"}},
         u"ab",
         {},
         {},
         1},
        {"the Korean handler draws each composed character in place and ends it for the commit",
         0x0412,
         20,
         {{JoinEvent::Editing, "\xE3\x85\x8E"},
          {JoinEvent::Editing, "\xED\x95\x98"},
          {JoinEvent::Editing, "\xED\x95\x9C"},
          {JoinEvent::Input, "\xED\x95\x9C"}},
         u"\uD55C",
         {u"\u314E", u"\uD558", u"\uD55C"},
         {false},
         0},
        {"a Korean composition emptied ends without text",
         0x0412,
         20,
         {{JoinEvent::Editing, "\xE3\x85\x8E"}, {JoinEvent::Editing, ""}},
         u"",
         {u"\u314E"},
         {false},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_joinLanguage = c.language;
        JoinHarness run;
        run.target.room = c.room;
        ASSERT_TRUE(InitIME(kClientWindow));
        ASSERT_EQ(GetImeState().handler->GetKind(), c.language == 0x0411 ? 2 : c.language == 0x0412 ? 1 : 0);
        BeginImeComposition(&run.target, &run.target, {0, 0, 100, 20}, {0, 0, 100, 20});
        ASSERT_TRUE(GetImeState().active);
        std::u16string typed;
        run.Run(c.events, typed);
        EXPECT_EQ(typed, c.typed);
        EXPECT_EQ(run.target.drawn, c.drawn);
        EXPECT_EQ(run.target.ends, c.ends);
        EXPECT_EQ(run.device.clears, c.clears);
        EndImeComposition();
    }
}

// Outside an edit box the window has no context: a composition never reaches the client, and
// text typed through the input method still comes as characters.
TEST(ImeTextInputJoin, withoutAnEditBoxBeingEditedTheCompositionShouldNotReachTheClient)
{
    g_joinLanguage = 0x0412;
    JoinHarness h;
    ASSERT_TRUE(InitIME(kClientWindow));
    std::u16string typed;
    h.Run({{JoinEvent::Editing, "\xE3\x85\x8E"}, {JoinEvent::Input, "\xED\x95\x9C"}, {JoinEvent::Key}}, typed);
    EXPECT_EQ(typed, u"\uD55C");
    EXPECT_TRUE(h.target.drawn.empty());
    // The edit ends with the edit box's focus: what the layer composed then is dropped.
    BeginImeComposition(&h.target, &h.target, {}, {});
    h.ime.OnTextEditing(kClientWindow, "\xE3\x85\x8E", 1, 0);
    h.Pump();
    EndImeComposition();
    EXPECT_EQ(h.device.clears, 1);
    EXPECT_EQ(h.target.drawn, std::vector<std::u16string>{u"\u314E"});
    EXPECT_TRUE(h.Pump().empty());
}

} // namespace

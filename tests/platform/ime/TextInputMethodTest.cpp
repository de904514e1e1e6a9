// The text input layer under the composition code, fed through its own event entry points:
// what each event of the window system's input method becomes, which text input it asks of
// the window system, and what it keeps of contexts and compositions.
#include "platform/ime/TextInputMethod.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

struct DeviceLog {
    std::vector<bool> textInput;
    std::vector<RECT> rects;
    int clears = 0;
    std::vector<bool> imeDraws;
    std::vector<bool> imeCandidates;
};

class FakeDevice final : public TextInputDevice {
public:
    explicit FakeDevice(DeviceLog& log) : m_log(log) {}
    void SetTextInput(bool on) override { m_log.textInput.push_back(on); }
    void SetTextInputRect(const RECT& rect) override { m_log.rects.push_back(rect); }
    void ClearComposition() override { ++m_log.clears; }
    void SetImeDrawsComposition(bool draws) override { m_log.imeDraws.push_back(draws); }
    void SetImeShowsCandidates(bool shows) override { m_log.imeCandidates.push_back(shows); }

private:
    DeviceLog& m_log;
};

constexpr WindowId kWindow = 7;
constexpr LPARAM kParts = GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS;
constexpr LPARAM kOneCharacter = kParts | CS_INSERTCHAR | CS_NOMOVECARET;

// A message as the tests spell it.
std::string Spell(const WindowMessage& m)
{
    char text[96];
    switch (m.message) {
    case WM_IME_STARTCOMPOSITION: return "start";
    case WM_IME_ENDCOMPOSITION: return "end";
    case WM_IME_COMPOSITION:
        std::snprintf(text, sizeof text, "composition %04X %s", static_cast<unsigned>(m.wParam),
                      m.lParam == GCS_RESULTSTR    ? "result"
                      : m.lParam == kOneCharacter  ? "one"
                      : m.lParam == kParts         ? "string"
                                                   : "?");
        return text;
    case WM_CHAR: std::snprintf(text, sizeof text, "char %04X", static_cast<unsigned>(m.wParam)); return text;
    default: std::snprintf(text, sizeof text, "message %04X", m.message); return text;
    }
}

// A window with an open context, as an edit box with the keyboard has it.
struct Harness {
    Harness() : ime(std::make_unique<FakeDevice>(device), nullptr, "test")
    {
        context = ime.CreateContext();
        ime.AssociateContextEx(kWindow, context, 0);
        ime.SetOpenStatus(context, true);
        device = DeviceLog{};
    }
    std::vector<std::string> Messages()
    {
        std::vector<std::string> out;
        WindowMessage m;
        while (ime.TakeMessage(m)) {
            EXPECT_EQ(m.window, kWindow) << Spell(m);
            out.push_back(Spell(m));
        }
        return out;
    }
    std::u16string Composition() { return ime.GetCompositionString(context, static_cast<DWORD>(GCS_COMPSTR)); }

    DeviceLog device;
    TextInputMethod ime;
    HIMC context = 0;
};

struct TextInputMethodTest : ::testing::Test, Harness {};

using Lines = std::vector<std::string>;

// One event of the window system's input method.
struct Event {
    enum Kind { Editing, Input, FocusLost } kind;
    const char* text = "";
    int cursor = 0;
    int selected = 0;
};

TEST_F(TextInputMethodTest, eachEventOfACompositionShouldBecomeTheMessagesWindowsSendsForIt)
{
    struct Case {
        const char* what;
        std::vector<Event> events;
        Lines messages;
        std::u16string composition;
        std::u16string result;
    };
    const Case cases[] = {
        {"a one-character composition is offered to be drawn in place",
         {{Event::Editing, "\xE3\x85\x8E", 1}},
         {"start", "composition 314E one"},
         u"\u314E",
         u""},
        {"each update of a running composition is one composition message",
         {{Event::Editing, "\xE3\x85\x8E", 1}, {Event::Editing, "\xED\x95\x98", 1}, {Event::Editing, "\xED\x95\x9C", 1}},
         {"start", "composition 314E one", "composition D558 one", "composition D55C one"},
         u"\uD55C",
         u""},
        {"a longer composition is read as a string",
         {{Event::Editing, "ni", 2}, {Event::Editing, "\xE6\x97\xA5\xE6\x9C\xAC", 2}},
         {"start", "composition 0069 string", "composition 672C string"},
         u"\u65E5\u672C",
         u""},
        {"the commit gives the result, then its characters, then the end",
         {{Event::Editing, "\xE6\x97\xA5\xE6\x9C\xAC", 2}, {Event::Input, "\xE6\x97\xA5\xE6\x9C\xAC"}},
         {"start", "composition 672C string", "composition 65E5 result", "char 65E5", "char 672C", "end"},
         u"",
         u"\u65E5\u672C"},
        {"an emptied composition is cancelled with escape as its last change",
         {{Event::Editing, "x", 1}, {Event::Editing, ""}},
         {"start", "composition 0078 one", "composition 001B string", "end"},
         u"",
         u""},
        {"the window losing the focus cancels the composition",
         {{Event::Editing, "\xD0\xBF\xD1\x80", 2}, {Event::FocusLost}},
         {"start", "composition 0440 string", "composition 001B string", "end"},
         u"",
         u""},
        {"text typed without a composition comes as characters",
         {{Event::Input, "\xD0\xBF\xD1\x80\xD0\xB8"}},
         {"char 043F", "char 0440", "char 0438"},
         u"",
         u""},
        {"a 4-byte character is two code units and never drawn as one",
         {{Event::Editing, "\xF0\x9F\x98\x80", 1}, {Event::Input, "\xF0\x9F\x98\x80"}},
         {"start", "composition DE00 string", "composition D83D result", "char D83D", "char DE00", "end"},
         u"",
         u"\U0001F600"},
        {"a new composition after a commit starts again",
         {{Event::Editing, "a", 1}, {Event::Input, "a"}, {Event::Editing, "\xD7\x90", 1}},
         {"start", "composition 0061 one", "composition 0061 result", "char 0061", "end", "start",
          "composition 05D0 one"},
         u"\u05D0",
         u"a"},
        {"malformed bytes become replacement characters, the rest is kept",
         {{Event::Editing, "a\xFF", 2}, {Event::Input, "\xE6\x97"}},
         {"start", "composition FFFD string", "composition FFFD result", "char FFFD", "end"},
         u"",
         u"\uFFFD"},
        {"empty text without a composition does nothing",
         {{Event::Editing, ""}, {Event::Input, ""}, {Event::FocusLost}},
         {},
         u"",
         u""},
        {"a commit of empty text leaves the composition running",
         {{Event::Editing, "b", 1}, {Event::Input, ""}},
         {"start", "composition 0062 one"},
         u"b",
         u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness fresh;
        for (const Event& e : c.events) {
            if (e.kind == Event::Editing) fresh.ime.OnTextEditing(kWindow, e.text, e.cursor, e.selected);
            if (e.kind == Event::Input) fresh.ime.OnTextInput(kWindow, e.text);
            if (e.kind == Event::FocusLost) fresh.ime.OnFocusLost(kWindow);
        }
        EXPECT_EQ(fresh.Messages(), c.messages);
        EXPECT_EQ(fresh.Composition(), c.composition);
        EXPECT_EQ(fresh.ime.GetCompositionString(fresh.context, static_cast<DWORD>(GCS_RESULTSTR)), c.result);
        EXPECT_EQ(fresh.ime.FindComposition(fresh.context)->active, !c.composition.empty());
    }
}

TEST_F(TextInputMethodTest, theCursorAndTheSelectedSegmentShouldBeCountedInCodeUnits)
{
    struct Case {
        const char* what;
        const char* text;
        int cursor, selected;
        std::uint32_t unitCursor, unitLength;
        std::u16string attributes;
    };
    const Case cases[] = {
        {"no selection", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 3, 0, 3, 0, {0, 0, 0}},
        {"the segment being converted", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 1, 2, 1, 2, {0, 1, 1}},
        {"after a 4-byte character", "\xF0\x9F\x98\x80" "ab", 1, 1, 2, 1, {0, 0, 1, 0}},
        {"a selection past the end stops at it", "ab", 1, 9, 1, 1, {0, 1}},
        {"a cursor past the end is the end", "ab", 5, 0, 2, 0, {0, 0}},
        {"a negative cursor is the end", "abc", -1, 2, 3, 0, {0, 0, 0}},
        {"the largest cursor and selection", "ab", 0x7FFFFFFF, 0x7FFFFFFF, 2, 0, {0, 0}},
        {"a selection as long as it can be", "ab", 1, 0x7FFFFFFF, 1, 1, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ime.OnTextEditing(kWindow, c.text, c.cursor, c.selected);
        const TextInputMethod::Composition* composition = ime.FindComposition(context);
        ASSERT_NE(composition, nullptr);
        EXPECT_EQ(composition->cursor, c.unitCursor);
        EXPECT_EQ(composition->selectionStart, c.unitCursor);
        EXPECT_EQ(composition->selectionLength, c.unitLength);
        EXPECT_EQ(ime.GetCompositionString(context, static_cast<DWORD>(GCS_COMPATTR)), c.attributes);
        // Reading strings are not given by the window system.
        EXPECT_TRUE(ime.GetCompositionString(context, static_cast<DWORD>(GCS_COMPREADSTR)).empty());
    }
}

TEST_F(TextInputMethodTest, aWindowWithoutAnOpenContextShouldGetCharactersAndNoComposition)
{
    struct Case {
        const char* what;
        void (*prepare)(TextInputMethod&, HIMC);
    };
    const Case cases[] = {
        {"closed", [](TextInputMethod& ime, HIMC c) { ime.SetOpenStatus(c, false); }},
        {"no context", [](TextInputMethod& ime, HIMC) { ime.AssociateContextEx(kWindow, 0, 0); }},
        {"the default context, closed",
         [](TextInputMethod& ime, HIMC) {
             ime.AssociateContextEx(kWindow, 0, IACE_DEFAULT);
             ime.SetOpenStatus(ime.GetContext(kWindow), false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness fresh;
        c.prepare(fresh.ime, fresh.context);
        fresh.Messages();
        fresh.ime.OnTextEditing(kWindow, "\xE3\x81\x82", 1, 0);
        fresh.ime.OnTextInput(kWindow, "\xE3\x81\x82");
        EXPECT_EQ(fresh.Messages(), (Lines{"char 3042"}));
        EXPECT_TRUE(fresh.Composition().empty());
    }
    // Another window than the one with the open context takes no composition either.
    ime.OnTextEditing(kWindow + 1, "x", 1, 0);
    WindowMessage m;
    EXPECT_FALSE(ime.TakeMessage(m));
}

TEST_F(TextInputMethodTest, endingAContextsCompositionFromTheClientShouldCancelItAndDropTheInputMethods)
{
    struct Case {
        const char* what;
        void (*end)(TextInputMethod&, HIMC);
    };
    const Case cases[] = {
        {"NotifyIME CPS_CANCEL", [](TextInputMethod& ime, HIMC c) { ime.NotifyIME(c, NI_COMPOSITIONSTR, CPS_CANCEL, 0); }},
        {"closed", [](TextInputMethod& ime, HIMC c) { ime.SetOpenStatus(c, false); }},
        {"taken from the window", [](TextInputMethod& ime, HIMC) { ime.AssociateContextEx(kWindow, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness fresh;
        fresh.ime.OnTextEditing(kWindow, "\xEA\xB0\x80", 1, 0);
        fresh.Messages();
        c.end(fresh.ime, fresh.context);
        EXPECT_EQ(fresh.Messages(), (Lines{"composition 001B string", "end"}));
        EXPECT_EQ(fresh.device.clears, 1);
        EXPECT_TRUE(fresh.Composition().empty());
    }
    // Other notices, and a cancel without a composition, change nothing.
    ime.NotifyIME(context, NI_COMPOSITIONSTR, 0x0001, 0);
    ime.NotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(device.clears, 0);
}

TEST_F(TextInputMethodTest, textInputShouldRunWhileTypedTextIsWantedOrAWindowHasAnOpenContext)
{
    DeviceLog log;
    TextInputMethod ime(std::make_unique<FakeDevice>(log), nullptr, "test");
    const HIMC c = ime.CreateContext();
    ime.SetOpenStatus(c, false);
    ime.AssociateContextEx(kWindow, c, 0);
    // Until an input method is seen composing, text runs everywhere, whatever the client asks.
    ime.SetTypedTextWanted(true);
    ime.SetTypedTextWanted(false);
    EXPECT_TRUE(ime.IsTextInputOn());
    EXPECT_EQ(log.textInput, std::vector<bool>{true});
    ime.OnTextEditing(kWindow, "x", 1, 0);
    EXPECT_FALSE(ime.IsTextInputOn());
    ime.SetTypedTextWanted(true);
    ime.SetTypedTextWanted(true);
    ime.SetTypedTextWanted(false);
    ime.SetOpenStatus(c, true);
    ime.SetTypedTextWanted(true);
    ime.SetTypedTextWanted(false);
    EXPECT_TRUE(ime.IsTextInputOn());
    ime.AssociateContextEx(kWindow, 0, 0);
    EXPECT_EQ(log.textInput, (std::vector<bool>{true, false, true, false, true, false}));
    // Its open status stays with the context.
    EXPECT_TRUE(ime.GetOpenStatus(c));
    ime.AssociateContextEx(kWindow, c, 0);
    ime.DestroyContext(c);
    EXPECT_EQ(ime.GetContext(kWindow), 0u);
    EXPECT_EQ(log.textInput, (std::vector<bool>{true, false, true, false, true, false, true, false}));
}

TEST_F(TextInputMethodTest, contextsShouldBeKeptAsTheInputMethodManagerKeepsThem)
{
    // A window has its default context until it is given another.
    const HIMC standard = ime.GetContext(kWindow + 1);
    EXPECT_NE(standard, 0u);
    EXPECT_EQ(ime.GetContext(kWindow + 1), standard);
    EXPECT_EQ(ime.GetContext(0), 0u);
    EXPECT_EQ(ime.GetContext(kWindow), context);
    ime.AssociateContextEx(kWindow, 0, 0);
    EXPECT_EQ(ime.GetContext(kWindow), 0u);
    ime.AssociateContextEx(kWindow, 0, IACE_DEFAULT);
    const HIMC own = ime.GetContext(kWindow);
    EXPECT_NE(own, 0u);
    EXPECT_NE(own, context);
    EXPECT_NE(own, standard);
    // A default context is the window's for good; an unknown one is not associated.
    ime.DestroyContext(own);
    EXPECT_EQ(ime.GetContext(kWindow), own);
    ime.AssociateContextEx(kWindow, 999, 0);
    EXPECT_EQ(ime.GetContext(kWindow), own);
    ime.DestroyContext(context);
    ime.DestroyContext(context);
    EXPECT_FALSE(ime.GetOpenStatus(context));
    EXPECT_EQ(ime.FindComposition(context), nullptr);
    EXPECT_TRUE(ime.GetCompositionString(context, static_cast<DWORD>(GCS_COMPSTR)).empty());
    // A new context is open: the input method composes once a window has it.
    EXPECT_TRUE(ime.GetOpenStatus(ime.CreateContext()));
}

TEST_F(TextInputMethodTest, theCompositionWindowAndFontShouldPlaceTheInputRectangle)
{
    struct Case {
        const char* what;
        DWORD style;
        LONG fontHeight;
        RECT expected;
    };
    const Case cases[] = {
        {"the line from the position to the area's edge, as tall as the font", CFS_RECT, -18, {40, 50, 300, 68}},
        {"without a font, the area's rest", CFS_RECT, 0, {40, 50, 300, 120}},
        {"a point", 0x0002, 16, {40, 50, 41, 66}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness fresh;
        LOGFONTA font;
        font.lfHeight = c.fontHeight;
        fresh.ime.SetCompositionFont(fresh.context, font);
        COMPOSITIONFORM form;
        form.dwStyle = c.style;
        form.ptCurrentPos = {40, 50};
        form.rcArea = {10, 20, 300, 120};
        fresh.ime.SetCompositionWindow(fresh.context, form);
        ASSERT_FALSE(fresh.device.rects.empty());
        EXPECT_EQ(fresh.device.rects.back(), c.expected);
    }
    // Nothing is placed for a closed context, nor with the default style.
    ime.SetOpenStatus(context, false);
    COMPOSITIONFORM form;
    form.dwStyle = CFS_RECT;
    ime.SetCompositionWindow(context, form);
    ime.SetOpenStatus(context, true);
    form.dwStyle = CFS_DEFAULT;
    ime.SetCompositionWindow(context, form);
    EXPECT_EQ(device.rects.size(), 1u);
}

TEST_F(TextInputMethodTest, theSetContextMessageShouldSayWhatTheInputMethodDrawsItself)
{
    EXPECT_TRUE(ime.IsUIMessage(kWindow, WM_IME_SETCONTEXT, 1, 0));
    EXPECT_TRUE(ime.IsUIMessage(kWindow, WM_IME_SETCONTEXT, 1, static_cast<LPARAM>(0xC000000Fu)));
    EXPECT_TRUE(ime.IsUIMessage(kWindow, WM_IME_SETCONTEXT, 1, ISC_SHOWUICANDIDATEWINDOW));
    // An inactive window's, and other messages, change nothing.
    EXPECT_TRUE(ime.IsUIMessage(kWindow, WM_IME_SETCONTEXT, 0, 0));
    EXPECT_FALSE(ime.IsUIMessage(kWindow, WM_IME_NOTIFY, 1, 0));
    EXPECT_EQ(device.imeDraws, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(device.imeCandidates, (std::vector<bool>{false, true, true}));
}

TEST(TextInputMethodHeadless, shouldAnswerAsASystemWithoutAnInputMethod)
{
    TextInputMethod ime(nullptr, nullptr, "no");
    EXPECT_FALSE(ime.IsAvailable());
    EXPECT_EQ(ime.GetKeyboardLanguage(), 0x0409);
    EXPECT_STREQ(ime.Name(), "no");
    EXPECT_FALSE(ime.IsUIMessage(kWindow, WM_IME_SETCONTEXT, 1, 0));
    // Contexts are still kept, and asking for text input reaches no device.
    const HIMC c = ime.CreateContext();
    ime.AssociateContextEx(kWindow, c, 0);
    ime.SetOpenStatus(c, true);
    ime.SetTypedTextWanted(true);
    EXPECT_TRUE(ime.GetOpenStatus(c));
    ime.NotifyIME(c, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    WindowMessage m;
    EXPECT_FALSE(ime.TakeMessage(m));
}

TEST(TextInputMethodInstall, theLayerShouldUninstallItselfAndTakeTheTypedTextWishOnlyWhenInstalled)
{
    DeviceLog log;
    {
        TextInputMethod ime(std::make_unique<FakeDevice>(log), [] { return std::uint16_t{0x0412}; }, "test");
        // An input method composing for a window without a context.
        ime.OnTextEditing(kWindow, "x", 1, 0);
        SetTypedTextWanted(true);
        EXPECT_FALSE(ime.IsTextInputOn());
        SetImeBackend(&ime);
        SetTextEventSink(&ime);
        SetTypedTextWanted(true);
        EXPECT_TRUE(ime.IsTextInputOn());
        EXPECT_EQ(GetImeBackend().GetKeyboardLanguage(), 0x0412);
    }
    EXPECT_STREQ(GetImeBackend().Name(), "null");
    EXPECT_EQ(GetTextEventSink(), nullptr);
    SetTypedTextWanted(false);
}

TEST(KeyboardLanguageOfLocale, shouldGiveTheLanguageIdThatChoosesTheHandler)
{
    struct Case {
        const char* language;
        const char* country;
        std::uint16_t id;
    };
    const Case cases[] = {
        {"ja", "JP", 0x0411}, {"ko", "KR", 0x0412}, {"ko", "", 0x0412},  {"zh", "CN", 0x0804},
        {"zh", "", 0x0804},   {"zh", "TW", 0x0404}, {"zh", "hk", 0x0C04}, {"en", "US", 0x0409},
        {"en", "GB", 0x0809}, {"EN", "", 0x0409},   {"de", "DE", 0x0407}, {"ru", "RU", 0x0419},
        {"fr", "CA", 0x040C}, {"jap", "", 0x0409},  {"x", "", 0x0409},    {"", "", 0x0409},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyboardLanguageOfLocale(c.language, c.country), c.id) << c.language << "_" << c.country;
}

} // namespace

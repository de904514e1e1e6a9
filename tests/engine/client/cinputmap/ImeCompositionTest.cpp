/*
 * Checks how text composition through an input method is begun, filtered and ended, and how the
 * handler for the keyboard's language is chosen. A recording back end takes the place of the
 * system's input method and keeps what it was asked to do, while a target object plays the text
 * field. Both are reached through one global composition state that the fixture fills in before
 * each test and resets afterwards. Messages go either straight to a handler's filter or through
 * the window hook, and those passed on to the default window handler are counted. Most tests
 * follow the same order: install a handler, begin, send messages, end.
 */
#include "engine/client/cinputmap/ImeComposition.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/console/Console.h"

using namespace platform;

namespace {

// An input method that records what the composition code asks of it.
struct RecordingIme : ImeBackend {
    // The context handles all differ: 7 from here, 21 from CreateContext and 9 saved by the
    // fixture. A check on the associated handle thus shows where it came from.
    HIMC GetContext(std::uint32_t) override { return 7; }
    void AssociateContextEx(std::uint32_t, HIMC context, DWORD flags) override
    {
        associated = context;
        associateFlags = flags;
        ++associations;
    }
    bool GetOpenStatus(HIMC) override { return open; }
    // Writes the field that GetOpenStatus reads, so a test can set open itself and then see
    // whether the code changed it. The conversion mode works the same way.
    void SetOpenStatus(HIMC, bool value) override { open = value; }
    void SetCompositionFont(HIMC, const LOGFONTA& font) override { fontHeight = font.lfHeight; }
    void SetCompositionWindow(HIMC, const COMPOSITIONFORM& form) override { window = form; }
    std::u16string GetCompositionString(HIMC, DWORD) override { return composition; }
    void NotifyIME(HIMC, DWORD action, DWORD index, DWORD) override
    {
        notified = action;
        notifiedIndex = index;
    }
    void SetCompositionString(HIMC, DWORD which, const std::u16string& text) override
    {
        setWhich = which;
        setText = text;
        ++sets;
    }
    bool IsUIMessage(std::uint32_t, UINT, WPARAM, LPARAM l) override
    {
        uiMessages.push_back(l);
        return true;
    }
    bool GetConversionStatus(HIMC, DWORD& c, DWORD& s) override
    {
        c = conversion;
        s = sentence;
        return true;
    }
    void SetConversionStatus(HIMC, DWORD c, DWORD s) override
    {
        conversion = c;
        sentence = s;
    }
    const char* Name() const override { return "recording"; }
    bool IsAvailable() override { return available; }
    std::uint16_t GetKeyboardLanguage() override { return language; }
    HIMC CreateContext() override { return 21; }

    bool available = true;
    std::uint16_t language = 0x0409;

    HIMC associated = 0;
    DWORD associateFlags = 0;
    int associations = 0;
    bool open = true;
    LONG fontHeight = 0;
    COMPOSITIONFORM window;
    std::u16string composition;
    DWORD notified = 0, notifiedIndex = 0;
    DWORD setWhich = 0;
    std::u16string setText;
    int sets = 0;
    std::vector<LPARAM> uiMessages;
    DWORD conversion = 0x0009, sentence = 0x0008;
};

// One object plays both the text field and its font. Of 10 characters 4 are taken, so a
// composition has room for 6.
struct Target : ImeCompositionTarget, ImeCompositionFont {
    std::int32_t max = 10, length = 4;
    std::int32_t GetMaxLength() override { return max; }
    std::int32_t GetLength() override { return length; }
    std::uint32_t GetEditFlags() override { return flags; }
    bool UpdateComposition(const std::u16string& text) override
    {
        // The text is recorded before the answer, so refused text also ends up in composed.
        composed += text;
        return accept;
    }
    void EndComposition(bool commit) override { ends.push_back(commit); }
    std::uint32_t flags = 0;
    bool accept = true;
    std::u16string composed;
    std::vector<bool> ends;
    std::int32_t GetFontHeight() override { return 18; }
};

// A global, because the default window handler is a plain function. The fixture sets it to zero
// for each test.
int g_passed = 0;
LRESULT CountingDefault(std::uint32_t, UINT, WPARAM, LPARAM)
{
    ++g_passed;
    // Any value other than 0 would do: a test that gets 5 back from a filter knows the result came
    // from the default handler.
    return 5;
}

struct ImeTest : ::testing::Test {
    ImeTest()
    {
        SetImeBackend(&ime);
        SetImeDefaultWindowHandler(&CountingDefault);
        g_passed = 0;
        ImeState& state = GetImeState();
        // The state is global and normally filled by InitIME. Setting it here lets tests install a
        // handler by hand without going through initialisation.
        state.window = 3;
        state.savedContext = 9;
        state.supported = true;
    }
    ~ImeTest() override
    {
        // Shutting down still calls the back end, so it comes before the recording one is
        // detached. The rest puts back global state that the next test would otherwise inherit.
        ShutdownIme();
        GetImeState().supported = false;
        GetImeState().compositions = 0;
        UnregisterImeVariable();
        SetImeDefaultWindowHandler(nullptr);
        SetImeBackend(nullptr);
    }
    // The value as the preferences file gives it, on the variable the input layer registers.
    static void UseIme(const char* text)
    {
        // Registers first, so the preference finds its variable.
        // aUseImeValueSavedBeforeRegistrationShouldOpenOrCloseTheWindowIme tries the opposite
        // order.
        RegisterImeOption();
        Console::ApplyPreference(RefString(kUseImeVariable), RefString(text));
    }
    // The second rectangle sets where the composition window goes: its corner (5, 6) is what tests
    // look for in ptCurrentPos.
    void Begin() { BeginImeComposition(&target, &target, {0, 0, 10, 10}, {5, 6, 50, 60}); }

    RecordingIme ime;
    Target target;
};

TEST_F(ImeTest, ASecondBeginChangesNothingAndEndForgetsTheTarget)
{
    // The state owns the handler. ShutdownIme destroys it, which is why the last check of this
    // test finds null.
    GetImeState().handler = std::make_unique<ImeWindowHandler>();
    Begin();
    EXPECT_TRUE(GetImeState().active);
    EXPECT_EQ(ime.associated, 9u);
    EXPECT_EQ(ime.fontHeight, 18);
    EXPECT_EQ(ime.window.dwStyle, CFS_RECT);
    EXPECT_EQ(ime.window.ptCurrentPos.x, 5);
    Target other;
    // A composition is already running, so this call must leave the target, the association and
    // the count of compositions as they were.
    BeginImeComposition(&other, &other, {}, {1, 1, 2, 2});
    EXPECT_EQ(GetImeState().target, &target);
    EXPECT_EQ(ime.associations, 1);
    EXPECT_EQ(GetImeState().compositions, 1u);
    SetImeCompositionPosition(20, 30);
    EXPECT_EQ(ime.window.ptCurrentPos.y, 30);
    EndImeComposition();
    EXPECT_FALSE(GetImeState().active);
    EXPECT_EQ(GetImeState().target, nullptr);
    // While no text field is edited the window has no context, so typed keys are not composed.
    EXPECT_EQ(ime.associated, 0u);
    EXPECT_FALSE(ime.open);
    // The destructor calls this a second time, so shutting down has to work when it has already
    // been done.
    ShutdownIme();
    EXPECT_EQ(ime.associateFlags, IACE_DEFAULT);
    EXPECT_EQ(GetImeState().handler, nullptr);
}

TEST_F(ImeTest, WithoutSupportNothingBegins)
{
    GetImeState().supported = false;
    Begin();
    EXPECT_FALSE(GetImeState().active);
    EXPECT_EQ(ime.associations, 0);
}

TEST_F(ImeTest, UseImeOneKeepsTheWindowImeClosedAndChoosesRomanForConversion)
{
    UseIme("1");
    GetImeState().handler = std::make_unique<ImeWindowHandler>();
    // Opened on purpose: with the option at 1, Begin has to close it, not merely leave it closed.
    ime.open = true;
    Begin();
    EXPECT_FALSE(ime.open);
    EndImeComposition();

    ime.conversion = IME_CMODE_NATIVE;
    // The constructor first saves the current mode and then switches to Roman. In the reverse
    // order the saved mode would be Roman and the user's own would be lost.
    auto conversion = std::make_unique<ImeConversionHandler>();
    EXPECT_EQ(conversion->GetSavedConversionMode(), IME_CMODE_NATIVE);
    EXPECT_EQ(ime.conversion, IME_CMODE_ROMAN) << "no composition is active: Roman at creation";
    GetImeState().handler = std::move(conversion);
    // Off: the mode the handler saved comes back for the edit.
    UseIme("0");
    Begin();
    EXPECT_EQ(ime.conversion, IME_CMODE_NATIVE);
    EXPECT_EQ(ime.sentence, 0x0008u);
    EndImeComposition();
    // Sets the mode away from Roman again, so the last check proves that Begin switched it with
    // the option back at 1.
    ime.conversion = IME_CMODE_NATIVE;
    UseIme("1");
    Begin();
    EXPECT_EQ(ime.conversion, IME_CMODE_ROMAN);
    EndImeComposition();
    GetImeState().handler.reset();
    // Counted over the whole test with its three begins, so one message too many fails here too.
    ASSERT_EQ(ime.uiMessages.size(), 2u);
    EXPECT_EQ(ime.uiMessages[0], 0);
    EXPECT_EQ(ime.uiMessages[1], static_cast<LPARAM>(0xC000000F));
}

TEST_F(ImeTest, CompositionStringsAreCutToTheTargetsRoomAndAFullTargetCutsEverything)
{
    auto handler = std::make_unique<ImeJapaneseWindowHandler>();
    // A plain pointer for sending messages; ownership moves to the state on the next line, and the
    // pointer is good for as long as that handler stays installed.
    ImeWindowHandler* filter = handler.get();
    GetImeState().handler = std::move(handler);
    Begin();
    bool handled = false;
    ime.composition = u"abcdefgh";
    // Room is 10 - 4 = 6, so the eight letters are cut to "abcdef". The running composition is
    // cancelled and the shorter string set in its place, and the message still goes on to the
    // default handler, which returns 5.
    EXPECT_EQ(filter->FilterMessage(3, WM_IME_COMPOSITION, 0, GCS_COMPSTR, handled), 5);
    EXPECT_TRUE(handled);
    EXPECT_EQ(ime.notified, NI_COMPOSITIONSTR);
    EXPECT_EQ(ime.notifiedIndex, CPS_CANCEL);
    EXPECT_EQ(ime.setWhich, SCS_SETSTR);
    EXPECT_EQ(ime.setText, u"abcdef");
    ime.composition = u"abc";
    filter->FilterMessage(3, WM_IME_COMPOSITION, 0, GCS_COMPSTR, handled);
    EXPECT_EQ(ime.sets, 1) << "a string that fits is left alone";
    // At length 10 the room is 0; at 25 it is 10 - 25 = -15. A negative room must count as none
    // and not be used as a string length.
    for (std::int32_t length : {10, 25}) {
        target.length = length;
        ime.composition = u"x";
        filter->FilterMessage(3, WM_IME_COMPOSITION, 0, GCS_COMPSTR, handled);
        EXPECT_EQ(ime.setText, u"") << length;
    }
    // One message for the long string, one for the short and two from the loop: cut or not, each
    // is passed on.
    EXPECT_EQ(g_passed, 4);
}

TEST_F(ImeTest, TheMessageFilterHandlesImeMessagesAndLeavesReturnToTheText)
{
    auto handler = std::make_unique<ImeWindowHandler>();
    ImeWindowHandler* filter = handler.get();
    GetImeState().handler = std::move(handler);
    // Starts as true, so the check proves that the filter writes the flag even when it declines a
    // message.
    bool handled = true;
    EXPECT_EQ(filter->FilterMessage(3, WM_KEYDOWN, 'A', 0, handled), 0);
    EXPECT_FALSE(handled) << "not composing";
    Begin();
    filter->FilterMessage(3, WM_IME_STARTCOMPOSITION, 0, 0, handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(filter->IsComposing());
    // Return is let through during composition so that the text field gets it, while other keys
    // such as A are kept from it.
    filter->FilterMessage(3, WM_KEYDOWN, VK_RETURN, 0, handled);
    EXPECT_FALSE(handled);
    filter->FilterMessage(3, WM_KEYDOWN, 'A', 0, handled);
    EXPECT_TRUE(handled);
    for (UINT message : {WM_INPUTLANGCHANGE, WM_IME_SETCONTEXT, WM_IME_CONTROL, WM_IME_COMPOSITIONFULL}) {
        handled = false;
        filter->FilterMessage(3, message, 0, 0, handled);
        EXPECT_TRUE(handled) << message;
    }
    filter->FilterMessage(3, WM_IME_ENDCOMPOSITION, 0, 0, handled);
    EXPECT_FALSE(filter->IsComposing());
    filter->FilterMessage(3, 0x0201, 0, 0, handled);
    EXPECT_FALSE(handled);
    EndImeComposition();
    ime.open = true;
    // No composition is active, so a notice that the open status changed makes the filter close
    // the input method again.
    filter->FilterMessage(3, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0, handled);
    EXPECT_TRUE(handled);
    EXPECT_FALSE(ime.open) << "outside a composition the IME is kept closed";
}

TEST_F(ImeTest, TheNullBackEndComposesNothing)
{
    // Null selects a built-in back end that does nothing. GetImeBackend returns a reference, so
    // callers need no null check.
    SetImeBackend(nullptr);
    EXPECT_STREQ(GetImeBackend().Name(), "null");
    GetImeState().handler = std::make_unique<ImeJapaneseWindowHandler>();
    Begin();
    bool handled = false;
    GetImeState().handler->FilterMessage(3, WM_IME_COMPOSITION, 0, GCS_COMPSTR, handled);
    EXPECT_TRUE(handled);
    EndImeComposition();
}

TEST_F(ImeTest, withoutInputMethodSupportEveryMessagePassesTheHookUnhandled)
{
    GetImeState().supported = false;
    EXPECT_FALSE(InitIME(3));
    bool handled = true;
    for (UINT message : {WM_INPUTLANGCHANGE, WM_IME_COMPOSITION, WM_IME_SETCONTEXT, WM_KEYDOWN}) {
        IMEWindowHook(3, message, 0, 0, handled);
        EXPECT_FALSE(handled);
    }
    // The hook does not call the default handler itself here; it only reports the messages as
    // unhandled and leaves them to its caller.
    EXPECT_EQ(g_passed, 0);
}

TEST_F(ImeTest, initialisationShouldMakeTheContextLeaveTheWindowWithoutOneAndChooseByLanguage)
{
    // Forces InitIME to create a context, since 0 means the window had none. The 21 expected below
    // is what CreateContext returns.
    GetImeState().savedContext = 0;
    ime.language = 0x0412; // Korean
    EXPECT_TRUE(InitIME(3));
    EXPECT_EQ(GetImeState().savedContext, 21u);
    EXPECT_EQ(ime.associated, 0u);
    ASSERT_NE(GetImeState().handler, nullptr);
    EXPECT_EQ(GetImeState().handler->GetKind(), 1);
    // Choosing again for the same language must keep the same object, because a new one would lose
    // its saved conversion mode. After the switch to the default handler below this pointer is no
    // longer valid.
    ImeHandler* kept = GetImeState().handler.get();
    ChooseIMEHandler();
    EXPECT_EQ(GetImeState().handler.get(), kept);
    ime.language = 0x0807; // Swiss German: the default handler
    ChooseIMEHandler();
    EXPECT_EQ(GetImeState().handler->GetKind(), 0);
}

TEST_F(ImeTest, aLayoutChangeWhileEditingShouldRestartTheEditWithTheNewHandler)
{
    ime.language = 0x0412;
    InitIME(3);
    Begin();
    ime.language = 0x0411; // Japanese
    // The Korean handler is replaced in the middle of an edit. The target must survive the change,
    // and the message must reach the default handler exactly once.
    bool handled = false;
    IMEWindowHook(3, WM_INPUTLANGCHANGE, 0, 0, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(g_passed, 1);
    ASSERT_EQ(GetImeState().handler->GetKind(), 2);
    EXPECT_EQ(GetImeState().target, &target);
    // The Japanese handler's begin set up the composition window again.
    EXPECT_EQ(ime.window.ptCurrentPos.x, 5);
    EndImeComposition();
}

TEST_F(ImeTest, theKoreanHandlerShouldComposeOneCharacterAtATimeInTheElement)
{
    ime.language = 0x0412;
    InitIME(3);
    Begin();
    bool handled = false;
    // Korean text is drawn in the text field itself, so the start message stops here: the result
    // is 0 and nothing reaches the default handler.
    EXPECT_EQ(IMEWindowHook(3, WM_IME_STARTCOMPOSITION, 0, 0, handled), 0);
    EXPECT_TRUE(handled);
    EXPECT_EQ(g_passed, 0);
    // The character arrives in wParam, so the composition string of the back end is not needed.
    IMEWindowHook(3, WM_IME_COMPOSITION, 0xD55C, 0x6000, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(target.composed, u"\uD55C");
    // When the field refuses a character the composition is cancelled in the input method too;
    // otherwise the two would disagree about the text.
    target.accept = false;
    IMEWindowHook(3, WM_IME_COMPOSITION, 0xAE00, 0x6000, handled);
    EXPECT_EQ(ime.notified, NI_COMPOSITIONSTR);
    EXPECT_EQ(ime.notifiedIndex, CPS_CANCEL);
    IMEWindowHook(3, WM_IME_COMPOSITION, 27, 0, handled);
    EXPECT_EQ(target.ends, (std::vector<bool>{false, false}));
    // An ordinary key passes through to the field, while key code 0xE5 in the next call is
    // swallowed.
    IMEWindowHook(3, WM_KEYDOWN, 'A', 0, handled);
    EXPECT_FALSE(handled);
    IMEWindowHook(3, WM_KEYDOWN, 0xE5, 0, handled);
    EXPECT_TRUE(handled);
    // Ending saves the conversion mode, goes back to roman, and commits when the element asks.
    target.flags = 0x40000;
    ime.conversion = IME_CMODE_NATIVE;
    EndImeComposition();
    EXPECT_EQ(ime.conversion, IME_CMODE_ROMAN);
    // The cast holds because the Korean handler chosen by InitIME is a conversion handler. The
    // mode is saved before the return to Roman, so the next edit can restore it.
    EXPECT_EQ(static_cast<ImeConversionHandler*>(GetImeState().handler.get())->GetSavedConversionMode(),
              IME_CMODE_NATIVE);
    EXPECT_EQ(target.ends.back(), true);
}

TEST_F(ImeTest, typingOutsideATextFieldOnAKoreanLayoutShouldKeepTheRomanMode)
{
    ime.language = 0x0412;
    InitIME(3);
    ime.conversion = IME_CMODE_NATIVE;
    bool handled = true;
    // There was no Begin, so no text field is active. The switch to native mode is undone, yet the
    // message counts as unhandled.
    IMEWindowHook(3, WM_IME_NOTIFY, 0x0006, 0, handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(ime.conversion, IME_CMODE_ROMAN);
}

TEST_F(ImeTest, aUseImeValueSavedBeforeRegistrationShouldOpenOrCloseTheWindowIme)
{
    // The preferences may be read before the variable exists. The value has to be kept and applied
    // when the option is registered.
    Console::ApplyPreference(RefString(kUseImeVariable), RefString("0"));
    RegisterImeOption();
    GetImeState().handler = std::make_unique<ImeWindowHandler>();
    Begin();
    EXPECT_TRUE(ime.open) << "off: the IME opens for the text field";
    EndImeComposition();
    // A change made while the game runs must count at the next Begin, without registering again.
    ASSERT_TRUE(Console::SetVariable(RefString(kUseImeVariable), true));
    Begin();
    EXPECT_FALSE(ime.open);
    EndImeComposition();
}

TEST_F(ImeTest, theOptionShouldBeRegisteredOnceAndTakeTheAvailability)
{
    // Cleared first, so the true checked afterwards can only come from registration, which asks
    // the back end whether it is available.
    GetImeState().supported = false;
    RegisterImeOption();
    EXPECT_TRUE(GetImeState().supported);
    bool value = false;
    EXPECT_TRUE(Console::GetVariable(RefString(kUseImeVariable), value));
}

} // namespace

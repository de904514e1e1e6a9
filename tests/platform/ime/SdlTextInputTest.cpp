// The input method layer over SDL2 with the SDL window back end, under SDL's dummy video
// driver: SDL's own text events, pushed as the input method would send them, come out of the
// window system's queue as the composition code's messages.
#include <SDL.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ime/TextInputMethod.h"
#include "support/sdl/DummySdlWindows.h"

using namespace platform;

namespace {

constexpr Uint32 kSdlWindow = 42;

class SdlTextInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        m_windows = testsupport::CreateDummySdlWindowSystem(error);
        if (!m_windows) GTEST_SKIP() << "SDL's dummy video driver did not start: " << error;
        m_ime = CreateWindowInputMethod();
        SetImeBackend(m_ime.get());
        SetTextEventSink(m_ime.get());
        m_context = m_ime->CreateContext();
        m_ime->AssociateContextEx(kSdlWindow, m_context, 0);
        m_ime->SetOpenStatus(m_context, true);
        Messages();
    }
    void TearDown() override
    {
        m_ime.reset();
        m_windows.reset();
    }
    // The messages waiting, as message number and wParam.
    std::vector<std::pair<UINT, WPARAM>> Messages()
    {
        std::vector<std::pair<UINT, WPARAM>> out;
        WindowMessage m;
        while (m_windows->PollMessage(m)) out.emplace_back(m.message, m.wParam);
        return out;
    }
    static void PushEditing(const char* text, int start, int length)
    {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        e.edit.windowID = kSdlWindow;
        std::strncpy(e.edit.text, text, sizeof e.edit.text - 1);
        e.edit.start = start;
        e.edit.length = length;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void PushInput(const char* text)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = kSdlWindow;
        std::strncpy(e.text.text, text, sizeof e.text.text - 1);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    std::unique_ptr<WindowSystem> m_windows;
    std::unique_ptr<TextInputMethod> m_ime;
    HIMC m_context = 0;
};

using SdlQueue = std::vector<std::pair<UINT, WPARAM>>;

TEST_F(SdlTextInput, aCompositionAndItsCommitShouldComeOutOfTheQueueInOrder)
{
    PushEditing("\xED\x95\x9C", 1, 0);
    PushInput("\xED\x95\x9C");
    EXPECT_EQ(Messages(), (SdlQueue{{WM_IME_STARTCOMPOSITION, 0},
                                 {WM_IME_COMPOSITION, 0xD55C},
                                 {WM_IME_COMPOSITION, 0xD55C},
                                 {WM_CHAR, 0xD55C},
                                 {WM_IME_ENDCOMPOSITION, 0}}));
    EXPECT_EQ(m_ime->GetCompositionString(m_context, static_cast<DWORD>(GCS_RESULTSTR)), u"\uD55C");
}

TEST_F(SdlTextInput, aLongCompositionShouldArriveWholeThroughTheExtendedEvent)
{
    // 20 three-byte characters: more than the plain event's 32 bytes hold.
    std::string text;
    std::u16string expected;
    for (int i = 0; i < 20; ++i) {
        text += "\xE3\x81\x82";
        expected += u'\u3042';
    }
    SDL_Event e{};
    e.type = SDL_TEXTEDITING_EXT;
    e.editExt.windowID = kSdlWindow;
    e.editExt.text = SDL_strdup(text.c_str());
    e.editExt.start = 20;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    EXPECT_EQ(Messages().size(), 2u);
    EXPECT_EQ(m_ime->GetCompositionString(m_context, static_cast<DWORD>(GCS_COMPSTR)), expected);
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT), "1");
}

TEST_F(SdlTextInput, theWindowLosingTheFocusShouldEndTheCompositionBeforeItHearsSo)
{
    PushEditing("ka", 2, 0);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = kSdlWindow;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_EQ(Messages(), (SdlQueue{{WM_IME_STARTCOMPOSITION, 0},
                                 {WM_IME_COMPOSITION, 'a'},
                                 {WM_IME_COMPOSITION, 0x1B},
                                 {WM_IME_ENDCOMPOSITION, 0},
                                 {WM_ACTIVATE, WA_INACTIVE}}));
}

TEST_F(SdlTextInput, aCancelFromTheClientShouldBeQueuedAndTheLayoutChangeSaid)
{
    PushEditing("ka", 2, 0);
    Messages();
    m_ime->NotifyIME(m_context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    SDL_Event e{};
    e.type = SDL_KEYMAPCHANGED;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_EQ(Messages(),
              (SdlQueue{{WM_IME_COMPOSITION, 0x1B}, {WM_IME_ENDCOMPOSITION, 0}, {WM_INPUTLANGCHANGE, 0}}));
}

TEST_F(SdlTextInput, textInputAndTheInputMethodsOwnDrawingShouldFollowTheClient)
{
    EXPECT_TRUE(SDL_IsTextInputActive());
    // Seen composing: from now on text input follows the client.
    PushEditing("ka", 2, 0);
    Messages();
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_IME_INTERNAL_EDITING), "1");
    m_ime->IsUIMessage(kSdlWindow, WM_IME_SETCONTEXT, 1, 0);
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_IME_INTERNAL_EDITING), "0");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_IME_SHOW_UI), "0");
    m_ime->SetOpenStatus(m_context, false);
    EXPECT_FALSE(SDL_IsTextInputActive());
    m_ime->SetTypedTextWanted(true);
    EXPECT_TRUE(SDL_IsTextInputActive());
    m_ime->SetTypedTextWanted(false);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(SdlTextInput, withoutTheLayerTextShouldStillComeAsCharactersAndCompositionsBeDropped)
{
    SetTextEventSink(nullptr);
    PushEditing("ka", 2, 0);
    PushInput("\xF0\x9F\x98\x80");
    EXPECT_EQ(Messages(), (SdlQueue{{WM_CHAR, 0xD83D}, {WM_CHAR, 0xDE00}}));
}

} // namespace

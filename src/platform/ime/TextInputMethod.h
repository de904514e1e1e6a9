// TextInputMethod: the input method calls of ImeBackend over a window system's text input.
//
// Linux has no input method manager of the Imm32 kind: the window system (SDL2) hands the
// program the input method's composition (SDL_TEXTEDITING, with a cursor and a selected part)
// and its committed text (SDL_TEXTINPUT), and takes only a few requests back: start and stop
// text input, where the text is typed (SDL_SetTextInputRect), drop the composition
// (SDL_ClearComposition), and whether the input method draws the composition and its candidate
// list itself (two hints). This layer keeps the rest itself, as the input method manager
// would: the contexts, which one each window has, their open status, font and composition
// window, and the composition each holds. It turns the window system's text events into the
// WM_IME_ messages the composition code reads, in the order Windows sends them, and the result
// string into WM_CHARs as the default window procedure does.
//
// Once an input method has been seen composing, text input runs only while the client wants
// typed text (an edit box has the keyboard) or a window has an open context: outside edit
// boxes keys stay keys, and the input method does not take them. Before that it runs all the
// time, as the window system starts it: without an input method nothing takes the keys, and
// text typed before an edit box has the keyboard is not lost to a late start. Compositions reach the client only for a window with an open context; any
// other window gets the committed text as characters and nothing of the composition.
//
// Without a device (the headless path) the layer answers as a system without an input
// method: none is available, nothing is ever composed; contexts are still kept.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ime/Ime.h"
#include "platform/window/WindowSystem.h"

namespace platform {

// What the window system does for text input; the SDL one is made by CreateWindowInputMethod.
class TextInputDevice {
public:
    virtual ~TextInputDevice() = default;
    virtual void SetTextInput(bool on) = 0;
    // Where the text is typed, in window coordinates: the input method places its windows by it.
    virtual void SetTextInputRect(const RECT& rect) = 0;
    // The input method drops the composition it holds.
    virtual void ClearComposition() = 0;
    // Whether the input method draws the composition in its own window (else it hands it over
    // and the client draws it), and whether it shows its candidate list.
    virtual void SetImeDrawsComposition(bool draws) = 0;
    virtual void SetImeShowsCandidates(bool shows) = 0;
};

// The language id of a locale given as ISO 639 language and ISO 3166 country ("ja", "JP"):
// the primary language in the low 10 bits, the country's sublanguage above (the default one
// where the country adds nothing). English (US) for an unknown or missing language.
std::uint16_t KeyboardLanguageOfLocale(std::string_view language, std::string_view country);

class TextInputMethod final : public ImeBackend, public TextEventSink {
public:
    using LanguageSource = std::uint16_t (*)();

    // device null: no input method. keyboardLanguage null: English (US).
    TextInputMethod(std::unique_ptr<TextInputDevice> device, LanguageSource keyboardLanguage, const char* name);
    ~TextInputMethod() override;
    TextInputMethod(const TextInputMethod&) = delete;
    TextInputMethod& operator=(const TextInputMethod&) = delete;

    HIMC CreateContext() override;
    void DestroyContext(HIMC context) override;
    HIMC GetContext(std::uint32_t window) override;
    void AssociateContextEx(std::uint32_t window, HIMC context, DWORD flags) override;
    bool GetOpenStatus(HIMC context) override;
    void SetOpenStatus(HIMC context, bool open) override;
    void SetCompositionFont(HIMC context, const LOGFONTA& font) override;
    void SetCompositionWindow(HIMC context, const COMPOSITIONFORM& form) override;
    std::u16string GetCompositionString(HIMC context, DWORD which) override;
    void NotifyIME(HIMC context, DWORD action, DWORD index, DWORD value) override;
    bool IsUIMessage(std::uint32_t window, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool IsAvailable() override;
    std::uint16_t GetKeyboardLanguage() override;
    const char* Name() const override { return m_name; }

    void OnTextEditing(WindowId window, std::string_view utf8, int cursor, int selected) override;
    void OnTextInput(WindowId window, std::string_view utf8) override;
    void OnFocusLost(WindowId window) override;
    bool TakeMessage(WindowMessage& message) override;

    // The client wants typed text (see SetTypedTextWanted).
    void SetTypedTextWanted(bool wanted);

    // A context's composition as the input method last gave it: text, cursor and the selected
    // part (the segment being converted), in UTF-16 code units.
    struct Composition {
        bool active = false;
        std::u16string text;
        std::uint32_t cursor = 0;
        std::uint32_t selectionStart = 0;
        std::uint32_t selectionLength = 0;
        // The last committed text.
        std::u16string result;
    };
    const Composition* FindComposition(HIMC context) const;
    bool IsTextInputOn() const { return m_textInputOn; }

private:
    struct Context {
        // The input method may compose once the context is given to a window: the user turns
        // it to direct typing and back with the input method's own keys, which the window
        // system does not report.
        bool open = true;
        std::int32_t fontHeight = 0;
        COMPOSITIONFORM form;
        bool formSet = false;
        Composition composition;
    };

    Context* Find(HIMC context);
    // The open context of a window, or null.
    Context* OpenContextOf(WindowId window, HIMC* handle = nullptr);
    WindowId WindowOf(HIMC context) const;
    HIMC DefaultContextOf(WindowId window);
    void Post(WindowId window, UINT message, WPARAM wParam, LPARAM lParam);
    // Ends a running composition without a result, said to the window it belongs to (none: quietly).
    void CancelComposition(Context& context, WindowId window);
    void ApplyTextInput();
    void ApplyRect(const Context& context);

    std::unique_ptr<TextInputDevice> m_device;
    LanguageSource m_keyboardLanguage;
    const char* m_name;
    std::map<HIMC, Context> m_contexts;
    std::map<WindowId, HIMC> m_associated;
    std::map<WindowId, HIMC> m_defaults;
    HIMC m_next = 1;
    bool m_typedTextWanted = false;
    bool m_inputMethodSeen = false;
    bool m_textInputOn = false;
    std::deque<WindowMessage> m_outbox;
};

// The window path's input method over SDL2's text input, and the headless one (no input
// method). Neither is installed; the caller installs it (SetImeBackend, SetTextEventSink).
std::unique_ptr<TextInputMethod> CreateWindowInputMethod();
std::unique_ptr<TextInputMethod> CreateHeadlessInputMethod();

} // namespace platform

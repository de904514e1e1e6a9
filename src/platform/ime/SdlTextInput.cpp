// The window path's text input device over SDL2, and the keyboard language from SDL's
// preferred locales.
#include <SDL.h>

#include <cstring>

#include "platform/ime/TextInputMethod.h"

namespace platform {

namespace {

class SdlTextInputDevice final : public TextInputDevice {
public:
    SdlTextInputDevice()
    {
        // A long composition comes whole (SDL_TEXTEDITING_EXT) instead of cut to 32 bytes.
        SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
        // Until the client says it draws the composition, the input method draws it itself, as
        // the system's composition window would.
        SetImeDrawsComposition(true);
        SetImeShowsCandidates(true);
    }
    void SetTextInput(bool on) override { on ? SDL_StartTextInput() : SDL_StopTextInput(); }
    void SetTextInputRect(const RECT& rect) override
    {
        SDL_Rect r{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
        SDL_SetTextInputRect(&r);
    }
    void ClearComposition() override { SDL_ClearComposition(); }
    void SetImeDrawsComposition(bool draws) override { SDL_SetHint(SDL_HINT_IME_INTERNAL_EDITING, draws ? "1" : "0"); }
    void SetImeShowsCandidates(bool shows) override { SDL_SetHint(SDL_HINT_IME_SHOW_UI, shows ? "1" : "0"); }
};

// SDL names no keyboard layout's language; the user's first preferred locale stands for it.
std::uint16_t PreferredKeyboardLanguage()
{
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr) return KeyboardLanguageOfLocale({}, {});
    const char* language = locales[0].language;
    const char* country = locales[0].country;
    const std::uint16_t id =
        KeyboardLanguageOfLocale(language != nullptr ? language : "", country != nullptr ? country : "");
    SDL_free(locales);
    return id;
}

} // namespace

std::unique_ptr<TextInputMethod> CreateWindowInputMethod()
{
    return std::make_unique<TextInputMethod>(std::make_unique<SdlTextInputDevice>(), &PreferredKeyboardLanguage,
                                             "SDL text-editing");
}

std::unique_ptr<TextInputMethod> CreateHeadlessInputMethod()
{
    return std::make_unique<TextInputMethod>(nullptr, &PreferredKeyboardLanguage, "no");
}

} // namespace platform

#include "platform/ime/TextInputMethod.h"

#include <algorithm>
#include <cstdlib>

#include "platform/crt/Utf16.h"

namespace platform {

namespace {

constexpr std::uint16_t kEnglishUs = 0x0409;
// A composition that was emptied (deleted, escaped, dropped) is reported with the escape
// character as its latest change: the composition code takes that as the end of a composition
// that gives no text.
constexpr WPARAM kCancelledChange = 0x1B;
constexpr LPARAM kCompositionParts = GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS;

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The code unit where the character of the given index starts (the end for one past it or
// more); a negative index is the end, where the input method's caret usually is.
std::uint32_t UnitOfCharacter(const std::u16string& text, std::int64_t character)
{
    if (character < 0) return static_cast<std::uint32_t>(text.size());
    std::int64_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && IsLowSurrogate(text[i]) && !IsLowSurrogate(text[i - 1])) continue;
        if (seen++ == character) return static_cast<std::uint32_t>(i);
    }
    return static_cast<std::uint32_t>(text.size());
}

bool SameLetters(std::string_view a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if ((a[i] | 0x20) != b[i]) return false;
    return i == a.size() && b[i] == '\0';
}

} // namespace

std::uint16_t KeyboardLanguageOfLocale(std::string_view language, std::string_view country)
{
    struct Language {
        const char* code;
        std::uint16_t primary;
    };
    static constexpr Language kLanguages[] = {
        {"en", 0x09}, {"de", 0x07}, {"fr", 0x0C}, {"ru", 0x19}, {"es", 0x0A}, {"it", 0x10},
        {"pt", 0x16}, {"pl", 0x15}, {"nl", 0x13}, {"ja", 0x11}, {"ko", 0x12}, {"zh", 0x04},
    };
    struct Country {
        std::uint16_t primary;
        const char* code;
        std::uint16_t sublanguage;
    };
    // Where the country names a sublanguage other than the default one.
    static constexpr Country kCountries[] = {
        {0x09, "gb", 2}, {0x16, "pt", 2}, {0x04, "tw", 1}, {0x04, "hk", 3}, {0x04, "sg", 4}, {0x04, "mo", 5},
    };
    for (const Language& l : kLanguages) {
        if (!SameLetters(language, l.code)) continue;
        // Chinese without a country is the simplified script of the mainland.
        std::uint16_t sublanguage = l.primary == 0x04 ? 2 : 1;
        for (const Country& c : kCountries)
            if (c.primary == l.primary && SameLetters(country, c.code)) sublanguage = c.sublanguage;
        return static_cast<std::uint16_t>(sublanguage << 10 | l.primary);
    }
    return kEnglishUs;
}

TextInputMethod::TextInputMethod(std::unique_ptr<TextInputDevice> device, LanguageSource keyboardLanguage,
                                 const char* name)
    : m_device(std::move(device)), m_keyboardLanguage(keyboardLanguage), m_name(name)
{
    // Until an input method is seen composing, text input runs everywhere: a key typed right
    // after the one that opens an edit box must not be lost to a late start.
    m_textInputOn = true;
    if (m_device != nullptr) m_device->SetTextInput(true);
}

TextInputMethod::~TextInputMethod()
{
    if (&GetImeBackend() == this) SetImeBackend(nullptr);
    if (GetTextEventSink() == this) SetTextEventSink(nullptr);
}

TextInputMethod::Context* TextInputMethod::Find(HIMC context)
{
    auto it = m_contexts.find(context);
    return it != m_contexts.end() ? &it->second : nullptr;
}

const TextInputMethod::Composition* TextInputMethod::FindComposition(HIMC context) const
{
    auto it = m_contexts.find(context);
    return it != m_contexts.end() ? &it->second.composition : nullptr;
}

HIMC TextInputMethod::CreateContext()
{
    const HIMC handle = m_next++;
    m_contexts[handle];
    return handle;
}

HIMC TextInputMethod::DefaultContextOf(WindowId window)
{
    auto it = m_defaults.find(window);
    if (it != m_defaults.end()) return it->second;
    const HIMC handle = CreateContext();
    m_defaults[window] = handle;
    return handle;
}

WindowId TextInputMethod::WindowOf(HIMC context) const
{
    for (const auto& [window, handle] : m_associated)
        if (handle == context) return window;
    return 0;
}

void TextInputMethod::DestroyContext(HIMC context)
{
    Context* c = Find(context);
    if (c == nullptr) return;
    // A window's default context lives as long as the window.
    for (const auto& [window, handle] : m_defaults)
        if (handle == context) return;
    const WindowId window = WindowOf(context);
    if (c->composition.active) CancelComposition(*c, window);
    if (window != 0) m_associated[window] = 0;
    m_contexts.erase(context);
    ApplyTextInput();
}

HIMC TextInputMethod::GetContext(std::uint32_t window)
{
    if (window == 0) return 0;
    auto it = m_associated.find(window);
    return it != m_associated.end() ? it->second : DefaultContextOf(window);
}

void TextInputMethod::AssociateContextEx(std::uint32_t window, HIMC context, DWORD flags)
{
    if (window == 0) return;
    const HIMC previous = GetContext(window);
    HIMC next = context;
    if ((flags & IACE_DEFAULT) != 0)
        next = DefaultContextOf(window);
    else if (next != 0 && Find(next) == nullptr)
        return;
    if (next == previous) return;
    if (Context* old = Find(previous); old != nullptr && old->composition.active) {
        CancelComposition(*old, window);
        if (m_device != nullptr) m_device->ClearComposition();
    }
    m_associated[window] = next;
    ApplyTextInput();
    if (const Context* now = Find(next); now != nullptr && now->open) ApplyRect(*now);
}

bool TextInputMethod::GetOpenStatus(HIMC context)
{
    const Context* c = Find(context);
    return c != nullptr && c->open;
}

void TextInputMethod::SetOpenStatus(HIMC context, bool open)
{
    Context* c = Find(context);
    if (c == nullptr || c->open == open) return;
    c->open = open;
    const WindowId window = WindowOf(context);
    if (!open && c->composition.active) {
        CancelComposition(*c, window);
        if (m_device != nullptr && window != 0) m_device->ClearComposition();
    }
    ApplyTextInput();
    if (open && window != 0) ApplyRect(*c);
}

void TextInputMethod::SetCompositionFont(HIMC context, const LOGFONTA& font)
{
    Context* c = Find(context);
    if (c == nullptr) return;
    // A negative height is the characters' own height, a positive one the cell's: either is the
    // line the text is typed on.
    c->fontHeight = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
    if (c->open && WindowOf(context) != 0) ApplyRect(*c);
}

void TextInputMethod::SetCompositionWindow(HIMC context, const COMPOSITIONFORM& form)
{
    Context* c = Find(context);
    if (c == nullptr) return;
    c->form = form;
    c->formSet = true;
    if (c->open && WindowOf(context) != 0) ApplyRect(*c);
}

void TextInputMethod::ApplyRect(const Context& context)
{
    if (m_device == nullptr || !context.formSet || context.form.dwStyle == CFS_DEFAULT) return;
    const COMPOSITIONFORM& form = context.form;
    const bool inArea = (form.dwStyle & CFS_RECT) != 0;
    const LONG x = form.ptCurrentPos.x;
    const LONG y = form.ptCurrentPos.y;
    // The line being typed on: from the current position to the area's right edge, as tall as
    // the composition font (the area's rest without one); the input method opens its candidate
    // list below it.
    const LONG width = inArea ? form.rcArea.right - x : 1;
    const LONG height = context.fontHeight > 0 ? context.fontHeight : inArea ? form.rcArea.bottom - y : 1;
    m_device->SetTextInputRect(RECT{x, y, x + std::max<LONG>(width, 1), y + std::max<LONG>(height, 1)});
}

std::u16string TextInputMethod::GetCompositionString(HIMC context, DWORD which)
{
    const Context* c = Find(context);
    if (c == nullptr) return {};
    const Composition& composition = c->composition;
    switch (static_cast<LPARAM>(which)) {
    case GCS_COMPSTR: return composition.text;
    case GCS_COMPATTR: {
        std::u16string attributes(composition.text.size(), ATTR_INPUT);
        const std::size_t from = std::min<std::size_t>(composition.selectionStart, attributes.size());
        const std::size_t to = std::min<std::size_t>(from + composition.selectionLength, attributes.size());
        std::fill(attributes.begin() + static_cast<std::ptrdiff_t>(from),
                  attributes.begin() + static_cast<std::ptrdiff_t>(to), ATTR_TARGET_CONVERTED);
        return attributes;
    }
    case GCS_RESULTSTR: return composition.result;
    // The window system gives no reading strings.
    default: return {};
    }
}

void TextInputMethod::NotifyIME(HIMC context, DWORD action, DWORD index, DWORD)
{
    Context* c = Find(context);
    if (c == nullptr || action != NI_COMPOSITIONSTR || index != CPS_CANCEL || !c->composition.active) return;
    const WindowId window = WindowOf(context);
    CancelComposition(*c, window);
    if (m_device != nullptr && window != 0) m_device->ClearComposition();
}

bool TextInputMethod::IsUIMessage(std::uint32_t, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_device == nullptr || message != WM_IME_SETCONTEXT) return false;
    // The window becoming active says which of the input method's windows it shows; the
    // client draws what it hides.
    if (wParam != 0) {
        m_device->SetImeDrawsComposition((lParam & ISC_SHOWUICOMPOSITIONWINDOW) != 0);
        m_device->SetImeShowsCandidates((lParam & ISC_SHOWUIALLCANDIDATEWINDOW) != 0);
    }
    return true;
}

bool TextInputMethod::IsAvailable()
{
    return m_device != nullptr;
}

std::uint16_t TextInputMethod::GetKeyboardLanguage()
{
    return m_keyboardLanguage != nullptr ? m_keyboardLanguage() : kEnglishUs;
}

void TextInputMethod::Post(WindowId window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowMessage m;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m_outbox.push_back(std::move(m));
}

bool TextInputMethod::TakeMessage(WindowMessage& message)
{
    if (m_outbox.empty()) return false;
    message = std::move(m_outbox.front());
    m_outbox.pop_front();
    return true;
}

void TextInputMethod::CancelComposition(Context& context, WindowId window)
{
    Composition& composition = context.composition;
    composition.active = false;
    composition.text.clear();
    composition.cursor = composition.selectionStart = composition.selectionLength = 0;
    if (window == 0) return;
    Post(window, WM_IME_COMPOSITION, kCancelledChange, kCompositionParts);
    Post(window, WM_IME_ENDCOMPOSITION, 0, 0);
}

TextInputMethod::Context* TextInputMethod::OpenContextOf(WindowId window, HIMC* handle)
{
    if (window == 0) return nullptr;
    auto it = m_associated.find(window);
    const HIMC context = it != m_associated.end() ? it->second : 0;
    Context* c = Find(context);
    if (c == nullptr || !c->open) return nullptr;
    if (handle != nullptr) *handle = context;
    return c;
}

void TextInputMethod::OnTextEditing(WindowId window, std::string_view utf8, int cursor, int selected)
{
    if (!utf8.empty() && !m_inputMethodSeen) {
        m_inputMethodSeen = true;
        ApplyTextInput();
    }
    // A window without an open context takes no composition: the input method shows its own,
    // if any, and the committed text comes as characters.
    Context* c = OpenContextOf(window);
    if (c == nullptr) return;
    Composition& composition = c->composition;
    std::u16string text = Utf8ToUtf16Lossy(utf8);
    if (text.empty()) {
        if (composition.active) CancelComposition(*c, window);
        return;
    }
    if (!composition.active) {
        composition.active = true;
        Post(window, WM_IME_STARTCOMPOSITION, 0, 0);
    }
    const std::uint32_t from = UnitOfCharacter(text, cursor);
    // Both come from outside: their sum is taken where it cannot overflow.
    const std::uint32_t to =
        selected > 0 && cursor >= 0 ? UnitOfCharacter(text, std::int64_t{cursor} + selected) : from;
    composition.text = std::move(text);
    composition.cursor = from;
    composition.selectionStart = from;
    composition.selectionLength = to - from;
    // One composed character is offered to the client to draw in place (the Korean input
    // method's way); a longer composition is read with GetCompositionString.
    const bool oneCharacter = composition.text.size() == 1;
    Post(window, WM_IME_COMPOSITION, composition.text.back(),
         kCompositionParts | (oneCharacter ? CS_INSERTCHAR | CS_NOMOVECARET : 0));
}

void TextInputMethod::OnTextInput(WindowId window, std::string_view utf8)
{
    const std::u16string text = Utf8ToUtf16Lossy(utf8);
    Context* c = OpenContextOf(window);
    if (text.empty()) return;
    if (c == nullptr || !c->composition.active) {
        for (char16_t unit : text)
            Post(window, WM_CHAR, unit, 1);
        return;
    }
    Composition& composition = c->composition;
    composition.active = false;
    composition.text.clear();
    composition.cursor = composition.selectionStart = composition.selectionLength = 0;
    composition.result = text;
    Post(window, WM_IME_COMPOSITION, text.front(), GCS_RESULTSTR);
    // The default window procedure's part: the result string arrives as characters.
    for (char16_t unit : text)
        Post(window, WM_CHAR, unit, 1);
    Post(window, WM_IME_ENDCOMPOSITION, 0, 0);
}

void TextInputMethod::OnFocusLost(WindowId window)
{
    auto it = m_associated.find(window);
    if (it == m_associated.end()) return;
    if (Context* c = Find(it->second); c != nullptr && c->composition.active) CancelComposition(*c, window);
}

void TextInputMethod::SetTypedTextWanted(bool wanted)
{
    m_typedTextWanted = wanted;
    ApplyTextInput();
}

void TextInputMethod::ApplyTextInput()
{
    bool on = m_typedTextWanted || !m_inputMethodSeen;
    for (const auto& [window, handle] : m_associated)
        if (const Context* c = Find(handle); c != nullptr && c->open) on = true;
    if (on == m_textInputOn) return;
    m_textInputOn = on;
    if (m_device != nullptr) m_device->SetTextInput(on);
}

void SetTypedTextWanted(bool wanted)
{
    if (auto* method = dynamic_cast<TextInputMethod*>(&GetImeBackend())) method->SetTypedTextWanted(wanted);
}

} // namespace platform

/*
 * Ties one edited text element at a time to the platform's input method. The functions here share
 * a single state object: set-up takes the availability flag, detaches the window's input context
 * and picks a handler by keyboard language, and each begin/end pair attaches and detaches the
 * client's own context around the handler's work. Window messages enter through the hook, which
 * gives them to the current handler; a filter sets handled when it has dealt with one, usually by
 * passing it to the default window handler. Register the option before initialising, since
 * initialising stops while the availability flag is false.
 */
#include "engine/client/cinputmap/ImeComposition.h"

#include <algorithm>
#include <memory>

#include "core/console/Console.h"

using namespace platform;

namespace {

ImeState g_ime;
ImeDefaultWindowHandler g_defaultHandler = nullptr;
bool g_optionRegistered = false;
// Off until the preferences say otherwise: the IME then opens in text fields in the mode
// the player left it in.
bool g_useIme = false;

LRESULT PassOn(std::uint32_t window, UINT message, WPARAM w, LPARAM l)
{
    return g_defaultHandler != nullptr ? g_defaultHandler(window, message, w, l) : 0;
}

// Asks for the context the window has at this moment, not the saved one, so the handlers depend on
// the client's context being associated before they begin and until they have ended.
HIMC WindowContext()
{
    return GetImeBackend().GetContext(g_ime.window);
}

// The bool "International.UseIME" (set: the IME stays closed and converts in roman mode);
// false when the variable is not registered.
bool ReadUseIme(bool& on)
{
    return Console::GetVariable(RefString(kUseImeVariable), on);
}

} // namespace

ImeState& GetImeState() noexcept
{
    return g_ime;
}

void SetImeDefaultWindowHandler(ImeDefaultWindowHandler handler) noexcept
{
    g_defaultHandler = handler;
}

// The open status follows the active flag: a handler made outside a text field starts closed, one
// made by a language change in mid-edit starts open.
ImeWindowHandler::ImeWindowHandler()
{
    GetImeBackend().SetOpenStatus(WindowContext(), g_ime.active);
}

void ImeWindowHandler::BeginComposition(ImeCompositionTarget*, ImeCompositionFont* font, const RECT&,
                                        const RECT& second)
{
    ImeBackend& ime = GetImeBackend();
    const HIMC context = WindowContext();
    bool useIme = false;
    // An unregistered variable leaves the open status untouched; a registered one is inverted, so
    // true closes the IME.
    if (ReadUseIme(useIme)) ime.SetOpenStatus(context, !useIme);
    LOGFONTA logFont;
    logFont.lfHeight = font != nullptr ? font->GetFontHeight() : 0;
    logFont.lfCharSet = DEFAULT_CHARSET;
    ime.SetCompositionFont(context, logFont);
    // The form is kept as a member because SetCompositionPosition changes only the point and sends
    // the style and area set here again.
    m_form.dwStyle = CFS_RECT;
    m_form.ptCurrentPos = {second.left, second.top};
    m_form.rcArea = second;
    ime.SetCompositionWindow(context, m_form);
}

void ImeWindowHandler::EndComposition()
{
    GetImeBackend().SetOpenStatus(WindowContext(), false);
    // Has to be cleared here: EndImeComposition has already dropped the active flag, so a later
    // WM_IME_ENDCOMPOSITION would not clear it, and key presses would keep going to the IME.
    m_composing = false;
}

void ImeWindowHandler::SetCompositionPosition(std::int32_t x, std::int32_t y)
{
    m_form.ptCurrentPos = {x, y};
    GetImeBackend().SetCompositionWindow(WindowContext(), m_form);
}

LRESULT ImeWindowHandler::ImeMessageFilter(std::uint32_t window, UINT message, WPARAM w, LPARAM l, bool& handled)
{
    handled = false;
    switch (message) {
    case WM_INPUTLANGCHANGE:
    case WM_IME_COMPOSITION:
    case WM_IME_SETCONTEXT:
    case WM_IME_CONTROL:
    case WM_IME_COMPOSITIONFULL: break;
    case WM_KEYDOWN:
        // Return always reaches the edited text; other keys go to the IME while it composes.
        if (w == VK_RETURN || !m_composing) return 0;
        break;
    case WM_IME_STARTCOMPOSITION:
        // The composing flag changes only during an active edit; the message itself is passed on
        // either way.
        if (g_ime.active) m_composing = true;
        break;
    case WM_IME_ENDCOMPOSITION:
        if (g_ime.active) m_composing = false;
        break;
    case WM_IME_NOTIFY:
        // With no edit running, an IME that gets opened is closed again. The check of the open
        // status means a notification that reports a close causes no further call.
        if (!g_ime.active && w == IMN_SETOPENSTATUS) {
            const HIMC context = WindowContext();
            if (GetImeBackend().GetOpenStatus(context)) GetImeBackend().SetOpenStatus(context, false);
        }
        break;
    default: return 0;
    }
    handled = true;
    return PassOn(window, message, w, l);
}

LRESULT ImeWindowHandler::ImeCompositionFilter(std::uint32_t window, UINT message, WPARAM w, LPARAM l, bool& handled)
{
    if (message != WM_IME_COMPOSITION) return ImeMessageFilter(window, message, w, l, handled);
    if (g_ime.active && (l & GCS_COMPSTR) != 0) {
        ImeBackend& ime = GetImeBackend();
        const HIMC context = WindowContext();
        const std::u16string text = ime.GetCompositionString(context, static_cast<DWORD>(GCS_COMPSTR));
        // Room is what the element can still take, never below zero; with no target it stays 0, so
        // any text is cut to nothing. Example: maximum 20 and length 17 give room 3, so a 5-unit
        // string is cancelled and replaced by its first 3 units. The subtraction is done in 64
        // bits so that it cannot overflow.
        std::int64_t room = 0;
        if (g_ime.target != nullptr)
            room = std::max<std::int64_t>(0, std::int64_t{g_ime.target->GetMaxLength()} - g_ime.target->GetLength());
        if (static_cast<std::int64_t>(text.size()) > room) {
            ime.NotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
            ime.SetCompositionString(context, SCS_SETSTR, text.substr(0, static_cast<std::size_t>(room)));
        }
    }
    handled = true;
    return PassOn(window, WM_IME_COMPOSITION, w, l);
}

ImeConversionHandler::ImeConversionHandler()
{
    ImeBackend& ime = GetImeBackend();
    // The client draws the composition itself.
    ime.IsUIMessage(g_ime.window, WM_IME_SETCONTEXT, TRUE, 0);
    const HIMC context = WindowContext();
    DWORD sentence = 0;
    ime.GetConversionStatus(context, m_savedMode, sentence);
    // Roman mode is forced only outside an edit. During one the current mode stays, and the hook's
    // following BeginComposition decides it.
    if (!g_ime.active) ime.SetConversionStatus(context, IME_CMODE_ROMAN, sentence);
}

// Counterpart of the constructor's call, with display bits in place of 0. It reads the shared
// window, which must still be set when the handler is destroyed.
ImeConversionHandler::~ImeConversionHandler()
{
    GetImeBackend().IsUIMessage(g_ime.window, WM_IME_SETCONTEXT, TRUE, static_cast<LPARAM>(0xC000000F));
}

void ImeConversionHandler::BeginComposition(ImeCompositionTarget*, ImeCompositionFont*, const RECT&, const RECT&)
{
    bool useIme = false;
    if (!ReadUseIme(useIme)) return;
    ImeBackend& ime = GetImeBackend();
    const HIMC context = WindowContext();
    DWORD conversion = 0, sentence = 0;
    ime.GetConversionStatus(context, conversion, sentence);
    // The saved mode is the one EndComposition last read, or the constructor before any edit has
    // ended, so a new field resumes the mode of the previous one.
    const DWORD mode = useIme ? IME_CMODE_ROMAN : m_savedMode;
    ime.SetConversionStatus(context, mode, sentence);
}

// Does nothing while an edit is already active, so a change of element needs EndImeComposition
// first. Target and font are borrowed and must live until the edit ends; the rectangles are copied
// so that the hook can begin again after a language change.
void BeginImeComposition(ImeCompositionTarget* target, ImeCompositionFont* font, const RECT& rect, const RECT& second)
{
    if (!g_ime.supported || g_ime.active) return;
    g_ime.target = target;
    g_ime.font = font;
    g_ime.rects[0] = rect;
    g_ime.rects[1] = second;
    g_ime.active = true;
    ++g_ime.compositions;
    // Comes before the handler's BeginComposition, which looks up the window's context to set it
    // up.
    GetImeBackend().AssociateContextEx(g_ime.window, g_ime.savedContext, 0);
    if (g_ime.handler != nullptr) g_ime.handler->BeginComposition(target, font, rect, second);
}

void EndImeComposition()
{
    if (!g_ime.supported || !g_ime.active) return;
    // Cleared before the handler runs, so notifications caused by its closing calls are treated as
    // outside an edit. The context and target are released only afterwards, because the handler
    // still uses both.
    g_ime.active = false;
    if (g_ime.handler != nullptr) g_ime.handler->EndComposition();
    GetImeBackend().AssociateContextEx(g_ime.window, 0, 0);
    g_ime.target = nullptr;
    g_ime.font = nullptr;
}

void SetImeCompositionPosition(std::int32_t x, std::int32_t y)
{
    if (g_ime.active && g_ime.handler != nullptr) g_ime.handler->SetCompositionPosition(x, y);
}

void ShutdownIme()
{
    ImeBackend& ime = GetImeBackend();
    g_ime.active = false;
    // The window gets its default context back before the client's own is destroyed, so it is
    // never left associated with a destroyed one. Window and availability flag are kept, and
    // InitIME can build the rest again.
    ime.AssociateContextEx(g_ime.window, 0, IACE_DEFAULT);
    if (g_ime.savedContext != 0) ime.DestroyContext(g_ime.savedContext);
    g_ime.savedContext = 0;
    g_ime.handler.reset();
    g_ime.target = nullptr;
    g_ime.font = nullptr;
}

void UnregisterImeVariable()
{
    Console::UnregisterVariable(RefString(kUseImeVariable));
    // Lets a later RegisterImeOption register again; until then RefreshImeSupport has no effect.
    g_optionRegistered = false;
}

// ---- Set-up, handler choice, the window hook and the Korean handler's messages ----------------

namespace {

constexpr WPARAM kVkProcessKey = 0xE5;
constexpr WPARAM kImnSetConversionMode = 0x0006;
constexpr LPARAM kCompositionInsertChar = 0x6000; // CS_INSERTCHAR | CS_NOMOVECARET
constexpr LPARAM kCompositionResult = 0x0800;     // GCS_RESULTSTR
constexpr std::uint32_t kCommitOnEndFlag = 0x40000;

void SetRoman(HIMC context)
{
    DWORD conversion = 0, sentence = 0;
    GetImeBackend().GetConversionStatus(context, conversion, sentence);
    GetImeBackend().SetConversionStatus(context, IME_CMODE_ROMAN, sentence);
}

} // namespace

void RegisterImeOption()
{
    if (g_optionRegistered) return;
    g_optionRegistered = true;
    // The console receives the address of the flag, which therefore has to be a static; the
    // handlers read the setting back by name.
    Console::RegisterPreference(&g_useIme, RefString(kUseImeVariable), RefString("A flag to use IME"));
    g_ime.supported = GetImeBackend().IsAvailable();
}

void RefreshImeSupport()
{
    if (g_optionRegistered) g_ime.supported = GetImeBackend().IsAvailable();
}

bool InitIME(std::uint32_t window)
{
    g_ime.window = window;
    if (!g_ime.supported) return false;
    ImeBackend& ime = GetImeBackend();
    // A repeated call reuses the existing context instead of creating a second one.
    if (g_ime.savedContext == 0) g_ime.savedContext = ime.CreateContext();
    ime.AssociateContextEx(window, 0, 0);
    ChooseIMEHandler();
    return true;
}

void ChooseIMEHandler()
{
    // The low ten bits of a language identifier are the primary language, so regional variants
    // share a handler: 0x0412 gives 0x12 and kind 1, 0x0411 gives 0x11 and kind 2, 0x0409 gives
    // 0x09 and kind 0.
    const std::uint16_t primary = GetImeBackend().GetKeyboardLanguage() & 0x3FF;
    const std::int32_t kind = primary == 0x11 ? 2 : primary == 0x12 ? 1 : 0;
    if (g_ime.handler != nullptr && g_ime.handler->GetKind() == kind) return;
    std::unique_ptr<ImeHandler> next;
    if (kind == 2)
        next = std::make_unique<ImeJapaneseWindowHandler>();
    else if (kind == 1)
        next = std::make_unique<ImeConversionHandler>();
    else
        next = std::make_unique<ImeWindowHandler>();
    // The new handler is fully constructed before this assignment destroys the old one, so the old
    // destructor's calls come after the new constructor's.
    g_ime.handler = std::move(next);
}

LRESULT IMEWindowHook(std::uint32_t window, UINT message, WPARAM w, LPARAM l, bool& handled)
{
    handled = false;
    if (!g_ime.supported) return 0;
    // Handled for every window, before the window test below. A running edit is begun again with
    // the stored arguments, as the replacement handler has not set up the context yet.
    if (message == WM_INPUTLANGCHANGE) {
        ChooseIMEHandler();
        if (g_ime.active && g_ime.handler != nullptr)
            g_ime.handler->BeginComposition(g_ime.target, g_ime.font, g_ime.rects[0], g_ime.rects[1]);
        handled = true;
        return PassOn(window, message, w, l);
    }
    if (window == g_ime.window && g_ime.handler != nullptr)
        return g_ime.handler->FilterMessage(window, message, w, l, handled);
    return 0;
}

void ImeConversionHandler::EndComposition()
{
    ImeBackend& ime = GetImeBackend();
    const HIMC context = WindowContext();
    DWORD sentence = 0;
    // The mode must be read before roman is set, or the player's choice would be lost for the next
    // field.
    ime.GetConversionStatus(context, m_savedMode, sentence);
    ime.SetConversionStatus(context, IME_CMODE_ROMAN, sentence);
    if (g_ime.target != nullptr && (g_ime.target->GetEditFlags() & kCommitOnEndFlag) != 0)
        g_ime.target->EndComposition(true);
}

LRESULT ImeConversionHandler::FilterMessage(std::uint32_t window, UINT message, WPARAM w, LPARAM l, bool& handled)
{
    handled = false;
    switch (message) {
    case WM_INPUTLANGCHANGE: handled = true; return PassOn(window, message, w, l);
    case WM_KEYDOWN:
        // Only the key code that marks input taken by the IME is passed on here; ordinary keys
        // stay unhandled and continue to the rest of the input code.
        if (w != kVkProcessKey) return 0;
        handled = true;
        return PassOn(window, message, w, l);
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
        // The element draws the composition: no system composition window.
        handled = true;
        return 0;
    case WM_IME_COMPOSITION:
        if (g_ime.active && g_ime.target != nullptr) {
            // Both bits are required, so 0x2000 alone does not count. The character arrives in w
            // as one UTF-16 unit. This test comes first: a message that also carries the result
            // bit, such as 0x6800, updates the composition and does not end it.
            if ((l & kCompositionInsertChar) == kCompositionInsertChar) {
                const std::u16string text(1, static_cast<char16_t>(w));
                if (!g_ime.target->UpdateComposition(text)) {
                    // When the element refuses the character, both sides are reset: the IME drops
                    // its composition and the element ends its own without committing.
                    GetImeBackend().NotifyIME(WindowContext(), NI_COMPOSITIONSTR, CPS_CANCEL, 0);
                    g_ime.target->EndComposition(false);
                }
            } else if ((l & kCompositionResult) != 0 || w == 27) {
                g_ime.target->EndComposition(false);
            }
        }
        handled = true;
        return PassOn(window, message, w, l);
    // The display bits in l are replaced by 0, so the default handler shows none of the system's
    // IME windows.
    case WM_IME_SETCONTEXT: handled = true; return PassOn(window, message, w, 0);
    case WM_IME_NOTIFY:
        if (w == kImnSetConversionMode && !g_ime.active) {
            DWORD conversion = 0, sentence = 0;
            GetImeBackend().GetConversionStatus(WindowContext(), conversion, sentence);
            // Setting the mode can raise this same notification; comparing first ends the exchange
            // once the mode is roman.
            if (conversion != IME_CMODE_ROMAN) SetRoman(WindowContext());
        }
        return 0;
    case WM_IME_CONTROL:
    case WM_IME_COMPOSITIONFULL: handled = true; return PassOn(window, message, w, l);
    default: return 0;
    }
}

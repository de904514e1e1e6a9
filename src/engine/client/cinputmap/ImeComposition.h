// ImeComposition: text entry through the input method. The process-wide state holds the
// client window, the client's own input context (associated with the window only while a
// composition runs), the active and supported flags, the one composition handler, the UI text
// element being edited and the two composition rectangles.
//
// The input layer picks the handler by keyboard language: ImeWindowHandler (kind 0, most
// languages), ImeJapaneseWindowHandler (kind 2, its composition strings are cut to the
// target's room) and ImeConversionHandler (kind 1, Korean: the conversion mode). The window
// procedure passes IME messages through the handler's FilterMessage; what a filter handles
// goes on to the window's default handler. The Imm calls go to platform/ime.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ime/Ime.h"
#include "platform/window/WindowMessage.h"

// The UI text element being edited.
class ImeCompositionTarget {
public:
    virtual ~ImeCompositionTarget() = default;
    virtual std::int32_t GetMaxLength() = 0;
    virtual std::int32_t GetLength() = 0;
    // The element's flags (0x40000: commit the composition when the edit ends).
    virtual std::uint32_t GetEditFlags() { return 0; }
    // Shows text as the element's composition; false when the element refuses it.
    virtual bool UpdateComposition(const std::u16string& text)
    {
        (void)text;
        return false;
    }
    virtual void EndComposition(bool commit) { (void)commit; }
};

// The object given with the target: its font's height sizes the composition font.
class ImeCompositionFont {
public:
    virtual ~ImeCompositionFont() = default;
    virtual std::int32_t GetFontHeight() = 0;
};

class ImeHandler {
public:
    virtual ~ImeHandler() = default;
    virtual void BeginComposition(ImeCompositionTarget* target, ImeCompositionFont* font, const RECT& rect,
                                  const RECT& second) = 0;
    virtual void EndComposition() = 0;
    virtual void SetCompositionPosition(std::int32_t x, std::int32_t y) = 0;
    virtual LRESULT FilterMessage(std::uint32_t window, UINT message, WPARAM w, LPARAM l, bool& handled) = 0;
    virtual std::int32_t GetKind() const = 0;
};

class ImeWindowHandler : public ImeHandler {
public:
    ImeWindowHandler();
    void BeginComposition(ImeCompositionTarget* target, ImeCompositionFont* font, const RECT& rect,
                          const RECT& second) override;
    void EndComposition() override;
    void SetCompositionPosition(std::int32_t x, std::int32_t y) override;
    LRESULT FilterMessage(std::uint32_t window, UINT message, WPARAM w, LPARAM l, bool& handled) override
    {
        return ImeMessageFilter(window, message, w, l, handled);
    }
    std::int32_t GetKind() const override { return 0; }

    LRESULT ImeMessageFilter(std::uint32_t window, UINT message, WPARAM w, LPARAM l, bool& handled);
    LRESULT ImeCompositionFilter(std::uint32_t window, UINT message, WPARAM w, LPARAM l, bool& handled);
    bool IsComposing() const { return m_composing; }
    const platform::COMPOSITIONFORM& GetCompositionForm() const { return m_form; }

private:
    bool m_composing = false;
    platform::COMPOSITIONFORM m_form;
};

class ImeJapaneseWindowHandler final : public ImeWindowHandler {
public:
    LRESULT FilterMessage(std::uint32_t window, UINT message, WPARAM w, LPARAM l, bool& handled) override
    {
        return ImeCompositionFilter(window, message, w, l, handled);
    }
    std::int32_t GetKind() const override { return 2; }
};

// The Korean handler: the composition is drawn by the edited element one composed character
// at a time, and outside a text field the conversion mode is kept at roman.
class ImeConversionHandler final : public ImeHandler {
public:
    ImeConversionHandler();
    ~ImeConversionHandler() override;
    void BeginComposition(ImeCompositionTarget* target, ImeCompositionFont* font, const RECT& rect,
                          const RECT& second) override;
    void EndComposition() override;
    void SetCompositionPosition(std::int32_t, std::int32_t) override {}
    LRESULT FilterMessage(std::uint32_t window, UINT message, WPARAM w, LPARAM l, bool& handled) override;
    std::int32_t GetKind() const override { return 1; }
    DWORD GetSavedConversionMode() const { return m_savedMode; }

private:
    DWORD m_savedMode = 0;
};

struct ImeState {
    std::uint32_t window = 0;
    platform::HIMC savedContext = 0;
    bool active = false;
    bool supported = false;
    std::unique_ptr<ImeHandler> handler;
    ImeCompositionTarget* target = nullptr;
    ImeCompositionFont* font = nullptr;
    RECT rects[2]{};
    std::uint32_t compositions = 0;
};

ImeState& GetImeState() noexcept;

// The window's default message handler the filters pass handled messages to (none: 0).
using ImeDefaultWindowHandler = LRESULT (*)(std::uint32_t window, UINT message, WPARAM w, LPARAM l);
void SetImeDefaultWindowHandler(ImeDefaultWindowHandler handler) noexcept;

void BeginImeComposition(ImeCompositionTarget* target, ImeCompositionFont* font, const RECT& rect, const RECT& second);
void EndImeComposition();
void SetImeCompositionPosition(std::int32_t x, std::int32_t y);
// Leaves the window with its default context, destroys the client's and the handler.
void ShutdownIme();
void UnregisterImeVariable();

inline constexpr const char* kUseImeVariable = "International.UseIME";

// Registers "International.UseIME" (a bool, "A flag to use IME") and takes the availability
// flag from the input method back end. Once; later calls do nothing.
void RegisterImeOption();
// The input method back end is chosen with the window system, after the option registered:
// the availability flag then follows the back end installed. Nothing before registration.
void RefreshImeSupport();
// When the input method is available: makes the client's own context, leaves the window
// without one (typing outside text fields does not go through the input method) and picks
// the handler. Answers the availability.
bool InitIME(std::uint32_t window);
// The handler for the keyboard layout's language: Japanese kind 2, Korean kind 1, else 0;
// a handler of the right kind is kept.
void ChooseIMEHandler();
// Offered every window message before the input manager; handled stays false while no input
// method is available.
LRESULT IMEWindowHook(std::uint32_t window, UINT message, WPARAM w, LPARAM l, bool& handled);

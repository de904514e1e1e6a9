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

// The Korean handler. Its EndComposition and FilterMessage belong to the input layer; until
// it supplies them, ending does nothing and no message is handled here.
class ImeConversionHandler final : public ImeHandler {
public:
    ImeConversionHandler();
    ~ImeConversionHandler() override;
    void BeginComposition(ImeCompositionTarget* target, ImeCompositionFont* font, const RECT& rect,
                          const RECT& second) override;
    void EndComposition() override {}
    void SetCompositionPosition(std::int32_t, std::int32_t) override {}
    LRESULT FilterMessage(std::uint32_t, UINT, WPARAM, LPARAM, bool& handled) override
    {
        handled = false;
        return 0;
    }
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

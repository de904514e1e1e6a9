// Ime: the input method calls (the Imm32 ones) the composition code makes, behind one
// replaceable back end. The default back end is null: no input method is available, nothing
// opens or composes, every composition string is empty. The client installs the layer over the
// window system's text input (TextInputMethod.h) at start-up; tests install their doubles.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/WinTypes.h"

namespace platform {

// An input context; 0 is none.
using HIMC = std::uint32_t;

struct LOGFONTA {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {};
};

struct COMPOSITIONFORM {
    DWORD dwStyle = 0;
    POINT ptCurrentPos{};
    RECT rcArea{};
};

class ImeBackend {
public:
    virtual ~ImeBackend() = default;
    virtual HIMC CreateContext() { return 0; }
    virtual void DestroyContext(HIMC) {}
    virtual HIMC GetContext(std::uint32_t /*window*/) { return 0; }
    // Associates context with the window (0: none); with IACE_DEFAULT the window's default.
    virtual void AssociateContextEx(std::uint32_t /*window*/, HIMC, DWORD /*flags*/) {}
    virtual bool GetOpenStatus(HIMC) { return false; }
    virtual void SetOpenStatus(HIMC, bool) {}
    virtual void SetCompositionFont(HIMC, const LOGFONTA&) {}
    virtual void SetCompositionWindow(HIMC, const COMPOSITIONFORM&) {}
    virtual std::u16string GetCompositionString(HIMC, DWORD /*which*/) { return {}; }
    virtual void NotifyIME(HIMC, DWORD /*action*/, DWORD /*index*/, DWORD /*value*/) {}
    virtual void SetCompositionString(HIMC, DWORD /*which*/, const std::u16string&) {}
    virtual bool IsUIMessage(std::uint32_t /*window*/, UINT, WPARAM, LPARAM) { return false; }
    virtual bool GetConversionStatus(HIMC, DWORD& conversion, DWORD& sentence)
    {
        conversion = sentence = 0;
        return false;
    }
    virtual void SetConversionStatus(HIMC, DWORD /*conversion*/, DWORD /*sentence*/) {}
    // The system's input method support (SM_IMMENABLED).
    virtual bool IsAvailable() { return false; }
    // The language id of the current keyboard layout (its low 10 bits: the primary language).
    virtual std::uint16_t GetKeyboardLanguage() { return 0x0409; }
    // The name the log gives the back end.
    virtual const char* Name() const { return "null"; }
};

// The installed back end (never null: the null one when none is installed).
ImeBackend& GetImeBackend() noexcept;
// Not owned; null restores the null back end.
void SetImeBackend(ImeBackend* backend) noexcept;

// The client wants typed text now (an edit box has the keyboard) or no longer. The window
// system's text input follows it when the installed back end is the text input layer
// (TextInputMethod); other back ends have no text input to start.
void SetTypedTextWanted(bool wanted);

} // namespace platform

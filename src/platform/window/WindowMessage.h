// The window-event vocabulary of the program: Win32 window messages kept as our own records.
//
// The device layer, the input manager and the UI hook speak in (message, wParam, lParam,
// time) as the original window procedure did. A window back end fills these records from
// its own events (SDL) or tests build them by hand; nothing here depends on a window system.
// Only the message numbers and bit layouts the program reads are defined.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"

namespace platform {

// A window as the back end knows it; 0 is "no window".
using WindowId = std::uint32_t;

// Message numbers (the Win32 values).
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_POWERBROADCAST = 0x0218;
inline constexpr UINT WM_DEVICECHANGE = 0x0219;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_XBUTTONDOWN = 0x020B;
inline constexpr UINT WM_XBUTTONUP = 0x020C;
inline constexpr UINT WM_XBUTTONDBLCLK = 0x020D;
inline constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
inline constexpr UINT WM_EXITSIZEMOVE = 0x0232;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
inline constexpr UINT WM_INPUTLANGCHANGE = 0x0051;
inline constexpr UINT WM_IME_STARTCOMPOSITION = 0x010D;
inline constexpr UINT WM_IME_ENDCOMPOSITION = 0x010E;
inline constexpr UINT WM_IME_COMPOSITION = 0x010F;
inline constexpr UINT WM_IME_SETCONTEXT = 0x0281;
inline constexpr UINT WM_IME_NOTIFY = 0x0282;
inline constexpr UINT WM_IME_CONTROL = 0x0283;
inline constexpr UINT WM_IME_COMPOSITIONFULL = 0x0284;
inline constexpr UINT WM_WTSSESSION_CHANGE = 0x02B1;
// The frame message the application posts to itself: the pump runs one frame for it.
inline constexpr UINT WM_APP_FRAME = 0x8001;

// Input method values (the Imm32 ones): WM_IME_NOTIFY wParam, WM_IME_COMPOSITION lParam,
// ImmNotifyIME actions, ImmSetCompositionString, ImmAssociateContextEx, the composition
// window style and the conversion modes.
inline constexpr WPARAM IMN_SETOPENSTATUS = 0x0008;
inline constexpr LPARAM GCS_COMPREADSTR = 0x0001;
inline constexpr LPARAM GCS_COMPSTR = 0x0008;
inline constexpr LPARAM GCS_COMPATTR = 0x0010;
inline constexpr LPARAM GCS_CURSORPOS = 0x0080;
inline constexpr LPARAM GCS_RESULTREADSTR = 0x0200;
inline constexpr LPARAM GCS_RESULTSTR = 0x0800;
inline constexpr LPARAM CS_INSERTCHAR = 0x2000;
inline constexpr LPARAM CS_NOMOVECARET = 0x4000;
// The composition attributes GCS_COMPATTR gives, one a character.
inline constexpr char16_t ATTR_INPUT = 0x00;
inline constexpr char16_t ATTR_TARGET_CONVERTED = 0x01;
// WM_IME_SETCONTEXT lParam: which of the input method's own windows it shows.
inline constexpr LPARAM ISC_SHOWUICANDIDATEWINDOW = 0x00000001;
inline constexpr LPARAM ISC_SHOWUIALLCANDIDATEWINDOW = 0x0000000F;
inline constexpr LPARAM ISC_SHOWUICOMPOSITIONWINDOW = static_cast<LPARAM>(0x80000000u);
inline constexpr DWORD NI_COMPOSITIONSTR = 0x0015;
inline constexpr DWORD CPS_CANCEL = 0x0004;
inline constexpr DWORD SCS_SETSTR = 0x0009;
inline constexpr DWORD IACE_DEFAULT = 0x0010;
inline constexpr DWORD CFS_DEFAULT = 0x0000;
inline constexpr DWORD CFS_RECT = 0x0001;
inline constexpr DWORD IME_CMODE_NATIVE = 0x0001;
inline constexpr DWORD IME_CMODE_ROMAN = 0x0010;
inline constexpr std::uint8_t DEFAULT_CHARSET = 1;

// WM_SIZE wParam.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;
// WM_ACTIVATE low word.
inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;
inline constexpr WPARAM WA_CLICKACTIVE = 2;
// WM_SYSCOMMAND (wParam & 0xFFF0).
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_SCREENSAVE = 0xF140;
inline constexpr WPARAM SC_MONITORPOWER = 0xF170;
inline constexpr WPARAM SC_RESTORE = 0xF120;
// WM_POWERBROADCAST.
inline constexpr WPARAM PBT_APMQUERYSUSPEND = 0x0000;
inline constexpr LRESULT BROADCAST_QUERY_DENY = 0x424D5144;
// WM_DEVICECHANGE.
inline constexpr WPARAM DBT_DEVNODES_CHANGED = 0x0007;
inline constexpr WPARAM DBT_DEVICEARRIVAL = 0x8000;
inline constexpr WPARAM DBT_DEVICEREMOVECOMPLETE = 0x8004;
inline constexpr DWORD DBT_DEVTYP_DEVICEINTERFACE = 0x00000005;

// Virtual-key codes the device layer and the key translation use.
inline constexpr WPARAM VK_BACK = 0x08;
inline constexpr WPARAM VK_TAB = 0x09;
inline constexpr WPARAM VK_RETURN = 0x0D;
inline constexpr WPARAM VK_SHIFT = 0x10;
inline constexpr WPARAM VK_CONTROL = 0x11;
inline constexpr WPARAM VK_MENU = 0x12;
inline constexpr WPARAM VK_PAUSE = 0x13;
inline constexpr WPARAM VK_CAPITAL = 0x14;
inline constexpr WPARAM VK_ESCAPE = 0x1B;
inline constexpr WPARAM VK_SPACE = 0x20;
inline constexpr WPARAM VK_PRIOR = 0x21;
inline constexpr WPARAM VK_NEXT = 0x22;
inline constexpr WPARAM VK_END = 0x23;
inline constexpr WPARAM VK_HOME = 0x24;
inline constexpr WPARAM VK_LEFT = 0x25;
inline constexpr WPARAM VK_UP = 0x26;
inline constexpr WPARAM VK_RIGHT = 0x27;
inline constexpr WPARAM VK_DOWN = 0x28;
inline constexpr WPARAM VK_SNAPSHOT = 0x2C;
inline constexpr WPARAM VK_INSERT = 0x2D;
inline constexpr WPARAM VK_DELETE = 0x2E;
inline constexpr WPARAM VK_F1 = 0x70;
inline constexpr WPARAM VK_F4 = 0x73;

// The device interface class of audio devices (KSCATEGORY_AUDIO).
inline constexpr GUID kAudioDeviceClass = MakeGuid(0x6994AD04, 0x93EF, 0x11D0, 0xA3CC, 0x00A0C9223196ull);

// What a WM_DEVICECHANGE record carries in place of the DEV_BROADCAST header lParam points to.
struct DeviceNotice {
    DWORD deviceType = 0;  // DBT_DEVTYP_...
    GUID interfaceClass{}; // for DBT_DEVTYP_DEVICEINTERFACE
    std::u16string name;   // the interface name
};

// One message as the window procedure sees it.
struct WindowMessage {
    WindowId window = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;      // GetMessageTime: milliseconds
    DeviceNotice notice; // WM_DEVICECHANGE only
};

// lParam helpers (LOWORD/HIWORD of a 32-bit value, as MAKELPARAM builds them).
constexpr LPARAM MakeLParam(std::uint32_t low, std::uint32_t high)
{
    return static_cast<LPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
constexpr std::uint32_t LowWord(std::uintptr_t v)
{
    return static_cast<std::uint32_t>(v & 0xFFFFu);
}
constexpr std::uint32_t HighWord(std::uintptr_t v)
{
    return static_cast<std::uint32_t>((v >> 16) & 0xFFFFu);
}

} // namespace platform

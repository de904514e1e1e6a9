// UIMessage: the ten-word record by which everything that happens to an element reaches
// game code, and the sequence rule that lets each observer see a bubbling message once.
#pragma once

#include <cstdint>

class UIElement;
using UIElementID = std::uint32_t;

struct UIMessage {
    UIElementID targetId = 0;
    UIElement* target = nullptr;
    std::uint32_t type = 0;
    // Parameters may carry an element or a drag record, hence pointer-sized.
    std::uintptr_t param1 = 0;
    std::uintptr_t param2 = 0;
    std::int32_t screenX = 0;
    std::int32_t screenY = 0;
    std::int32_t localX = 0;
    std::int32_t localY = 0;
    std::uint32_t sequence = 0;
};

// Message results.
enum UIMessageResult : int { kUINotHandled = 0, kUIHandled = 1, kUIHandledStop = 2 };

// Whether a message numbered `message` is newer than the last one seen (`stored`), with the
// counter allowed to wrap past 2^32 - 1.
constexpr bool IsNewerSequence(std::uint32_t message, std::uint32_t stored) noexcept
{
    if (message == stored) return false;
    if (message > stored) return message - stored <= 0x7FFFFFFFu;
    return stored - message > 0x7FFFFFFFu;
}

// Message types the element core and the manager use.
namespace uimsg {
enum : std::uint32_t {
    kDragProxyEnd = 6,
    kDragHover = 7,
    kFocus = 9,
    kHovered = 10,
    kInputUp = 14,
    kDrop = 15,
    kSizeChanged = 19,
    kDragActive = 20,
    kToggleAction = 24,
    kPointerRest = 25,
    kPointerInside = 26,
    kActionsDone = 27,
    kClickAlt = 29,
    kClick = 30,
    kDragRefused = 32,
    kReplaced = 33,
    kFadeEnded = 36,
    kPointerMove = 37,
    kFadeStarted = 42,
    kActivatePress = 43,
    kPointerAction = 44,
    kKeyAction = 45,
    kPlacementRestored = 46,
    kDeactivated = 47,
    kDragProxyStart = 48,
    kInputDown = 50,
    kSelect = 53,
    kVisibility = 59,
    kActivated = 61,
    kAnalogAction = 63,
    kScreenMoved = 64,
    kTooltipClosed = 68,
    kShownHidden = 69,
};
} // namespace uimsg

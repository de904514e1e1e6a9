/*
 * Works out the display size by unpacking a console setting, and the pointer position by asking
 * the current input state. Nothing is cached here, so a changed setting or a newly installed input
 * state shows at the next call.
 */
#include "plugin/bindings/ui/DisplayFunctions.h"

#include "core/console/Console.h"
#include "plugin/bindings/ui/ControlInput.h"

namespace {

std::uint32_t ReadSetting(const char* name)
{
    // Starts at 0, so a lookup that writes nothing gives size 0 by 0.
    std::uint32_t value = 0;
    Console::GetVariable(RefString(name), value);
    return value;
}

const ControlInputState* Input()
{
    const ControlInputState& input = GetControlInputState();
    return input.Exists() ? &input : nullptr;
}

} // namespace

std::uint32_t plugin_display::ActiveResolution()
{
    constexpr std::uint32_t kFullScreen = 1, kFullScreenWindowed = 2;
    const std::uint32_t mode = ReadSetting("Display.ScreenMode");
    return ReadSetting(mode == kFullScreen || mode == kFullScreenWindowed ? "Display.Resolution"
                                                                          : "Display.WindowedResolution");
}

IntPair plugin_display::GetSize()
{
    const std::uint32_t packed = ActiveResolution();
    // For example 0x07800438 splits into 0x0780 and 0x0438, which is 1920 by 1080.
    return IntPair(static_cast<std::int32_t>(packed >> 16), static_cast<std::int32_t>(packed & 0xFFFFu));
}

std::int32_t plugin_display::GetWidth()
{
    return GetSize().first;
}

std::int32_t plugin_display::GetHeight()
{
    return GetSize().second;
}

IntPair plugin_display::GetMousePosition()
{
    const ControlInputState* input = Input();
    if (input == nullptr) return IntPair(0, 0);
    // Read into a local because C++ leaves the order of evaluating arguments open: this fixes y
    // before x.
    const std::int32_t y = input->GetMouseY();
    return IntPair(input->GetMouseX(), y);
}

std::int32_t plugin_display::GetMouseX()
{
    const ControlInputState* input = Input();
    return input != nullptr ? input->GetMouseX() : 0;
}

std::int32_t plugin_display::GetMouseY()
{
    const ControlInputState* input = Input();
    return input != nullptr ? input->GetMouseY() : 0;
}

#include "platform/lcdkit/LcdKit.h"

namespace platform::lcdkit {

namespace {

NullLcdKit g_nullKit;
LcdKit* g_kit = &g_nullKit;

} // namespace

bool UsesNullLcdKit()
{
    return g_kit == &g_nullKit;
}

std::uint32_t NullLcdKit::Connect(const ConnectionSettings&, std::int32_t& connection)
{
    connection = 1;
    return ERROR_SUCCESS;
}

std::uint32_t NullLcdKit::Open(std::int32_t, std::uint32_t, std::int32_t& device)
{
    device = kInvalidHandle;
    return ERROR_NO_MORE_ITEMS;
}

std::uint32_t NullLcdKit::ReadSoftButtons(std::int32_t, std::uint32_t& buttons)
{
    buttons = 0;
    return kDeviceNotConnected;
}

std::uint32_t CaptureLcdKit::Init()
{
    ++initCount;
    return initResult;
}

std::uint32_t CaptureLcdKit::DeInit()
{
    ++deInitCount;
    return ERROR_SUCCESS;
}

std::uint32_t CaptureLcdKit::Connect(const ConnectionSettings& settings, std::int32_t& connection)
{
    ++connects;
    lastSettings = settings;
    connection = m_nextHandle++;
    return ERROR_SUCCESS;
}

std::uint32_t CaptureLcdKit::Disconnect(std::int32_t)
{
    ++disconnects;
    return ERROR_SUCCESS;
}

std::uint32_t CaptureLcdKit::Enumerate(std::int32_t, std::uint32_t index)
{
    return deviceAttached && index == 0 ? ERROR_SUCCESS : ERROR_NO_MORE_ITEMS;
}

std::uint32_t CaptureLcdKit::Open(std::int32_t, std::uint32_t index, std::int32_t& device)
{
    if (!deviceAttached || index != 0) return ERROR_NO_MORE_ITEMS;
    ++opens;
    device = openDevice = m_nextHandle++;
    return ERROR_SUCCESS;
}

std::uint32_t CaptureLcdKit::Close(std::int32_t device)
{
    if (device != openDevice) return ERROR_INVALID_HANDLE;
    ++closes;
    openDevice = kInvalidHandle;
    return ERROR_SUCCESS;
}

std::uint32_t CaptureLcdKit::UpdateBitmap(std::int32_t device, const std::uint8_t* bitmap, std::uint32_t priority)
{
    if (device != openDevice || openDevice == kInvalidHandle) return kDeviceNotConnected;
    if (updateResult != ERROR_SUCCESS) return updateResult;
    frames.push_back({std::vector<std::uint8_t>(bitmap, bitmap + kBitmapBytes), priority});
    return ERROR_SUCCESS;
}

std::uint32_t CaptureLcdKit::ReadSoftButtons(std::int32_t device, std::uint32_t& state)
{
    if (device != openDevice || openDevice == kInvalidHandle) return kDeviceNotConnected;
    state = buttons;
    return ERROR_SUCCESS;
}

std::uint32_t CaptureLcdKit::SetAsForeground(std::int32_t device, bool front)
{
    if (device != openDevice || openDevice == kInvalidHandle) return kDeviceNotConnected;
    foreground = front;
    return ERROR_SUCCESS;
}

LcdKit& GetLcdKit()
{
    return *g_kit;
}

void SetLcdKit(LcdKit* kit)
{
    g_kit = kit != nullptr ? kit : &g_nullKit;
}

} // namespace platform::lcdkit

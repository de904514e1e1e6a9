// The keyboard LCD kit: what the client needs of the LCD manager that comes with a gaming
// keyboard — initialise, connect an application, find and open a device, send a 160 x 43
// picture with a priority, read the four soft buttons, ask to be in front, close, disconnect
// and shut down.
//
// Linux has no such manager, so the kit in use is the null one: it initialises and connects,
// and finding a device answers ERROR_NO_MORE_ITEMS (259) every time, so callers keep drawing
// and retry quietly. Tests install the capture kit, which has one device, keeps every picture
// sent and reports the buttons the test sets. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace platform::lcdkit {

inline constexpr std::int32_t kInvalidHandle = -1;
inline constexpr std::uint32_t kWidth = 160;
inline constexpr std::uint32_t kHeight = 43;
// A format word, then one byte per pixel (above 128 lights the pixel).
inline constexpr std::uint32_t kBitmapBytes = 4 + kWidth * kHeight;
inline constexpr std::uint32_t kFormatMonochrome = 1;
inline constexpr std::uint32_t kDeviceNotConnected = 1167;

// Soft-button bits.
inline constexpr std::uint32_t kButton1 = 0x1, kButton2 = 0x2, kButton3 = 0x4, kButton4 = 0x8;

using ConfigureCallback = std::uint32_t (*)(std::int32_t connection, void* context);

struct ConnectionSettings {
    std::u16string appName;
    bool persistent = false;
    bool autostart = false;
    ConfigureCallback onConfigure = nullptr;
    void* configureContext = nullptr;
};

class LcdKit {
public:
    virtual ~LcdKit() = default;
    // Win32 error codes: 0 on success.
    virtual std::uint32_t Init() = 0;
    virtual std::uint32_t DeInit() = 0;
    virtual std::uint32_t Connect(const ConnectionSettings& settings, std::int32_t& connection) = 0;
    virtual std::uint32_t Disconnect(std::int32_t connection) = 0;
    // ERROR_NO_MORE_ITEMS past the last device.
    virtual std::uint32_t Enumerate(std::int32_t connection, std::uint32_t index) = 0;
    virtual std::uint32_t Open(std::int32_t connection, std::uint32_t index, std::int32_t& device) = 0;
    virtual std::uint32_t Close(std::int32_t device) = 0;
    // `bitmap` holds kBitmapBytes.
    virtual std::uint32_t UpdateBitmap(std::int32_t device, const std::uint8_t* bitmap, std::uint32_t priority) = 0;
    virtual std::uint32_t ReadSoftButtons(std::int32_t device, std::uint32_t& buttons) = 0;
    virtual std::uint32_t SetAsForeground(std::int32_t device, bool foreground) = 0;
};

// No manager, no device.
class NullLcdKit final : public LcdKit {
public:
    std::uint32_t Init() override { return ERROR_SUCCESS; }
    std::uint32_t DeInit() override { return ERROR_SUCCESS; }
    std::uint32_t Connect(const ConnectionSettings&, std::int32_t& connection) override;
    std::uint32_t Disconnect(std::int32_t) override { return ERROR_SUCCESS; }
    std::uint32_t Enumerate(std::int32_t, std::uint32_t) override { return ERROR_NO_MORE_ITEMS; }
    std::uint32_t Open(std::int32_t, std::uint32_t, std::int32_t& device) override;
    std::uint32_t Close(std::int32_t) override { return ERROR_SUCCESS; }
    std::uint32_t UpdateBitmap(std::int32_t, const std::uint8_t*, std::uint32_t) override
    {
        return kDeviceNotConnected;
    }
    std::uint32_t ReadSoftButtons(std::int32_t, std::uint32_t& buttons) override;
    std::uint32_t SetAsForeground(std::int32_t, bool) override { return ERROR_SUCCESS; }
};

// One device; keeps what was sent.
class CaptureLcdKit final : public LcdKit {
public:
    std::uint32_t Init() override;
    std::uint32_t DeInit() override;
    std::uint32_t Connect(const ConnectionSettings& settings, std::int32_t& connection) override;
    std::uint32_t Disconnect(std::int32_t connection) override;
    std::uint32_t Enumerate(std::int32_t connection, std::uint32_t index) override;
    std::uint32_t Open(std::int32_t connection, std::uint32_t index, std::int32_t& device) override;
    std::uint32_t Close(std::int32_t device) override;
    std::uint32_t UpdateBitmap(std::int32_t device, const std::uint8_t* bitmap, std::uint32_t priority) override;
    std::uint32_t ReadSoftButtons(std::int32_t device, std::uint32_t& buttons) override;
    std::uint32_t SetAsForeground(std::int32_t device, bool foreground) override;

    // What the test controls.
    bool deviceAttached = true;
    std::uint32_t initResult = ERROR_SUCCESS;
    std::uint32_t updateResult = ERROR_SUCCESS;
    std::uint32_t buttons = 0;

    // What the kit saw.
    std::uint32_t initCount = 0;
    std::uint32_t deInitCount = 0;
    std::uint32_t connects = 0;
    std::uint32_t disconnects = 0;
    std::uint32_t opens = 0;
    std::uint32_t closes = 0;
    std::int32_t openDevice = kInvalidHandle;
    bool foreground = false;
    ConnectionSettings lastSettings;
    struct Frame {
        std::vector<std::uint8_t> bytes;
        std::uint32_t priority = 0;
    };
    std::vector<Frame> frames;

private:
    std::int32_t m_nextHandle = 1;
};

// The kit in use (the null kit until one is installed). The caller keeps ownership; null
// restores the null kit.
LcdKit& GetLcdKit();
void SetLcdKit(LcdKit* kit);
// Whether the null kit (no manager, no device) is the one in use.
bool UsesNullLcdKit();

} // namespace platform::lcdkit

// LcdOutput: the connection to the keyboard's LCD through the LCD kit. It shows one page of
// its list (or its own blank canvas as the idle picture), sends the drawn picture with a
// priority, reads the four soft buttons after each send and reports presses and releases.
//
// Without a device it keeps drawing and retries the connection on every update; "no device"
// ends an attempt quietly. The first output to initialise initialises the kit, the last one to
// shut down shuts it down. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/client/cinputmap/peripherals/LcdPage.h"
#include "platform/lcdkit/LcdKit.h"

class LcdOutput final : public LcdPage {
public:
    static constexpr std::uint32_t kPagePriority = 128;
    static constexpr std::uint32_t kIdlePriority = 0;
    using ButtonHandler = std::function<void(std::uint32_t button, bool pressed)>;

    LcdOutput();
    ~LcdOutput() override;

    // E_FAIL when the kit does not initialise.
    HRESULT Initialize(const platform::lcdkit::ConnectionSettings& settings);
    using LcdObject::Initialize;
    void Shutdown() override;
    void UpdateOutput(std::uint32_t tick);
    void DrawOutput();

    void AddPage(LcdPage* page);
    // Shows the page; locked, the output keeps it when it expires.
    void ShowPage(LcdPage* page, bool locked);
    LcdPage* ShownPage() const { return m_shown; }
    void SetForeground(bool foreground);
    bool HasDevice() const { return m_device != platform::lcdkit::kInvalidHandle; }
    bool IsConnected() const { return m_connection != platform::lcdkit::kInvalidHandle; }
    std::uint32_t Priority() const { return m_shown != nullptr ? m_priority : kIdlePriority; }
    void SetButtonHandler(ButtonHandler handler) { m_buttons = std::move(handler); }
    std::uint32_t ConnectAttempts() const { return m_attempts; }

    static std::uint32_t LibraryUsers();

private:
    void TryConnect();
    void CloseDevice();
    void Disconnect();
    void ReadButtons();

    platform::lcdkit::ConnectionSettings m_settings;
    std::int32_t m_connection = platform::lcdkit::kInvalidHandle;
    std::int32_t m_device = platform::lcdkit::kInvalidHandle;
    std::uint32_t m_priority = kPagePriority;
    std::vector<LcdPage*> m_pages;
    LcdPage* m_shown = nullptr;
    bool m_locked = false;
    std::uint32_t m_buttonState = 0;
    bool m_foreground = false;
    bool m_holdsLibrary = false;
    std::uint32_t m_attempts = 0;
    ButtonHandler m_buttons;
};

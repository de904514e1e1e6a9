// A clean device layer per test: the null window back end installed, a fresh console and
// log, a fake clock driving the global clock, the fake render device as the factory's
// product and fakes for the input manager and the frame-rate meter.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeRenderDevice.h"
#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "platform/window/NullWindowSystem.h"
#include "shell/device/CoreStrings.h"
#include "shell/device/Device_WIN32.h"
#include "shell/prefs/Preferences.h"
#include "support/FakeClock.h"
#include "support/TempHome.h"

// Keeps every text written to the log, whatever its level or channel. Contains searches one entry
// at a time, so a phrase split over two writes is not found.
class CapturingLogSink final : public LogSink {
public:
    std::int32_t Write(std::int32_t level, std::uint32_t channel, const char* text) override
    {
        (void)level;
        (void)channel;
        lines.emplace_back(text);
        return 1;
    }
    bool Contains(const std::string& part) const
    {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// Records what the device layer forwards, in order of arrival. HandleMessage leaves every message
// unhandled, so the device goes on with its own processing.
class FakeInputManager final : public InputManagerPort {
public:
    bool Initialize(platform::WindowId window) override
    {
        this->window = window;
        return !initFails;
    }
    void Shutdown() override { ++shutdowns; }
    LRESULT HandleImeMessage(const platform::WindowMessage& message, bool& handled) override
    {
        // Recorded before the decision to keep it, so a kept message is in this list as well.
        imeMessages.push_back(message.message);
        handled = message.message == imeKeeps;
        return handled ? 7 : 0;
    }
    LRESULT HandleMessage(const platform::WindowMessage& message, bool& handled) override
    {
        messages.push_back(message.message);
        handled = false;
        return 0;
    }
    void SetActive(bool active) override { activeCalls.push_back(active); }

    platform::WindowId window = 0;
    bool initFails = false;
    int shutdowns = 0;
    std::vector<UINT> messages;
    std::vector<UINT> imeMessages;
    UINT imeKeeps = 0; // the one message the input method hook handles
    std::vector<bool> activeCalls;
};

class FakeFrameRateMeter final : public FrameRateMeterPort {
public:
    void RaisePause() override { ++pauseCount; }
    void LowerPause() override { --pauseCount; }
    // The balance of raises and lowers: 0 means running, and a value above 1 shows that a pause
    // was raised twice.
    int pauseCount = 0;
};

class FakeLanguage final : public LanguagePort {
public:
    bool GetLanguageCode(RefString& value) override
    {
        // An empty code stands for no language known; the caller's value is then left as it was.
        if (code.empty()) return false;
        value = code.c_str();
        return true;
    }
    std::string code;
};

// The device, console, log and clock are global, so they are reset both before and after each
// test. The fakes are members: they exist before the constructor body hands out their addresses
// and outlive the destructor body that withdraws them.
class DeviceFixture : public ::testing::Test {
protected:
    DeviceFixture() : m_clock(1'000'000'000ull)
    {
        Console::ResetForTesting();
        Device_WIN32::ResetForTesting();
        LogSystem::CreateEmpty();
        m_sink = new CapturingLogSink();
        LogAddSink(kLogChannelDefault, m_sink);
        Clock::ResetForTesting();
        Clock::Install();
        platform::SetWindowSystem(&m_windows);
        PreferencesLoaded = true;
        DeviceNeighbours& n = GetDeviceNeighbours();
        // Overwriting the whole structure first clears any neighbour an earlier test set and this
        // fixture does not.
        n = DeviceNeighbours{};
        n.createRenderDevice = &CreateFakeRenderDevice;
        n.inputManager = &m_input;
        n.frameRateMeter = &m_meter;
        n.language = &m_language;
        SetFakeRenderDeviceSetup(nullptr);
        // Must follow ResetForTesting. A test that resets the device again and relies on the fake
        // sleep has to install it again too.
        Device_WIN32::SetSleepFunctionForTesting(&FakeSleep);
    }
    ~DeviceFixture() override
    {
        // Cleanup comes first, while the neighbours and the window system are still installed,
        // because it shuts down the input manager and gives up the window.
        Device_WIN32::Cleanup();
        Device_WIN32::ResetForTesting();
        GetDeviceNeighbours() = DeviceNeighbours{};
        platform::SetWindowSystem(nullptr);
        Clock::ResetForTesting();
        Console::ResetForTesting();
        m_sink->Release();
        LogSystem::Destroy();
        PreferencesLoaded = true;
    }

    // Starts the device windowed (the usual test set-up) unless told otherwise.
    bool InitDevice(bool windowed = true)
    {
        // Applied before Init, which starts in the mode it finds. Passing false leaves whatever
        // the test has set.
        if (windowed) Console::ApplyPreference("Display.ScreenMode", "Windowed");
        return Device_WIN32::Init(0, u"Qorin", 1024, 768, true, false, "", false);
    }
    // Usable only once Init has created a render device, as the pointer is dereferenced unchecked.
    FakeRenderDevice& Render() { return *LastFakeRenderDevice(); }
    platform::NullWindowSystem::Window& MainWindow() { return *m_windows.FindWindow(Device_WIN32::GetWindow()); }
    // Queues a message for the current window, so call it after InitDevice. Nothing reacts until
    // the next PumpMessages.
    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        platform::WindowMessage m;
        m.window = Device_WIN32::GetWindow();
        m.message = message;
        m.wParam = wParam;
        m.lParam = lParam;
        m_windows.InjectMessage(m);
    }

    static bool FakeSleep(std::uint32_t milliseconds)
    {
        // Moves the fake clock instead of waiting. The factor is widened to 64 bits first, as a
        // 32-bit product would overflow above 4294 ms.
        platform::GetClockSource().SleepNanoseconds(std::uint64_t{milliseconds} * 1'000'000u);
        ++s_sleeps;
        s_lastSleep = milliseconds;
        return false;
    }

    testsupport::TempHome m_home;
    testsupport::FakeClock m_clock;
    platform::NullWindowSystem m_windows;
    FakeInputManager m_input;
    FakeFrameRateMeter m_meter;
    FakeLanguage m_language;
    CapturingLogSink* m_sink = nullptr;
    // Static because the sleep function is a plain function pointer without an object. The values
    // last from one test to the next, so a test that counts sleeps sets this to 0 first.
    static inline int s_sleeps = 0;
    static inline std::uint32_t s_lastSleep = 0;
};

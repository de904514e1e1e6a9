#pragma once

// The client's voice object: one capture and one playback device through the voice kit,
// voice packets out to the chat connection and in from it, duplicate drop and gain control.
//
// Threads: the main thread runs Init, PerFrame, the console callbacks, the player's property
// changes and the destructor; the voice thread ("MorvaneVoice::Startup") runs every work
// cycle, all kit calls that capture, play, think or open devices, and the gain control.
// Changes made on the main thread reach the voice thread as asynchronous calls that run in
// its alertable sleep; device-list refreshes the voice thread wants run on the main thread
// the same way (drained in PerFrame). Packets and level notices cross in two lock-free
// queues. Without the thread (Init failed, or not threaded) every cycle runs in PerFrame.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/string/RefString.h"
#include "core/thread/Thread.h"
#include "game/client/chat/ChatClient.h"
#include "game/client/voice/VoiceGainControl.h"
#include "game/client/voice/VoicePacket.h"
#include "game/client/voice/VoicePacketQueue.h"
#include "platform/voicekit/VoiceKit.h"
#include "shell/device/ClientPreferenceItems.h"

class StringInfo;

namespace voice {

// A second way of the chat connection to send voice, used only on the voice thread.
class VoiceDirectChannel {
public:
    // Called at the start of every work cycle.
    virtual void Pump() = 0;
    // 0 when the packet left from the calling thread; anything else: it was not sent.
    virtual std::int32_t Send(const std::uint8_t* data, std::uint32_t length, std::uint32_t type) = 0;

protected:
    ~VoiceDirectChannel() = default;
};

// The world and the local player as the voice object needs them. The defaults are a client
// without a world: no properties, no player, nobody to tell.
class VoiceEnvironment {
public:
    virtual ~VoiceEnvironment() = default;
    // A world property of the gain control (2266 on/off, 2267..2270 numbers); false: absent.
    virtual bool ReadWorldProperty(std::uint32_t, std::int32_t&) { return false; }
    // The local player's bool property (1354: voice switched on).
    virtual bool ReadPlayerBool(std::uint32_t) { return false; }
    virtual void SetPlayerFloat(std::uint32_t, float) {}
    // Shows a text to the local player; false when there is no local player.
    virtual bool ShowPlayerText(const StringInfo&) { return false; }
    // Client notice 0x27: the device lists changed.
    virtual void DeviceListsChanged() {}
};

// One listed device.
struct VoiceDeviceInfo {
    platform::voicekit::DeviceGuid id;
    RefString idText;
    RefWString name;
    bool isDefault = false;
    bool isOpen = false;
};

// The GUID as the device variables save it: one 32-bit word, two 16-bit words, eight bytes.
RefString VoiceDeviceIdText(const platform::voicekit::DeviceGuid& guid);

class MorvaneVoice final : public Thread, public ChatVoiceObject, public VoiceDeviceChoicesPort {
public:
    using Kind = platform::voicekit::DeviceKind;
    using ClockFunction = std::function<double()>;

    static constexpr std::uint32_t kStackSize = 32768;
    static constexpr double kCaptureInterval = 0.1;
    static constexpr std::uint32_t kThinkIntervalMs = 20;
    static constexpr std::uint32_t kMicTestLatency = 50;
    static constexpr std::uint32_t kPropVoiceOn = 1354;
    static constexpr std::uint32_t kPropMicTest = 1351;
    static constexpr std::uint32_t kPropPushToTalk = 1421;
    static constexpr std::uint32_t kPropMeter = 1117;
    static constexpr std::uint32_t kPropMeterScale = 1116;
    static constexpr std::uint32_t kGainProperties[] = {2267, 2268, 2269, 2270, 2266};

    // The clock defaults to a monotonic one in seconds; env may be null (no world).
    explicit MorvaneVoice(std::unique_ptr<platform::voicekit::VoiceBackend> backend, VoiceEnvironment* env = nullptr,
                          ClockFunction clock = {});
    ~MorvaneVoice() override;

    static MorvaneVoice* GetInstance();

    // Registers the settings, starts the kit and opens the chosen devices. False (with the
    // reason logged and the failure message kept for the player) without a transmitter or
    // when the kit cannot start. Threaded only takes the direct channel; the caller starts
    // the thread (StartThread) after a successful Init.
    bool Init(VoiceDataTransmitter* transmitter, VoiceDirectChannel* directChannel, bool threaded);
    bool StartThread();
    bool ThreadStarted() const { return m_threadStarted.load(std::memory_order_acquire); }
    void SetTransmitter(VoiceDataTransmitter* transmitter) { m_transmitter = transmitter; }
    bool HasDirectChannel() const { return m_direct.load(std::memory_order_acquire) != nullptr; }
    // May be cleared while the voice thread runs; the channel itself must outlive the thread.
    void SetDirectChannel(VoiceDirectChannel* channel) { m_direct.store(channel, std::memory_order_release); }
    void SetLatencyThreshold(std::uint32_t milliseconds);
    std::uint32_t LatencyThreshold() const { return m_latency; }

    // Main thread, once per frame: the cycle when there is no thread, the main thread's
    // queued calls, then the outbound packets and notices.
    void PerFrame(double frameTime);
    // Any thread: a packet of speaker source. False when refused (voice off, another type,
    // no playback device, no audio).
    bool ReceivePacket(const std::uint8_t* data, std::size_t size, std::uint32_t source, std::uint32_t type);

    // The local player's properties and notices (main thread).
    void SetVoiceEnabled(bool on);
    void SetMicrophoneTest(bool on);
    void SetPushToTalk(bool pressed);
    void OnPlayerPropertyChanged(std::uint32_t id, bool value);
    void OnPlayerEnteringWorld();
    void OnPlayerGone();
    // A gain-control world property changed (main thread); applied on the voice thread.
    void OnWorldPropertyChanged(std::uint32_t id, std::int32_t value);
    // The system's devices changed (the input manager's device-change listener).
    void OnSystemDevicesChanged() { RefreshDeviceLists(); }

    // Devices. The lists are the voice thread's copies on the voice thread, else the main ones.
    const std::vector<VoiceDeviceInfo>& GetPlaybackDevices() const;
    const std::vector<VoiceDeviceInfo>& GetCaptureDevices() const;
    // Whether the device choices the options offer begin with a "None" entry. It is set from
    // the start and nothing changes it.
    bool OffersNoDevice() const noexcept { return m_offersNoDevice; }
    bool RefreshDeviceLists();
    bool ChooseDevice(Kind kind, const platform::voicekit::DeviceGuid& guid);
    std::int32_t PlaybackIndex() const { return static_cast<std::int32_t>(m_index[1]); }
    std::int32_t CaptureIndex() const { return static_cast<std::int32_t>(m_index[0]); }
    bool HasCapture() const { return m_hasDevice[0].load(std::memory_order_acquire); }
    bool HasPlayback() const { return m_hasDevice[1].load(std::memory_order_acquire); }

    // State for the options window, the chat client and tests.
    bool IsVoiceEnabled() const override { return m_voiceEnabled.load(std::memory_order_acquire); }
    bool IsMicrophoneTest() const { return m_micTest.load(std::memory_order_acquire); }
    double MeterLevel() const { return m_meterLevel; }
    bool HandsFree() const { return m_handsFree; }
    std::uint64_t PacketsRefused() const { return m_refused.load(std::memory_order_relaxed); }
    std::uint64_t PacketsSent() const { return m_sent.load(std::memory_order_relaxed); }
    std::uint64_t PacketsPlayed() const { return m_played.load(std::memory_order_relaxed); }
    bool InitCompleted() const { return m_encodedFrameSize != 0; }
    // Voice-thread state; read it only while no thread runs.
    const VoiceGainControl& GainControl() const { return m_gain; }

    // ChatVoiceObject
    bool WantsCompanion() const override { return false; }
    void Receive(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t speaker,
                 std::uint32_t dataType) override
    {
        ReceivePacket(bytes, length, speaker, dataType);
    }

    // VoiceDeviceChoicesPort: one choice per device of the main lists, in list order.
    std::vector<std::uint32_t> GetPlaybackChoiceIds() override;
    std::vector<std::uint32_t> GetCaptureChoiceIds() override;

    // One work cycle; true when it played or sent something (the thread's body and PerFrame).
    bool WorkCycle();

protected:
    std::uint32_t Run() override;
    void Wake() override;

private:
    struct OutboundItem {
        std::vector<std::uint8_t> packet;
        std::uint32_t kind = 0;
        double value = 0.0;
    };
    struct InboundItem {
        std::vector<std::uint8_t> packet;
        std::uint32_t kind = 0;
        double value = 0.0;
        std::uint32_t source = 0;
    };
    // Work handed to the voice thread, packed with its argument into one call.
    enum class Op : std::uint32_t {
        Gain2266,
        Gain2267,
        Gain2268,
        Gain2269,
        Gain2270,
        HandsFree,
        VoiceVolume,
        MicVolume,
        MicThreshold,
        Latency,
        PlaybackRunning,
        PushToTalk,
        MicTest,
        Wake,
    };
    struct DeviceChoice {
        Kind kind;
        platform::voicekit::DeviceGuid guid;
    };
    // What the voice thread keeps of the settings (the main thread's are console-bound).
    struct VoiceThreadSettings {
        bool handsFree = false;
        float voiceVolume = 1.0f;
        float micVolume = 1.0f;
        float micThreshold = 0.1f;
        bool micTest = false;
    };

    static void ConsoleChanged(const RefString& name);
    static void VoiceThreadCall(std::uintptr_t data);
    static void DeviceChoiceCall(std::uintptr_t data);
    static void MainRefreshCall(std::uintptr_t data);
    static void WakeCall(std::uintptr_t data);
    static void OnUnplugged(void* context, Kind kind, const platform::voicekit::DeviceGuid& guid);

    bool IsVoiceThread() const;
    bool HasDevice(Kind kind) const;
    void Post(Op op, std::uint32_t arg);
    void Apply(Op op, std::uint32_t arg);
    bool Fail(const char* reason, std::uint32_t reasonToken);
    void RegisterVariables();
    void UnregisterVariables();
    void OnVariableChanged(const RefString& name);
    void ChooseFromVariable(Kind kind);
    void RegisterDeviceVariables();
    std::int32_t ListDevices(Kind kind, std::vector<VoiceDeviceInfo>& list, std::int32_t& defaultIndex);
    void HandleUnplugged(Kind kind, const platform::voicekit::DeviceGuid& guid);
    void ConfigureDevice(Kind kind);
    void RequestMainRefresh();
    platform::voicekit::DeviceGuid OpenGuid(Kind kind) const;
    void SetOpen(Kind kind, const platform::voicekit::DeviceGuid* guid);
    bool PlayPacket(const std::uint8_t* data, std::size_t size, std::uint32_t source);
    bool CapturePass(double localTime);
    void SendPacket(const std::vector<std::uint8_t>& packet, std::uint32_t type, double level);
    void UpdateMeter(double level);
    void ThinkIfDue();
    void ShowFailureMessage();

    std::unique_ptr<platform::voicekit::VoiceBackend> m_backend;
    VoiceEnvironment* m_env;
    VoiceEnvironment m_noEnv;
    ClockFunction m_clock;
    VoicePacketQueue<InboundItem> m_inbound;
    VoicePacketQueue<OutboundItem> m_outbound;
    std::vector<VoiceDeviceInfo> m_voiceLists[2]; // capture, playback (voice thread)
    std::vector<VoiceDeviceInfo> m_mainLists[2];  // capture, playback (every other thread)
    mutable std::mutex m_openLock;
    platform::voicekit::DeviceGuid m_openGuid[2];
    std::atomic<bool> m_hasDevice[2]{false, false};
    bool m_reselect[2] = {false, false};
    std::atomic<bool> m_voiceEnabled{false};
    std::atomic<bool> m_micTest{false};
    bool m_pushToTalk = false;
    bool m_offersNoDevice = true;
    bool m_threaded = true;
    std::atomic<bool> m_threadStarted{false};
    std::atomic<bool> m_stopping{false};
    int m_samplesPerFrame = 0;
    int m_encodedFrameSize = 0;
    int m_bitsPerSecond = 0;
    std::uint32_t m_packetType = 0;
    std::vector<std::uint8_t> m_captureBuffer;
    double m_lastCapture = 0.0;
    std::uint64_t m_lastThinkMs = 0;
    // Console-bound settings (main thread).
    bool m_handsFree = false;
    float m_voiceVolume = 1.0f;
    float m_micVolume = 1.0f;
    float m_micThreshold = 0.1f;
    std::int32_t m_latency = 250;
    std::uint32_t m_savedLatency = 0;
    std::uint32_t m_index[2] = {0xFFFFFFFFu, 0xFFFFFFFFu}; // capture, playback (console-bound)
    bool m_variablesRegistered = false;
    bool m_deviceVariablesRegistered = false;
    VoiceThreadSettings m_vt;
    double m_meterLevel = 0.0;
    double m_meterTime = 0.0;
    double m_meterNow = 0.0;
    VoiceDataTransmitter* m_transmitter = nullptr;
    std::atomic<VoiceDirectChannel*> m_direct{nullptr};
    std::uint32_t m_mainThreadId = 0;
    RecentVoicePackets m_recent;
    VoiceGainControl m_gain;
    std::atomic<std::uint64_t> m_refused{0};
    std::atomic<std::uint64_t> m_sent{0};
    std::atomic<std::uint64_t> m_played{0};
};

} // namespace voice

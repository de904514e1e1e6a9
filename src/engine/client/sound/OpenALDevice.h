// The sound device: the layer between the SoundManager and OpenAL. OpenALDevice opens the
// output device chosen by index, measures how many voices it can play, owns the sound
// categories, starts deferred sources in batches from a thread of its own and tells
// subscribers when the voice of a play handle has finished.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/thread/SyncEvent.h"
#include "core/thread/Thread.h"
#include "engine/client/sound/Reverb.h"
#include "engine/client/sound/SoundBuffer.h"

namespace sound {

class SoundData;
class SoundVoice;

class SoundFinishedListener {
public:
    virtual void OnSoundFinished(std::uint32_t handle) = 0;

protected:
    ~SoundFinishedListener() = default;
};

class SoundCategory {
public:
    static constexpr std::uint32_t kMuted = 0x1;
    static constexpr std::uint32_t kDeferredStart = 0x2;
    static constexpr std::uint32_t kPausable = 0x4;
    static constexpr std::uint32_t kVirtualiseOnDeviceLoss = 0x8;
    static constexpr std::uint32_t kOneAtATime = 0x10;

    explicit SoundCategory(std::uint32_t id) : m_id(id) {}

    std::uint32_t GetId() const noexcept { return m_id; }
    float GetVolume() const noexcept { return m_volume; }
    std::uint32_t GetFlags() const noexcept { return m_flags; }
    // The old flags.
    std::uint32_t SetFlags(std::uint32_t mask, bool on);
    // Changes smaller than 0.0002 are ignored.
    void SetVolume(float volume);
    std::unordered_set<std::uint32_t>& Handles() noexcept { return m_handles; }
    std::uint32_t GetVoiceCount() const noexcept { return static_cast<std::uint32_t>(m_handles.size()); }

private:
    std::unordered_set<std::uint32_t> m_handles;
    std::uint32_t m_id;
    float m_volume = 1.0f;
    std::uint32_t m_flags = 0;
};

class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    virtual bool Open(bool enabled, std::uint32_t deviceIndex, std::uint32_t voiceLimit) = 0;
    virtual bool IsUsable() { return true; }
    virtual void Close() = 0;
    virtual bool SetEnabled(bool on) = 0;
    virtual bool SetEAXEnabled(bool on) = 0;
    virtual void SetMuted(bool on) { m_muted = on; }
    virtual void SetMasterVolume(float volume) { m_masterVolume = volume; }
    float GetMasterVolume() const noexcept { return m_masterVolume; }
    virtual bool SelectDevice(std::uint32_t index) = 0;
    virtual bool SetEnvironment(const SoundEnvironment& environment) = 0;
    virtual bool SetListener(const float velocity[3]) = 0;
    virtual void Update() = 0;
    virtual bool RefreshGains() = 0;
    virtual SoundCategory* GetCategory(std::uint32_t id) = 0;
    virtual std::uint32_t GetVoiceCapacity() const = 0;
    // Empty when the device cannot list output devices.
    virtual std::vector<std::string> GetDeviceNames() const = 0;
    virtual void NotifyFinished(std::uint32_t handle) = 0;
    virtual void SubscribeFinished(std::uint32_t handle, SoundFinishedListener* listener) = 0;
    virtual void UnsubscribeAll(SoundFinishedListener* listener) = 0;
    virtual void UnsubscribeFinished(std::uint32_t handle, SoundFinishedListener* listener) = 0;

    bool IsMuted() const noexcept { return m_muted; }

protected:
    bool m_muted = false;
    float m_masterVolume = 1.0f;
};

// Plays queued sources together, at most one batch every 200 ms.
class SoundStartThread final : public Thread {
public:
    SoundStartThread();
    void Queue(std::uint32_t source);
    // A source released by its voice must not be started later under a re-issued id.
    void Remove(std::uint32_t source);
    std::size_t QueuedCount();

protected:
    std::uint32_t Run() override;
    void Wake() override { m_wake.Set(); }

private:
    SyncEvent m_wake;
    std::mutex m_lock;
    std::vector<std::uint32_t> m_queue;
};

class OpenALDevice final : public SoundDevice {
public:
    static constexpr std::uint32_t kMaxVoices = 64;

    // The category ids the device creates at Open (the sound-category enumeration's values).
    explicit OpenALDevice(std::vector<std::uint32_t> categoryIds = {});
    ~OpenALDevice() override;

    bool Open(bool enabled, std::uint32_t deviceIndex, std::uint32_t voiceLimit) override;
    void Close() override;
    bool SetEnabled(bool on) override;
    bool SetEAXEnabled(bool on) override;
    void SetMuted(bool on) override;
    bool SelectDevice(std::uint32_t index) override;
    // Needs the EAX flag, EFX and a ready reverb slot.
    bool SetEnvironment(const SoundEnvironment& environment) override;
    bool SetListener(const float velocity[3]) override;
    // The voices' per-frame check.
    void Update() override;
    bool RefreshGains() override;
    SoundCategory* GetCategory(std::uint32_t id) override;
    std::uint32_t GetVoiceCapacity() const override { return m_voiceCapacity; }
    std::vector<std::string> GetDeviceNames() const override;
    void NotifyFinished(std::uint32_t handle) override;
    void SubscribeFinished(std::uint32_t handle, SoundFinishedListener* listener) override;
    void UnsubscribeAll(SoundFinishedListener* listener) override;
    void UnsubscribeFinished(std::uint32_t handle, SoundFinishedListener* listener) override;

    // A buffer of the data on this device, uploaded; null when the data cannot be uploaded.
    SoundBufferRef CreateBuffer(SoundData* data);
    void RegisterBuffer(SoundBuffer* buffer);
    void UnregisterBuffer(SoundBuffer* buffer);
    std::size_t GetBufferCount() const noexcept { return m_buffers.size(); }
    void RegisterVoice(SoundVoice* voice);
    void UnregisterVoice(SoundVoice* voice);
    std::size_t GetVoiceCount() const noexcept { return m_voices.size(); }
    const std::vector<SoundVoice*>& GetVoices() const noexcept { return m_voices; }
    // The master volume every voice's gain is scaled by.
    void SetMasterVolume(float volume) override;
    std::uint32_t GetEffectSlot() const noexcept { return m_effectSlot; }

    // Before Open: the device renders only when asked, through OpenAL Soft's loopback
    // device, as mono float samples at this rate (false without the extension).
    bool UseLoopback(std::uint32_t frequency);
    // The next frames of a loopback device's output.
    bool RenderLoopback(float* out, std::uint32_t frames);

    // Without a voice for kIdleUpdatesBeforePause updates the output device pauses (OpenAL
    // Soft's ALC_SOFT_pause_device), so its mixer stops waking the processor while nothing
    // can sound; the next voice to register resumes it before it can start. A device
    // without the extension, and a loopback device, never pause.
    // An output nobody hears (OpenAL Soft's null back end, "No Output") also pauses while
    // every voice loops: its mix reaches no one and no voice can finish, so there is nothing
    // to wait for. A voice that ends by itself resumes it, so its end comes when it would.
    static constexpr std::uint32_t kIdleUpdatesBeforePause = 30;
    bool IsOutputPaused() const noexcept { return m_outputPaused; }
    bool IsOutputUnheard() const noexcept { return m_outputUnheard; }
    // OpenAL Soft's name for the output of its null back end.
    static bool IsUnheardOutputName(const std::string& name);

    // The input manager's device-change notice: reopen with the same index.
    void OnDeviceChange();
    std::uint32_t GetDeviceChangeCount() const noexcept { return m_reopenCount; }

    bool IsEnabled() const noexcept { return m_enabled; }
    bool IsEAXEnabled() const noexcept { return m_eaxEnabled; }
    bool IsOpen() const noexcept { return m_device != nullptr; }
    bool IsRealtek() const noexcept { return m_realtek; }
    bool HasEfx() const noexcept { return m_efxAvailable; }
    bool HasEaxRam() const noexcept { return m_eaxRamAvailable; }
    bool IsReverbSlotReady() const noexcept { return m_reverbSlotReady; }
    bool IsReverbApplied() const noexcept { return m_reverbApplied; }
    // The effect's current parameters (zeros without a reverb effect).
    EfxReverbProperties ReadReverb() const;
    std::uint32_t GetDeviceIndex() const noexcept { return m_deviceIndex; }
    const std::string& GetOpenedName() const noexcept { return m_openedName; }
    SoundStartThread* GetStartThread() noexcept { return m_startThread.get(); }
    std::size_t GetSubscriptionEntryCount() const noexcept { return m_finished.size(); }

    // The REALTEK rule on a device name (any letter case).
    static bool IsRealtekName(const std::string& name);
    // The names of a zero-separated list ended by an empty name.
    static std::vector<std::string> SplitDeviceList(const char* list);

private:
    bool OpenOutput();
    void CloseOutput();
    bool LoadEfx();
    void CreateReverb();
    void RemoveReverb();
    void Compact();
    void PauseOutput(bool pause);

    struct Subscriber {
        SoundFinishedListener* listener;
        std::uint32_t count;
    };

    std::vector<std::uint32_t> m_categoryIds;
    std::vector<SoundBuffer*> m_buffers;
    std::vector<SoundVoice*> m_voices;
    std::uint32_t m_voiceCapacity = 32;
    std::uint32_t m_deviceIndex = 0;
    std::uint32_t m_loopbackFrequency = 0;
    std::uint32_t m_reopenCount = 0;
    bool m_enabled = true;
    bool m_eaxEnabled = false;
    bool m_efxAvailable = false;
    bool m_eaxRamAvailable = false;
    bool m_realtek = false;
    bool m_reverbSlotReady = false;
    bool m_reverbApplied = false;
    bool m_canPause = false;
    bool m_outputPaused = false;
    bool m_outputUnheard = false;
    std::uint32_t m_idleUpdates = 0;
    std::uint32_t m_effectSlot = 0;
    std::uint32_t m_effect = 0;
    struct Efx;
    std::unique_ptr<Efx> m_efx;
    std::unordered_map<std::uint32_t, std::unique_ptr<SoundCategory>> m_categories;
    std::unordered_map<std::uint32_t, std::vector<Subscriber>> m_finished;
    std::vector<std::uint32_t> m_cleanup;
    std::uint32_t m_notifyDepth = 0;
    void* m_context = nullptr;
    void* m_device = nullptr;
    std::string m_openedName;
    std::unique_ptr<SoundStartThread> m_startThread;
};

} // namespace sound

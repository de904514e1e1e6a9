// One playing instance of a sound. A voice owns at most one OpenAL source, follows its
// emitter relative to the listener, computes its own distance attenuation and gain, and can
// be halted, faded, stopped or virtualised (stopped so that the manager pends its request
// again). Streamed voices decode on a stream thread of their own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_set>

#include "core/math/Vec3.h"
#include "engine/client/sound/SoundStream.h"
#include "engine/shared/position/Position.h"

namespace sound {

class OpenALDevice;
class SoundBuffer;
class SoundEmitter;

// The cells the world keeps loaded, as ActiveCellKey values.
using ActiveCellSet = std::unordered_set<std::uint32_t>;
std::uint32_t ActiveCellKey(const CellLocation& location);

// The play modes of a request: 2 counts in the budget, 3 and 4 are exclusive (4 counts while
// not muted), 5 plays solo.
enum : std::uint32_t { kPlayModeNormal = 2, kPlayModeExclusive = 3, kPlayModeExclusiveBudget = 4, kPlayModeSolo = 5 };

// What a play request gives a voice (the description supplies the rest).
struct VoiceRequest {
    std::uint32_t looping = 0; // 2 on, 1 off, 0 the description's
    std::uint32_t playMode = 0;
    std::uint32_t startKind = 0;
    std::uint32_t category = 0;
    float volume = 1.0f;
    float gainCeiling = 1.0f;
    float pitch = 1.0f;
    float minFade = 0.0f;
    float startPitch = 1.0f;
    SoundEmitter* emitter = nullptr;
    std::uint32_t partIndex = 0;
    bool keepWhenEmitterLost = false;
};

struct VoiceParams {
    std::uint32_t handle = 0;
    std::uint32_t category = 0;
    bool looping = false;
    std::uint32_t playMode = kPlayModeNormal;
    std::uint32_t startKind = 1;
    std::uint32_t descriptionFlags = 0;
    float priority = 1.0f;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    float volume = 1.0f;
    float gainCeiling = 1.0f;
    float pitch = 1.0f;
    float minFade = 0.0f;
    float startPitch = 1.0f;
    SoundEmitter* emitter = nullptr;
    std::uint32_t partIndex = 0;
    bool keepWhenEmitterLost = false;
};

class SoundVoice {
public:
    enum State : std::uint32_t { kIdle = 0, kPlaying = 1, kStopped = 2 };

    // Count 1; joins the device (and its category) when Init succeeds.
    SoundVoice();
    SoundVoice(const SoundVoice&) = delete;
    SoundVoice& operator=(const SoundVoice&) = delete;

    bool Init(SoundBuffer* buffer, const VoiceParams& params);
    void AddRef() noexcept { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void Release() noexcept;

    SoundBuffer* GetBuffer() const noexcept { return m_buffer; }
    SoundEmitter* GetEmitter() const noexcept { return m_emitter; }
    void UpdateFromListener(const Position& listener, const ActiveCellSet& cells);
    bool IsExclusive() const noexcept
    {
        return m_playMode == kPlayModeExclusive || m_playMode == kPlayModeExclusiveBudget;
    }
    bool IsSolo() const noexcept { return m_playMode == kPlayModeSolo; }
    bool Is3D() const noexcept;
    bool IsDistanceOnly() const noexcept;
    bool IsFlat() const noexcept { return !Is3D() && !IsDistanceOnly(); }
    bool CountsInBudget() const noexcept
    {
        return m_playMode == kPlayModeNormal || (m_playMode == kPlayModeExclusiveBudget && !m_muted);
    }
    bool IsStartKindOne() const noexcept { return m_startKind == 1; }
    void SetCategory(std::uint32_t id) noexcept { m_category = id; }
    std::uint32_t GetCategory() const noexcept { return m_category; }
    float GetSortKey() const noexcept { return m_sortKey; }
    bool Start();
    bool Stop(float fade);
    bool Virtualise();
    bool SetAudible(bool on);
    bool IsAudible() const noexcept { return m_audible; }
    bool IsStopped() const noexcept { return m_state == kStopped; }
    bool SetVolume(float volume);
    float GetGain() const noexcept { return m_gain; }
    bool Refresh();
    bool SetPitch(float pitch);
    float GetPitch() const noexcept { return m_pitch; }
    bool IsLooping() const noexcept { return m_looping; }
    bool IsActive() const noexcept { return m_started && (m_state == kIdle || m_state == kPlaying); }
    bool SetMuted(bool on);

    // The device's per-frame check.
    void FrameCheck();
    // The device's output switched on or off.
    void OnDeviceEnabled(bool on);

    std::uint32_t GetHandle() const noexcept { return m_handle; }
    State GetState() const noexcept { return m_state; }
    bool IsVirtualised() const noexcept { return m_virtualised; }
    bool IsSilentVirtual() const noexcept { return m_silentVirtual; }
    bool IsFading() const noexcept { return m_fading; }
    bool HasSource() const noexcept { return m_hasSource; }
    std::uint32_t GetSource() const noexcept { return m_source; }
    bool KeepWhenEmitterLost() const noexcept { return m_keepWhenEmitterLost; }
    const Vec3& GetAlPosition() const noexcept { return m_position; }
    const Vec3& GetRelativePosition() const noexcept { return m_relative; }
    bool IsInActiveCells() const noexcept { return m_inActiveCells; }
    SoundStreamThread* GetStreamThread() const noexcept { return m_streamThread.get(); }
    SoundFadeThread* GetFadeThread() const noexcept { return m_fadeThread.get(); }
    // The gain of an attenuated voice at distance d.
    float DistanceGain(float d) const noexcept;

private:
    ~SoundVoice();
    bool SetGain(float volume, bool forced);
    void Update3D();
    bool AcquireSource();
    bool Halt(float fade, bool finish);
    void EndStream();
    void ReleaseStreamSource();
    void DeleteSource();
    void EndFade();
    bool OpenStream();
    void FreeStreamBuffers();
    void ReleaseSourceForced();
    OpenALDevice* Device() const noexcept;

    std::atomic<std::uint32_t> m_refs{1};
    std::uint32_t m_handle = 0;
    std::uint32_t m_category = 0;
    bool m_virtualised = false;
    bool m_muted = false;
    bool m_keepWhenEmitterLost = false;
    std::uint32_t m_source = 0;
    bool m_hasSource = false;
    bool m_silentVirtual = false;
    Vec3 m_position{0.0f, 0.0f, 0.0f};
    Vec3 m_velocity{0.0f, 0.0f, 0.0f};
    State m_state = kIdle;
    std::uint32_t m_playMode = kPlayModeNormal;
    float m_priority = 1.0f;
    float m_sortKey = 1.0f;
    float m_minDistance = 0.0f;
    float m_maxDistance = 0.0f;
    SoundBuffer* m_buffer = nullptr;
    bool m_started = false;
    bool m_audible = true;
    bool m_looping = false;
    bool m_restartPending = false;
    bool m_stoppingStream = false;
    std::uint32_t m_startKind = 1;
    std::uint32_t m_descriptionFlags = 0;
    SoundEmitter* m_emitter = nullptr;
    std::uint32_t m_partIndex = 0;
    float m_gain = 1.0f;
    float m_volume = 1.0f;
    float m_gainCeiling = 1.0f;
    float m_minFade = 0.0f;
    float m_startPitch = 1.0f;
    float m_pitch = 1.0f;
    Vec3 m_relative{0.0f, 0.0f, 0.0f};
    bool m_inActiveCells = false;
    Vec3 m_relativeVelocity{0.0f, 0.0f, 0.0f};
    std::unique_ptr<SoundStreamThread> m_streamThread;
    std::unique_ptr<SoundFadeThread> m_fadeThread;
    bool m_fading = false;
    bool m_streamed = false;
    bool m_registered = false;
    std::unique_ptr<StreamState> m_stream;
};

// The voice's parameters from a request and its description's fields.
VoiceParams MakeVoiceParams(const VoiceRequest& request, std::uint32_t handle, std::uint32_t descriptionFlags,
                            float priority, float minDistance, float maxDistance);

} // namespace sound

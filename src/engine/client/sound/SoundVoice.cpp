/*
 * Carries one sound from its request to its end: it works out gain and placement, takes an OpenAL
 * source, and starts, pauses, fades or virtualises it. Start acts only on an idle voice. Static
 * sounds are played from here, while a streamed one is handed to a stream thread that plays the
 * source itself. Stopping that thread takes time, so m_stoppingStream marks the wait and
 * FrameCheck finishes the job once the thread is done. SetGain is more than a setter: a gain
 * reaching zero can end or virtualise the voice, so callers must check m_hasSource again
 * afterwards.
 */
#include "engine/client/sound/SoundVoice.h"

#include <AL/al.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>

#include "core/util/ProcessMode.h"
#include "engine/client/sound/OpenALDevice.h"
#include "engine/client/sound/SoundBuffer.h"
#include "engine/client/sound/SoundData.h"
#include "engine/client/sound/SoundEmitter.h"

namespace sound {

namespace {
// Smaller changes of volume or pitch are not sent to OpenAL.
constexpr float kGainEpsilon = 0.0002f;
// Within this distance OpenAL keeps the last position: tiny vectors swing the panning.
constexpr float kPlacementDistance = 1.5f;
// Bit of the process mode word that makes Update3D silence voices outside the active cells.
constexpr std::uint32_t kOutOfCellsSilent = 0x40000000u;
} // namespace

// Packs block X into the top byte, block Y into the next and the cell into the low 16 bits: X
// 0x12, Y 0x34 and cell 0x0105 give 0x12340105. The cell is not masked, so it has to fit 16 bits.
std::uint32_t ActiveCellKey(const CellLocation& location)
{
    return (static_cast<std::uint32_t>(location.blockX) << 24) | (static_cast<std::uint32_t>(location.blockY) << 16) |
           location.cell;
}

// A zero in looping, playMode or startKind means that the request leaves the choice open. For
// looping, 2 forces it on, 0 follows the description's flag, and another value such as 1 turns it
// off even when the flag is set.
VoiceParams MakeVoiceParams(const VoiceRequest& request, std::uint32_t handle, std::uint32_t descriptionFlags,
                            float priority, float minDistance, float maxDistance)
{
    VoiceParams p;
    p.handle = handle;
    p.category = request.category;
    p.looping = request.looping == 2 || (request.looping == 0 && (descriptionFlags & SoundDescription::kFlagLooping));
    p.playMode =
        request.playMode != 0
            ? request.playMode
            : ((descriptionFlags & SoundDescription::kFlagExclusive) ? kPlayModeExclusiveBudget : kPlayModeNormal);
    p.startKind = request.startKind != 0 ? request.startKind : 2;
    p.descriptionFlags = descriptionFlags;
    p.priority = priority;
    p.minDistance = minDistance;
    p.maxDistance = maxDistance;
    p.volume = request.volume;
    p.gainCeiling = request.gainCeiling;
    p.pitch = request.pitch;
    p.minFade = request.minFade;
    p.startPitch = request.startPitch;
    p.emitter = request.emitter;
    p.partIndex = request.partIndex;
    p.keepWhenEmitterLost = request.keepWhenEmitterLost;
    return p;
}

SoundVoice::SoundVoice() = default;

void SoundVoice::Release() noexcept
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

OpenALDevice* SoundVoice::Device() const noexcept
{
    // The device is reached through the buffer, so there is none until Init has stored one.
    return m_buffer != nullptr ? &m_buffer->GetDevice() : nullptr;
}

bool SoundVoice::Is3D() const noexcept
{
    return (m_descriptionFlags & SoundDescription::kFlag3D) != 0;
}

bool SoundVoice::IsDistanceOnly() const noexcept
{
    return (m_descriptionFlags & SoundDescription::kFlagDistanceOnly) != 0;
}

// A null buffer fails before anything is taken. Otherwise the voice holds a reference on the
// buffer until its destructor, and one on the emitter until Halt or the destructor drops it.
bool SoundVoice::Init(SoundBuffer* buffer, const VoiceParams& p)
{
    if (buffer == nullptr) return false;
    m_looping = p.looping;
    m_playMode = p.playMode;
    m_startKind = p.startKind;
    SetCategory(p.category);
    m_priority = p.priority;
    m_minDistance = p.minDistance;
    m_maxDistance = p.maxDistance;
    m_volume = p.volume;
    m_gainCeiling = p.gainCeiling;
    m_pitch = p.pitch;
    m_minFade = p.minFade;
    m_startPitch = p.startPitch;
    m_descriptionFlags = p.descriptionFlags;
    m_emitter = p.emitter;
    if (m_emitter != nullptr) m_emitter->AddRef();
    m_partIndex = p.partIndex;
    m_keepWhenEmitterLost = p.keepWhenEmitterLost;
    m_handle = p.handle;
    // Has to be set before Device() below, which reads it.
    m_buffer = buffer;
    m_buffer->AddRef();
    m_streamed = buffer->IsStreamed();
    OpenALDevice* device = Device();
    if (m_streamed && device->IsEnabled() && device->IsOpen()) OpenStream();
    device->RegisterVoice(this);
    m_registered = true;
    return true;
}

// The order matters: threads are joined before the source they use goes, the source goes before
// the stream buffers queued on it, and m_buffer is released after them because Device() depends on
// it.
SoundVoice::~SoundVoice()
{
    if (m_stoppingStream) {
        m_stoppingStream = false;
        m_state = kStopped;
        ReleaseSourceForced();
    }
    EndFade();
    OpenALDevice* device = Device();
    if (device != nullptr && m_registered) {
        // A virtualised voice gave up its source without being finished, so its handle is not
        // reported.
        if (!m_virtualised) device->NotifyFinished(m_handle);
        device->UnregisterVoice(this);
    }
    ReleaseSourceForced();
    FreeStreamBuffers();
    m_stream.reset();
    if (m_buffer != nullptr) m_buffer->Release();
    if (m_emitter != nullptr) m_emitter->Release();
}

// --- gain and placement ----------------------------------------------------------------------

float SoundVoice::DistanceGain(float d) const noexcept
{
    // With a minimum of 10, a maximum of 50 and a ceiling of 0.8, a distance of 20 gives (1 -
    // 10/40) * 0.8 = 0.6. Equal limits never reach the division, since one of the two returns
    // catches every distance.
    if (d <= m_minDistance) return m_gainCeiling;
    if (d >= m_maxDistance) return 0.0f;
    return (1.0f - (d - m_minDistance) / (m_maxDistance - m_minDistance)) * m_gainCeiling;
}

bool SoundVoice::SetGain(float volume, bool forced)
{
    // The fade thread owns the source's gain while it runs.
    if (m_fading) return true;
    if (!forced && std::fabs(volume - m_volume) <= kGainEpsilon) return true;
    OpenALDevice* device = Device();
    SoundCategory* category = device != nullptr ? device->GetCategory(m_category) : nullptr;
    if (category == nullptr) return false;
    // Muting sets the gain to 0 but keeps the source running. Only an unmuted gain of 0 ends a
    // one-shot or virtualises a loop further down.
    const bool muted = m_muted || device->IsMuted() || (category->GetFlags() & SoundCategory::kMuted) != 0;
    float gain = 0.0f;
    if (!muted) gain = std::clamp(device->GetMasterVolume() * volume * category->GetVolume(), 0.0f, m_gainCeiling);
    m_volume = volume;
    m_gain = gain;
    // The flag is cleared first because Start calls SetGain again, which would otherwise come back
    // here.
    if (m_silentVirtual && gain > 0.0f) {
        m_silentVirtual = false;
        Start();
    }
    if (m_hasSource) {
        alSourcef(m_source, AL_GAIN, gain);
        if (gain == 0.0f && !muted) {
            if (!m_looping) {
                Halt(0.0f, true);
            } else if (!m_silentVirtual) {
                // Set before Virtualise, so that Halt skips any minimum fade for a sound already
                // at zero.
                m_silentVirtual = true;
                Virtualise();
            }
        }
    }
    return true;
}

// The argument counts only for voices without placement. For the others the volume follows from
// the distance.
bool SoundVoice::SetVolume(float volume)
{
    if (m_fading) return true;
    if (Is3D() || IsDistanceOnly()) {
        Update3D();
        return true;
    }
    return SetGain(volume, false);
}

void SoundVoice::Update3D()
{
    // UpdateFromListener has already swapped y and z, and OpenAL's default listener looks along
    // -z. A sound 5 units along the listener's local y is (0, 0, 5) in m_relative and becomes (0,
    // 0, -5), straight ahead.
    m_position = Vec3{m_relative.x, m_relative.y, -m_relative.z};
    m_velocity = Vec3{m_relativeVelocity.x, m_relativeVelocity.y, -m_relativeVelocity.z};
    float d = m_relative.Length();
    // One unit past the maximum makes DistanceGain return 0.
    if (!m_inActiveCells && (GetProcessModeWord() & kOutOfCellsSilent) != 0) d = m_maxDistance + 1.0f;
    // Forced, so that a changed master volume, category or mute reaches the source even when the
    // distance has not moved.
    SetGain(DistanceGain(d), true);
    if (Is3D() && m_hasSource && d > kPlacementDistance) {
        alSource3f(m_source, AL_POSITION, m_position.x, m_position.y, m_position.z);
        alSource3f(m_source, AL_VELOCITY, m_velocity.x, m_velocity.y, m_velocity.z);
    }
}

// Without an emitter the last relative position stays and the distance counts as 1. If the emitter
// cannot give a position, nothing from the previous update is changed.
void SoundVoice::UpdateFromListener(const Position& listener, const ActiveCellSet& cells)
{
    if (Is3D() || IsDistanceOnly()) {
        float distance = 1.0f;
        bool inRange = true;
        if (m_emitter != nullptr) {
            Position at;
            bool ok = false;
            m_emitter->GetPosition(at, ok);
            if (!ok) return;
            if (at.IsValid()) {
                if (cells.count(ActiveCellKey(at)) == 0) inRange = false;
            } else if (listener.IsValid()) {
                inRange = false;
            }
            Vec3 rel = listener.frame.GlobalToLocalVector(listener.VectorTo(at));
            Vec3 vel = listener.frame.GlobalToLocalVector(m_emitter->GetVelocity());
            std::swap(rel.y, rel.z);
            std::swap(vel.y, vel.z);
            m_relative = rel;
            m_relativeVelocity = vel;
            distance = rel.Length();
        }
        m_inActiveCells = listener.IsValid() && inRange;
        // This can end the voice and release the emitter, so everything needed from the emitter is
        // read above.
        Update3D();
        // Nearness and priority both lower the key: priority 1 at 30 units gives 30, priority 0 at
        // 20 gives 40. Solo and unplaced voices get -1, below any placed voice whose priority is
        // under 2.
        m_sortKey = (2.0f - m_priority) * distance;
        if (IsSolo()) m_sortKey = -1.0f;
        return;
    }
    m_sortKey = -1.0f;
}

bool SoundVoice::Refresh()
{
    if (Is3D() || IsDistanceOnly()) {
        Update3D();
        return true;
    }
    return SetGain(m_volume, true);
}

bool SoundVoice::SetPitch(float pitch)
{
    if (!m_hasSource || pitch < 0.0f) return false;
    // Compares with the last pitch applied, so slow drift still gets through: from 1.0, 1.0001 is
    // skipped but 1.0003 is set.
    if (std::fabs(pitch - m_pitch) >= kGainEpsilon) {
        m_pitch = pitch;
        alSourcef(m_source, AL_PITCH, pitch);
    }
    return true;
}

bool SoundVoice::SetMuted(bool on)
{
    if (on == m_muted) return true;
    m_muted = on;
    return Refresh();
}

// --- sources, streams and fades -----------------------------------------------------------------

bool SoundVoice::OpenStream()
{
    // Rewinds by closing and reopening the decoder, so it must not run while a stream thread is
    // using it. The buffer pair is kept for reuse; OpenAL never hands out the name 0, which
    // therefore means not yet generated.
    if (m_buffer == nullptr) return false;
    if (!m_streamed) return true;
    if (!m_stream) m_stream = std::make_unique<StreamState>();
    m_stream->looping = m_looping;
    m_stream->ended.store(false, std::memory_order_release);
    if (m_stream->buffers[0] == 0) {
        alGetError();
        ALuint ids[2] = {0, 0};
        alGenBuffers(2, ids);
        if (alGetError() != AL_NO_ERROR) return false;
        m_stream->buffers[0] = ids[0];
        m_stream->buffers[1] = ids[1];
    }
    SoundData* data = m_buffer->GetData();
    m_stream->decoder.Close();
    return m_stream->decoder.Open(data->GetBytes(), data->GetByteCount());
}

void SoundVoice::FreeStreamBuffers()
{
    // Call this only once the source is gone, since OpenAL will not delete buffers still attached
    // to one. With the device closed the names are just forgotten.
    if (!m_stream || m_stream->buffers[0] == 0) return;
    OpenALDevice* device = Device();
    if (device != nullptr && device->IsOpen()) {
        ALuint ids[2] = {m_stream->buffers[0], m_stream->buffers[1]};
        alDeleteBuffers(2, ids);
    }
    m_stream->buffers[0] = m_stream->buffers[1] = 0;
}

bool SoundVoice::AcquireSource()
{
    // A previous stream thread may still be winding down. Then no source is made, and
    // m_restartPending has FrameCheck call Start when the thread is done.
    if (m_stoppingStream) return false;
    if (m_hasSource) return true;
    if (m_streamThread) {
        if (!m_streamThread->IsDone()) {
            m_restartPending = true;
            return false;
        }
        ReleaseStreamSource();
    }
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) return false;
    m_source = id;
    m_hasSource = true;
    if (!m_streamed) {
        alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_buffer->GetAlBuffer()));
    } else {
        if (!m_stream) m_stream = std::make_unique<StreamState>();
        m_streamThread = std::make_unique<SoundStreamThread>(m_source, *m_stream, m_startPitch);
        // Without MarkDone, FrameCheck would wait for good on a thread that never ran.
        if (!m_streamThread->Start()) m_streamThread->MarkDone();
    }
    return true;
}

void SoundVoice::DeleteSource()
{
    if (!m_hasSource) return;
    OpenALDevice* device = Device();
    if (device != nullptr && device->IsOpen()) {
        // Taken off the deferred start queue first, so that the queue does not keep a name about
        // to be deleted.
        if (SoundStartThread* starter = device->GetStartThread()) starter->Remove(m_source);
        ALuint id = m_source;
        alSourceStop(id);
        alDeleteSources(1, &id);
    }
    m_source = 0;
    m_hasSource = false;
}

void SoundVoice::ReleaseStreamSource()
{
    // Join blocks until the thread has left its loop and emptied the queue, and only then may the
    // source be deleted. Signal cuts short its 50 ms wait. EndStream and FrameCheck look at IsDone
    // first to avoid blocking.
    if (m_streamThread) {
        m_streamThread->Signal();
        m_streamThread->RequestStop(true);
        m_streamThread->Join();
        m_streamThread.reset();
    }
    DeleteSource();
    if (m_state == kPlaying) m_state = kStopped;
}

void SoundVoice::ReleaseSourceForced()
{
    if (m_streamThread) ReleaseStreamSource();
    DeleteSource();
}

// Never waits for a running stream thread: it asks it to stop and returns with thread and source
// still held. Halt then tests m_streamThread to choose between m_stoppingStream and kStopped.
void SoundVoice::EndStream()
{
    if (!m_hasSource || m_stoppingStream) return;
    if (m_streamed && m_streamThread) {
        m_streamThread->Signal();
        m_streamThread->RequestStop(true);
        if (m_streamThread->IsDone()) ReleaseStreamSource();
    } else {
        DeleteSource();
    }
}

// The fade thread stops the source on its way out, even when cut short. It is joined before
// m_fading is cleared, so SetGain cannot write the gain at the same time.
void SoundVoice::EndFade()
{
    if (!m_fadeThread) return;
    m_fadeThread->Signal();
    m_fadeThread->RequestStop(true);
    m_fadeThread->Join();
    m_fadeThread.reset();
    m_fading = false;
}

bool SoundVoice::Start()
{
    OpenALDevice* device = Device();
    if (device == nullptr) return false;
    if (m_state != kIdle) return true;
    if (!m_hasSource) {
        // On a disabled device a one-shot is over at once, while a loop stays idle so that
        // OnDeviceEnabled can start it later.
        if (!device->IsEnabled()) {
            if (!m_looping) m_state = kStopped;
            return false;
        }
        if (!AcquireSource()) return false;
        m_started = true;
    }
    if (!device->IsEnabled()) {
        if (!m_looping) m_state = kStopped;
        return true;
    }
    // The source is held but the state stays idle, which lets SetAudible call Start again.
    if (m_muted || !m_audible) return true;
    if (alIsSource(m_source) != AL_TRUE) {
        m_state = kStopped;
        return false;
    }
    alSourcef(m_source, AL_REFERENCE_DISTANCE, m_minDistance);
    if (Is3D()) {
        if (m_relative.Length() > kPlacementDistance) {
            alSource3f(m_source, AL_POSITION, m_position.x, m_position.y, m_position.z);
            alSource3f(m_source, AL_VELOCITY, m_velocity.x, m_velocity.y, m_velocity.z);
        }
        if (device->IsReverbSlotReady())
            alSource3i(m_source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(device->GetEffectSlot()), 0,
                       AL_FILTER_NULL);
    }
    // A stream loops by seeking its decoder. AL_LOOPING would repeat the queued buffers and keep
    // them from being processed.
    if (m_looping && !m_streamed) alSourcei(m_source, AL_LOOPING, AL_TRUE);
    SetGain(m_volume, true);
    if (!m_streamed) alSourcef(m_source, AL_PITCH, m_startPitch);
    // SetGain may have found a gain of 0. A loop is then virtual, and a one-shot has lost its
    // source and counts as finished, which is reported as success.
    if (m_silentVirtual) return true;
    if (!m_hasSource) return m_state == kStopped ? true : false;
    if (!m_streamed) {
        SoundCategory* category = device->GetCategory(m_category);
        if (category != nullptr && (category->GetFlags() & SoundCategory::kDeferredStart) != 0 &&
            device->GetStartThread() != nullptr) {
            device->GetStartThread()->Queue(m_source);
        } else {
            alGetError();
            alSourcePlay(m_source);
            if (alGetError() != AL_NO_ERROR) return false;
        }
    }
    // For a stream this says only that the thread was launched; HasStarted tells whether sound
    // began.
    m_state = kPlaying;
    return true;
}

// With finish false the voice goes back to idle and keeps its source; with true it ends. The first
// halt with a fade only launches the fade thread and leaves the voice kPlaying until FrameCheck
// sees the source stopped. Another one during the fade cuts it short and carries on below.
bool SoundVoice::Halt(float fade, bool finish)
{
    fade = std::max(fade, m_minFade);
    OpenALDevice* device = Device();
    if (device == nullptr) return false;
    if (m_state != kPlaying) {
        // An idle voice may still hold a source, for example one started while muted, so finishing
        // has to release it.
        if (finish) {
            EndStream();
            if (m_streamThread)
                m_stoppingStream = true;
            else
                m_state = kStopped;
        }
        return true;
    }
    if (fade > 0.0f && device->IsEnabled() && !m_silentVirtual && m_hasSource) {
        if (!m_fadeThread) {
            m_fadeThread = std::make_unique<SoundFadeThread>(m_source, fade);
            m_fadeThread->Start();
            m_fading = true;
            return true;
        }
        EndFade();
    }
    if (!finish) {
        m_state = kIdle;
    } else if (m_streamThread) {
        EndStream();
        if (m_streamThread)
            m_stoppingStream = true;
        else
            m_state = kStopped;
        return true;
    } else {
        m_state = kStopped;
        if (m_emitter != nullptr) {
            m_emitter->Release();
            // Cleared so that the destructor does not release the emitter a second time.
            m_emitter = nullptr;
        }
    }
    if (m_hasSource && !m_streamed && alIsSource(m_source) == AL_TRUE) alSourceStop(m_source);
    return true;
}

bool SoundVoice::Stop(float fade)
{
    m_virtualised = false;
    if (Device() == nullptr) return false;
    const bool ok = Halt(fade, true);
    // A fade or a stream still stopping needs the source a little longer.
    if (!m_fading && !m_stoppingStream && m_hasSource) EndStream();
    return ok;
}

bool SoundVoice::Virtualise()
{
    const bool ok = Stop(0.0f);
    // Set after Stop, which clears it.
    m_virtualised = true;
    return ok;
}

bool SoundVoice::SetAudible(bool on)
{
    if (on == m_audible) return true;
    m_audible = on;
    // While muted only the wish is recorded.
    if (m_muted) return false;
    if (!m_started) return true;
    if (!on && m_state == kPlaying) return Halt(0.0f, false);
    if (on && m_state == kIdle) return Start();
    return true;
}

// --- the device's side ----------------------------------------------------------------------

void SoundVoice::FrameCheck()
{
    OpenALDevice* device = Device();
    if (device == nullptr) return;
    // A stop asked before the thread began to play ends here too: the thread quits without
    // starting, and nothing else would settle the voice.
    if (m_streamThread && m_streamThread->IsDone() && (m_streamThread->HasStarted() || m_stoppingStream)) {
        ReleaseStreamSource();
        if (m_restartPending) {
            m_restartPending = false;
            Start();
        }
        if (m_stoppingStream) {
            m_stoppingStream = false;
            m_state = kStopped;
        }
    }
    if (!m_hasSource) return;
    if (m_streamed && (!m_streamThread || !m_streamThread->HasStarted())) {
        // A stream thread that gave up before playing leaves an empty source: the voice ends.
        if (!m_streamThread || !m_streamThread->IsDone()) return;
    }
    ALint state = AL_INITIAL;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    const bool streamStarted = m_streamThread && m_streamThread->HasStarted();
    const bool streamGaveUp = m_streamed && m_streamThread && m_streamThread->IsDone() && !streamStarted;
    // AL_STOPPED covers a finished static sound, a completed fade and a stream queue that ran dry.
    // AL_INITIAL on a stream means that its thread gave up before playing, or that the source was
    // reset after it began.
    if (state == AL_STOPPED || (m_streamed && state == AL_INITIAL && (streamStarted || streamGaveUp))) {
        if (m_state == kIdle && !m_audible) return; // halted while inaudible: it may resume
        if (!m_virtualised) device->NotifyFinished(m_handle);
        // Read before EndFade clears it.
        const bool wasFading = m_fading;
        EndFade();
        Halt(0.0f, true);
        if (m_streamed && wasFading && !m_stoppingStream) {
            if (m_streamThread) {
                m_streamThread->Signal();
                m_streamThread->RequestStop(true);
                if (m_streamThread->IsDone())
                    ReleaseStreamSource();
                else
                    m_stoppingStream = true;
            } else {
                DeleteSource();
            }
        }
        if (!m_streamed) DeleteSource();
    }
}

void SoundVoice::OnDeviceEnabled(bool on)
{
    // Keeps Refresh from calling Start through SetGain, so the decision stays with the lines
    // below.
    m_silentVirtual = false;
    if (on) {
        if (m_fading || m_stoppingStream) return;
        // Switching off freed the stream buffers, so they are made again and decoding begins from
        // the start.
        if (m_streamed) OpenStream();
        Refresh();
        if (m_virtualised) return; // the manager starts it again from its request
        Start();
        return;
    }
    if (!m_fading && !m_stoppingStream) {
        if (m_hasSource) {
            SoundCategory* category = Device()->GetCategory(m_category);
            // Loops and categories with this flag are virtualised so that they can return with the
            // device; other sounds end here.
            if (m_looping ||
                (category != nullptr && (category->GetFlags() & SoundCategory::kVirtualiseOnDeviceLoss) != 0))
                Virtualise();
            else
                Halt(0.0f, true);
        }
    } else {
        EndFade();
        m_stoppingStream = false;
        m_state = kStopped;
    }
    // Waits for the stream thread if need be, because the buffers can only be deleted once nothing
    // uses them.
    ReleaseSourceForced();
    FreeStreamBuffers();
}

} // namespace sound

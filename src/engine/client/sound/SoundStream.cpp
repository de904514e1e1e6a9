/*
 * Keeps a streamed sound playing by decoding it in blocks of up to 64 KiB on its own thread, and
 * fades a source out on another. The stream thread fills both buffers, queues and plays them, then
 * polls every 50 ms and refills whichever buffers the source has finished with. Once the stream
 * has no more data, the queue drains and the source stops by itself. The owner follows progress
 * through the started and done flags, so done is set last on both ways out of the stream thread.
 */
#include "engine/client/sound/SoundStream.h"

#include <AL/al.h>

namespace sound {

// A looping stream of 40000 bytes gives 40000, then 0, is sought back to its start and gives 25536
// more to reach 65536. A non-looping one of 100000 gives 65536, then 34464 with ended set, and the
// next call returns false at once.
bool FillStreamArea(StreamState& state, std::vector<std::uint8_t>& area)
{
    area.resize(kStreamAreaBytes);
    if (state.ended.load(std::memory_order_acquire) || !state.decoder.IsOpen()) {
        area.clear();
        return false;
    }
    std::uint32_t filled = 0;
    bool seekedSinceData = false;
    while (filled < kStreamAreaBytes) {
        const std::int64_t got = state.decoder.Read(area.data() + filled, kStreamAreaBytes - filled);
        if (got < 0) {
            area.clear();
            return false;
        }
        if (got > 0) {
            filled += static_cast<std::uint32_t>(got);
            seekedSinceData = false;
            continue;
        }
        if (!state.looping) {
            state.ended.store(true, std::memory_order_release);
            break;
        }
        // A stream that gives nothing even from its start would loop forever.
        if (seekedSinceData || !state.decoder.SeekTime(0.0)) {
            area.clear();
            return false;
        }
        seekedSinceData = true;
    }
    area.resize(filled);
    return filled > 0;
}

SoundStreamThread::SoundStreamThread(std::uint32_t source, StreamState& state, float pitch)
    : Thread(128 * 1024), m_source(source), m_state(state), m_pitch(pitch)
{
    SetName("SoundStream");
}

bool SoundStreamThread::Refill(std::uint32_t buffer)
{
    if (!FillStreamArea(m_state, m_area)) return false;
    m_refills.fetch_add(1, std::memory_order_acq_rel);
    const std::uint32_t channels = m_state.decoder.GetChannels();
    const std::uint32_t rate = m_state.decoder.GetSampleRate();
    // Clears any earlier error, so that the check below speaks for this upload alone.
    alGetError();
    alBufferData(buffer, channels > 1 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, m_area.data(),
                 static_cast<ALsizei>(m_area.size()), static_cast<ALsizei>(rate != 0 ? rate : 8192));
    return alGetError() == AL_NO_ERROR;
}

std::uint32_t SoundStreamThread::Run()
{
    if (IsStopRequested()) {
        m_done.store(true, std::memory_order_release);
        return 0;
    }
    m_area.reserve(kStreamAreaBytes);
    ALuint filled[2];
    ALsizei count = 0;
    // Only buffers that got data are queued: a non-looping stream of 50000 bytes ends in the
    // first, so count is 1.
    for (std::uint32_t buffer : m_state.buffers)
        if (Refill(buffer)) filled[count++] = buffer;
    if (!IsStopRequested()) {
        alGetError();
        if (count > 0) alSourceQueueBuffers(m_source, count, filled);
        bool ok = alGetError() == AL_NO_ERROR;
        if (ok) {
            alSourcef(m_source, AL_PITCH, m_pitch);
            alSourcePlay(m_source);
            ok = alGetError() == AL_NO_ERROR;
        }
        if (ok) m_started.store(true, std::memory_order_release);
        while (ok && !IsStopRequested()) {
            if (m_wake.Wait(50)) continue;
            if (alIsSource(m_source) != AL_TRUE) break;
            ALint processed = 0;
            alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
            for (ALint i = 0; i < processed; ++i) {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(m_source, 1, &buffer);
                if (Refill(buffer)) alSourceQueueBuffers(m_source, 1, &buffer);
            }
        }
    }
    // OpenAL refuses to delete or refill a buffer that is still queued. Stopping the source marks
    // them all processed, which lets them be taken off.
    if (alIsSource(m_source) == AL_TRUE) {
        alSourceStop(m_source);
        ALint queued = 0;
        alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
        for (ALint i = 0; i < queued; ++i) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(m_source, 1, &buffer);
        }
    }
    m_done.store(true, std::memory_order_release);
    return 0;
}

SoundFadeThread::SoundFadeThread(std::uint32_t source, float seconds)
    : Thread(128 * 1024), m_source(source), m_seconds(seconds)
{
    SetName("SoundFade");
}

std::uint32_t SoundFadeThread::Run()
{
    if (alIsSource(m_source) != AL_TRUE) return 1;
    const float total = m_seconds * 1000.0f;
    float start = 1.0f;
    alGetSourcef(m_source, AL_GAIN, &start);
    float elapsed = 0.0f;
    while (!IsStopRequested()) {
        if (m_wake.Wait(10)) break;
        // Also keeps a zero length from reaching the division below. For 0.5 s, total is 500 and
        // the tenth step sets 0.8 of the starting gain.
        if (elapsed >= total || total <= 0.0f) break;
        elapsed += 10.0f;
        if (alIsSource(m_source) == AL_TRUE) {
            const float left = 1.0f - elapsed / total;
            alSourcef(m_source, AL_GAIN, (left > 0.0f ? left : 0.0f) * start);
            m_gainSets.fetch_add(1, std::memory_order_acq_rel);
        }
    }
    if (alIsSource(m_source) == AL_TRUE) alSourceStop(m_source);
    return 0;
}

} // namespace sound

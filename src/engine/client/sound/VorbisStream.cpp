/*
 * Feeds vorbisfile from a block of memory and hands back 16-bit PCM. Open gives the library a
 * heap-allocated State as its data source; ReadBytes, SeekBytes and TellBytes then move a cursor
 * through the bytes as if they were a file. The getters, Read and the seeks work only between a
 * successful Open and Close, and otherwise report 0, -1 or false.
 */
#include "engine/client/sound/VorbisStream.h"

#include <vorbis/vorbisfile.h>

#include <cstring>

namespace sound {

struct VorbisStream::State {
    OggVorbis_File file{};
    const std::uint8_t* bytes = nullptr;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
};

namespace {

// Follows fread and returns whole items, not bytes. With 10 bytes left and 5 items of 4 asked for,
// it copies 8 bytes and returns 2. Comparing against left / size first keeps items * size from
// overflowing.
size_t ReadBytes(void* out, size_t size, size_t count, void* source)
{
    auto* s = static_cast<VorbisStream::State*>(source);
    if (size == 0 || s->position >= s->size) return 0;
    const std::uint64_t left = s->size - s->position;
    std::uint64_t items = count;
    if (items > left / size) items = left / size;
    const std::uint64_t n = items * size;
    std::memcpy(out, s->bytes + s->position, static_cast<size_t>(n));
    s->position += n;
    return static_cast<size_t>(items);
}

int SeekBytes(void* source, ogg_int64_t offset, int whence)
{
    auto* s = static_cast<VorbisStream::State*>(source);
    std::int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<std::int64_t>(s->position);
    else if (whence == SEEK_END)
        base = static_cast<std::int64_t>(s->size);
    else if (whence != SEEK_SET)
        return -1;
    const std::int64_t target = base + offset;
    // The end itself is a valid target, since vorbisfile seeks there to learn the length of the
    // stream.
    if (target < 0 || static_cast<std::uint64_t>(target) > s->size) return -1;
    s->position = static_cast<std::uint64_t>(target);
    return 0;
}

long TellBytes(void* source)
{
    return static_cast<long>(static_cast<VorbisStream::State*>(source)->position);
}

} // namespace

VorbisStream::VorbisStream() = default;

VorbisStream::~VorbisStream()
{
    Close();
}

bool VorbisStream::Open(const std::uint8_t* bytes, std::uint32_t size)
{
    Close();
    m_state = std::make_unique<State>();
    m_state->bytes = bytes;
    m_state->size = size;
    // The null close callback leaves the bytes with the caller; ov_clear frees only the decoder's
    // own memory.
    const ov_callbacks callbacks{ReadBytes, SeekBytes, nullptr, TellBytes};
    if (bytes == nullptr || ov_open_callbacks(m_state.get(), &m_state->file, nullptr, 0, callbacks) != 0) {
        // A failed ov_open_callbacks has already cleaned up the decoder, so no ov_clear is due and
        // m_open stays false.
        m_state.reset();
        return false;
    }
    m_open = true;
    return true;
}

void VorbisStream::Close()
{
    if (m_open) ov_clear(&m_state->file);
    m_open = false;
    m_state.reset();
}

std::uint32_t VorbisStream::GetSampleRate() const
{
    if (!m_open) return 0;
    const vorbis_info* info = ov_info(&m_state->file, -1);
    return info != nullptr && info->rate > 0 ? static_cast<std::uint32_t>(info->rate) : 0;
}

std::uint32_t VorbisStream::GetChannels() const
{
    if (!m_open) return 0;
    const vorbis_info* info = ov_info(&m_state->file, -1);
    return info != nullptr && info->channels > 0 ? static_cast<std::uint32_t>(info->channels) : 0;
}

std::int64_t VorbisStream::GetPcmTotal() const
{
    if (!m_open) return -1;
    const ogg_int64_t total = ov_pcm_total(&m_state->file, -1);
    return total < 0 ? -1 : total;
}

std::int64_t VorbisStream::GetPcmBytes() const
{
    const std::int64_t total = GetPcmTotal();
    const std::uint32_t channels = GetChannels();
    if (total < 0 || channels == 0) return -1;
    // Bounded: a stream cannot claim more samples than fit in 63 bits of bytes.
    if (total > INT64_MAX / 2 / channels) return -1;
    // 44100 samples in stereo give 44100 * 2 * 2 = 176400 bytes.
    return total * 2 * channels;
}

std::int64_t VorbisStream::Read(std::uint8_t* out, std::uint32_t bytes)
{
    if (!m_open) return -1;
    std::uint32_t done = 0;
    while (done < bytes) {
        int section = 0;
        // One call yields at most what is left of one decoded packet, so the loop goes on until
        // the buffer is full or the stream ends.
        const long n = ov_read(&m_state->file, reinterpret_cast<char*>(out + done), static_cast<int>(bytes - done), 0,
                               2, 1, &section);
        if (n == OV_HOLE) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::uint32_t>(n);
    }
    return done;
}

bool VorbisStream::SeekPcm(std::int64_t sample)
{
    return m_open && ov_pcm_seek(&m_state->file, sample) == 0;
}

bool VorbisStream::SeekTime(double seconds)
{
    return m_open && ov_time_seek(&m_state->file, seconds) == 0;
}

} // namespace sound

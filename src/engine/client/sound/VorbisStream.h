// An Ogg Vorbis decoder over bytes in memory (a SoundData's view), through vorbisfile's
// callbacks: nothing is copied and nothing touches the file system.
#pragma once

#include <cstdint>
#include <memory>

namespace sound {

class VorbisStream {
public:
    VorbisStream();
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    // The bytes must outlive the stream. False when they are not a Vorbis stream.
    bool Open(const std::uint8_t* bytes, std::uint32_t size);
    void Close();
    bool IsOpen() const noexcept { return m_open; }

    // 0 without stream information.
    std::uint32_t GetSampleRate() const;
    std::uint32_t GetChannels() const;
    // Total samples per channel, or -1 when unknown.
    std::int64_t GetPcmTotal() const;
    // Total bytes of 16-bit PCM of all channels, or -1 when unknown.
    std::int64_t GetPcmBytes() const;
    // Fills up to `bytes` of 16-bit little-endian interleaved PCM; the bytes written, 0 at the
    // end, -1 on a decode error.
    std::int64_t Read(std::uint8_t* out, std::uint32_t bytes);
    bool SeekPcm(std::int64_t sample);
    bool SeekTime(double seconds);

    struct State;

private:
    std::unique_ptr<State> m_state;
    bool m_open = false;
};

} // namespace sound

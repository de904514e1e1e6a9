/*
 * Wraps Speex narrowband so that encoded frames have one fixed size and can be laid end to end
 * without length fields. The encoder pads its output to that size and the decoder steps through
 * received data by it. Both sides derive the size from the same quality setting, so that setting
 * cannot change on one side only.
 */
#include "platform/voicekit/VoiceKit.h"

#include <speex/speex.h>

#include <algorithm>
#include <cstring>

namespace platform::voicekit {

namespace {

// Quality 4 narrowband is a constant 8,000 bits per second: 20 bytes per 20 ms frame. The
// decoder cuts received data on that size so one bad frame cannot shift the next ones.
int FrameBytesOf(void* encoderState)
{
    spx_int32_t bitrate = 0;
    speex_encoder_ctl(encoderState, SPEEX_GET_BITRATE, &bitrate);
    // Rounds bits up to whole bytes: 8000 * 160 / 8000 is 160 bits, and (160 + 7) / 8 gives 20.
    return (bitrate * kSamplesPerFrame / kSampleRate + 7) / 8;
}

// Asks a short-lived encoder, once, because the rate is read from an encoder state. The quality
// must be set before the query.
int StandardFrameBytes()
{
    static const int bytes = [] {
        void* state = speex_encoder_init(&speex_nb_mode);
        int quality = kSpeexQuality;
        speex_encoder_ctl(state, SPEEX_SET_QUALITY, &quality);
        const int n = FrameBytesOf(state);
        speex_encoder_destroy(state);
        return n;
    }();
    return bytes;
}

} // namespace

SpeexEncoder::SpeexEncoder()
{
    state_ = speex_encoder_init(&speex_nb_mode);
    int quality = kSpeexQuality;
    speex_encoder_ctl(state_, SPEEX_SET_QUALITY, &quality);
    // Held as void pointers, which keeps the Speex headers out of VoiceKit.h.
    bits_ = new SpeexBits;
    speex_bits_init(static_cast<SpeexBits*>(bits_));
    frameBytes_ = FrameBytesOf(state_);
}

SpeexEncoder::~SpeexEncoder()
{
    // Frees the buffer inside the struct; the delete after it frees the struct itself.
    speex_bits_destroy(static_cast<SpeexBits*>(bits_));
    delete static_cast<SpeexBits*>(bits_);
    speex_encoder_destroy(state_);
}

std::size_t SpeexEncoder::Encode(const std::int16_t* samples, std::vector<std::uint8_t>& out)
{
    auto* bits = static_cast<SpeexBits*>(bits_);
    // Drops the previous frame's bits, while state_ keeps the history that links one frame to the
    // next.
    speex_bits_reset(bits);
    spx_int16_t frame[kSamplesPerFrame];
    std::memcpy(frame, samples, sizeof frame);
    speex_encode_int(state_, frame, bits);
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(frameBytes_), 0);
    const int n = speex_bits_write(bits, reinterpret_cast<char*>(out.data() + at), frameBytes_);
    // A failed write counts as 0 bytes. If 18 of 20 were written, out shrinks to 18 and the next
    // resize adds two zeros.
    out.resize(at + static_cast<std::size_t>(std::max(n, 0)));
    // A constant-rate frame always fills its size; pad so the decoder's cut stays aligned.
    out.resize(at + static_cast<std::size_t>(frameBytes_), 0);
    return static_cast<std::size_t>(frameBytes_);
}

SpeexDecoder::SpeexDecoder()
{
    state_ = speex_decoder_init(&speex_nb_mode);
    bits_ = new SpeexBits;
    speex_bits_init(static_cast<SpeexBits*>(bits_));
}

SpeexDecoder::~SpeexDecoder()
{
    speex_bits_destroy(static_cast<SpeexBits*>(bits_));
    delete static_cast<SpeexBits*>(bits_);
    speex_decoder_destroy(state_);
}

int SpeexDecoder::Decode(const std::uint8_t* data, std::size_t size, std::vector<std::int16_t>& out, int maxFrames)
{
    auto* bits = static_cast<SpeexBits*>(bits_);
    const auto frameBytes = static_cast<std::size_t>(StandardFrameBytes());
    // The upper bound matches the 64-byte copy buffer below.
    if (data == nullptr || frameBytes == 0 || frameBytes > 64) return 0;
    int frames = 0;
    // With 50 bytes and 20-byte frames, the frames at 0 and 20 are decoded and the last 10 bytes
    // are ignored.
    for (std::size_t at = 0; at + frameBytes <= size && frames < maxFrames; at += frameBytes) {
        // Speex's reader takes a mutable buffer; give it a copy of exactly one frame.
        char frame[64];
        std::memcpy(frame, data + at, frameBytes);
        speex_bits_read_from(bits, frame, static_cast<int>(frameBytes));
        spx_int16_t pcm[kSamplesPerFrame];
        const std::size_t base = out.size();
        // The zeros added here stay as silence when the decode fails, so the stream keeps its
        // timing.
        out.resize(base + kSamplesPerFrame, 0);
        if (speex_decode_int(state_, bits, pcm) == 0) std::memcpy(out.data() + base, pcm, sizeof pcm);
        ++frames;
    }
    return frames;
}

} // namespace platform::voicekit

/*
 * Assembles sound files in memory by appending little-endian fields to a byte vector. BuildRiff
 * frames tagged chunks, and BuildWave gives it a format chunk followed by the samples. ToneSamples
 * supplies a 440 Hz sine as 16-bit PCM, which BuildOgg turns into floats and runs through the
 * Vorbis encoder and the Ogg pager. BuildRiff and BuildPcm can write a size or count that differs
 * from the real one, so a reader can be given a header that does not match its data.
 * UseNullSoundDriver stands apart: it changes the environment of the whole process.
 */
#include "support/sound/SoundFiles.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace testsupport {

namespace {

// Low byte first; bits above the sixteenth are dropped. 22050 (0x5622) becomes 22 56.
void Put16(Bytes& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Writes exactly four bytes: a short tag is filled up with spaces, a longer one is cut.
void PutTag(Bytes& out, const std::string& tag)
{
    for (std::size_t i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(i < tag.size() ? tag[i] : ' '));
}

} // namespace

Bytes BuildRiff(const std::vector<WaveChunk>& chunks, const std::string& form)
{
    // Built first because the RIFF size counts all of it: form type, chunk headers, data and pad
    // bytes, but not the 8 bytes in front.
    Bytes body;
    PutTag(body, form);
    for (const WaveChunk& chunk : chunks) {
        PutTag(body, chunk.id);
        // A claimed size changes this field alone; the data is still written whole and padded by
        // its real length. Three bytes of data give a size of 3 and take up four.
        Put32(body, chunk.claimedSize >= 0 ? static_cast<std::uint32_t>(chunk.claimedSize)
                                           : static_cast<std::uint32_t>(chunk.data.size()));
        body.insert(body.end(), chunk.data.begin(), chunk.data.end());
        if (chunk.data.size() % 2 != 0) body.push_back(0);
    }
    Bytes out;
    PutTag(out, "RIFF");
    Put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes WaveFormatChunk(std::uint16_t formatTag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    Bytes out;
    Put16(out, formatTag);
    Put16(out, channels);
    Put32(out, rate);
    // Bytes per second, then bytes per frame: 22050 Hz mono at 16 bits gives 44100 and 2.
    Put32(out, rate * channels * (bits / 8u));
    Put16(out, static_cast<std::uint16_t>(channels * (bits / 8u)));
    Put16(out, bits);
    return out;
}

Bytes BuildWave(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const Bytes& samples)
{
    return BuildRiff({{"fmt ", WaveFormatChunk(1, channels, rate, bits)}, {"data", samples}});
}

Bytes ToneSamples(std::uint32_t frames, std::uint32_t channels, std::uint32_t rate)
{
    Bytes out;
    out.reserve(std::size_t{frames} * channels * 2);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        // The peak of 8000 is about a quarter of the 16-bit range, so rounding cannot overflow it.
        const auto v = static_cast<std::int16_t>(std::lround(8000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * t)));
        for (std::uint32_t c = 0; c < channels; ++c)
            Put16(out, static_cast<std::uint16_t>(v));
    }
    return out;
}

Bytes BuildPcm(std::uint32_t rate, std::uint32_t bits, std::uint32_t channels, const Bytes& samples,
               std::int64_t claimedCount)
{
    Bytes out;
    // The count is in bytes, not frames: 100 stereo frames of 16 bits give 400.
    Put32(out,
          claimedCount >= 0 ? static_cast<std::uint32_t>(claimedCount) : static_cast<std::uint32_t>(samples.size()));
    Put32(out, rate);
    Put32(out, bits);
    Put32(out, channels);
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

Bytes BuildOgg(std::uint32_t frames, std::uint32_t channels, std::uint32_t rate)
{
    Bytes out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, static_cast<long>(channels), static_cast<long>(rate), 0.1f) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);
    auto writePage = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    // Flushing forces the three header packets out now, so that the audio starts on a page of its
    // own, as Vorbis in Ogg requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage(page);

    const Bytes pcm = ToneSamples(frames, channels, rate);
    std::uint32_t done = 0;
    bool ended = false;
    while (!ended) {
        const std::uint32_t chunk = std::min<std::uint32_t>(1024, frames - done);
        if (chunk == 0) {
            // Writing zero frames tells the encoder that the input has ended. 2500 frames go in as
            // 1024, 1024 and 452, and the fourth round gets here.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
            for (std::uint32_t i = 0; i < chunk; ++i)
                for (std::uint32_t c = 0; c < channels; ++c) {
                    // Interleaved bytes to one array per channel: for stereo, frame 1024 of
                    // channel 1 starts at byte (1024 * 2 + 1) * 2 = 4098.
                    const std::size_t at = (std::size_t{done + i} * channels + c) * 2;
                    const auto v = static_cast<std::int16_t>(pcm[at] | (pcm[at + 1] << 8));
                    buffer[c][i] = static_cast<float>(v) / 32768.0f;
                }
            vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
            done += chunk;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    writePage(page);
                    if (ogg_page_eos(&page) != 0) ended = true;
                }
            }
        }
        // The input is used up but no page carried the end mark: what is left is flushed and the
        // loop is made to stop.
        if (chunk == 0 && !ended) {
            while (ogg_stream_flush(&stream, &page) != 0)
                writePage(page);
            ended = true;
        }
    }
    // Torn down in reverse order of set-up; the info goes last because the encoder state refers to
    // it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

bool UseNullSoundDriver()
{
    static const bool set = (::setenv("ALSOFT_DRIVERS", "null", 1), true);
    return set;
}

} // namespace testsupport

#if defined(QORIN_THREAD_SANITIZER)
// OpenAL Soft is not instrumented: its mixer thread and the callers' threads meet through its
// own atomics, which ThreadSanitizer cannot see. Races with OpenAL on the stack are its own;
// races in our code stay reported.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libopenal.so.1\n"
           "race:libopenal.so.1\n";
}
#endif

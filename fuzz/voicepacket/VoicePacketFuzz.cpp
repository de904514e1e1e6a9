// Voice packets from other players: the header, the recent-packet check, the queue between
// the receiving thread and the voice thread, and the Speex decode. The first byte picks the
// speaker; the rest is the packet. Decoding must stay within the packet and give whole
// frames of samples.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/support/FuzzTarget.h"
#include "game/client/voice/VoicePacket.h"
#include "game/client/voice/VoicePacketQueue.h"
#include "platform/voicekit/VoiceKit.h"

extern "C" int QORIN_FUZZ_ENTRY(voicepacket)(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::uint32_t source = data[0];
    voice::VoicePacketView view;
    if (voice::ReadVoicePacket(data + 1, size - 1, voice::kVoicePacketType, view) != voice::VoicePacketError::None)
        return 0;
    static voice::RecentVoicePackets recent;
    static double now = 0;
    now += 1.0;
    recent.Expire(now);
    if (!recent.Insert(voice::RecentVoicePackets::Key(source, view.frameStamp), now)) return 0;
    static voice::VoicePacketQueue<std::vector<std::uint8_t>> queue;
    queue.Push(std::vector<std::uint8_t>(view.audio, view.audio + view.audioSize));
    std::vector<std::uint8_t> audio;
    if (!queue.Pop(audio)) std::abort();
    platform::voicekit::SpeexDecoder decoder;
    std::vector<std::int16_t> pcm;
    const int frames = decoder.Decode(audio.data(), audio.size(), pcm);
    if (frames < 0 || pcm.size() != static_cast<std::size_t>(frames) * platform::voicekit::kSamplesPerFrame)
        std::abort();
    return 0;
}

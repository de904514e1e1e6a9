/*
 * Splits a voice packet into its frame stamp and audio, and remembers recent keys so that a repeat
 * can be refused. The view it fills borrows the caller's bytes. A map and a queue hold the same
 * keys and must change together.
 */
#include "game/client/voice/VoicePacket.h"

namespace voice {

VoicePacketError ReadVoicePacket(const std::uint8_t* data, std::size_t size, std::uint32_t type, VoicePacketView& out)
{
    out = {};
    if (type != kVoicePacketType) return VoicePacketError::WrongType;
    if (data == nullptr || size == 0) return VoicePacketError::Empty;
    if (size <= 2) return VoicePacketError::NoAudio;
    // Low byte first: bytes 34 12 read as 0x1234.
    out.frameStamp = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
    out.audio = data + 2;
    out.audioSize = size - 2;
    return VoicePacketError::None;
}

std::string_view VoicePacketErrorText(VoicePacketError error)
{
    switch (error) {
    case VoicePacketError::None: return "ok";
    case VoicePacketError::WrongType: return "not a voice packet";
    case VoicePacketError::Empty: return "empty voice packet";
    case VoicePacketError::NoAudio: return "voice packet without audio";
    }
    return "unknown voice packet error";
}

bool RecentVoicePackets::Insert(std::uint32_t key, double now)
{
    if (!times_.emplace(key, now).second) return false;
    order_.push_back(key);
    return true;
}

void RecentVoicePackets::Expire(double now)
{
    // With times passed in rising order the oldest key is in front, so the walk stops at the first
    // one still within the keep time.
    while (!order_.empty()) {
        auto it = times_.find(order_.front());
        if (it != times_.end() && !(now - it->second > kKeepSeconds)) break;
        if (it != times_.end()) times_.erase(it);
        order_.pop_front();
    }
}

} // namespace voice

#pragma once

// Voice packets from other players: a 16-bit little-endian frame stamp, then the encoded
// frames. Qorin clients frame voice this way only among themselves.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <unordered_map>

namespace voice {

inline constexpr std::uint32_t kVoicePacketType = 0x01010010;
inline constexpr std::uint32_t kSpeakingLevelNotice = 0x01000001;
inline constexpr std::uint32_t kMeterLevelNotice = 0x01000003;

enum class VoicePacketError { None, WrongType, Empty, NoAudio };

struct VoicePacketView {
    std::uint16_t frameStamp = 0;
    const std::uint8_t* audio = nullptr;
    std::size_t audioSize = 0;
};

// Reads the header; audio points into data and is audioSize bytes long.
VoicePacketError ReadVoicePacket(const std::uint8_t* data, std::size_t size, std::uint32_t type, VoicePacketView& out);
std::string_view VoicePacketErrorText(VoicePacketError error);

// Packets already played, so a repeat of one speaker's frame stamp within the keep time is
// dropped. Entries leave in insertion order.
class RecentVoicePackets {
public:
    static constexpr double kKeepSeconds = 5.0;

    static std::uint32_t Key(std::uint32_t source, std::uint16_t stamp) { return (source << 16) | stamp; }
    // True when the key was new (and is now kept).
    bool Insert(std::uint32_t key, double now);
    bool Contains(std::uint32_t key) const { return times_.contains(key); }
    void Expire(double now);
    std::size_t Size() const { return order_.size(); }

private:
    std::unordered_map<std::uint32_t, double> times_;
    std::deque<std::uint32_t> order_;
};

} // namespace voice

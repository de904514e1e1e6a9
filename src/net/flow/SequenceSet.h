// SequenceSet: the sequence numbers a connection has not received yet, each with the stamp
// its receive codec state gave it.
//
// Keys are ordered in 32-bit serial-number order (a before b when b - a, taken as a signed
// 32-bit value, is positive). That order is only consistent while every key lies within
// half the number space of every other; the connection guarantees it by refusing packets
// more than 32,767 ahead and capping the set at 40,000 numbers, so the keys held always
// span far less than 2^31. Insert, erase and find are logarithmic (a balanced tree), so a
// burst of loss stays cheap; the walk yields the keys oldest first.
#pragma once

#include <cstdint>
#include <map>

class SequenceSet {
public:
    static constexpr std::uint32_t kMaxWalk = 114;

    // False when the key is already present (its value is kept).
    bool Insert(std::uint32_t key, std::uint32_t value);
    // The value of a removed key, or 0 when it was not there.
    std::uint32_t Erase(std::uint32_t key);
    // Whether the key is held; its value in *value.
    bool Find(std::uint32_t key, std::uint32_t* value = nullptr) const;
    std::uint32_t Count() const { return static_cast<std::uint32_t>(m_keys.size()); }
    bool IsEmpty() const { return m_keys.empty(); }
    void Clear() { m_keys.clear(); }
    // Up to `limit` keys (at most 114) in serial order, oldest first; the count written.
    std::uint32_t Walk(std::uint32_t* out, std::uint32_t limit = kMaxWalk) const;

private:
    struct SerialLess {
        bool operator()(std::uint32_t a, std::uint32_t b) const { return static_cast<std::int32_t>(b - a) > 0; }
    };
    std::map<std::uint32_t, std::uint32_t, SerialLess> m_keys;
};

// CodecState: the per-direction keyed step of a connection's sequenced-packet checksums.
//
// Before a sequenced packet is first sent its payload checksum is replaced by the sender's
// keyed step over (sequence number, checksum); the receiver's step with the same seed
// restores the plain checksum. The key is a stateless function of (seed, sequence number),
// so lost, duplicated or reordered packets never put the two sides out of step, and a
// retransmission carries the already-keyed value unchanged.
//
// The key function mixes the 64-bit value (seed << 32 | sequence) through the splitmix64
// finaliser. It hides nothing from an observer who knows the seed: its only role is that a
// checksum written without the connection's seed does not validate. The seeds come from the
// connect response.
#pragma once

#include <cstdint>

class CodecState {
public:
    enum class Direction : std::uint8_t { Send, Receive };

    CodecState(std::uint32_t seed, Direction direction) noexcept : m_seed(seed), m_direction(direction) {}

    std::uint32_t GetSeed() const noexcept { return m_seed; }

    // The value kept with a missing sequence number and handed back to KeyedStep.
    std::uint32_t Stamp(std::uint32_t sequence) const noexcept { return Key(sequence); }

    // Sending adds the key to the word, receiving subtracts it; the result is the new word.
    // A stamp, when given, must be the one Stamp gave for this sequence number (it saves
    // recomputing the key).
    std::uint32_t KeyedStep(std::uint32_t sequence, std::uint32_t& word, const std::uint32_t* stamp = nullptr) const noexcept
    {
        const std::uint32_t key = stamp != nullptr ? *stamp : Key(sequence);
        word = m_direction == Direction::Send ? word + key : word - key;
        return word;
    }

    // The key for one sequence number.
    std::uint32_t Key(std::uint32_t sequence) const noexcept
    {
        std::uint64_t z = (std::uint64_t{m_seed} << 32 | sequence) + 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<std::uint32_t>(z) ^ static_cast<std::uint32_t>(z >> 32);
    }

private:
    std::uint32_t m_seed;
    Direction m_direction;
};

// BitSet: a growable set of bits in 32-bit words (log-type switches, flag sets).
//
// Fields: the word storage, the bit count, the storage capacity in words (a power of two)
// and the words in use, (bits + 31) / 32. Every word is zero when created, whether by
// construction or by growth, and bits beyond the count stay zero, so a fresh set tests
// false everywhere. Bits past the count read as the caller's default.
//
// Serialize forwards to SerializeBitSet(archive, set) of the serialization library (the
// bit count as a variable-length integer, then whole words and the remainder bytes); it
// uses Words(), WordsInUse() and Resize().
#pragma once

#include <cstdint>
#include <string_view>

class BitSet {
public:
    BitSet() noexcept = default;
    // Words for the given number of bits, all zero; nothing is allocated for 0 bits (and
    // the set stays empty when the storage cannot be allocated).
    explicit BitSet(std::uint32_t bits);
    BitSet(const BitSet& other);
    BitSet(BitSet&& other) noexcept;
    BitSet& operator=(const BitSet& other);
    BitSet& operator=(BitSet&& other) noexcept;
    ~BitSet();

    std::uint32_t BitCount() const noexcept { return m_bitCount; }
    std::uint32_t WordsInUse() const noexcept { return m_wordsInUse; }
    std::uint32_t CapacityWords() const noexcept { return m_capacityWords; }
    std::uint32_t* Words() noexcept { return m_words; }
    const std::uint32_t* Words() const noexcept { return m_words; }

    // The bit's value below the bit count, else fallback.
    bool Test(std::uint32_t index, bool fallback = false) const noexcept
    {
        if (index >= m_bitCount) {
            return fallback;
        }
        return (m_words[index >> 5] >> (index & 31)) & 1u;
    }

    // Grows the set to index + 1 bits when needed, then sets or clears the bit. False
    // only when the storage cannot grow (nothing changed).
    bool SetBit(std::uint32_t index, bool value);

    // Appends one bit.
    bool PushBit(bool value) { return m_bitCount != 0xFFFFFFFFu && SetBit(m_bitCount, value); }

    // Sets the bit count, growing the storage (new words zero) or dropping bits (the
    // dropped bits of the last word are cleared). False when the storage cannot grow.
    bool Resize(std::uint32_t bits);

    // "1" sets and "0" clears the bit numbered by the character's position; any other
    // character ends the walk with false, keeping the bits changed so far.
    bool FromBitString(std::string_view text);

    // False as soon as a has a bit that b lacks (bits beyond b's count are absent).
    static bool IsSubsetOf(const BitSet& a, const BitSet& b) noexcept;

    template <class ArchiveT> void Serialize(ArchiveT& archive) { SerializeBitSet(archive, *this); }

private:
    bool Reserve(std::uint32_t words);
    void Free() noexcept;

    std::uint32_t* m_words = nullptr;
    std::uint32_t m_bitCount = 0;
    std::uint32_t m_capacityWords = 0;
    std::uint32_t m_wordsInUse = 0;
};

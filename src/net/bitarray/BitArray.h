// BitArray: the growable set of bits behind the bit-set values of properties and of the
// script natives that test, set and combine bits.
//
// A value type: copies own their words. Bit i is bit (i mod 32) of word i / 32. Invariants
// kept by every operation: bits at or beyond the bit count inside the last used word are 0,
// and the words from the used count up to the capacity (a power of two) are 0. The storage
// is the core BitSet; this class adds the combining operations and the text forms.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "core/container/BitSet.h"
#include "core/string/RefString.h"
#include "core/string/RefWString.h"

class BitArray {
public:
    BitArray() = default;
    // Takes over the words of a bit set (no copy); Release hands them back. Natives that keep
    // their bits as a BitSet value use the pair to run the operations here in place.
    explicit BitArray(BitSet&& bits) noexcept : m_bits(std::move(bits)) {}
    BitSet Release() && noexcept { return std::move(m_bits); }

    // Empty for 0; otherwise (count + 31) / 32 words, all clear.
    bool Allocate(std::uint32_t bitCount);
    // New bits take the fill bit. False when the storage cannot grow (nothing changed).
    bool Resize(std::uint32_t bitCount, bool fill);

    std::uint32_t GetBitCount() const { return m_bits.BitCount(); }
    std::uint32_t GetUsedWords() const { return m_bits.WordsInUse(); }
    std::uint32_t GetCapacityWords() const { return m_bits.CapacityWords(); }
    const std::uint32_t* GetWords() const { return m_bits.Words(); }

    // The bit below the count, else `fallback`.
    bool Get(std::uint32_t bit, bool fallback) const { return m_bits.Test(bit, fallback); }
    // Grows to bit + 1 bits (new bits 0) when needed, then sets or clears the bit.
    bool Set(std::uint32_t bit, bool value) { return m_bits.SetBit(bit, value); }

    // Every bit set in `other` is set here (bits of `other` beyond this count make it false).
    bool Contains(const BitArray& other) const;
    // Some bit below both counts is set in both.
    bool Intersects(const BitArray& other) const;
    // Word-by-word combinations; the result has the larger count.
    void OrWith(const BitArray& other);
    void XorWith(const BitArray& other);
    void AndWith(const BitArray& other);
    // this = this AND NOT other; bits beyond `other`'s count stay as they are.
    void ClearBitsOf(const BitArray& other);
    // Complements every valid bit.
    void Invert();

    // "<no bits>" when empty, else one "0"/"1" per bit, bit 0 first.
    RefString ToString() const;
    RefWString ToWideString() const;
    // Character i "0" clears and "1" sets bit i; any other character stops with false
    // (bits already read stay changed). An empty text changes nothing.
    bool FromString(std::string_view text);

    friend bool operator==(const BitArray& a, const BitArray& b);

private:
    std::uint32_t* Words() { return m_bits.Words(); }
    void ClearTail();

    BitSet m_bits;
};

/*
 * Implements a growable bit set over an array of 32-bit words. Growth goes from SetBit through
 * Resize to Reserve, the only place that allocates. Everything depends on one shared rule: storage
 * beyond the bit count is zero, so growing within the capacity needs no clearing. Whatever drops
 * or replaces bits has to restore that rule.
 */
#include "core/container/BitSet.h"

#include <cstring>
#include <new>
#include <utility>

namespace bitset_detail {

std::uint32_t WordsFor(std::uint32_t bits) noexcept
{
    // Added in 64 bits because a count near the 32-bit limit would wrap: 33 bits give 2 words, 0
    // bits give 0.
    return static_cast<std::uint32_t>((std::uint64_t{bits} + 31) / 32);
}

// Gives 8 for 5 and 1 for 0. Above 0x80000000 the shift would reach zero and the loop would not
// end; WordsFor yields at most 0x08000000.
std::uint32_t PowerOfTwoNotBelow(std::uint32_t n) noexcept
{
    std::uint32_t c = 1;
    while (c < n) {
        c <<= 1;
    }
    return c;
}

} // namespace bitset_detail

BitSet::BitSet(std::uint32_t bits)
{
    if (bits != 0 && Reserve(bitset_detail::WordsFor(bits))) {
        m_bitCount = bits;
        m_wordsInUse = bitset_detail::WordsFor(bits);
    }
}

BitSet::BitSet(const BitSet& other) : BitSet()
{
    *this = other;
}

BitSet::BitSet(BitSet&& other) noexcept
    : m_words(std::exchange(other.m_words, nullptr)), m_bitCount(std::exchange(other.m_bitCount, 0)),
      m_capacityWords(std::exchange(other.m_capacityWords, 0)), m_wordsInUse(std::exchange(other.m_wordsInUse, 0))
{
}

BitSet& BitSet::operator=(const BitSet& other)
{
    if (this == &other) {
        return *this;
    }
    if (other.m_bitCount == 0) {
        Free();
        return *this;
    }
    if (m_capacityWords < other.m_wordsInUse) {
        // The old bits are about to be replaced, so they are freed first and Reserve has nothing
        // to copy. If it fails, this set is left empty.
        Free();
        if (!Reserve(other.m_wordsInUse)) {
            return *this;
        }
    } else {
        // Clears the whole capacity, not just the words in use; otherwise old bits past the copied
        // words would reappear when the set grows.
        std::memset(m_words, 0, sizeof(std::uint32_t) * m_capacityWords);
    }
    std::memcpy(m_words, other.m_words, sizeof(std::uint32_t) * other.m_wordsInUse);
    m_bitCount = other.m_bitCount;
    m_wordsInUse = other.m_wordsInUse;
    return *this;
}

BitSet& BitSet::operator=(BitSet&& other) noexcept
{
    if (this != &other) {
        Free();
        m_words = std::exchange(other.m_words, nullptr);
        m_bitCount = std::exchange(other.m_bitCount, 0);
        m_capacityWords = std::exchange(other.m_capacityWords, 0);
        m_wordsInUse = std::exchange(other.m_wordsInUse, 0);
    }
    return *this;
}

BitSet::~BitSet()
{
    Free();
}

void BitSet::Free() noexcept
{
    delete[] m_words;
    m_words = nullptr;
    m_bitCount = 0;
    m_capacityWords = 0;
    m_wordsInUse = 0;
}

// Room for at least the given words (capacity a power of two); new words are zero.
bool BitSet::Reserve(std::uint32_t words)
{
    if (words <= m_capacityWords) {
        return true;
    }
    const std::uint32_t capacity = bitset_detail::PowerOfTwoNotBelow(words);
    // The trailing parentheses zero the new words. The old storage is released only after this
    // succeeds, so a failure loses nothing.
    auto* fresh = new (std::nothrow) std::uint32_t[capacity]();
    if (fresh == nullptr) {
        return false;
    }
    if (m_words != nullptr) {
        std::memcpy(fresh, m_words, sizeof(std::uint32_t) * m_wordsInUse);
        delete[] m_words;
    }
    m_words = fresh;
    m_capacityWords = capacity;
    return true;
}

bool BitSet::Resize(std::uint32_t bits)
{
    const std::uint32_t words = bitset_detail::WordsFor(bits);
    if (bits > m_bitCount) {
        if (!Reserve(words)) {
            return false;
        }
    } else if (m_words != nullptr) {
        // Dropped bits are cleared so that a later growth sees zeros.
        for (std::uint32_t w = words; w < m_wordsInUse; ++w) {
            m_words[w] = 0;
        }
        if ((bits & 31) != 0) {
            // For 40 bits, words is 2 and the mask is 0xFF, keeping the low 8 bits of the second
            // word. A multiple of 32, including 0, has no partial word and skips this.
            m_words[words - 1] &= (1u << (bits & 31)) - 1;
        }
    }
    m_bitCount = bits;
    m_wordsInUse = words;
    return true;
}

bool BitSet::SetBit(std::uint32_t index, bool value)
{
    if (index >= m_bitCount) {
        // The largest index is refused because index + 1 would wrap to 0. Clearing a bit past the
        // end also grows the set.
        if (index == 0xFFFFFFFFu || !Resize(index + 1)) {
            return false;
        }
    }
    const std::uint32_t mask = 1u << (index & 31);
    if (value) {
        // Index 37 is bit 5 of word 1.
        m_words[index >> 5] |= mask;
    } else {
        m_words[index >> 5] &= ~mask;
    }
    return true;
}

// Never shortens the set: "101" on an 8-bit set changes bits 0 to 2 and leaves the rest.
bool BitSet::FromBitString(std::string_view text)
{
    std::uint32_t index = 0;
    for (char c : text) {
        if (c != '0' && c != '1') {
            return false;
        }
        if (!SetBit(index, c == '1')) {
            return false;
        }
        ++index;
    }
    return true;
}

bool BitSet::IsSubsetOf(const BitSet& a, const BitSet& b) noexcept
{
    for (std::uint32_t w = 0; w < a.m_wordsInUse; ++w) {
        const std::uint32_t other = w < b.m_wordsInUse ? b.m_words[w] : 0;
        // Keeps the bits a has and b lacks: 0110 against 0010 leaves 0100, so the answer is false.
        // An empty a is a subset of any set.
        if ((a.m_words[w] & ~other) != 0) {
            return false;
        }
    }
    return true;
}

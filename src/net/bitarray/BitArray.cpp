/*
 * Implements the sizing, combining, comparison and text forms of the bit set, a 32-bit word at a
 * time where it can. Contains, Intersects and the equality test look at whole words, so they rely
 * on the spare bits of the last word being zero; Resize and Invert finish with ClearTail for that
 * reason. Or, Xor and And first grow this array to the larger count and then run one shared word
 * loop, while ClearBitsOf leaves the count alone.
 */
#include "net/bitarray/BitArray.h"

#include <algorithm>
#include <string>

bool BitArray::Allocate(std::uint32_t bitCount)
{
    // The new set is built aside and moved in only when it has the requested size, so a failure
    // keeps the old bits.
    BitSet fresh(bitCount);
    if (fresh.BitCount() != bitCount) return false;
    m_bits = std::move(fresh);
    return true;
}

void BitArray::ClearTail()
{
    const std::uint32_t count = m_bits.BitCount();
    const std::uint32_t used = m_bits.WordsInUse();
    // A count that is a multiple of 32 has no spare bits, and its mask would be 0 and wipe the
    // last word, hence the test. For 40 bits, 40 & 31 is 8 and word 1 is masked with 0xFF.
    if (used != 0 && (count & 31) != 0) Words()[used - 1] &= (1u << (count & 31)) - 1;
    for (std::uint32_t i = used; i < m_bits.CapacityWords(); ++i) Words()[i] = 0;
}

bool BitArray::Resize(std::uint32_t bitCount, bool fill)
{
    const std::uint32_t old = m_bits.BitCount();
    if (bitCount == old) return true;
    if (!m_bits.Resize(bitCount)) return false;
    if (fill && bitCount > old) {
        std::uint32_t* words = Words();
        std::uint32_t i = old;
        // Single bits up to a word boundary, then whole words, then the rest. Growing from 30 to
        // 70 sets bits 30 and 31, word 1, then bits 64 to 69.
        for (; i < bitCount && (i & 31) != 0; ++i) words[i >> 5] |= 1u << (i & 31);
        for (; i + 32 <= bitCount; i += 32) words[i >> 5] = 0xFFFFFFFFu;
        for (; i < bitCount; ++i) words[i >> 5] |= 1u << (i & 31);
    }
    ClearTail();
    return true;
}

bool BitArray::Contains(const BitArray& other) const
{
    const std::uint32_t* mine = GetWords();
    const std::uint32_t* theirs = other.GetWords();
    for (std::uint32_t i = 0; i < other.GetUsedWords(); ++i) {
        // Past the end of this array a word reads as 0, so only a set bit of `other` there fails
        // the test.
        const std::uint32_t word = i < GetUsedWords() ? mine[i] : 0;
        if ((theirs[i] & ~word) != 0) return false;
    }
    return true;
}

bool BitArray::Intersects(const BitArray& other) const
{
    const std::uint32_t n = std::min(GetUsedWords(), other.GetUsedWords());
    for (std::uint32_t i = 0; i < n; ++i)
        if ((GetWords()[i] & other.GetWords()[i]) != 0) return true;
    return false;
}

namespace bitarray_detail {

// Runs op(word, otherWord) over the used words once both arrays have the larger count;
// the other array is extended with zero bits (by reading 0 past its words).
template <class Op> void Combine(BitArray& self, std::uint32_t* words, const BitArray& other, Op op)
{
    const std::uint32_t used = self.GetUsedWords();
    for (std::uint32_t i = 0; i < used; ++i) {
        const std::uint32_t theirs = i < other.GetUsedWords() ? other.GetWords()[i] : 0;
        words[i] = op(words[i], theirs);
    }
}

} // namespace bitarray_detail

void BitArray::OrWith(const BitArray& other)
{
    if (GetBitCount() < other.GetBitCount() && !Resize(other.GetBitCount(), false)) return;
    bitarray_detail::Combine(*this, Words(), other, [](std::uint32_t a, std::uint32_t b) { return a | b; });
}

void BitArray::XorWith(const BitArray& other)
{
    if (GetBitCount() < other.GetBitCount() && !Resize(other.GetBitCount(), false)) return;
    bitarray_detail::Combine(*this, Words(), other, [](std::uint32_t a, std::uint32_t b) { return a ^ b; });
}

void BitArray::AndWith(const BitArray& other)
{
    // Both sides are extended with zeros, so And clears whatever lies beyond the shorter count.
    if (GetBitCount() < other.GetBitCount() && !Resize(other.GetBitCount(), false)) return;
    bitarray_detail::Combine(*this, Words(), other, [](std::uint32_t a, std::uint32_t b) { return a & b; });
}

void BitArray::ClearBitsOf(const BitArray& other)
{
    // The complement of `other` is extended with 1 bits: bits beyond its count stay.
    const std::uint32_t used = GetUsedWords();
    const std::uint32_t otherCount = other.GetBitCount();
    for (std::uint32_t i = 0; i < used; ++i) {
        std::uint32_t mask = 0;
        if (i < other.GetUsedWords()) {
            mask = other.GetWords()[i];
            const std::uint32_t end = (i + 1) * 32;
            if (end > otherCount) mask &= (1u << (otherCount & 31)) - 1; // tail bits are 0 anyway
        }
        Words()[i] &= ~mask;
    }
}

void BitArray::Invert()
{
    for (std::uint32_t i = 0; i < GetUsedWords(); ++i) Words()[i] = ~Words()[i];
    // The complement has turned the spare zero bits into ones.
    ClearTail();
}

RefString BitArray::ToString() const
{
    if (GetBitCount() == 0) return RefString::FromCString("<no bits>");
    std::string text(GetBitCount(), '0');
    for (std::uint32_t i = 0; i < GetBitCount(); ++i)
        if (Get(i, false)) text[i] = '1';
    return RefString::FromCString(text.c_str());
}

RefWString BitArray::ToWideString() const
{
    const RefString narrow = ToString();
    std::u16string wide(narrow.CStr(), narrow.CStr() + std::char_traits<char>::length(narrow.CStr()));
    return RefWString::FromCString(wide.c_str());
}

bool BitArray::FromString(std::string_view text)
{
    // Set grows the array as needed, but a text shorter than the array leaves the later bits and
    // the count alone.
    for (std::uint32_t i = 0; i < text.size(); ++i) {
        if (text[i] == '0') {
            Set(i, false);
        } else if (text[i] == '1') {
            Set(i, true);
        } else {
            return false;
        }
    }
    return true;
}

bool operator==(const BitArray& a, const BitArray& b)
{
    if (a.GetBitCount() != b.GetBitCount()) return false;
    for (std::uint32_t i = 0; i < a.GetUsedWords(); ++i)
        if (a.GetWords()[i] != b.GetWords()[i]) return false;
    return true;
}

// GuidSequence: GUID-shaped ids for things that open and close often (script calls), without a
// trip to the system's random source per id.
//
// The sequence draws its key once from the system's random source (CreateGuid) when it is
// made. Each Next() is then unique for the life of the sequence (the first eight bytes are a
// 64-bit counter masked by a random word, a bijection) and hard to guess from outside (the last
// eight bytes come from a keyed function under a 128-bit random key: AES-128 in counter mode
// where the processor has AES instructions, else SipHash-1-3 of the counter; made a batch at a
// time). Not for things that must be unique across processes or stored; one sequence belongs
// to one thread at a time.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/base/Guid.h"

namespace guid_sequence_detail {
// One AES-128 block under the key (its 16 bytes in memory order), for checking the schedule
// against known answers; false where the processor has no AES instructions.
bool EncryptAesBlock(const std::uint64_t key[2], const std::uint8_t in[16], std::uint8_t out[16]) noexcept;
// The keystream of the counter blocks first .. first + blocks - 1 (each the counter's eight
// bytes, then eight zero bytes) made two blocks at a time, as the sequence makes it where the
// processor allows; false where it does not (or for an odd count).
bool WideAesKeystream(const std::uint64_t key[2], std::uint64_t first, std::uint64_t* out,
                      std::uint32_t blocks) noexcept;
} // namespace guid_sequence_detail

class GuidSequence {
public:
    GuidSequence();
    GUID Next() noexcept
    {
        if (!HasKeyedWord()) Refill();
        const std::uint64_t n = ++m_counter;
        const std::uint64_t words[2] = {n ^ m_mask, m_keyed[n - m_keyedFirst]};
        GUID out;
        static_assert(sizeof out == sizeof words);
        std::memcpy(&out, words, sizeof out);
        return out;
    }

    // Whether the next Next() takes a keyed half already made (no batch to make first).
    bool HasKeyedWord() const noexcept { return m_counter + 1 - m_keyedFirst < kBatch; }

    // The counter an id of this sequence was made at: one more for each id after it (the
    // first is random). For an id made elsewhere it is some number all the same.
    std::uint64_t CounterOf(const GUID& id) const noexcept
    {
        std::uint64_t first;
        std::memcpy(&first, &id, sizeof first);
        return first ^ m_mask;
    }

private:
    // Keyed halves are made this many at a time, ahead of the ids that take them: one keyed
    // hash per id was most of the cost of opening a script call. A long batch also keeps the
    // making rare: what it costs beyond the cipher (its calls, and how it disturbs the branch
    // history of the code that opens calls, which moved with unrelated code) is shared by
    // many ids.
    static constexpr std::uint32_t kBatch = 256;
    void Refill() noexcept;

    std::uint64_t m_mask = 0;
    std::uint64_t m_key[2] = {0, 0};
    std::uint64_t m_counter = 0;
    std::uint64_t m_keyed[kBatch] = {};
    // The counter whose id takes m_keyed[0]; the next id's keyed half is found from the counter
    // alone, so an id updates one word of the sequence, not two.
    std::uint64_t m_keyedFirst = 0;
    bool m_aes = false;
    bool m_wideAes = false; // two blocks per instruction
    std::uint64_t m_block = 0; // the next AES counter block
    alignas(16) std::uint8_t m_roundKeys[176] = {};
};

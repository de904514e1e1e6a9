// GuidSequence: GUID-shaped ids for things that open and close often (script calls), without a
// trip to the system's random source per id.
//
// The sequence draws its key once from the system's random source (CreateGuid) when it is
// made. Each Next() is then unique for the life of the sequence (the first eight bytes are a
// 64-bit counter masked by a random word, a bijection) and hard to guess from outside (the last
// eight bytes are SipHash-1-3 of the counter under a 128-bit random key). Not for things that
// must be unique across processes or stored; one sequence belongs to one thread at a time.
#pragma once

#include <cstdint>

#include "platform/base/Guid.h"

class GuidSequence {
public:
    GuidSequence();
    GUID Next() noexcept;

private:
    std::uint64_t m_mask = 0;
    std::uint64_t m_key[2] = {0, 0};
    std::uint64_t m_counter = 0;
};

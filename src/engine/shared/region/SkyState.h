// SkyState: the record the sky renderer keeps and blends for one moment of the day: seven
// colours, scalar settings, four waveforms, a list of entries naming data objects with a tint,
// and an optional data id with a companion word.
//
// The stored form follows the archive's "DOTS" version: every older version reads (missing
// colours are derived or copied, waveforms of version 1 are constants), only version 8 and
// later are written; a smaller version refuses the write (E_FAIL, nothing stored). An entry
// count beyond the bytes left records E_FAIL and leaves the list empty.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Color.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/gametime/Waveform.h"

class Archive;
class DataIDSet;

struct SkyStateEntry {
    std::uint32_t id = 0;
    DID dataId = InvalidDID;
    std::uint32_t p = 0;
    std::uint32_t q = 0;
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};
    std::uint32_t unstored = 0;
};

class SkyState {
public:
    static constexpr std::uint32_t kVersionTag = 0x53544F44; // "DOTS"
    static constexpr std::uint32_t kWriteVersion = 8;

    SkyState() { Reset(); }
    SkyState(const SkyState& other) { CopyFrom(other); }
    SkyState& operator=(const SkyState& other)
    {
        if (this != &other) CopyFrom(other);
        return *this;
    }

    void Reset();
    void CopyFrom(const SkyState& other);
    const SkyStateEntry* FindEntry(std::uint32_t id) const;
    void CollectDependencies(DataIDSet& set) const;
    void Serialize(Archive& archive);

    float s0 = 0.0f;
    Color c1{1, 1, 1, 1};
    float s1 = 0.0f;
    float s2 = 10000.0f;
    float s3 = 0.0f;
    Color c2{1, 1, 1, 1};
    Color c3{1, 1, 1, 1};
    float s4 = 0.0f, s5 = 0.0f, s6 = 0.0f;
    DID d = InvalidDID;
    std::uint32_t w = 0;
    Color c4{1, 1, 1, 1};
    Color c5{1, 1, 1, 1};
    float s7 = 0.0f;
    Color c6{1, 1, 1, 1};
    Color c7{1, 1, 1, 1};
    Waveform v[4];
    std::uint32_t s8 = 0;
    std::uint32_t copiedWord = 0;
    std::vector<SkyStateEntry> entries;
    float s9 = 0.0f, s10 = 1.0f, s11 = 2.0f, s12 = 0.07f, s13 = 0.6f, s14 = 0.0f;
};

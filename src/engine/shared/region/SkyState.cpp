/*
 * Resets, copies, searches and serializes one sky record, whose stored layout depends on a version
 * the archive supplies as context. Serialize handles both directions with one sequence of fields,
 * so the order of its calls is the format. Fields that older versions lack are filled from ones
 * already read. Construction goes through Reset or CopyFrom, and assignment through CopyFrom, so a
 * new field has to be added to both.
 */
#include "engine/shared/region/SkyState.h"

#include <cmath>

#include "core/serialize/SerializeWords.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/region/RegionSerialize.h"

using namespace region_detail;

namespace sky_state_detail {

float Clamp01(float x)
{
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

// Compares with a tolerance, alpha included: a channel of 0.9999 still counts as white, 0.999 does
// not.
bool IsWhite(const Color& c)
{
    constexpr float kTolerance = 0.0002f;
    return std::fabs(c.r - 1.0f) <= kTolerance && std::fabs(c.g - 1.0f) <= kTolerance &&
           std::fabs(c.b - 1.0f) <= kTolerance && std::fabs(c.a - 1.0f) <= kTolerance;
}

} // namespace sky_state_detail

using namespace sky_state_detail;

void SkyState::Reset()
{
    // Swapping with an empty vector gives up the list's storage as well, which clear() would keep.
    std::vector<SkyStateEntry> none;
    entries.swap(none);
    s0 = s1 = s3 = s4 = s5 = s6 = s7 = 0.0f;
    s2 = 10000.0f;
    c1 = c2 = c3 = c4 = c5 = c6 = c7 = Color(1, 1, 1, 1);
    d = InvalidDID;
    w = s8 = copiedWord = 0;
    for (Waveform& wave : v)
        wave = Waveform::WaveformConstant(0.0f);
    s9 = 0.0f;
    s10 = 1.0f;
    s11 = 2.0f;
    s12 = 0.07f;
    s13 = 0.6f;
    s14 = 0.0f;
}

void SkyState::CopyFrom(const SkyState& o)
{
    s0 = o.s0;
    c1 = o.c1;
    s1 = o.s1;
    s2 = o.s2;
    s3 = o.s3;
    c2 = o.c2;
    c3 = o.c3;
    s4 = o.s4;
    s5 = o.s5;
    s6 = o.s6;
    d = o.d;
    w = o.w;
    c4 = o.c4;
    c5 = o.c5;
    s7 = o.s7;
    c6 = o.c6;
    c7 = o.c7;
    for (int i = 0; i < 4; ++i)
        v[i].Assign(o.v[i]);
    s8 = o.s8;
    copiedWord = o.copiedWord;
    entries = o.entries;
    s9 = o.s9;
    s10 = o.s10;
    s11 = o.s11;
    s12 = o.s12;
    s13 = o.s13;
    s14 = o.s14;
}

// Returns the first match, or null. The pointer goes into the entries vector, so it is invalid
// once the list is reassigned, reset or read again.
const SkyStateEntry* SkyState::FindEntry(std::uint32_t id) const
{
    for (const SkyStateEntry& entry : entries)
        if (entry.id == id) return &entry;
    return nullptr;
}

void SkyState::CollectDependencies(DataIDSet& set) const
{
    for (const SkyStateEntry& entry : entries)
        if (entry.dataId != InvalidDID) set.Add(entry.dataId);
    set.Add(d);
}

void SkyState::Serialize(Archive& archive)
{
    // The version is not part of the record; whoever sets up the archive must provide it under
    // this tag. The write check comes before the first field, so a refused write leaves no partial
    // record.
    const std::uint32_t version = archive.QueryContext(kVersionTag);
    if (archive.IsWriting() && version < kWriteVersion) {
        archive.SetError(E_FAIL);
        return;
    }
    SerializeFloatField(archive, s0);
    SerializeFloatField(archive, s1);
    SerializeFloatField(archive, s2);
    SerializeFloatField(archive, s3);
    c1.Serialize(archive);
    SerializeFloatField(archive, s6);
    SerializeFloatField(archive, s4);
    SerializeFloatField(archive, s5);
    c2.Serialize(archive);
    if (version > 2) {
        c3.Serialize(archive);
    } else if (archive.IsReading() && !archive.IsInError()) {
        // Derives a grey from s6 and c2, which therefore have to be read first. With s6 = 0.5 and
        // c2 = (0.6, 0.3, 0.3) it is 2 * 0.5 * 1.2 / 3 = 0.4; the clamp keeps larger products at
        // 1.
        const float g = Clamp01(2.0f * s6 * (c2.r + c2.g + c2.b) / 3.0f);
        c3 = Color(g, g, g, 1.0f);
    }
    SerializeFloatField(archive, s7);
    c4.Serialize(archive);
    if (version >= 6)
        c5.Serialize(archive);
    else if (archive.IsReading())
        c5 = c4;
    c6.Serialize(archive);
    if (archive.IsInError()) return;

    std::uint32_t count = static_cast<std::uint32_t>(entries.size());
    archive.SerializeUInt32(count);
    // The check uses 20 bytes per entry, 16 of them for the four 32-bit words, and runs before the
    // list is sized.
    if (!CountFits(archive, count, 20)) {
        if (archive.IsReading()) entries.clear();
        return;
    }
    if (archive.IsReading()) entries.assign(count, SkyStateEntry());
    for (SkyStateEntry& entry : entries) {
        archive.SerializeUInt32(entry.id);
        archive.SerializeUInt32(entry.dataId);
        archive.SerializeUInt32(entry.q);
        archive.SerializeUInt32(entry.p);
        entry.tint.Serialize(archive);
        if (archive.IsInError()) return;
    }

    for (Waveform& wave : v) {
        if (version > 1) {
            wave.Serialize(archive);
        } else {
            float base = wave.base;
            // Version 1 stores a single float per waveform; the old waveform is replaced only if
            // that float was read.
            if (SerializeFloatField(archive, base) && archive.IsReading()) wave = Waveform::WaveformConstant(base);
        }
        if (archive.IsInError()) return;
    }
    SerializeFloatField(archive, s9);
    SerializeFloatField(archive, s10);
    SerializeFloatField(archive, s11);
    SerializeFloatField(archive, s12);
    SerializeFloatField(archive, s13);
    SerializeFloatField(archive, s14);
    archive.SerializeUInt32(s8);
    if (version > 4) {
        archive.SerializeUInt32(d);
        // The word w is in the stream only when d is valid, so d has to come first for the reader
        // to know whether to expect it.
        if (d != InvalidDID) archive.SerializeUInt32(w);
    }
    if (archive.IsInError()) return;
    if (version > 6) {
        c7.Serialize(archive);
    } else if (!IsWhite(c7)) {
        archive.SetError(E_FAIL);
    }
}

/*
 * Turns a stored emitter block into owned records, checking extents before copying. Reading starts
 * with the fixed head, whose counts and offsets lead to the attractors, the named slots, and an
 * optional keyframe set and path. Helpers return false and pass a reason up through the error
 * string, and the first failure ends the read. Results gather in a local record that replaces the
 * caller's only at the end, so helpers may leave their output half filled. The remaining functions
 * answer questions about a finished record.
 */
#include "engine/client/render/particle/core/EmitterDescData.h"

#include <cstdio>
#include <cstring>

namespace {

// Reads the block with every access checked; the first failure is kept as the reason.
class BlockReader {
public:
    BlockReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    // Comparing the offset first keeps the subtraction from wrapping, and no sum is formed that
    // could overflow. In a block of 100 bytes, 4 bytes at 98 fail because only 2 remain.
    bool Has(std::size_t offset, std::size_t bytes) const { return offset <= m_size && bytes <= m_size - offset; }
    // Gives 0 outside the block, so a caller that must tell a stored zero from a missing value has
    // to ask Has first.
    std::uint32_t U32(std::size_t offset) const
    {
        std::uint32_t v = 0;
        if (Has(offset, 4))
            v = static_cast<std::uint32_t>(m_data[offset]) | static_cast<std::uint32_t>(m_data[offset + 1]) << 8 |
                static_cast<std::uint32_t>(m_data[offset + 2]) << 16 |
                static_cast<std::uint32_t>(m_data[offset + 3]) << 24;
        return v;
    }
    std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
    float F32(std::size_t offset) const
    {
        const std::uint32_t bits = U32(offset);
        float f = 0.0f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    std::array<float, 3> Vec(std::size_t offset) const { return {F32(offset), F32(offset + 4), F32(offset + 8)}; }
    // Does no check of its own: the caller must already have proved the range with Has or Array.
    const std::uint8_t* At(std::size_t offset) const { return m_data + offset; }

    // An array of count entries of size bytes at the reference stored at refOffset (relative
    // to base); false with the reason when it does not lie inside the block.
    bool Array(const char* what, std::int32_t count, std::size_t base, std::size_t refOffset, std::size_t entryBytes,
               std::size_t& start, std::string& error) const
    {
        if (count < 0) return Fail(error, "a negative %s count", what);
        const std::size_t at = base + U32(refOffset);
        // The product is formed in 64 bits because a large count times the entry size can pass 32
        // bits. The comparison of bytes with m_size below catches a value that the cast to size_t
        // would cut short, and the comparison with base catches a sum that wrapped.
        const std::uint64_t bytes = static_cast<std::uint64_t>(count) * entryBytes;
        if (base + U32(refOffset) < base || !Has(at, static_cast<std::size_t>(bytes)) || bytes > m_size)
            return Fail(error, "the %s array lies outside the block", what);
        start = at;
        return true;
    }
    // Returns false so that callers can set the reason and leave in one statement. The text is cut
    // to fit the buffer.
    static bool Fail(std::string& error, const char* format, const char* what)
    {
        char text[160];
        std::snprintf(text, sizeof text, format, what);
        error = text;
        return false;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

// Reads one array of 288-byte slots, with the reference counted from the start of the block. An
// empty array succeeds without its reference being looked at, while a negative count is refused by
// Array. Only frames take the four floats at 264; other slots keep a zero texture.
bool ReadSlots(const BlockReader& r, const char* what, std::size_t countOffset, std::size_t refOffset, bool frames,
               std::vector<NamedSlot>& out, std::string& error)
{
    const std::int32_t count = r.I32(countOffset);
    out.clear();
    if (count == 0) return true;
    std::size_t start = 0;
    if (!r.Array(what, count, 0, refOffset, NamedSlot::kBytes, start, error)) return false;
    out.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::size_t at = start + i * NamedSlot::kBytes;
        const auto* name = reinterpret_cast<const char*>(r.At(at + 4));
        const std::size_t room = 264 - 4;
        const std::size_t length = strnlen(name, room);
        // Reaching the full 260 bytes means no terminating zero was found, so the longest accepted
        // name has 259 characters.
        if (length == room) return BlockReader::Fail(error, "a %s name is not terminated", what);
        out[i].name.assign(name, length);
        if (frames) out[i].texture = {r.F32(at + 264), r.F32(at + 268), r.F32(at + 272), r.F32(at + 276)};
    }
    return true;
}

// Offsets inside a set count from the set itself, not from the block. For a set at 1000, a table
// entry of 64 puts the key at 1064, its time first and its head at 1068.
bool ReadKeySet(const BlockReader& r, std::size_t set, EmitterKeySet& out, std::string& error)
{
    if (!r.Has(set, 64)) return BlockReader::Fail(error, "the %s lies outside the block", "keyframe set");
    out.animated = r.U32(set + 32);
    out.timeScale = r.F32(set + 36);
    const std::int32_t keys = r.I32(set + 40);
    // PKeyTimeline starts on key 0, so a set has to bring at least one key.
    if (keys < 1) return BlockReader::Fail(error, "a %s without keys", "keyframe set");
    std::size_t table = 0;
    if (!r.Array("keyframe key", keys, set, set + 44, 4, table, error)) return false;
    out.keys.resize(static_cast<std::size_t>(keys));
    for (std::size_t i = 0; i < out.keys.size(); ++i) {
        const std::size_t key = set + r.U32(table + 4 * i);
        // The first test catches a sum that wrapped where size_t is 32 bits; the second covers the
        // time and the whole head, 492 bytes.
        if (key < set || !r.Has(key, 4 + EmitterDescHead::kBytes))
            return BlockReader::Fail(error, "a %s lies outside the block", "keyframe key");
        out.keys[i].time = r.U32(key);
        std::memcpy(out.keys[i].head.data(), r.At(key + 4), EmitterDescHead::kBytes);
        // Equal times pass. The timeline's key walk and its use of the last key as the end both
        // rely on times that never decrease.
        if (i > 0 && out.keys[i].time < out.keys[i - 1].time)
            return BlockReader::Fail(error, "%s times go backwards", "keyframe key");
    }
    const std::int32_t events = r.I32(set + 56);
    out.events.clear();
    if (events == 0) return true;
    if (!r.Array("keyframe event", events, set, set + 60, 4, table, error)) return false;
    out.events.resize(static_cast<std::size_t>(events));
    for (std::size_t i = 0; i < out.events.size(); ++i) {
        const std::size_t event = set + r.U32(table + 4 * i);
        if (event < set || !r.Has(event, 4))
            return BlockReader::Fail(error, "a %s lies outside the block", "keyframe event");
        // Unlike the table entries, dataOffset counts from the start of the block, just past the
        // event's time.
        out.events[i] = {r.U32(event), event + 4};
    }
    return true;
}

// The 28-byte record holds count, duration, two references and the origin. Its references count
// from the start of the block, and both arrays share one count, so a negative one fails in Array
// before the resize.
bool ReadPath(const BlockReader& r, EmitterPath& out, std::string& error)
{
    const std::size_t at = r.U32(380);
    if (!r.Has(at, 28)) return BlockReader::Fail(error, "the %s lies outside the block", "path");
    out.pointCount = r.I32(at);
    out.duration = r.F32(at + 4);
    std::size_t points = 0, segments = 0;
    if (!r.Array("path point", out.pointCount, 0, at + 8, 12, points, error) ||
        !r.Array("path segment", out.pointCount, 0, at + 12, 12, segments, error))
        return false;
    out.points.resize(static_cast<std::size_t>(out.pointCount));
    out.segments.resize(static_cast<std::size_t>(out.pointCount));
    for (std::size_t i = 0; i < out.points.size(); ++i) {
        out.points[i] = r.Vec(points + 12 * i);
        out.segments[i] = r.Vec(segments + 12 * i);
    }
    out.origin = r.Vec(at + 16);
    return true;
}

} // namespace

// Needs all 488 bytes to be readable, since two of them are taken directly. A parameter moved here
// must also move in the animator's kAnimated table, which blends the same bytes.
EmitterDescHead EmitterDescHead::FromBytes(const std::uint8_t* bytes)
{
    const BlockReader r(bytes, kBytes);
    EmitterDescHead h;
    // Four keys of four floats fill bytes 16 to 79; component 1 of key 2 lies at 16 + 32 + 4 = 52.
    for (std::size_t k = 0; k < 4; ++k)
        for (std::size_t c = 0; c < 4; ++c)
            h.colourKeys[k][c] = r.F32(16 + 16 * k + 4 * c);
    h.colourTime1 = r.F32(80);
    h.colourTime2 = r.F32(84);
    h.lifeMin = r.F32(88);
    h.lifeMax = r.F32(92);
    h.speedMin = r.F32(96);
    h.speedMax = r.F32(100);
    h.flags = r.U32(104);
    h.sizeMax = r.Vec(108);
    h.sizeMiddleTime = r.F32(120);
    h.spinMin = r.F32(124);
    h.spinMax = r.F32(128);
    h.drag = r.F32(132);
    h.drawScale = r.Vec(136);
    h.spinOffset = r.Vec(152);
    h.colourMultiplier = {r.F32(168), r.F32(172), r.F32(176), r.F32(180)};
    h.sizeMin = r.Vec(184);
    h.warmUp = r.F32(196);
    h.rate = r.F32(204);
    h.gravity = r.F32(208);
    h.shape = r.Vec(212);
    h.spread = r.F32(224);
    h.maxParticles = r.F32(228);
    h.shapeIndex = bytes[232];
    h.drawTypeByte = bytes[233];
    h.burst = r.I32(260);
    h.frameRate = r.F32(264);
    h.material = r.I32(268);
    h.timeScale = r.F32(272);
    h.pathFlags = r.U32(368);
    h.orbitMin = r.F32(392);
    h.orbitMax = r.F32(396);
    h.pathSpeed = r.F32(400);
    h.startDelayMin = r.F32(412);
    h.startDelayMax = r.F32(416);
    return h;
}

bool PEmitterDescData::Read(const std::uint8_t* data, std::size_t size, PEmitterDescData& out, std::string& error)
{
    if (data == nullptr || size < EmitterDescHead::kBytes) {
        error = "the block is shorter than an emitter description head";
        return false;
    }
    const BlockReader r(data, size);
    PEmitterDescData d;
    std::memcpy(d.storedHead.data(), data, EmitterDescHead::kBytes);
    d.head = EmitterDescHead::FromBytes(data);
    if (d.head.shapeIndex >= kShapeCount) {
        error = "shape index " + std::to_string(d.head.shapeIndex) + " is not one of the 12 shapes";
        return false;
    }
    // The two arrays the core only carries: their extent must still hold.
    std::size_t unused = 0;
    // With an entry size of 1 the count is taken as a number of bytes. A zero count skips the
    // check, so its offset may hold anything.
    if (r.I32(284) != 0 && !r.Array("carried", r.I32(284), 0, 288, 1, unused, error)) return false;
    if (r.I32(372) != 0 && !r.Array("second carried", r.I32(372), 0, 376, 1, unused, error)) return false;
    const std::int32_t attractors = r.I32(276);
    if (attractors != 0) {
        std::size_t start = 0;
        if (!r.Array("attractor", attractors, 0, 280, EmitterAttractor::kBytes, start, error)) return false;
        d.attractors.resize(static_cast<std::size_t>(attractors));
        for (std::size_t i = 0; i < d.attractors.size(); ++i) {
            const std::size_t at = start + i * EmitterAttractor::kBytes;
            // Uses the first 24 of an entry's 32 bytes.
            d.attractors[i] = {r.Vec(at), r.F32(at + 12), r.F32(at + 16), r.F32(at + 20)};
        }
    }
    if (!ReadSlots(r, "frame", 292, 300, true, d.frames, error) ||
        !ReadSlots(r, "extra slot", 304, 308, false, d.extraSlots, error) ||
        !ReadSlots(r, "link slot", 384, 388, false, d.linkSlots, error) ||
        !ReadSlots(r, "child emitter slot", 404, 408, false, d.childSlots, error))
        return false;
    d.currentFrame = 0;
    d.hasKeySet = r.I32(312) != 0;
    if (d.hasKeySet && !ReadKeySet(r, r.U32(316), d.keySet, error)) return false;
    // The path has no presence word of its own: nonzero path flags in the head make its record
    // required.
    d.hasPath = d.head.pathFlags != 0;
    if (d.hasPath && !ReadPath(r, d.path, error)) return false;
    out = std::move(d);
    return true;
}

std::int32_t PEmitterDescData::GetChildSlotCount(const PEmitterDescData& data)
{
    return static_cast<std::int32_t>(data.childSlots.size());
}

namespace {
// Clears out first, so a failed lookup cannot leave an old pointer behind. A returned pointer goes
// into the vector and holds only until that vector is resized or replaced, as by another Read into
// the same record.
std::int32_t SlotAt(std::vector<NamedSlot>& slots, std::int32_t index, NamedSlot*& out)
{
    out = nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= slots.size()) return -1;
    out = &slots[static_cast<std::size_t>(index)];
    return 0;
}
} // namespace

std::int32_t PEmitterDescData::GetChildSlot(PEmitterDescData& data, std::int32_t index, NamedSlot*& out)
{
    return SlotAt(data.childSlots, index, out);
}

std::int32_t PEmitterDescData::GetLinkSlotCount(const PEmitterDescData& data)
{
    return static_cast<std::int32_t>(data.linkSlots.size());
}

std::int32_t PEmitterDescData::GetLinkSlot(PEmitterDescData& data, std::int32_t index, NamedSlot*& out)
{
    return SlotAt(data.linkSlots, index, out);
}

std::int32_t PEmitterDescData::GetExtraSlotCount(const PEmitterDescData& data)
{
    return static_cast<std::int32_t>(data.extraSlots.size());
}

std::int32_t PEmitterDescData::GetDrawType(const PEmitterDescData& data)
{
    const std::uint32_t flags = data.head.flags;
    const std::uint8_t stored = data.head.drawTypeByte;
    // Type 1 is settled before type 2, whichever source names it: kOnePerStep with a stored 1
    // gives 1, and kDrawTypeOne with a stored 2 also gives 1. A stored 3 or 4 counts only when
    // neither flag is set, and other stored values fall back to 0.
    if ((flags & kDrawTypeOne) != 0 || stored == 1) return 1;
    if ((flags & kOnePerStep) != 0 || stored == 2) return 2;
    if (stored == 3 || stored == 4) return stored;
    return 0;
}

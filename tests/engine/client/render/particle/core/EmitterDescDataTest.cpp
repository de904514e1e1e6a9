// Emitter descriptions read from hand-laid little-endian blocks: the head fields, the arrays
// their offsets point at, the slot accessors and the draw-type rule, and blocks whose counts,
// offsets or shape index do not hold refused with a reason.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/client/render/particle/core/EmitterDescData.h"

namespace {

// Lays out description blocks byte by byte and feeds them to the reader, checking the record that
// results or the reason for refusal. A block starts as a zeroed head; arrays are appended behind
// it, and their counts and offsets are then written into the head. Most offsets count from the
// start of the block, while those inside a key set count from the start of the set. The record's
// slot accessors and draw-type rule are tested on the same data type. A refused block must leave
// the record untouched.
class EmitterDescBlock {
public:
    // All counts are zero, so a fresh block describes an emitter without arrays.
    EmitterDescBlock() : bytes(EmitterDescHead::kBytes, 0) {}
    void U32(std::size_t at, std::uint32_t v)
    {
        // Grows the block when a field lies past its end, so a test can write without appending
        // first.
        if (bytes.size() < at + 4) bytes.resize(at + 4, 0);
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    void F32(std::size_t at, float f)
    {
        std::uint32_t v = 0;
        std::memcpy(&v, &f, 4);
        U32(at, v);
    }
    // Appends zeroed bytes and answers their offset.
    std::size_t Append(std::size_t n)
    {
        // An offset is kept instead of a pointer because a later append may move the storage.
        const std::size_t at = bytes.size();
        bytes.resize(at + n, 0);
        return at;
    }
    // The name begins 4 bytes into a slot, and its ending zero is copied too. Unlike U32 this does
    // not grow the block, so the slot must have been appended.
    void Name(std::size_t slot, const char* name) { std::memcpy(&bytes[slot + 4], name, std::strlen(name) + 1); }
    bool Read(PEmitterDescData& out, std::string& error) const
    {
        return PEmitterDescData::Read(bytes.data(), bytes.size(), out, error);
    }
    std::vector<std::uint8_t> bytes;
};

TEST(EmitterDescData, theHeadAndItsArraysAreReadFromTheirOffsets)
{
    EmitterDescBlock b;
    b.F32(16, 0.25f); // colour key 0 red
    b.F32(76, 0.5f);  // colour key 3 alpha
    b.F32(88, 1.0f);  // life span
    b.F32(92, 2.0f);
    b.U32(104, PEmitterDescData::kFrameByAge | PEmitterDescData::kRestartLife);
    b.F32(204, 10.0f); // rate
    b.F32(228, 64.0f); // maximum particles
    b.bytes[232] = 11;
    b.U32(260, 5);
    b.F32(416, 3.5f);
    // two attractors
    const std::size_t attractors = b.Append(2 * EmitterAttractor::kBytes);
    // The count and the offset are separate head fields, and both must be set for the array to be
    // read.
    b.U32(276, 2);
    b.U32(280, static_cast<std::uint32_t>(attractors));
    // Written to the second record, 32 bytes on, so that a wrong record size shows: strength at
    // 12, kind at 20.
    b.F32(attractors + 32 + 12, 4.0f);
    b.F32(attractors + 32 + 20, 1.0f);
    // two frames and a child emitter slot
    const std::size_t frames = b.Append(2 * NamedSlot::kBytes);
    b.U32(292, 2);
    b.U32(300, static_cast<std::uint32_t>(frames));
    b.Name(frames, "first");
    // The fourth texture value of the second frame. The values start at 264, right behind the
    // 260-byte name, and 264 + 3 x 4 = 276.
    b.F32(frames + NamedSlot::kBytes + 276, 0.75f);
    const std::size_t children = b.Append(NamedSlot::kBytes);
    b.U32(404, 1);
    b.U32(408, static_cast<std::uint32_t>(children));
    b.Name(children, "sparks");
    // a path of two points
    const std::size_t path = b.Append(28 + 2 * 12 + 2 * 12);
    b.U32(368, 1);
    b.U32(380, static_cast<std::uint32_t>(path));
    b.U32(path, 2);
    b.F32(path + 4, 4.0f);
    // The path has a 28-byte header, its points at 28 and its segments at 28 + 2 x 12 = 52. Both
    // offsets are given from the start of the block, not of the path.
    b.U32(path + 8, static_cast<std::uint32_t>(path + 28));
    b.U32(path + 12, static_cast<std::uint32_t>(path + 52));
    // The z of the second point, past one whole point of 12 bytes.
    b.F32(path + 28 + 12 + 8, 9.0f);
    b.F32(path + 52 + 12, 1.5f);

    PEmitterDescData d;
    std::string error;
    ASSERT_TRUE(b.Read(d, error)) << error;
    EXPECT_FLOAT_EQ(0.25f, d.head.colourKeys[0][0]);
    EXPECT_FLOAT_EQ(0.5f, d.head.colourKeys[3][3]);
    EXPECT_FLOAT_EQ(2.0f, d.head.lifeMax);
    EXPECT_EQ(PEmitterDescData::kFrameByAge | PEmitterDescData::kRestartLife, d.head.flags);
    EXPECT_FLOAT_EQ(10.0f, d.head.rate);
    EXPECT_EQ(11, d.head.shapeIndex);
    EXPECT_EQ(5, d.head.burst);
    EXPECT_FLOAT_EQ(3.5f, d.head.startDelayMax);
    ASSERT_EQ(2u, d.attractors.size());
    EXPECT_FLOAT_EQ(4.0f, d.attractors[1].strength);
    EXPECT_FLOAT_EQ(1.0f, d.attractors[1].kind);
    ASSERT_EQ(2u, d.frames.size());
    EXPECT_EQ("first", NamedSlot::GetName(d.frames[0]));
    EXPECT_FLOAT_EQ(0.75f, PEmitterDescData::GetTextureValues(d.frames[1])[3]);
    EXPECT_EQ(0, d.currentFrame);
    EXPECT_EQ(1, PEmitterDescData::GetChildSlotCount(d));
    ASSERT_TRUE(d.hasPath);
    EXPECT_FLOAT_EQ(9.0f, d.path.points[1][2]);
    EXPECT_FLOAT_EQ(1.5f, d.path.segments[1][0]);
    EXPECT_FLOAT_EQ(4.0f, d.path.duration);
    EXPECT_FALSE(d.hasKeySet);
    // The head is also kept as raw bytes, which is the form the animator copies and blends.
    EXPECT_EQ(0, std::memcmp(b.bytes.data(), d.storedHead.data(), EmitterDescHead::kBytes));
}

TEST(EmitterDescData, slotAccessorsAnswerMinusOneOutOfRange)
{
    EmitterDescBlock b;
    const std::size_t links = b.Append(2 * NamedSlot::kBytes);
    b.U32(384, 2);
    b.U32(388, static_cast<std::uint32_t>(links));
    b.Name(links + NamedSlot::kBytes, "second");
    PEmitterDescData d;
    std::string error;
    ASSERT_TRUE(b.Read(d, error)) << error;
    // Starts at a real slot, so the null afterwards can only come from the refused call.
    NamedSlot* slot = &d.linkSlots[0];
    EXPECT_EQ(-1, PEmitterDescData::GetChildSlot(d, 0, slot));
    EXPECT_EQ(nullptr, slot);
    EXPECT_EQ(-1, PEmitterDescData::GetLinkSlot(d, -1, slot));
    // With two slots, index 2 is the first one past the end.
    EXPECT_EQ(-1, PEmitterDescData::GetLinkSlot(d, 2, slot));
    EXPECT_EQ(nullptr, slot);
    ASSERT_EQ(0, PEmitterDescData::GetLinkSlot(d, 1, slot));
    EXPECT_EQ("second", NamedSlot::GetName(*slot));
    // The address serves only as a distinct value to read back and is never followed. Reading it
    // through the array shows that the accessor answered the slot itself and not a copy.
    NamedSlot::SetPrototype(*slot, reinterpret_cast<PEmitter*>(slot));
    EXPECT_EQ(reinterpret_cast<PEmitter*>(slot), NamedSlot::GetPrototype(d.linkSlots[1]));
    EXPECT_EQ(0, PEmitterDescData::GetExtraSlotCount(d));
}

TEST(EmitterDescData, theDrawTypeComesFromTheFlagsBeforeTheStoredByte)
{
    struct Case {
        std::uint32_t flags;
        std::uint8_t stored;
        std::int32_t drawType;
    };
    // Stored values 0 to 4 stand as they are and 5 falls back to 0. Either flag overrides the
    // stored byte: the first turns 2 into 1, the second gives 2 for both 0 and 4.
    for (const Case& c : {Case{0, 0, 0}, Case{0, 1, 1}, Case{0, 2, 2}, Case{0, 3, 3}, Case{0, 4, 4}, Case{0, 5, 0},
                          Case{0x8000000, 2, 1}, Case{0x40000000, 0, 2}, Case{0x40000000, 4, 2}}) {
        PEmitterDescData d;
        d.head.flags = c.flags;
        d.head.drawTypeByte = c.stored;
        EXPECT_EQ(c.drawType, PEmitterDescData::GetDrawType(d)) << c.flags << " " << int{c.stored};
    }
}

TEST(EmitterDescData, aKeyframeSetIsReadWithItsKeysAndEvents)
{
    EmitterDescBlock b;
    // In order: a 64-byte set header, two key offsets, one event offset, two keys of a time plus a
    // full head, and one 8-byte event.
    const std::size_t set = b.Append(64 + 8 + 4 + 2 * (4 + EmitterDescHead::kBytes) + 8);
    b.U32(312, 1);
    b.U32(316, static_cast<std::uint32_t>(set));
    b.U32(set + 32, 0x3);
    b.F32(set + 36, 1000.0f);
    b.U32(set + 40, 2);
    // Counted from the start of the set, as are the entries of the offset table it leads to. The
    // first key lies at 64 + 8 + 4 = 76.
    b.U32(set + 44, 64);
    const std::size_t key0 = 64 + 8 + 4, key1 = key0 + 4 + EmitterDescHead::kBytes;
    b.U32(set + 64, static_cast<std::uint32_t>(key0));
    b.U32(set + 68, static_cast<std::uint32_t>(key1));
    b.U32(set + key1, 1000);
    // Skips the key's 4-byte time; 204 is the rate's place within a head.
    b.F32(set + key1 + 4 + 204, 20.0f);
    b.U32(set + 56, 1);
    b.U32(set + 60, 72);
    const std::size_t event = key1 + 4 + EmitterDescHead::kBytes;
    b.U32(set + 72, static_cast<std::uint32_t>(event));
    b.U32(set + event, 500);
    PEmitterDescData d;
    std::string error;
    ASSERT_TRUE(b.Read(d, error)) << error;
    ASSERT_TRUE(d.hasKeySet);
    EXPECT_EQ(0x3u, d.keySet.animated);
    ASSERT_EQ(2u, d.keySet.keys.size());
    EXPECT_EQ(1000u, d.keySet.keys[1].time);
    EXPECT_FLOAT_EQ(20.0f, EmitterDescHead::FromBytes(d.keySet.keys[1].head.data()).rate);
    ASSERT_EQ(1u, d.keySet.events.size());
    EXPECT_EQ(500u, d.keySet.events[0].time);
}

TEST(EmitterDescData, blocksThatLieAboutTheirArraysAreRefusedWithAReason)
{
    struct Case {
        const char* name;
        void (*spoil)(EmitterDescBlock&);
        const char* reason;
    };
    // Each entry spoils one thing in a block that would otherwise be read, so the reason found
    // belongs to that change.
    const Case cases[] = {
        {"shape 12", [](EmitterDescBlock& b) { b.bytes[232] = 12; }, "shape index 12"},
        {"frames past the end",
         [](EmitterDescBlock& b) {
             // The frame starts inside the block, but its slot runs past the end; checking the
             // start alone would accept it.
             b.U32(292, 1);
             b.U32(300, 400);
         },
         "frame array lies outside"},
        {"a huge attractor count",
         [](EmitterDescBlock& b) {
             // At 32 bytes each this count needs almost 64 GiB, a size that does not fit 32 bits
             // and would wrap there.
             b.U32(276, 0x7FFFFFFF);
             b.U32(280, 0);
         },
         "attractor array lies outside"},
        {"a negative child count", [](EmitterDescBlock& b) { b.U32(404, 0xFFFFFFFF); }, "negative child emitter slot count"},
        {"an offset near 4 GiB",
         [](EmitterDescBlock& b) {
             // The offset is 16 below 4 GiB. Added to a slot's size in 32 bits it would wrap to a
             // small number that looks valid.
             b.U32(304, 1);
             b.U32(308, 0xFFFFFFF0u);
         },
         "extra slot array lies outside"},
        {"a key set without keys",
         [](EmitterDescBlock& b) {
             // The set's header fits in the block but its key count stays zero, and there is no
             // first key to hold.
             const std::size_t set = b.Append(64);
             b.U32(312, 1);
             b.U32(316, static_cast<std::uint32_t>(set));
         },
         "without keys"},
        {"a path outside",
         [](EmitterDescBlock& b) {
             b.U32(368, 2);
             b.U32(380, 480);
         },
         "path lies outside"},
        {"an unterminated name",
         [](EmitterDescBlock& b) {
             // Fills all 260 bytes of the name. The zeros that follow belong to the next field and
             // must not count as its end.
             const std::size_t slot = b.Append(NamedSlot::kBytes);
             std::memset(&b.bytes[slot + 4], 'x', 260);
             b.U32(384, 1);
             b.U32(388, static_cast<std::uint32_t>(slot));
         },
         "not terminated"},
    };
    for (const Case& c : cases) {
        EmitterDescBlock b;
        c.spoil(b);
        PEmitterDescData d;
        // A value the blocks do not contain, to show that a failed read writes nothing to the
        // record.
        d.head.rate = 7.0f;
        std::string error;
        EXPECT_FALSE(b.Read(d, error)) << c.name;
        EXPECT_NE(std::string::npos, error.find(c.reason)) << c.name << ": " << error;
        EXPECT_FLOAT_EQ(7.0f, d.head.rate) << c.name << ": the record is left as it was";
    }
    PEmitterDescData d;
    std::string error;
    // Shorter than a head, so it has to be refused by its size before a field is read.
    const std::uint8_t shortBlock[10] = {};
    EXPECT_FALSE(PEmitterDescData::Read(shortBlock, sizeof shortBlock, d, error));
    EXPECT_FALSE(error.empty());
}

} // namespace

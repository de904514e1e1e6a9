// PEmitterDescData: one emitter description of the particle core, read from its stored block
// (little-endian, a 488-byte head and the arrays its 32-bit offsets point at) into records of
// our own. Every count and offset is checked against the block before anything is taken, so
// a block that lies about its arrays gives no emitter and the stored bytes are never touched
// or reinterpreted in place. The 488 head bytes are also kept as stored, for the private head
// copies of child and animated emitters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PEmitter;

// The bytes of a named slot (frames, extra, link and child emitter slots).
struct NamedSlot {
    static constexpr std::size_t kBytes = 288;
    std::string name;
    // Frames: the texture rectangle u0, v0, u1, v1.
    std::array<float, 4> texture{};
    // Child emitter slots: the prototype emitter attached at run time.
    PEmitter* prototype = nullptr;

    static const std::string& GetName(const NamedSlot& slot) { return slot.name; }
    static PEmitter* GetPrototype(const NamedSlot& slot) { return slot.prototype; }
    static void SetPrototype(NamedSlot& slot, PEmitter* emitter) { slot.prototype = emitter; }
};

struct EmitterAttractor {
    static constexpr std::size_t kBytes = 32;
    enum Kind { kRepel = 0, kAttract = 1, kTurbulence = 2 };
    std::array<float, 3> position{};
    float strength = 0.0f;
    float range = 0.0f;
    float kind = 0.0f;
};

struct EmitterPath {
    std::int32_t pointCount = 0;
    float duration = 0.0f;
    std::vector<std::array<float, 3>> points;
    // Entry i + 1 is the step from point i to point i + 1.
    std::vector<std::array<float, 3>> segments;
    std::array<float, 3> origin{};
};

// A keyframe set as stored: the keys' times and where their heads lie in the block, and the
// events' times with the offset of their data.
struct EmitterKeySet {
    std::uint32_t animated = 0;
    float timeScale = 0.0f;
    struct Key {
        std::uint32_t time = 0;
        std::array<std::uint8_t, 488> head{};
    };
    std::vector<Key> keys;
    struct Event {
        std::uint32_t time = 0;
        std::size_t dataOffset = 0;
    };
    std::vector<Event> events;
};

struct EmitterDescHead {
    static constexpr std::size_t kBytes = 488;
    std::array<std::array<float, 4>, 4> colourKeys{};
    float colourTime1 = 0.0f, colourTime2 = 0.0f;
    float lifeMin = 0.0f, lifeMax = 0.0f;
    float speedMin = 0.0f, speedMax = 0.0f;
    std::uint32_t flags = 0;
    std::array<float, 3> sizeMax{};
    float sizeMiddleTime = 0.0f;
    float spinMin = 0.0f, spinMax = 0.0f;
    float drag = 0.0f;
    std::array<float, 3> drawScale{};
    std::array<float, 3> spinOffset{};
    std::array<float, 4> colourMultiplier{};
    std::array<float, 3> sizeMin{};
    float warmUp = 0.0f;
    float rate = 0.0f;
    float gravity = 0.0f;
    std::array<float, 3> shape{};
    float spread = 0.0f;
    float maxParticles = 0.0f;
    std::uint8_t shapeIndex = 0;
    std::uint8_t drawTypeByte = 0;
    std::int32_t burst = 0;
    float frameRate = 0.0f;
    std::int32_t material = 0;
    float timeScale = 0.0f;
    std::uint32_t pathFlags = 0;
    float orbitMin = 0.0f, orbitMax = 0.0f;
    float pathSpeed = 0.0f;
    float startDelayMin = 0.0f, startDelayMax = 0.0f;

    // The fields of a stored head (no references followed).
    static EmitterDescHead FromBytes(const std::uint8_t* head);
};

struct PEmitterDescData {
    // Emitter flags.
    static constexpr std::uint32_t kRandomStartFrame = 0x1, kFrameByAge = 0x2, kRandomFrameAtBirth = 0x4;
    static constexpr std::uint32_t kPathMotion = 0x100, kEmitterOnPath = 0x200, kOrbit = 0x400;
    static constexpr std::uint32_t kPlaceOnPath = 0x8000, kMoveWithEmitter = 0x20000, kStopAtLastFrame = 0x40000;
    static constexpr std::uint32_t kRestartLife = 0x100000, kSpinNegative = 0x200000, kSpinPositive = 0x400000;
    static constexpr std::uint32_t kDrawTypeOne = 0x8000000, kHoldAtEnd = 0x10000000, kNoAging = 0x20000000;
    static constexpr std::uint32_t kKillOnExpiry = 0x30100000, kOnePerStep = 0x40000000, kNoDistanceFade = 0x80000000;
    static constexpr std::uint8_t kShapeCount = 12;

    EmitterDescHead head;
    std::array<std::uint8_t, EmitterDescHead::kBytes> storedHead{};
    std::vector<EmitterAttractor> attractors;
    std::vector<NamedSlot> frames;
    std::vector<NamedSlot> extraSlots;
    std::vector<NamedSlot> linkSlots;
    std::vector<NamedSlot> childSlots;
    // The frame the frame animation shows (the first one, or none, after reading).
    std::int32_t currentFrame = 0;
    bool hasPath = false;
    EmitterPath path;
    bool hasKeySet = false;
    EmitterKeySet keySet;

    // Reads one stored block; false with the reason when a count, an offset or the shape index
    // does not hold (out is then left as it was).
    static bool Read(const std::uint8_t* data, std::size_t size, PEmitterDescData& out, std::string& error);

    static std::int32_t GetChildSlotCount(const PEmitterDescData& data);
    // 0 and the slot, or -1 and null for an index out of range.
    static std::int32_t GetChildSlot(PEmitterDescData& data, std::int32_t index, NamedSlot*& out);
    static std::int32_t GetLinkSlotCount(const PEmitterDescData& data);
    static std::int32_t GetLinkSlot(PEmitterDescData& data, std::int32_t index, NamedSlot*& out);
    static std::int32_t GetExtraSlotCount(const PEmitterDescData& data);
    // 0 to 4: the flags' draw types 1 and 2 come before the stored byte.
    static std::int32_t GetDrawType(const PEmitterDescData& data);
    static const std::array<float, 4>& GetTextureValues(const NamedSlot& frame) { return frame.texture; }
};

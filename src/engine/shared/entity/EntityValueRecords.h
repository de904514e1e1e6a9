// Small records of the entity layer that scripts fill in or read as values: a pair of instance
// ids with a position and two vectors (what a distance notice reports), a positioned object
// with its flag word and vector, the extended movement parameters, the words of a monitor
// request, a position linked to an engine object, and the holder of a physics result's object.
//
// Archive forms: every member in declaration order, little-endian, positions in their compact
// form; interfaces are not saved and load as none. A short read leaves the archive in error.
#pragma once

#include <cstdint>

#include "core/math/Vec3.h"
#include "core/object/InterfaceHolder.h"
#include "engine/shared/entity/EntityParamBlock.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"

class Archive;

struct DualInstanceRecord {
    void Serialize(Archive& archive);

    InstanceID firstId = kInvalidEntityInstanceID;
    InstanceID secondId = kInvalidEntityInstanceID;
    Position position;
    Vec3 firstVector;
    Vec3 secondVector;
    std::uint8_t flagBytes[2] = {};
    std::uint32_t words[2] = {};
};

class PositionedObject {
public:
    PositionedObject() = default;
    PositionedObject(const PositionedObject&) = default;
    PositionedObject& operator=(const PositionedObject&) = default;
    virtual ~PositionedObject() = default;

    virtual void Serialize(Archive& archive);

    std::uint32_t flags = 0;
    std::uint32_t word = 0;
    Position position;
    // Set when the position moved since a reader last took it.
    std::uint8_t positionChanged = 0;
    Vec3 vector;
    // What the vector means to the receiver (0 or 1).
    std::uint8_t vectorKind = 0;
    std::uint8_t flag = 0;
};

// Movement parameters with six more words, one further word and four flag bytes. Its archive
// form is the block's, then the extra fields.
class EntityParamBlockEx : public EntityParamBlock {
public:
    void Serialize(Archive& archive);

    std::uint32_t words[6] = {};
    std::uint32_t extraWord = 0;
    std::uint8_t flagBytes[4] = {};
};

// The five words of a monitor request: two words, then three setting words (zero-filled).
// Not the physics system's owner-side record of a live monitor.
struct MonitorRequestRecord {
    void Serialize(Archive& archive);

    std::uint32_t words[2] = {};
    std::uint32_t settings[3] = {};
};

// A position tied to an engine object, and a word. Archive form: the position, then the word.
struct LinkedPosition {
    void Serialize(Archive& archive);

    InterfaceHolder<IUnknown> link;
    Position position;
    std::uint32_t word = 0;
};

// The object a physics result refers to, as the holder of the result sees it.
class PhysicsResultObject : public IUnknown {
public:
    // {6F1D3A52-8C0E-4B7A-9E21-3D5C7B90A4E8}
    static constexpr IID InterfaceId = MakeGuid(0x6F1D3A52, 0x8C0E, 0x4B7A, 0x9E21, 0x3D5C7B90A4E8ull);
    virtual InstanceID GetResultInstanceID() const = 0;

protected:
    ~PhysicsResultObject() override = default;
};

// Holds the object of a physics result (or none). Copies share the object. The object is not
// saved: the archive form is empty and a loaded holder holds nothing.
class PhysicsResultHolder {
public:
    PhysicsResultHolder() = default;
    PhysicsResultHolder(const PhysicsResultHolder&) = default;
    PhysicsResultHolder& operator=(const PhysicsResultHolder&) = default;
    virtual ~PhysicsResultHolder() = default;

    virtual void Serialize(Archive& archive);

    bool Empty() const noexcept { return object.Get() == nullptr; }
    // The held object's id; the invalid id when the holder holds none.
    InstanceID HeldInstanceID() const;

    InterfaceHolder<PhysicsResultObject> object;
};

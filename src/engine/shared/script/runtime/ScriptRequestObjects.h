// The request objects of running scripts as they travel by class id: a property reference, the
// two position references and the run request, with the common fields of an entity request
// and of a script request. Here they are made, archived, read back and capture from their
// target entity; submitting a run request is in script/request/ScriptRequestSubmit.h.
//
// The script messages that carry requests are in script/request/ScriptMessages.h.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/runtime/ScriptStateObjects.h"

class WorldEntity;

// The key of a running node instance within an entity's script component.
struct ScriptNodeKey {
    std::uint32_t first = 0xFFFFFFFFu;
    std::uint32_t second = 0;
    void Serialize(Archive& archive);
};

// The fields every request carries: a word, the target entity and the run context's entity.
// The bound and done bytes are run-time state and are not archived.
struct ScriptEntityRequestFields {
    std::uint32_t word = 0;
    InstanceID target = kInvalidEntityInstanceID;
    InstanceID context = kInvalidEntityInstanceID;
    bool bound = false;
    bool done = false;
    // The word, then both ids.
    void Serialize(Archive& archive);
};

// A script request adds the node-instance key and its state word (1 when made; bit 1
// submitted, bit 2 delivered).
struct ScriptRequestFields : ScriptEntityRequestFields {
    static constexpr std::uint16_t kStateMade = 1;
    static constexpr std::uint16_t kStateSubmitted = 2;
    static constexpr std::uint16_t kStateDelivered = 4;
    ScriptNodeKey key;
    std::uint16_t state = kStateMade;
    // The entity request fields, the key's two words, then the state word.
    void Serialize(Archive& archive);
};

// Reads the value a property had at a time on an entity that keeps a record of past values.
// kNoRecords: the entity keeps none; kNotRecorded: the property is not among those recorded.
enum class RecordedValueAnswer : std::uint8_t { kNoRecords, kNotRecorded, kFound, kNotFound };
using RecordedValueReader = RecordedValueAnswer (*)(WorldEntity* entity, PropertyID id, double time,
                                                    PropertyValue& out);
// Installed by a unit that keeps property records; without one no entity keeps any.
void SetRecordedValueReader(RecordedValueReader reader);
bool HasRecordedValueReader();

// A property value of the request's target entity, captured now or at a time, and while
// watching kept current. A watching reference leaves its entity's listeners when it goes.
class ScriptPropertyRef final : public ScriptStateObjectBase<ScriptPropertyRef>, public PropertyObserver {
public:
    static constexpr CLSID ClassId = MakeGuid(0xFC03DE61, 0x13C4, 0x4F8B, 0xA131, 0x63AC99C140F3ull);
    static constexpr std::uint8_t kFlagWatch = 0x1;
    static constexpr std::uint8_t kFlagTimeGiven = 0x2;
    static constexpr std::uint8_t kFlagCaptured = 0x4;

    ScriptPropertyRef() = default;
    // The value is bound to the property; a time other than -1.0 is kept and marked.
    ScriptPropertyRef(const ScriptNodeKey& key, PropertyID id, bool watch, double when);

    // The request fields, the flags byte, then the whole value when it was captured (else only
    // its property id, to which a reading binds the value), then the time when one was given.
    void Serialize(Archive& archive) override;
    ~ScriptPropertyRef() override;

    bool IsWatching() const { return (flags & kFlagWatch) != 0; }
    bool HasTime() const { return (flags & kFlagTimeGiven) != 0; }
    bool HasValue() const { return (flags & kFlagCaptured) != 0; }
    bool IsDone() const { return request.done || (request.state & ScriptRequestFields::kStateDelivered) != 0; }
    // Takes the target entity's value (at the time, when one is given and the entity keeps
    // records) and, while watching, starts listening for its changes. False without the
    // entity, and for a time on a property that is not recorded.
    bool Capture();
    bool StartListening();
    // True only when watching and the entity's listeners let go of this reference.
    bool StopListening();

    // PropertyObserver: a change of the referenced property is taken as the new value.
    void OnPropertyAdded(void* owner, const PropertyValue& added) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    ScriptRequestFields request;
    PropertyValue value;
    std::uint8_t flags = 0;
    double time = -1.0;

private:
    void Take(const PropertyValue& captured);
    // Whether the reference is among its entity's listeners.
    bool m_listening = false;
};

// The position of an entity at a time (-1.0: now), for a heading check.
class ScriptPositionRef final : public ScriptStateObjectBase<ScriptPositionRef> {
public:
    static constexpr CLSID ClassId = MakeGuid(0x34DAD2AA, 0x1D25, 0x4DCD, 0xB8F1, 0xBC81B5FEF365ull);
    ScriptPositionRef() = default;
    ScriptPositionRef(const ScriptNodeKey& nodeKey, double when) : time(when), key(nodeKey) {}
    // The entity request fields, the position, the time (8 bytes), then the key.
    void Serialize(Archive& archive) override;
    // Takes the target entity's position at the time (now for -1.0). False, changing
    // nothing, without the entity or a position at that time.
    bool Capture();
    ScriptEntityRequestFields request;
    Position position;
    double time = -1.0;
    ScriptNodeKey key;
};

// The position of an entity's topmost ancestor, for a raycast.
class ScriptPhysicsPositionRef final : public ScriptStateObjectBase<ScriptPhysicsPositionRef> {
public:
    static constexpr CLSID ClassId = MakeGuid(0xA6576898, 0xF3A9, 0x448D, 0xB091, 0x7299053E9CAAull);
    ScriptPhysicsPositionRef() = default;
    ScriptPhysicsPositionRef(const ScriptNodeKey& nodeKey, double when) : time(when), key(nodeKey) {}
    // As ScriptPositionRef.
    void Serialize(Archive& archive) override;
    // As ScriptPositionRef, for the target's topmost ancestor.
    bool Capture();
    ScriptEntityRequestFields request;
    Position position;
    double time = -1.0;
    ScriptNodeKey key;
};

// A request to run a node instance with parameters and an argument.
class ScriptRunRequest final : public ScriptStateObjectBase<ScriptRunRequest> {
public:
    static constexpr CLSID ClassId = MakeGuid(0x4FDCD056, 0x95F1, 0x4724, 0x929F, 0x294A1079924Full);
    // The request fields, a word, the property collection, then the run parameters.
    void Serialize(Archive& archive) override;
    // Hands the request to the game script of its target: a call on the target's script host
    // with a link back to the requesting instance, the run parameters, the properties, the
    // target's script handle and the issuing script object, whose answer function runs. A
    // target without a script host gets the local fallback instead. True when the call ran.
    // (Built with the submit code, which reaches the interpreter.)
    bool Capture();
    ScriptRequestFields request;
    // The reference-table handle of the script object that issued the request.
    std::uint32_t word = 0;
    PropertyCollection properties;
    ScriptRunParams params;
    bool issuedByLink = false;
    PropertyValue argument;
};

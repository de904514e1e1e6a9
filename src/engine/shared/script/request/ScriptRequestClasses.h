// The request objects node types hand to the script channel, as they travel by class id: the
// run-result return record of a run-script instance, the per-object run request of the
// run-script node, the detect request, the two impulse requests and the two scalar-blend
// synchronizers. Each is creatable by its class id (a class factory in the service registry)
// and readable from an archive through the script state allow-list; here they are made,
// archived and read back, and the return record reports a run's result. What the others do
// when their channel runs them comes with their node types.
#pragma once

#include <cstdint>

#include "core/math/Vec3.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/runtime/ScriptRequestObjects.h"
#include "engine/shared/script/runtime/ScriptStateObjects.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"

class WorldEntity;

// Where the return record delivers: the run-script instance of the key on the holding entity
// when that entity is in the client's world, else a message to it. The run-script messages'
// own route (GetRunScriptMessageRoute, ScriptControlMessages.h) serves while no other is set.
class ScriptRunResultRoute {
public:
    static constexpr std::uint32_t kResultMessage = 0xF0;
    static constexpr std::uint32_t kValueMessage = 0x62;
    // The instance takes the result (isResult) or the value.
    virtual void Deliver(WorldEntity* holder, const ScriptNodeKey& key, InstanceID sender, const PropertyValue& value,
                         bool isResult) = 0;
    // Message kResultMessage or kValueMessage with the key and the value, to the holder.
    virtual void Send(std::uint32_t messageType, InstanceID holder, const ScriptNodeKey& key, InstanceID sender,
                      const PropertyValue& value) = 0;

protected:
    ~ScriptRunResultRoute() = default;
};
// Null puts the run-script messages' own route back.
void SetScriptRunResultRoute(ScriptRunResultRoute* route);
// What was set (null while the script messages' own route serves).
ScriptRunResultRoute* GetInstalledScriptRunResultRoute();

// The run-result return record: the entity whose script component holds the run-script
// instance, and that instance's key.
class ScriptRunLink final : public ScriptStateObjectBase<ScriptRunLink> {
public:
    static constexpr CLSID ClassId = MakeGuid(0xE3249423, 0x8F62, 0x4C7B, 0x9186, 0x2820E2F1C606ull);
    // {3319E4BF-E77D-40E3-A14C-B859CA7F4FC8} and the script object interface.
    static constexpr IID InterfaceId = MakeGuid(0x3319E4BF, 0xE77D, 0x40E3, 0xA14C, 0xB859CA7F4FC8ull);
    static constexpr IID ScriptObjectInterfaceId = MakeGuid(0xE5F97BF3, 0xA5AA, 0x403D, 0x82E4, 0xCD199D322112ull);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    // The InstanceID (two words), then the key's two words; no compact check.
    void Serialize(Archive& archive) override;
    // A run's result from the entity sender; SendValue a value only.
    void SendResult(InstanceID sender, const PropertyValue& value) const;
    void SendValue(InstanceID sender, const PropertyValue& value) const;
    // The run on the sender ended with the result (an integer value of it).
    void SendFinished(InstanceID sender, std::int32_t result) const;
    // The run on the sender reported the result while it runs (SendValue of an integer value).
    void SendResultValue(InstanceID sender, std::int32_t result) const;

    InstanceID source = kInvalidEntityInstanceID;
    ScriptNodeKey key;

private:
    void Report(InstanceID sender, const PropertyValue& value, bool isResult) const;
};

// The per-object run request of a run-script instance.
class RunScriptObjectRequest final : public ScriptStateObjectBase<RunScriptObjectRequest> {
public:
    static constexpr CLSID ClassId = MakeGuid(0xBEB2D974, 0xDF5A, 0x4420, 0xA3EF, 0x1FDC86CCF595ull);
    // Its fields in construction order.
    void Serialize(Archive& archive) override;
    ScriptNodeKey key;
    ScriptRunParams params;
    double time = -1.0;
    std::uint32_t word = 0;
    std::uint8_t state = 0;
    PropertyCollection properties;
    std::uint8_t flags = 0;
    ScriptNodeKey linkKey;
};

// The detect node's settings as the detect request copies them, with the node's defaults.
struct DetectRequestSettings {
    std::uint32_t otherObjectId = 0;
    std::uint32_t thisObjectId = 0;
    std::uint32_t allObjectsId = 0;
    bool ignoreRotation = false;
    float detectionHeading = 0.0f;
    bool useLos = true;
    bool losFromDetectTargetPortPosition = false;
    Vec3 detectBoxMin;
    Vec3 detectBoxMax;
    bool synchronized = true;
    bool dynamicEntitiesOnly = false;
    std::uint32_t detectionEtherealToTypes = 0;
    bool raycastCheckDynamicEntities = false;
    bool rejectNotDetectableObjects = true;
    std::uint32_t raycastEtherealToTypes = 0;
    bool excludeScriptExecutor = true;
    bool excludeTargetPortEntity = false;
};

class DetectScriptRequest final : public ScriptStateObjectBase<DetectScriptRequest> {
public:
    static constexpr CLSID ClassId = MakeGuid(0x5DCA3692, 0xF86D, 0x4114, 0xBC10, 0xA24DEE722F06ull);
    // The object, the detect target, the parameters, the settings, then the run-mode word.
    void Serialize(Archive& archive) override;
    InstanceID object = kInvalidEntityInstanceID;
    InstanceID targetPortObject = kInvalidEntityInstanceID;
    InstanceID detectTarget = kInvalidEntityInstanceID;
    ScriptRunParams params;
    DetectRequestSettings settings;
    Position position;
    std::uint64_t word = 0;
    std::uint32_t runMode = 0;
};

// The part every node-value synchronizer starts with: its object, the node key and the flag
// word (bit 0x2: the value is carried).
struct ScriptSynchronizerFields {
    static constexpr std::uint32_t kValueCarried = 0x2;
    InstanceID object = kInvalidEntityInstanceID;
    ScriptNodeKey key;
    std::uint32_t flags = 0;
    void Serialize(Archive& archive);
};

// An impulse the impulser applies to itself at a time.
class ImpulseSelfRequest final : public ScriptStateObjectBase<ImpulseSelfRequest> {
public:
    static constexpr CLSID ClassId = MakeGuid(0x045DEF1B, 0x7946, 0x4B42, 0x93B0, 0xA5CEDA42DF93ull);
    // The base part, the vector, the type, the two flags (a bool byte each), then the time.
    void Serialize(Archive& archive) override;
    static constexpr std::uint32_t kControlImpulse = 1;
    static constexpr std::uint32_t kPhysicsImpulse = 2;
    static constexpr std::uint32_t kNoImpulseRole = 0x80000011u;
    ScriptSynchronizerFields base;
    Vec3 impulse;
    std::uint32_t type = 0;
    bool globalSpace = false;
    bool timed = false;
    double time = -1.0;

    // Its time has come: the impulse (turned into the object's own axes when given in world
    // axes) is added to the object's accumulated control (type 1) or physics (type 2)
    // impulse; another type adds nothing. False when the object is not in the client's world,
    // and without adding under the process role kNoImpulseRole.
    bool Apply() const;
    // Applied or not, the request is finished: the node-key message (0x46) tells the impulser's
    // node instance.
    void SendFinish() const;
};

// Where applied impulses accumulate in place of the object's physics component (tests and
// tools); without one they go to the object's PhysicsComponent, when it has one.
class ScriptImpulseAccumulator {
public:
    virtual void AddControlImpulse(WorldEntity* entity, const Vec3& impulse) = 0;
    virtual void AddPhysicsImpulse(WorldEntity* entity, const Vec3& impulse) = 0;

protected:
    ~ScriptImpulseAccumulator() = default;
};
void SetScriptImpulseAccumulator(ScriptImpulseAccumulator* accumulator);
ScriptImpulseAccumulator* GetScriptImpulseAccumulator();

// Where another object was at the time an impulse reaches it.
class ImpulseOtherRequest final : public ScriptStateObjectBase<ImpulseOtherRequest>, public ScriptTimerOwner {
public:
    static constexpr CLSID ClassId = MakeGuid(0x816E3372, 0x0787, 0x482A, 0x82AB, 0x686B70A10F7Dull);
    // The base part, the position, then the time.
    void Serialize(Archive& archive) override;
    ScriptSynchronizerFields base;
    Position position;
    double time = -1.0;
    // The request ends: where the object was at the time (now for -1.0); false, changing
    // nothing, when the object is not in the client's world or has no position then.
    bool End();
    // Scheduled on its object: a time still to come on the script timer queue waits there (the
    // queue holds a reference until it finishes the request); otherwise it finishes at once.
    void Schedule();
    // The request is done: the base's link message (0xE2) with the key goes to the object, then
    // the request ends.
    void Finish();
    bool IsScheduled() const { return m_slot != kInvalidScriptTimerSlot; }
    void OnScriptTimer(const ScriptTimerInfo& info) override;
    // Gives the timer back while one is held.
    ~ImpulseOtherRequest() override;

private:
    std::uint32_t m_slot = kInvalidScriptTimerSlot;
};

// The messages a synchronizer running on an object sends to the object whose node instance
// asked for it (to): a scalar blend's new position (0x57) and the node-key messages that end a
// request (0x46 or 0xE2). The script messages' own route (GetScriptSynchronizerMessageRoute,
// ScriptControlMessages.h) serves while no other is set.
class ScriptSynchronizerMessages {
public:
    static constexpr std::uint32_t kBlendPositionMessage = 0x57;
    static constexpr std::uint32_t kNodeKeyMessage = 0x46;
    static constexpr std::uint32_t kBaseFinishMessage = 0xE2;
    virtual void SendBlendPosition(InstanceID object, InstanceID to, const ScriptNodeKey& key, float position) = 0;
    virtual void SendNodeKey(std::uint32_t messageType, InstanceID object, InstanceID to, const ScriptNodeKey& key) = 0;

protected:
    ~ScriptSynchronizerMessages() = default;
};
// Null puts the script messages' own route back.
void SetScriptSynchronizerMessages(ScriptSynchronizerMessages* messages);
// What was set (null while the script messages' own route serves).
ScriptSynchronizerMessages* GetInstalledScriptSynchronizerMessages();

// The value a scalar-blend node follows: persistent (it keeps listening) or read once.
struct PersistentBlendClass {
    static constexpr CLSID kId = MakeGuid(0xB2227E58, 0x5448, 0x4A14, 0x9ACB, 0xD87E2E394D88ull);
    static constexpr bool kListens = true;
};
struct OnceBlendClass {
    static constexpr CLSID kId = MakeGuid(0x412447E7, 0x3CA4, 0x477A, 0xBB29, 0x35A565A2F3B4ull);
    static constexpr bool kListens = false;
};
template <class Class>
class ScalarBlendSynchronizer final : public ScriptStateObjectBase<ScalarBlendSynchronizer<Class>>,
                                      public PropertyObserver {
public:
    static constexpr CLSID ClassId = Class::kId;
    // A change this small or smaller is no new position.
    static constexpr float kChangeTolerance = 0.0002f;
    ~ScalarBlendSynchronizer() override;
    // The base part, the property id, then the value when it is carried.
    void Serialize(Archive& archive) override;

    // Reads the object's property (its default when the object lacks it); true and stored
    // when it is a float. A listening synchronizer then follows the property; false starts
    // nothing.
    bool Start();
    // Follows the property again (a listening one only).
    bool Reattach();
    // The request ends: a synchronizer read once takes the value now, a listening one stops
    // following. The answer is whether a float value was read (true for a listening one).
    bool End();
    // The message that tells the object the request is finished.
    void SendFinish() const;

    // A listening synchronizer sends each new float position of its property.
    void OnPropertyAdded(void*, const PropertyValue& added) override { Take(added); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& changed) override { Take(changed); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    ScriptSynchronizerFields base;
    PropertyID property = 0;
    float value = 0.0f;
    // The object whose node instance (base.key) takes the positions and the finish; the
    // object itself when not set. Not part of the stored form.
    InstanceID requester = kInvalidEntityInstanceID;
    InstanceID Requester() const { return requester != kInvalidEntityInstanceID ? requester : base.object; }

private:
    bool Read();
    void Take(const PropertyValue& changed);
    bool m_listening = false;
};
using PersistentBlendSynchronizer = ScalarBlendSynchronizer<PersistentBlendClass>;
using OnceBlendSynchronizer = ScalarBlendSynchronizer<OnceBlendClass>;

// The class factories and allow-list entries of the seven classes (start-up list).
void RegisterScriptRequestClasses();
// How many of them an archive may create now.
std::uint32_t CountScriptRequestClasses();

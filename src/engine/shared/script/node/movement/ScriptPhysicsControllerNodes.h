// The nodes that name a physics controller for the object a script runs on: the player
// physics node, which puts a controller of its type on the entity's movement stack for as
// long as its instance lives, and the AI physics node, which describes a controller for the
// server and only acknowledges here. Both carry a controller type (mapper 183), a priority,
// the controller's movement properties and a unique id; the properties follow the type: a new
// type replaces them by that type's defaults from the database (map 25, data type 50).
#pragma once

#include <cstdint>

#include "engine/shared/physics/movement/MovementControllerComponent.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "platform/base/Guid.h"

class ReflectedClass;

// The fields and property handling both controller nodes share.
class PhysicsControllerScriptNode : public ScriptNode {
public:
    static constexpr PropertyID kControllerTypeProperty = 2647;
    static constexpr PropertyID kPriorityProperty = 2648;
    static constexpr std::uint32_t kControllerTypeEnum = 183;
    // Where a type's default movement properties are looked up, and what they are stored as.
    static constexpr std::uint32_t kDefaultPropertiesMap = 25;
    static constexpr std::uint32_t kDefaultPropertiesType = 50;

    // A type other than 0 and the current one replaces the properties by the type's defaults;
    // false, the type kept and the properties left empty, when it has none or they do not
    // load. While the lock is set (an archive being read) the type is only stored.
    bool SetControllerType(std::uint32_t type);
    std::uint32_t GetControllerType() const { return m_controllerType; }
    // The field accessors' forms of the two above.
    bool SetControllerTypeWord(std::int32_t type) { return SetControllerType(static_cast<std::uint32_t>(type)); }
    std::int32_t GetControllerTypeWord() const { return static_cast<std::int32_t>(m_controllerType); }
    void SetLocked(bool locked) { m_lock = locked ? 1 : 0; }
    bool IsLocked() const { return m_lock != 0; }

    // A property the controller's properties hold is stored there; every other goes to the
    // node's own fields.
    bool ApplyProperty(const PropertyValue& value) override;
    // The node's ids, then every id of the controller's properties.
    bool CollectPropertyIDs(PropertyIDMap& ids) override;
    bool ExportProperties(PropertyCollection& out) override;
    bool ExportProperty(PropertyID id, PropertyValue& out) override;
    // The type's default properties ahead of the node's own data ids.
    void CollectDataIds(DataIDSet& out) const override;
    // The lock is held while the fields are read, so the archived properties are the ones kept.
    void Serialize(Archive& archive) override;

    // "<prefix>[<type name>]".
    void DisplayWithPrefix(const char* prefix, RefString& out) const;

    float priority = 1.0f;
    PropertyCollection controllerProperties;
    GUID uniqueId;

private:
    std::uint8_t m_lock = 0;
    std::uint32_t m_controllerType = 0;
};

class PlayerPhysicsScriptNode final : public PhysicsControllerScriptNode {
public:
    static constexpr std::uint32_t kTypeId = kPlayerPhysicsNodeType;
    // The script an entity lets push player physics controllers, and the one it means by
    // default.
    static constexpr PropertyID kPlayerPhysicsScriptProperty = 2717;
    static constexpr std::uint32_t kDefaultPlayerPhysicsScript = 12;
    // The state flag of entities whose movement player physics drives.
    static constexpr std::uint32_t kPlayerPhysicsEntityFlag = 0x02;
    static constexpr std::uint32_t kScriptNameEnum = 31;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    // E_INVALIDARG without the entity; 1 (nothing done) for an entity player physics does not
    // drive; E_FAIL outside the entity's player-physics script or when the controller cannot
    // be made or pushed.
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    // "PlayerPhysics [<type name>]".
    void GetDisplayText(RefString& out) const override { DisplayWithPrefix("PlayerPhysics ", out); }
};

class AIPhysicsScriptNode final : public PhysicsControllerScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 77;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    // The controller is the server's to run: S_OK, no instance.
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    // "AIPhysics [<type name>]".
    void GetDisplayText(RefString& out) const override { DisplayWithPrefix("AIPhysics ", out); }
};

// The entity's player-physics script: property 2717 of the entity, 12 when it has none.
std::uint32_t GetPlayerPhysicsScriptId(WorldEntity* entity);

// Told by the movement stack when the instance's controller ends: the instance finishes.
class PlayerPhysicsCallback final : public MovementControllerCallback {
public:
    // {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D0047}: our own id.
    static constexpr CLSID ClassId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D0047ull);
    explicit PlayerPhysicsCallback(PlayerPhysicsNodeInstance* instance);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;
    const GUID* GetClassID() override { return &ClassId; }
    // A callback names a live instance; it is not part of an archived movement stack.
    bool CanSerialize(Archive&) override { return false; }
    void Serialize(Archive&) override {}
    void OnControllerRemoved(WorldEntity* owner) override;

private:
    ~PlayerPhysicsCallback() override = default;
    std::uint32_t m_refCount = 1;
    ScriptRef<PlayerPhysicsNodeInstance> m_instance;
};

// What the player physics nodes did in this process.
struct PlayerPhysicsNodeCounts {
    std::uint32_t pushed = 0;
    // Activations on entities player physics does not drive, and outside their script.
    std::uint32_t notDriven = 0;
    std::uint32_t wrongScript = 0;
    std::uint32_t failed = 0;
    // Controllers that ended by themselves and finished their instance.
    std::uint32_t ended = 0;
};
PlayerPhysicsNodeCounts& GetPlayerPhysicsNodeCounts();

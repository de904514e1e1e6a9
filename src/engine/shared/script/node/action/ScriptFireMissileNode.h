// The fire-missile node: makes a missile entity from its description at the object a script
// runs on, aims it at the first object of the target port, and hands it the launch record its
// projectile component flies by. A missing target is no error: the missile flies without one.
#pragma once

#include <cstdint>

#include "core/math/Vec3.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/physics/aimove/ProjectileComponent.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/node/run/ScriptParameterMap.h"

class EntityCreationInfo;
class PropertyCollection;
class WorldEntity;

class FireMissileScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 45;
    static constexpr std::uint32_t kHoldingEnum = 117;
    // The driven properties as one value and the ids their map is built with.
    static constexpr PropertyID kArcherDrivenProperty = 2782;
    static constexpr PropertyID kArcherTargetMember = 2781;
    static constexpr PropertyID kArcherSourceMember = 2779;
    static constexpr PropertyID kArcherArrayProperty = 2780;
    // What the missile's creation carries.
    static constexpr PropertyID kLauncherProperty = 1039;
    static constexpr PropertyID kTargetProperty = 1519;
    static constexpr PropertyID kHomingProperty = 2047;
    static constexpr PropertyID kStartPositionProperty = 346;
    static constexpr PropertyID kEtherealProperty = 105;
    static constexpr PropertyID kEtherealSecondProperty = 748;
    static constexpr PropertyID kLauncherEtherealProperty = 582;
    // The process role in which nothing is fired.
    static constexpr std::uint32_t kNoFireRole = 0x80000011u;
    static constexpr std::uint32_t kMissileCreationFlag = 0x10;

    FireMissileScriptNode();
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    // "[Invalid File]" without a missile description, else empty.
    void GetDisplayText(RefString& out) const override;
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    bool CreateTargetPort(std::uint32_t type, ScriptPort*& out) const override;
    DataID GetReferencedDataId() const override { return DataID(missileDID, 0); }
    // 2782 goes to the driven-property map.
    bool ApplyProperty(const PropertyValue& value) override;
    // 2782 answers the driven-property map, and is published with the base's properties.
    bool ExportProperty(PropertyID id, PropertyValue& out) override;
    bool ExportProperties(PropertyCollection& out) override;
    bool CollectPropertyIDs(PropertyIDMap& ids) override;

    // Lifetime, or MaxRange / InitialSpeed when a range is set and the missile moves.
    float GetFlightTime() const;
    // The record the projectile component flies the missile by.
    ProjectileParams MakeLaunchRecord(InstanceID launcher, InstanceID target) const;
    // The creation info of the missile (one reference for the caller): always creation type 7,
    // the launcher, the target and its homing limit, the start position, the ethereal bits,
    // then the driven properties over them.
    EntityCreationInfo* MakeCreationInfo(WorldEntity* launcher, InstanceID target,
                                         const PropertyCollection& extra) const;
    // The first object of the target port for this run (the invalid id without a port or
    // when it names nobody). The list is the caller's: a target that runs scripts while it
    // is evaluated cannot change another resolution's list.
    static InstanceID ResolveTarget(ScriptRunContext* run, const ScriptNodeContext& context);

    DID missileDID = InvalidDID;
    std::uint32_t initialHoldingLocation = 0;
    Vec3 initialOffset{0.0f, 0.0f, 0.5f};
    float missileHeadingOffset = 0.0f;
    float initialPitch = 30.0f;
    float initialSpeed = 20.0f;
    float maxRange = -1.0f;
    float maxHomingDegrees = 0.0f;
    float lifetime = 10.0f;
    bool affectedByGravity = true;
    bool sticky = false;
    bool alwaysFireAtTarget = false;
    bool neverFireAtTarget = false;
    std::uint32_t etherealTo = 0;
    ScriptParameterMap archerDrivenProperties{kArcherTargetMember, kArcherSourceMember, kArcherArrayProperty};
};

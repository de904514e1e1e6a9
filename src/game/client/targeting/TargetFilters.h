// Target filters: the collision-query filters that decide, for each candidate world object,
// whether it may be the target of a game action. They add the game's rules (entity
// properties, InstanceID kinds and flags, game script verdicts) to the entity filter, and are
// also the objects behind five script value types (421, 464, 420, 417, 3906) that scripts
// configure and keep in their saved state.
//
//   - TargetFilter: only solid entity kinds (0x08, 0x10, 0x40) with an entity; a flagged
//     entity (bool property 895) is refused unless allowFlagged; then the entity-filter lists.
//   - TargetCategoryFilter: the same, and the entity's category bits (property 294) must hold
//     every bit of categoryMask.
//   - ScriptedTargetFilter: a TargetFilter; then a valid non-kind-2 id, state 4, the required
//     bits, the category bits 0x1004F and the verdict of script 0x01860001.
//   - TargetRuleFilter: a TargetFilter; then the rules on kind-2 ids and their flags, owners,
//     allowed description DataIDs, and the scripts 0x01CD0001 and 0x01B20002.
//   - TargetRangeFilter: a TargetRuleFilter whose target must lie within range of an origin: an
//     entity of the special categories by its footprint box, any other by its shape.
//
// Saved forms follow the entity filter's; counts beyond the bytes left fail the read
// (E_FAIL). The game scripts are asked through TargetFilterScripts, which the game's script
// glue installs; without it every script-dependent rule refuses. Main thread only.
#pragma once

#include <cstdint>

#include "game/client/records/containers/KeySetForm.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"

// The game script questions the filters ask, answered on the candidate entity.
struct TargetFilterScripts {
    // 0x01860001: may the entity be the target of a scripted action?
    bool (*AcceptScripted)(WorldEntity* entity, std::uint32_t argument, InstanceID subject,
                           const PropertyCollection& properties) = nullptr;
    // 0x01CD0001: does the entity meet the check properties?
    bool (*MeetsCheck)(WorldEntity* entity, const PropertyCollection& properties) = nullptr;
    // 0x01B20002: the count verdict (0 accepts).
    std::uint32_t (*CountVerdict)(WorldEntity* entity, bool argument, const PropertyCollection& properties) = nullptr;
};
void SetTargetFilterScripts(const TargetFilterScripts& scripts) noexcept;
const TargetFilterScripts& GetTargetFilterScripts() noexcept;

// The box an entity's definition gives it on the ground around a point (its span and height):
// the game data's reading, which the game's start-up installs. Without one, or when the
// definition gives no box, a range filter finds no box for an entity of the special categories
// and refuses it.
using TargetFootprintSource = bool (*)(WorldEntity* entity, const Vec3& at, Vec3& minimum, Vec3& maximum);
void SetTargetFootprintSource(TargetFootprintSource source) noexcept;
TargetFootprintSource GetTargetFootprintSource() noexcept;

class TargetFilter : public EntityFilter {
public:
    // {B43F2C35-2D7F-4404-971A-CB8D468A3D58}
    static constexpr CLSID ClassId = MakeGuid(0xB43F2C35, 0x2D7F, 0x4404, 0x971A, 0xCB8D468A3D58ull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    std::uint32_t Test(const WorldObjectRef& object) override;

    bool allowFlagged = false;

protected:
    // The first steps every target filter shares: kind, entity, flagged. The entity, or null
    // when the candidate is refused.
    WorldEntity* PassesTargetBasics(const WorldObjectRef& object) const;
};

class TargetCategoryFilter final : public PropertyConditionFilter {
public:
    // {96132F8C-582C-49BE-A8AE-C4E773A1527B}
    static constexpr CLSID ClassId = MakeGuid(0x96132F8C, 0x582C, 0x49BE, 0xA8AE, 0xC4E773A1527Bull);
    const GUID* GetClassID() override { return &ClassId; }
    bool CheckProperty(WorldEntity* entity) override;

    std::uint32_t categoryMask = 0;

private:
    void SerializeCondition(Archive& archive) override;
};

class ScriptedTargetFilter final : public TargetFilter {
public:
    // {82711310-58DB-4663-96F3-E4BCFFBB377D}
    static constexpr CLSID ClassId = MakeGuid(0x82711310, 0x58DB, 0x4663, 0x96F3, 0xE4BCFFBB377Dull);
    ScriptedTargetFilter() { PresetGameEntities(); }
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    std::uint32_t GetTypeMask() override { return kWotMobileEntity; }
    std::uint32_t Test(const WorldObjectRef& object) override;

    PropertyCollection scriptProperties;
    std::uint32_t requiredBits = 0;
    std::uint32_t scriptArgument = 0;
    InstanceID subject = kInvalidEntityInstanceID;
};

class TargetRuleFilter : public TargetFilter {
public:
    // {F05E6382-1561-4758-8956-7AB53867194E}
    static constexpr CLSID ClassId = MakeGuid(0xF05E6382, 0x1561, 0x4758, 0x8956, 0x7AB53867194Eull);
    TargetRuleFilter();
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    std::uint32_t Test(const WorldObjectRef& object) override;

    // The allowed description DataIDs from a list value: emptied, then every UInt32 element
    // other than the invalid DataID; a value that is no list changes nothing.
    void SetAllowedDataIDs(const PropertyValue& list);

    PropertyCollection checkProperties;
    PropertyCollection countProperties;
    bool countArgument = true;
    bool acceptPlainKind2 = false;
    bool acceptFlag0 = false;
    bool acceptKind2Owned = false;
    bool acceptFlag2 = false;
    bool acceptFlag3 = false;
    bool acceptUnowned = false;
    bool requireState4 = true;
    bool acceptSpecialCategory = false;
    WordKeyHashSet allowedDataIDs{23};
    std::uint32_t categoryMask = 0x1004F;
};

class TargetRangeFilter final : public TargetRuleFilter {
public:
    // {8E503171-97A4-41C9-BE32-BD4B15D02405}
    static constexpr CLSID ClassId = MakeGuid(0x8E503171, 0x97A4, 0x41C9, 0xBE32, 0xBD4B15D02405ull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    std::uint32_t Test(const WorldObjectRef& object) override;

    // Values not above 0 store 0.
    void SetRange(float value) noexcept { range = value > 0.0f ? value : 0.0f; }

    Position origin;
    float range = 0.0f;
};

// The target that stands for the child entities of the entity running the script, or only
// those held at one holding location (0: any location).
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyType.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"
#include "engine/shared/script/target/ScriptTarget.h"

class ReflectedClass;

class ChildScriptTarget final : public ScriptTarget {
public:
    static constexpr std::uint32_t kTypeId = 14;
    static constexpr PropertyID kHoldingLocationProperty = 391;
    // The enumeration of holding locations.
    static constexpr std::uint32_t kHoldingLocationEnum = 117;
    static constexpr std::uint32_t kAnyLocation = 0;
    // The attachment kind of a child held at a holding location.
    static constexpr std::uint8_t kHeldAtLocation = 1;

    ChildScriptTarget() { BindSelf(); }

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    // The children of the running entity in child order (only those held at the location
    // when one is set; children attached without a record are then skipped). E_FAIL without
    // the entity.
    HRESULT Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                     Buffer<InstanceID>& out) const override;
    // "Children: [All]", or "Children: " and the location's name.
    void GetDisplayText(RefString& out) const override;

    std::uint32_t holdingLocation = kAnyLocation;
};

// Puts the built target types into the target registry ahead of the type table's pending
// rows; the number added.
std::uint32_t RegisterBuiltScriptTargetTypes();
// The target types that make a real class.
std::uint32_t CountBuiltScriptTargetTypes();

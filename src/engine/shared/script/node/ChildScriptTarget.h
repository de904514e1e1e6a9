// The target that stands for the child entities of the entity running the script, or only
// those held at one holding location (0: any location). Which entities those are is
// answered by the target resolution of the running scripts.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyType.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"

class ReflectedClass;

class ChildScriptTarget final : public ScriptTargetDefinition {
public:
    static constexpr std::uint32_t kTypeId = 14;
    static constexpr PropertyID kHoldingLocationProperty = 391;
    // The enumeration of holding locations.
    static constexpr std::uint32_t kHoldingLocationEnum = 117;
    static constexpr std::uint32_t kAnyLocation = 0;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }

    std::uint32_t holdingLocation = kAnyLocation;
};

// Puts the built target types into the target registry ahead of the type table's pending
// rows; the number added.
std::uint32_t RegisterBuiltScriptTargetTypes();
// The target types that make a real class.
std::uint32_t CountBuiltScriptTargetTypes();

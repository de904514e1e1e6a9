#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"

struct ScriptEntityPoint;

// Morale and power as scripts see them: five values a group (current, maximum, base maximum,
// temporary, maximum temporary), each value's change an event of its own. Actors and combat
// mounts follow them alike, under record kinds of their own.
class VitalGroups {
public:
    using Group = std::array<float, 5>;
    using FireFn = std::function<void(const RefString&)>;

    VitalGroups(std::uint32_t moraleKind, std::uint32_t powerKind) : m_moraleKind(moraleKind), m_powerKind(powerKind) {}

    const Group& Morale() const noexcept { return m_morale; }
    const Group& Power() const noexcept { return m_power; }

    // Both groups from the entity point cache for the id, or zeros while unbound.
    void Refresh(bool bound, InstanceID id, const FireFn& fire);
    // The group of the record's kind, when the record is the bound id's.
    void Apply(bool bound, InstanceID id, const ScriptEntityPoint& record, const FireFn& fire);

private:
    void Compare(Group& group, const Group& values, bool morale, const FireFn& fire);

    std::uint32_t m_moraleKind;
    std::uint32_t m_powerKind;
    Group m_morale{};
    Group m_power{};
};

// Vitals values kept as the bits of 32-bit floats in the record's words.
VitalGroups::Group VitalsOf(const ScriptEntityPoint& record);

// The effect nodes that may act on another object than the script's: the object a property of
// the run's object names, and each node type's default for that property, which the data set
// gives once per process.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyType.h"

// The default redirect property of one node type: an enum field of the property object mapped
// under key 31 of map 11, looked up the first time a node asks.
class ScriptRedirectDefault {
public:
    static constexpr std::uint32_t kKey = 31;
    static constexpr std::uint32_t kMap = 11;

    explicit constexpr ScriptRedirectDefault(PropertyID field) noexcept : m_field(field) {}
    // Later nodes take the first answer even when the data changed.
    PropertyID Get();
    // Forgets the looked-up answer (tests).
    void Forget() noexcept;

private:
    PropertyID m_field;
    PropertyID m_value = 0;
    bool m_looked = false;
};

// The object the redirect property of the run's object names when that object exists; the
// run's object otherwise (and without a redirect property).
InstanceID ResolveRedirectedEntity(InstanceID runEntity, PropertyID redirect);

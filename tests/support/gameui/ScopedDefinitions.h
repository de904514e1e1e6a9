// Property definitions a test adds to the master table for its own run and takes out again, so
// a later test of the same program never meets them. An id the table already defines is left
// as it is.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace gameuitest {

class ScopedDefinitions {
public:
    ScopedDefinitions() = default;
    explicit ScopedDefinitions(std::initializer_list<std::pair<PropertyID, PropertyType>> definitions)
    {
        Add(definitions);
    }
    ~ScopedDefinitions()
    {
        if (MasterProperty* table = MasterProperty::Get())
            for (const PropertyID id : m_added) table->RemoveDefinition(id);
    }
    ScopedDefinitions(const ScopedDefinitions&) = delete;
    ScopedDefinitions& operator=(const ScopedDefinitions&) = delete;

    void Add(std::initializer_list<std::pair<PropertyID, PropertyType>> definitions)
    {
        MasterProperty* table = MasterProperty::Get();
        if (table == nullptr) return;
        for (const auto& [id, type] : definitions)
            if (table->FindDefinition(id) == nullptr) {
                table->AddDefinition(proptest::MakeDefinition(id, type));
                m_added.push_back(id);
            }
    }

private:
    std::vector<PropertyID> m_added;
};

} // namespace gameuitest

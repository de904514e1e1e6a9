// EnumNameSource: where reflected fields find the names of enumeration values.
//
// The enumeration tables (EnumMapper) belong to the property subsystem, above the core, so
// the core reaches them through this one-call interface. The property subsystem installs
// its mapper at start-up; until then no value has a name. Tests install a fake.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

class EnumNameSource {
public:
    // The value's name; false when the id designates no enumeration or the value has no name.
    virtual bool LookupName(std::uint32_t enumId, std::uint32_t value, RefString& name) const = 0;

protected:
    ~EnumNameSource() = default;
};

// Installed once at start-up (before other threads use reflection); null removes it.
void SetEnumNameSource(const EnumNameSource* source);
const EnumNameSource* GetEnumNameSource();

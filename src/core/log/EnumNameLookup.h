// EnumNameLookup: the narrow view of the enumeration mapper that the log-type parser needs
// (value of a name in a numbered enumeration). The enumeration service installs its
// implementation at start-up; without one every name is unknown.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

class EnumNameLookup {
public:
    virtual ~EnumNameLookup() = default;
    // False when the enumeration or the name is unknown.
    virtual bool ValueFromName(std::uint32_t enumId, const RefString& name, std::uint32_t& value) const = 0;
};

// The enumeration of the log types.
inline constexpr std::uint32_t kEnumIdLogTypes = 41;

// The installed lookup (not owned; null to remove). Installed at start-up, before other
// threads run.
void SetEnumNameLookup(const EnumNameLookup* lookup);
const EnumNameLookup* GetEnumNameLookup();

// Creation types: the enumeration (property 1150) that says whether an entity is shared or
// unique, static or dynamic, client-only or server-driven. Code never compares raw values;
// it asks these classifications. Names come from the enumeration map "entity/EntityCreationTypes.emp"
// (a data type 77 object), never from the program.
//
//   value  sharing class  group (mobility)  allowed for type-69 templates
//   1      3              3                 yes
//   2      3              2                 no
//   3      2              1                 no
//   4      3              2                 yes
//   5      3              1                 no
//   6      3              1                 yes
//   7      1              3                 yes
//   8      1              1                 yes
//   9      2              1                 yes
//   other  2              1                 no
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/shared/database/DataID.h"

enum : std::uint32_t {
    kCreationTypeSharedStaticImmobile = 3,
    kCreationTypeUniqueClientOnlyImmobile = 6,
    kCreationTypeUniqueDynamicMobile = 7,
    kCreationTypeUniqueDynamicImmobile = 8,
};

// 1 dynamic (7, 8), 2 shared (3, 9 and any other value), 3 the rest (1, 2, 4, 5, 6).
std::uint32_t ClassifyCreationType(std::uint32_t type) noexcept;
// 3 (mobile) for 1 and 7, 2 for 2 and 4, 1 for every other value.
std::uint32_t GetCreationTypeGroup(std::uint32_t type) noexcept;
inline std::uint32_t GetMobilityClass(std::uint32_t type) noexcept
{
    return GetCreationTypeGroup(type);
}
// True for 1, 4, 6, 7, 8 and 9.
bool IsAllowedTemplateCreationType(std::uint32_t type) noexcept;
inline bool IsCreationTypeAllowedForWC(std::uint32_t type) noexcept
{
    return IsAllowedTemplateCreationType(type);
}
// The creation type of an entity whose description derives from a data-type-69 template: a
// type not allowed there becomes 6 (sharing class 3) or 8; then a shared type becomes 8.
std::uint32_t AdjustTemplateCreationType(std::uint32_t type) noexcept;

// The map's name for the value, "0x%08X" when it has none, "<unknown>" without a map.
RefString& GetEntityCreationTypeName(std::uint32_t type, RefString& out);
// The DID of the creation-type enumeration map (the data index resolves the file name; the
// invalid DID until it does, and then no map is found).
void SetCreationTypeMapDID(DID did);

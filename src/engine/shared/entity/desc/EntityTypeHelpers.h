// Creation types and type DIDs derived from entity descriptions.
//
// The type walks (FindRootTypeDID, FindLastTypeDID) follow parent links named by data; they
// stop after kMaxDescChainDepth links and then answer the invalid DID, so a cyclic chain
// cannot hang them.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/shared/database/DataID.h"

class EntityDesc;

namespace EntityTypeHelpers {

// 0 unless TYPE is 0, 6, 7, 19, 23 or 31; else property 1150 (an enumeration), adjusted for
// descriptions whose DataID is of data type 69.
std::uint32_t GetCreationType(const EntityDesc& desc);
bool IsDynamic(const EntityDesc& desc);
// Type 69: property 1151 of its property object (invalid when missing or unloadable, the
// latter recorded as a data error); type 57: unchanged; anything else: invalid.
DID ResolveTypeDID(DID did);
DID FindRootTypeDID(DID did);
DID FindLastTypeDID(DID did);

} // namespace EntityTypeHelpers

// False with the reason when a ".wc" description cannot become an entity.
bool ValidateWCEntityDescription(const EntityDesc& desc, RefString& error);
// Computed once per DataID from an empty description with that parent, then remembered.
std::uint32_t GetCachedCreationType(DID did);
void ResetCachedCreationTypesForTesting();
bool IsEntityDescDID(DID did);

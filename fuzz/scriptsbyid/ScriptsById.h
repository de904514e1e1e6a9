// The ids the scriptsbyid target serves its objects under (shared with the seed writer, whose
// stored tables name the scriptlet by its id and whose program names its classes' data).
#pragma once

#include <cstdint>

#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/interp/database/ScriptDatabaseObjects.h"
#include "engine/shared/script/table/DBScriptTable.h"
#include "engine/shared/script/table/DBScriptlet.h"

namespace scriptsbyid {

// The game program's index, which data-id map 14 turns into the program's id.
inline constexpr std::uint32_t kProgramIndex = 1;
// How many class indices (from 0) the class data object is served for.
inline constexpr std::uint32_t kClassDataIndices = 4;

inline DID TableId() { return DataTypeRegistry::GetBaseDID(DBScriptTable::kDataType) + 1; }
inline DID ScriptletId() { return DataTypeRegistry::GetBaseDID(DBScriptlet::kDataType) + 0x10; }
inline DID ProgramId() { return DataTypeRegistry::GetBaseDID(ScriptProgramObject::kDataType) + 1; }

} // namespace scriptsbyid

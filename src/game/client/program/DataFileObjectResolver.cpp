/*
 * Answers questions about a script object's data id from the open data-file cache, through one
 * process-wide resolver.
 */
#include "game/client/program/DataFileObjectResolver.h"

#include "engine/client/datfile/CLCache.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/interp/ReferenceTable.h"

DataFileObjectResolver& DataFileObjectResolver::Install()
{
    static DataFileObjectResolver resolver;
    InstallDataObjectResolver(&resolver);
    return resolver;
}

std::uint32_t DataFileObjectResolver::Ask(Question question, const ScriptObject& object)
{
    // Only an object made from a data id stands for a data object; an id of 0 names none.
    const bool fromData = (object.flags & ReferenceTable::kFlagFromDataId) != 0 && object.dataId != 0;
    // This guard precedes the switch, so even the language question, which ignores the id, answers
    // 0 for an object without one.
    if (m_cache == nullptr || !fromData) return 0;
    const DID id = object.dataId;
    switch (question) {
    case kQuestion2: return id;
    case kQuestion3: return m_cache->QueryFileDefault(DataID(id)) ? 1u : 0u;
    case kQuestion5: return DataID(id).dataType;
    case kQuestion7: {
        std::uint16_t marker = 0;
        // A failed lookup and a stored marker of 0 both answer 0.
        return m_cache->GetVersionMarker(DataID(id), marker) ? marker : 0u;
    }
    case kQuestion9: return m_cache->GetLanguage();
    }
    return 0;
}

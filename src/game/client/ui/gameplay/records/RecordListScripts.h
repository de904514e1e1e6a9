// What the record list and its entries ask of the game scripts, in one narrow seam: whether an
// entry's marker shows for a request (0x011C000F), the text naming why a record is blocked
// (0x0A2B0029) and the record flag of child 0x1000228B (0x0A520008). The defaults call the
// generated stubs; a failed call answers false. Tests install doubles. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"
#include "game/client/ui/gameplay/records/RecordEntryData.h"

class StringInfo;

// Kept apart from the crafting windows' record list rows, which share a name.
namespace recordpanels {

class RecordListScripts {
public:
    virtual ~RecordListScripts() = default;
    virtual bool MarkerShown(DID record, const RecordEntryData::ParameterTable& request);
    virtual bool BlockingText(DID record, std::uint32_t blocking, StringInfo& out);
    virtual bool RecordFlag(DID record);
};

// Null puts the default back.
void SetRecordListScripts(RecordListScripts* scripts);
RecordListScripts& GetRecordListScripts();

} // namespace recordpanels

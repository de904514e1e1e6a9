// What the record list and its entries ask of the game scripts, in one narrow seam: whether an
// entry's marker shows for a request (0x011C000F), the text naming why a record is blocked
// (0x0A2B0029) and the record flag of child 0x1000228B (0x0A520008); and what the record panel
// and the option picker ask: check (0x0A2B0005) and perform (0x0A2B0004) a request, the
// preferred first option (0x0A2B0023), a record's sort value (0x0A2B0027), a blocking value's
// text (0x010C000F) and showing it (0x010C0001), whether a record takes a request parameter
// (0x011C0015) and the parameters' keys (0x09D30003/4/6), the player's levels (0x018500E4,
// 0x019D0010), the second action's reason (0x0C3D000D) and the second action (0x0C3D001D).
// The defaults call the generated stubs; a failed call answers false or 0. Tests install
// doubles. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"
#include "game/client/ui/records/list/RecordEntryData.h"

class PrivateEncounterInfo;
class PropertyValue;
class StringInfo;
class WorldEntity;

// Kept apart from the crafting windows' record list rows, which share a name.
namespace recordpanels {

class RecordListScripts {
public:
    virtual ~RecordListScripts() = default;
    virtual bool MarkerShown(DID record, const RecordEntryData::ParameterTable& request);
    virtual bool BlockingText(DID record, std::uint32_t blocking, StringInfo& out);
    virtual bool RecordFlag(DID record);

    enum class Parameter { Level, FirstOption, SecondOption };
    virtual std::uint32_t Check(const PrivateEncounterInfo& request);
    virtual bool Perform(const PrivateEncounterInfo& request);
    virtual std::uint32_t PreferredFirstOption();
    virtual std::uint32_t SortValue(DID record);
    virtual bool BlockingValueText(std::uint32_t value, StringInfo& out);
    virtual void ShowBlockingValue(std::uint32_t value);
    virtual bool TakesParameter(DID record, std::uint32_t key);
    virtual std::uint32_t ParameterKey(Parameter which);
    // The player's level as the record panel reads it, and the picker's lower bound.
    virtual std::uint32_t PlayerLevel(const WorldEntity* player);
    virtual std::uint32_t PickerLevel(const WorldEntity* player);
    virtual bool SecondActionText(StringInfo& out);
    virtual bool SecondAction(std::uint32_t code, const PropertyValue& list);
};

// Null puts the default back.
void SetRecordListScripts(RecordListScripts* scripts);
RecordListScripts& GetRecordListScripts();

} // namespace recordpanels

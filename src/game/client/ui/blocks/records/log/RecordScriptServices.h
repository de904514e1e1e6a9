// What the record views ask the game scripts and the database about one record, behind one
// narrow seam so the views can be driven by programmed answers in tests. The default answers
// call the generated script stubs and load the record's linked database object; the script that
// names the player property describing a record's progress is not wired yet (the default names
// none). Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"

struct RecordSteps {
    std::vector<StringInfo> texts;
    std::vector<StringInfo> tooltips;
    std::vector<std::uint32_t> states;
};

// What a record's details take from its reward description: the related record, the count the
// progress counter asks for, the two alternative values (the first is shown when the record's
// script says so), whether the fixed entry shows, and the further value.
struct RecordRewardSummary {
    DID relatedRecord = InvalidDID;
    std::uint32_t requiredCount = 0;
    std::uint32_t firstAlternative = 0, secondAlternative = 0;
    bool fixedEntry = false;
    std::uint32_t furtherValue = 0;
};

class UIElement;
class UIElement_ListBox;
class WorldEntity;

// The detail rows of a completed record, by kind, each value with its group index: item slots
// (item and quantity), objects (object and count), traits, ranked values (value and level),
// named values and text values; and the group count and the record's current group.
struct RecordDetailRows {
    struct Counted {
        DID value = InvalidDID;
        std::int32_t count = 0;
    };
    std::vector<Counted> items, objects, ranked;
    std::vector<DID> traits, named, texts;
    std::vector<std::pair<DID, std::int32_t>> groups;
    std::int32_t groupCount = 0;
    std::int32_t currentGroup = 0;
    // The group of a value; -1 when the scripts gave it none.
    std::int32_t GroupOf(DID value) const;
};

// One step row of a record: its text, icon and tooltip.
struct RecordStepRow {
    StringInfo text;
    DID icon = InvalidDID;
    StringInfo tooltip;
};

class RecordScriptServices {
public:
    virtual ~RecordScriptServices() = default;
    // The record's database object's properties; false when it cannot be loaded.
    virtual bool LoadRecord(DID record, PropertyCollection& out);
    virtual bool Description(DID record, StringInfo& out);
    virtual bool DescriptionTooltip(DID record, StringInfo& out);
    virtual bool Steps(DID record, RecordSteps& out);
    // The record's state word for the local player (0, 0x10000000 or 0x30000000).
    virtual std::uint32_t State(DID record);
    virtual bool Rewards(DID record, RecordRewardSummary& out);
    // Whether the first of the reward description's alternative values applies to the record.
    virtual bool FirstAlternativeApplies(DID record);
    // The entries of the mapped layout that show the first or the second alternative value and the
    // further value, each with its count and tooltip; null when one cannot be made.
    virtual UIElement* MakeAlternativeEntry(bool first, std::int32_t value);
    virtual UIElement* MakeFurtherEntry(std::uint32_t value);
    // The local-player property that describes progress of this kind; 0 for none.
    virtual PropertyID WatchedPropertyFor(std::uint32_t progressKind);
    // An entry of the record views' mapped layout (key 0x1000003F); null when it cannot be made.
    virtual UIElement* MakeEntry(std::uint32_t elementId);
    // An entry of another mapped layout (the record log's entries).
    virtual UIElement* MakeLayoutEntry(std::uint32_t layoutKey, std::uint32_t elementId);
    // The record's (count, total) pair; false when the script fails.
    virtual bool Progress(DID record, std::int32_t& count, std::int32_t& total);
    // The action button's two flags for the record; false when the script fails.
    virtual bool ActionFlags(DID record, bool& first, bool& second);
    virtual void PressAction(DID record);
    // The detail rows of a record (mode 7 entries); false when the script fails.
    virtual bool DetailRows(DID record, RecordDetailRows& out);
    // Whether a ranked value keeps its level: the related record the scripts name for it is
    // there and complete.
    virtual bool RankedValueCounts(DID value);
    // The local player's name for a named value; false when it has none.
    virtual bool NamedValueName(WorldEntity* player, DID value, StringInfo& out);
    // A text value's text and picture; false when the script fails.
    virtual bool TextValue(DID value, StringInfo& text, DID& picture);
    // The picture of a started record's details; the invalid DataID for none.
    virtual DID DetailsPicture(DID record);
    // The visual state of a record's entry for its state word and type: 7 for a completed
    // record, 11 for the others.
    virtual StateID EntryState(std::uint32_t state, std::uint32_t type);
    // Appends a step row to the list; false when it was not made.
    virtual bool AddStepRow(UIElement_ListBox* list, const RecordStepRow& row, bool highlighted);
};

// The services the record views use; null restores the default.
RecordScriptServices& GetRecordScriptServices();
void SetRecordScriptServices(RecordScriptServices* services);

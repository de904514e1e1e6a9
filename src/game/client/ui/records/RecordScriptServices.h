// What the record views ask the game scripts and the database about one record, behind one
// narrow seam so the views can be driven by programmed answers in tests. The default answers
// call the generated script stubs and load the record's linked database object; the script that
// names the player property describing a record's progress is not wired yet (the default names
// none). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"

struct RecordSteps {
    std::vector<StringInfo> texts;
    std::vector<StringInfo> tooltips;
    std::vector<std::uint32_t> states;
};

struct RecordRewardSummary {
    DID relatedRecord = InvalidDID;
    std::uint32_t requiredCount = 0;
};

class UIElement;
class UIElement_ListBox;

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
    // Appends a step row to the list; false when it was not made.
    virtual bool AddStepRow(UIElement_ListBox* list, const RecordStepRow& row, bool highlighted);
};

// The services the record views use; null restores the default.
RecordScriptServices& GetRecordScriptServices();
void SetRecordScriptServices(RecordScriptServices* services);

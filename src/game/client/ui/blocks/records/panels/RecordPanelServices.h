// What the game panels of this library (the level text, the prompt watcher, the tier list and
// the progress lists) ask of the game scripts and the game state, behind one narrow seam so that
// tests drive them with programmed answers. The defaults call the generated script stubs; where
// the game state offers no such service yet the default answers "none" (said at each one).
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/database/DataID.h"
#include "engine/shared/stringtable/StringInfo.h"

class UIElement;
class UIElement_ListBox;
class WorldEntity;

// One progress record of the progress lists: its id (its owner; 0 for none), the player
// property that holds its position, the step it is at and its name.
struct ProgressRecordInfo {
    std::uint32_t id = 0;
    std::uint32_t positionProperty = 0;
    std::int32_t currentStep = -1;
    StringInfo name;
};

// One record of a category list's collection.
struct CategoryRecordInfo {
    DID id = InvalidDID;
    std::uint32_t category = 0;
    std::vector<DID> subEntries;
};

class RecordPanelServices {
public:
    virtual ~RecordPanelServices() = default;

    // The record kept for a level value of the local player; the game state keeps no such table
    // yet, so the default finds none.
    virtual bool FindLevelRecord(std::uint32_t level, DID& out);

    // The prompt watcher: the text length its prompt allows (the scripts' name length limit), the first
    // choice's script and the entered text's script.
    virtual bool PromptLengthLimit(std::int32_t& out);
    virtual void RunPromptChoice(WorldEntity* player);
    virtual void SubmitPromptText(WorldEntity* player, const StringInfo& text);

    // The tier list: the tier the player reached for a key, the key's highest tier and a tier's
    // name (false when it does not resolve; the script table names no such call yet, so the
    // default resolves none).
    virtual std::int32_t ReachedTier(WorldEntity* player, std::uint32_t key);
    virtual std::int32_t HighestTier(std::uint32_t key);
    virtual bool TierName(std::uint32_t key, std::int32_t tier, StringInfo& out);

    // The progress lists: the threshold, the records listed, whether one is accepted, a record's
    // last step, the record at an index, a step's name.
    virtual std::int64_t ProgressThreshold();
    virtual std::vector<std::uint32_t> ProgressRecords();
    virtual bool AcceptsProgressRecord(std::uint32_t record);
    virtual std::int32_t LastProgressStep(std::uint32_t record);
    virtual bool ProgressRecordAt(std::uint32_t index, ProgressRecordInfo& out);
    virtual bool ProgressStepName(std::uint32_t record, std::int32_t step, StringInfo& out);
    // The small game panels: the drag image's width scale, the enumerated info panel's two
    // integers and time for a value (false when the script fails), the target info panel's press.
    virtual std::uint32_t DragWidthScale();
    virtual bool EnumeratedInfo(std::uint32_t value, std::int32_t& a, std::int32_t& b, float& t);
    virtual void PressTargetInfo(WorldEntity* player);
    // The client's current target: the local player's target, the invalid InstanceID without a
    // player or a target.
    virtual std::uint64_t CurrentTargetId();

    // A selection list's new key: its text and whether it starts selected (the scripts' second
    // flag is not read); false when the script fails.
    virtual bool SelectionEntry(std::uint32_t key, StringInfo& text, bool& select, bool& second);
    // An element of a layout given by data id; null when it cannot be made.
    virtual UIElement* MakeLayoutElement(DID layout, std::uint32_t elementId);
    // The category list's game data collection: each record with its category and sub-entries.
    // The game state offers no such collection yet, so the default lists none.
    virtual std::vector<CategoryRecordInfo> CategoryRecords();
    // A new item of the list made from its first item template and appended; null when none.
    virtual UIElement* AddTemplateItem(UIElement_ListBox& list);
    // An element of a mapped layout; null when it cannot be made.
    virtual UIElement* MakeMappedElement(std::uint32_t layoutKey, std::uint32_t elementId);
};

// The services the panels use; null restores the default.
RecordPanelServices& GetRecordPanelServices();
void SetRecordPanelServices(RecordPanelServices* services);

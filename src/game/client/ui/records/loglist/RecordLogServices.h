// What the record log list asks of the local player, the records' data and the game scripts, behind
// one narrow interface so its rows can be built without a world. ScriptRecordLogServices is the
// program's.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/stringtable/StringInfo.h"

class UIElement;

// What a record's data says for its row: level, name, category and the facts behind its flag word.
struct RecordLogFacts {
    bool flagged = false; // bool 0x10000F77: such records get no row
    std::int32_t level = 0;
    RefWString name;
    std::uint32_t category = 0; // enum 0x10000E69
    bool hasCount = false;      // int 0x100001AA
    std::int32_t count = 0;
    std::uint32_t state = 0; // enum 0x10000B91
    bool shared = false;     // bool 0x10000563
    bool repeatable = false; // bool 0x1000047B
    bool special = false;    // bool 0x10002065
    bool grouped = false;    // bool 0x10000820 or 0x10000904
};

// The row's flag word (0 becomes 0x10); rewardResult is bit 0x200.
std::uint32_t ComputeRecordLogFlagWord(const RecordLogFacts& facts, bool rewardResult);

class RecordLogServices {
public:
    virtual ~RecordLogServices() = default;
    virtual bool HasLocalPlayer() = 0;
    // The player's records of the kind (script 0x011F0006).
    virtual void PlayerRecords(std::uint32_t kind, std::vector<DID>& out) = 0;
    // False when the record has no data.
    virtual bool Facts(DID record, RecordLogFacts& out) = 0;
    virtual float RemainingTime(DID record) = 0;
    // A row or a header element from the list's template bag (0x10000FFA, 0x1000006D); null when
    // the template is missing.
    virtual UIElement* CreateFromTemplate(UIElement* list, std::uint32_t templateProperty) = 0;
    // The category's name in enumeration 0x1000004B, the title's state for a level, and the record
    // property the record names for the player (enum 0x10004874; 0 when none). Doubles that test
    // none of these keep them.
    virtual bool CategoryName(std::uint32_t, StringInfo&) { return false; }
    virtual std::uint32_t TitleState(std::int32_t) { return 0; }
    virtual PropertyID WatchedPropertyOf(DID) { return 0; }
    // The row's state: the player's own record (uint 0x10001E4B), whether the first of the two
    // owned markers applies (the player's id has flag 0), the state icon, and the reward columns'
    // states and texts (nullopt when the player's script 0x019D000E says no).
    virtual DID PlayerOwnRecord() { return InvalidDID; }
    virtual bool FirstOwnedMarker() { return false; }
    virtual bool StateIconVisible(DID) { return false; }
    struct RewardStates {
        std::vector<std::uint32_t> states;
        std::vector<StringInfo> texts;
    };
    virtual std::optional<RewardStates> RewardColumns(DID) { return std::nullopt; }
    // The first answer of script 0x011F001D: whether the row's action child is ticked.
    virtual bool ActionTicked(DID) { return false; }
    // The row's action was pressed (script 0x011F000D with the record).
    virtual void RunRecordAction(DID) {}
};

class ScriptRecordLogServices final : public RecordLogServices {
public:
    bool HasLocalPlayer() override;
    void PlayerRecords(std::uint32_t kind, std::vector<DID>& out) override;
    bool Facts(DID record, RecordLogFacts& out) override;
    float RemainingTime(DID record) override;
    UIElement* CreateFromTemplate(UIElement* list, std::uint32_t templateProperty) override;
    bool CategoryName(std::uint32_t category, StringInfo& out) override;
    std::uint32_t TitleState(std::int32_t level) override;
    PropertyID WatchedPropertyOf(DID record) override;
    DID PlayerOwnRecord() override;
    bool FirstOwnedMarker() override;
    bool StateIconVisible(DID record) override;
    std::optional<RewardStates> RewardColumns(DID record) override;
    bool ActionTicked(DID record) override;
    void RunRecordAction(DID record) override;
};

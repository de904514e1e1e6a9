// What the record views ask of the records' data, the local player, the game scripts and the UI
// root, behind one narrow interface so their sections can be built without a world.
// ScriptRecordViewServices is the program's.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/stringtable/StringInfo.h"

class PropertyCollection;
class UIElement;

// Whether a record's data shows the count icon: its count (int 0x100001AA) exists and is not 1,
// unless its state (enum 0x10000B91) is 4.
bool RecordShowsCountIcon(const PropertyCollection& data);

// What a record's data says for its views.
struct RecordViewFacts {
    std::int32_t level = 0;        // int 0x10000FF8
    StringInfo name;               // 0x10001428
    std::uint32_t category = 0;    // enum 0x10000E69
    std::uint32_t badge = 0;       // enum 0x10000B8F
    std::uint32_t state = 0;       // enum 0x10000B91
    bool special = false;          // bool 0x10002065
    bool shared = false;           // bool 0x10000563
    bool repeatable = false;       // bool 0x1000047B
    bool grouped = false;          // bool 0x10000820 or 0x10000904
};

class RecordViewServices {
public:
    virtual ~RecordViewServices() = default;
    virtual bool HasLocalPlayer() = 0;
    virtual std::uint32_t AlignmentCode() = 0;
    // False when the record has no data.
    virtual bool Facts(DID record, RecordViewFacts& out) = 0;
    virtual std::uint32_t RecordKind(DID record) = 0;
    virtual bool Subtitle(DID record, StringInfo& out) = 0;
    virtual bool CategoryName(std::uint32_t category, StringInfo& out) = 0;
    // The player's entity type has all of bits 0x3F and the script allows the badge text.
    virtual bool ShowsBadge() = 0;
    virtual bool ScriptText(DID record, StringInfo& out) = 0;
    virtual bool SecondText(DID record, StringInfo& out) = 0;
    virtual std::uint32_t EntryCount(DID record, bool scriptCount) = 0;
    virtual bool EntryText(DID record, std::uint32_t index, StringInfo& out) = 0;
    virtual UIElement* CreateSection(std::uint32_t layoutTable, std::uint32_t entry) = 0;
    // The summary view's: the title's state for a level, the count icon's rule, the reward
    // columns' states (nullopt hides the marker), the end time and the state icon.
    virtual std::uint32_t TitleState(std::int32_t level) = 0;
    virtual bool ShowsCountIcon(DID record) = 0;
    virtual std::optional<std::vector<std::uint32_t>> RewardStates(DID record) = 0;
    virtual float RemainingTime(DID record) = 0;
    virtual bool StateIconVisible(DID record) = 0;
};

class ScriptRecordViewServices final : public RecordViewServices {
public:
    bool HasLocalPlayer() override;
    std::uint32_t AlignmentCode() override;
    bool Facts(DID record, RecordViewFacts& out) override;
    std::uint32_t RecordKind(DID record) override;
    bool Subtitle(DID record, StringInfo& out) override;
    bool CategoryName(std::uint32_t category, StringInfo& out) override;
    bool ShowsBadge() override;
    bool ScriptText(DID record, StringInfo& out) override;
    bool SecondText(DID record, StringInfo& out) override;
    std::uint32_t EntryCount(DID record, bool scriptCount) override;
    bool EntryText(DID record, std::uint32_t index, StringInfo& out) override;
    UIElement* CreateSection(std::uint32_t layoutTable, std::uint32_t entry) override;
    std::uint32_t TitleState(std::int32_t level) override;
    bool ShowsCountIcon(DID record) override;
    std::optional<std::vector<std::uint32_t>> RewardStates(DID record) override;
    float RemainingTime(DID record) override;
    bool StateIconVisible(DID record) override;

    static ScriptRecordViewServices& Program();
};

// The services a record view uses when it was given none of its own: the program's, unless
// another object is installed in their place (the previous one is returned; null puts the
// program's back).
RecordViewServices& GetRecordViewServices();
RecordViewServices* SetRecordViewServices(RecordViewServices* services);

// The fill operations of a group summary panel: one group of the game's rosters with its
// record, two counts and an owner text. The panel's class lives with the roster windows; it
// reaches these operations through GroupSummaryHost, which gives the panel element and the
// steps that belong to that class (its owner text, script texts, count line, the record's
// picture and kind, and the reset of its group element). Ids start invalid; a missing child
// skips its step. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"

class UIElement;

class GroupSummaryHost {
public:
    virtual ~GroupSummaryHost() = default;
    virtual UIElement& GetPanel() = 0;
    virtual void FillOwnerText() = 0;
    virtual void FillScriptTexts() = 0;
    virtual void FillCountLine() = 0;
    // The picture the record id maps to and its kind in enumeration 0x10000094.
    virtual DID GetRecordImage(std::int32_t recordId) = 0;
    virtual std::uint32_t GetRecordKind(std::int32_t recordId) = 0;
    // The group element's two reset operations.
    virtual void ResetGroupElement(UIElement& group) = 0;
};

struct GroupSummaryState {
    static constexpr std::int32_t kInvalidId = 0;
    static constexpr std::uint32_t kGroupElement = 0x10004023, kGroupElementClass = 0x1000023A;
    static constexpr std::uint32_t kRecordImage = 0x10004040, kKindEnumeration = 0x10000094;
    static constexpr std::uint32_t kRecordView = 0x1000403D;
    static constexpr std::uint32_t kFlagElement = 0x1000403F, kFlagText = 0x10003FAF, kFlagLine = 0x10004043;
    static constexpr std::uint32_t kCountsView = 0x10004039, kFirstCount = 0x1000403A, kSecondCount = 0x1000403B;
    static constexpr std::uint32_t kFirstCountText = 0x10003FAF, kSecondCountText = 0x10004013;
    static constexpr std::uint32_t kPlayerCountKey = 0x10000193, kPlayerCountMap = 10;
    static constexpr std::uint32_t kImageDrawMode = 4;

    std::int32_t groupId = kInvalidId;
    std::int32_t recordId = kInvalidId;
    std::int32_t ownerId = kInvalidId;
    UIElement* owner = nullptr;
    std::int32_t value = 0;
};

namespace GroupSummaryPanel {

void Open(GroupSummaryHost& host, GroupSummaryState& state, UIElement* owner, std::int32_t value,
          std::int32_t recordId, std::int32_t ownerId);
// New ids replace all three (through invalid); the same ids only refresh.
void Show(GroupSummaryHost& host, GroupSummaryState& state, UIElement* group, std::int32_t groupId,
          std::int32_t recordId, std::int32_t ownerId);
void Fill(GroupSummaryHost& host, GroupSummaryState& state);
// With the flag clear the record view shows r; with it set the two counts are written out.
void ShowCounts(UIElement& panel, std::int32_t r, std::int32_t c, bool flag);
// Asks the game scripts to act on the shown group: the two values travel as one 64-bit word (the
// first in its low half), then the group, record and owner ids and the flag. The scripts' answer;
// false when the call fails.
bool InvokeAction(const GroupSummaryState& state, std::uint32_t first, std::uint32_t second, bool flag);

} // namespace GroupSummaryPanel

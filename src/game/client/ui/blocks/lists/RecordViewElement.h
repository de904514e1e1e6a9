// RecordViewElement (0x10000063): a small horizontal list of up to three numbers of one game
// record. The game scripts fill a counter table for the record id; each of the three items (an
// icon in its own visual state and a number) shows one chosen value and is hidden when there is
// nothing to show, and the element's width follows the visible items (its right edge kept when
// the layout asks). With the compare flag set it also compares the record id with the local
// player's own value and shows 0x10000013 while the player is below it. Only the three items
// made at construction ever receive values: items a layout or owner adds are left alone.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class CounterTable;
class WorldEntity;

class RecordViewElement : public UIElement_ListBox, public ECM_Session, public ECM_Physics, public ECM_Game07 {
public:
    static constexpr std::uint32_t kClassId = 0x10000063;
    static constexpr PropertyID kShowZeroValues = 0x1000031C;
    static constexpr PropertyID kShowZeroOnlyAfterValue = 0x1000175A;
    static constexpr PropertyID kReversed = 0x10000F0E;
    static constexpr PropertyID kIconsTakePointer = 0x100017D5;
    static constexpr PropertyID kItemLayout = 0x10001B99;
    static constexpr PropertyID kItemElement = 0x10001B98;
    static constexpr PropertyID kKeepRightEdge = 0x423;
    static constexpr UIElementID kStateIcon = 0x10000117, kNumberText = 0x10000115;
    static constexpr StateID kFirstState = 0x10000016, kSecondState = 0x10000015, kThirdState = 0x10000014;
    static constexpr StateID kPlayerBelowState = 0x10000013, kPlayerReachedState = 11;
    static constexpr std::uint32_t kNumberTable = 0x10000065, kNumberToken = 0x7480C44, kNumberVariable = 0x5242A9;
    // The keys of the three values in DataID map 10.
    static constexpr std::uint32_t kValueKeyMap = 10;
    static constexpr std::array<std::uint32_t, 3> kValueKeys = {0x1000002C, 0x1000007A, 0x1000001D};
    static constexpr std::uint32_t kPlayerValueNotice = 0x100000F7;
    static constexpr std::size_t kValueCount = 3;

    RecordViewElement(LayoutDesc* layout, const ElementDesc& desc);
    ~RecordViewElement() override;

    void SetRecordId(std::uint32_t id);
    void Refresh();
    void FillFromTable(const CounterTable& table);
    void FillRows(std::uint32_t first, std::uint32_t second, std::uint32_t third);
    UIElement* CreateItem(StateID state);
    void UpdatePlayerState(std::uint32_t playerValue);

    bool GetShowZeroValues() const { return BoolOr(kShowZeroValues, false); }
    bool GetShowZeroOnlyAfterValue() const { return BoolOr(kShowZeroOnlyAfterValue, false); }
    bool GetReversed() const { return BoolOr(kReversed, false); }
    bool GetIconsTakePointer() const { return BoolOr(kIconsTakePointer, true); }

    std::uint32_t GetRecordId() const { return m_recordId; }
    void SetRecordIdField(std::uint32_t id) { m_recordId = id; }
    bool GetCompareWithPlayer() const { return m_compareWithPlayer; }
    // Sets the flag and, with a local player, follows (or stops following) its value at once.
    void SetCompareWithPlayer(bool compare);

    bool DescribeProperties(PropertyCollection& out) override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_100000F7(Entity* source, std::int32_t value) override;

protected:
    void FollowPlayerValue(WorldEntity* player);
    bool BoolOr(PropertyID id, bool fallback) const;

private:
    std::uint32_t m_recordId = 0;
    bool m_compareWithPlayer = false;
};

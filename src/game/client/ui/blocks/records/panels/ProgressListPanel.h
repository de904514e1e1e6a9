// ProgressListPanel (0x100000DF): lists the progress records the scripts give (those they
// accept), one ProgressMeterPanel item each (mapped layout 0x10000083, element 0x10001129) in its
// filtered list 0x10001123, and drives three indicators: 0x10002C7E and 0x10002C7D while the
// local player lacks or holds 0x10003E96, and 0x10002C80 while a listed record is incomplete and
// the player's 64-bit 0x10003E94 is below the scripts' threshold. A record is listed once. Once
// it has a player it hears the game's record notices: added (0x10000252), removed (0x100002C1)
// and changed (0x100002C3). Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class FilteredListBox;
class ProgressMeterPanel;

class ProgressListPanel : public ECM_Session,
                          public ECM_Physics,
                          public ECM_Game86,
                          public PropertyObserver,
                          public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x100000DF;
    static constexpr UIElementID kLacksChild = 0x10002C7E, kHoldsChild = 0x10002C7D, kIncompleteChild = 0x10002C80;
    static constexpr UIElementID kRecordList = 0x10001123;
    static constexpr PropertyID kKnown = 0x10003E96, kPosition = 0x10003E94;
    static constexpr std::uint32_t kItemLayout = 0x10000083, kItemElement = 0x10001129;
    // Where an item keeps the text the list's filter matches.
    static constexpr PropertyID kSearchText = 0x10001572;

    ProgressListPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~ProgressListPanel() override;

    void UpdateChildren() override;
    void WatchPlayer();
    void FillList();
    bool AddRecord(std::uint32_t record);
    void ShowKnown(bool lacking);
    void UpdateIndicator();

    // The record notices.
    void RecvNotice_10000252(std::int32_t record) override;
    void RecvNotice_100002C1(std::int32_t record) override;
    void RecvNotice_100002C3(std::int32_t record) override { OnRecordChanged(static_cast<std::uint32_t>(record)); }
    void OnRecordAdded(std::uint32_t record);
    void OnRecordRemoved(std::uint32_t record);
    void OnRecordChanged(std::uint32_t record);

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    FilteredListBox* GetRecordList() const { return m_recordList; }
    std::int64_t GetThreshold() const { return m_threshold; }
    bool HasIncomplete() const { return m_hasIncomplete; }
    bool IsThresholdReached() const { return m_thresholdReached; }
    ProgressMeterPanel* FindItem(std::uint32_t record) const;

private:
    void Unbind();
    void ReadPosition();

    FilteredListBox* m_recordList = nullptr;
    std::int64_t m_threshold = 0;
    bool m_hasIncomplete = false;
    bool m_thresholdReached = false;
    bool m_lacksKnown = false;
    InstanceID m_playerId = kInvalidEntityInstanceID;
};

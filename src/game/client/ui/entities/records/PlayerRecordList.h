// PlayerRecordList (0x10000119): the game records the local player holds, one PlayerRecordRow
// each with its count, filtered by the list's category mask and the mask of the player's entity
// of the panel's kind, and sorted by ComparePlayerRecordRows. States: not ready until the local
// player exists (LoginFinished), then active while shown on screen (subscribed to the four
// record notices, filled) and inactive while hidden (emptied). Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_ListBox;
class PlayerRecordRow;

// The record panel (0x10000130) as its lists see it: the context value its owner sets.
class PlayerRecordContextSource {
public:
    virtual ~PlayerRecordContextSource() = default;
    virtual std::uint32_t GetContextValue() const = 0;
};
// The nearest ancestor of class 0x10000130 that gives a context value; null when none.
PlayerRecordContextSource* FindPlayerRecordPanel(const UIElement* element);

class PlayerRecordList : public UIElement_Type14, public ECM_Session, public ECM_Game52 {
public:
    static constexpr std::uint32_t kClassId = 0x10000119;
    static constexpr UIElementID kListId = 0x10001939;
    static constexpr PropertyID kFilterMask = 0x10002071, kContextNumber = 0x100023DB;
    static constexpr PropertyID kListFlag = 189, kRowShown = 1607;
    static constexpr std::uint32_t kRowLayoutKey = 0x100000AB;
    static constexpr UIElementID kRowId = 0x10001840;
    static constexpr std::uint32_t kPanelClass = 0x10000130;

    PlayerRecordList(LayoutDesc* layout, const ElementDesc& desc);
    ~PlayerRecordList() override;

    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;
    void ApplyProperty(const PropertyValue& value) override;
    void OnShownOnScreenChanged(bool shown) override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_100002F0(NoticeRecord* counts, std::uint32_t) override;
    void RecvNotice_100002F1(std::int32_t record, std::int32_t count) override;
    void RecvNotice_100002A7(std::int32_t record) override;
    void RecvNotice_100002C7(std::int32_t, std::uint64_t) override;

    void Activate();
    void Deactivate();
    void Populate();
    void AddOrUpdate(DID record, std::int32_t count, bool additive);
    void RemoveRecord(DID record);
    bool PassesFilter(DID record, std::uint32_t playerMask) const;
    std::uint32_t GetPlayerMask() const;
    UIElement* CreateRow(DID record, std::int32_t count);
    PlayerRecordRow* FindRow(DID record) const;
    void RememberSelection();

    UIElement_ListBox* GetListBox() const;
    bool IsActive() const { return m_active; }
    bool IsReady() const { return m_ready; }
    DID GetSelectedRecord() const { return m_selected; }
    std::int32_t GetContextNumber() const { return m_context; }

private:
    std::uint32_t m_filter = 0;
    std::int32_t m_context = 0;
    bool m_active = false;
    bool m_ready = false;
    bool m_populated = false;
    DID m_selected = InvalidDID;
};

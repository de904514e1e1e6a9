// RecordListBox (0x1000002B): a grouped list of the records its list model reports, each under
// the header of its group (made from the mapped header layout with the group's name); its layout
// collection (0x10000F0B) names the list's key and the layout and element of its entries. An
// info-block entry dropped on the list (message 15) hands the entry's record to the game scripts.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/records/lists/GroupedContentList.h"

class RecordListBox : public GroupedContentList, public ECM_Session, public ECM_Game14, public ECM_Game48 {
public:
    static constexpr std::uint32_t kClassId = 0x1000002B;
    static constexpr PropertyID kConfig = 0x10000F0B, kListKey = 0x10001567, kEntryLayout = 0x1000156A,
                                kEntryElement = 0x1000156B, kGroupOrder = 0x10002E32, kEntryRecord = 0x10000A6B,
                                kEntryText = 0x10001572;
    static constexpr std::uint32_t kHeaderLayoutKey = 0x100000B1, kHeaderElement = 0x10001F70,
                                   kGroupNames = 0x100000BB;
    static constexpr std::uint32_t kUseMessage = 15, kHandled = 2;

    RecordListBox(LayoutDesc* layout, const ElementDesc& desc);

    UIElement* IsA(std::uint32_t id) override;
    std::uint32_t GetClassNumber() const override { return kClassId; }
    void ApplyProperty(const PropertyValue& value) override;
    int HandleMessage(UIMessage& message) override;

    // The list model's notices: a record listed under its group, a record taken out.
    bool OnRecordAdded(std::uint32_t group, const InfoBlockRecord& record, const StringInfo& text);
    void OnRecordRemoved(DID record);

    std::uint32_t GetListKey() const { return m_listKey; }
    DID GetEntryLayout() const { return m_entryLayout; }
    std::uint32_t GetEntryElement() const { return m_entryElement; }
    // The entries are the list's items that hold an info-block slot.
    std::size_t GetEntryCount() const;
    UIElement* FindEntry(DID record) const;
    bool IsHearingPlayer() const { return m_heardPlayer != 0; }

    void RecvNotice_LoginFinished() override;
    void RecvNotice_100001EF(Entity* source, NoticeObject* record) override;
    void RecvNotice_1000009D(Entity* source, NoticeObject* block, NoticeObject* key) override;
    void RecvNotice_10000135(Entity* source, NoticeObject* record) override;
    void RecvNotice_1000019C(Entity* source, NoticeObject* block, NoticeObject* key) override;
    void RecvNotice_100002DA() override;

protected:
    UIElement* CreateHeader(std::uint32_t group) override;

private:
    // Subscribes the player's notices; false while there is no local player.
    bool HearPlayer();
    bool IsOwnModel(Entity* source, const NoticeObject* key) const;
    // The entry a use message (15) names: the element dropped on the list, or the entry the message
    // is for; null for a drop that ended elsewhere.
    UIElement* EntryOfMessage(const UIMessage& message);

    std::uint64_t m_heardPlayer = 0;
    bool m_waiting = false;
    std::uint32_t m_listKey = 0;
    DID m_entryLayout = InvalidDID;
    std::uint32_t m_entryElement = 0;
};

// NoticeRecordListElement (0x10000069): a grouped list of the records of one kind that the player's
// record notices report. Its layout's collection (0x10000D06) gives the kind and the entry's
// layout and element; headers show their group's name and come from the category header layout.
// Page buttons are the parent's children named by two of its properties. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/records/lists/GroupedContentList.h"
#include "game/client/ui/blocks/records/lists/PlayerRecordNotices.h"

// A record a notice reports: the record, its group, its category and its text.
struct NoticedRecord {
    std::uint32_t kind = 0;
    std::uint32_t group = 0;
    std::uint32_t category = 0;
    InfoBlockRecord record;
    StringInfo text;
};

class NoticeRecordListElement : public GroupedContentList, public ECM_Game14, public ECM_Session {
public:
    static constexpr std::uint32_t kClassId = 0x10000069;
    static constexpr PropertyID kConfig = 0x10000D06, kRecordKind = 0x10000FE9, kEntryLayout = 0x100014A1;
    static constexpr PropertyID kEntryElement = 0x10000F06, kForwardButton = 0x100005E3, kBackwardButton = 0x100005E2;
    static constexpr PropertyID kEntryText = 0x10003B32;
    static constexpr UIElementID kForwardId = 0x1000004D, kBackwardId = 0x1000004C;
    static constexpr std::uint32_t kGroupNames = 0x1000004E, kAddSoundKey = 15;
    static constexpr std::uint32_t kHeaderLayout = 0x1000005C, kHeaderElement = 0x1000006A;

    NoticeRecordListElement(LayoutDesc* layout, const ElementDesc& desc);
    ~NoticeRecordListElement() override;

    UIElement* IsA(std::uint32_t id) override;
    std::uint32_t GetClassNumber() const override { return kClassId; }
    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;
    void ApplyProperty(const PropertyValue& value) override;

    // A record of the list's kind is listed under its group; others are not.
    bool OnRecordAdded(const NoticedRecord& added);
    // The first entry of the record is removed; the clean-up runs either way.
    void OnRecordRemoved(std::uint32_t kind, DID key);
    std::uint32_t GetRecordKind() const { return m_kind; }
    std::size_t GetEntryCount() const { return m_entries.size(); }
    bool IsHearingPlayer() const { return m_playerRecords.IsHearing(); }

    // The player's block notices: a record listed, a record taken out. The key's first word is the
    // record's kind, its second the category; the block's group number is the group.
    void RecvNotice_LoginFinished() override;
    void RecvNotice_1000009D(Entity* source, NoticeObject* block, NoticeObject* key) override;
    void RecvNotice_1000019C(Entity* source, NoticeObject* block, NoticeObject* key) override;

protected:
    UIElement* CreateHeader(std::uint32_t group) override;

private:

    std::uint32_t m_kind = 0;
    PlayerRecordNotices m_playerRecords;
    DID m_entryLayout = InvalidDID;
    std::uint32_t m_entryElement = 0;
    std::vector<std::pair<InfoBlockSlotElement*, UIElement*>> m_entries;
};

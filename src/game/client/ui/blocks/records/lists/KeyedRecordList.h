// KeyedRecordList (0x100000B4): a grouped list of records keyed by id. Its layout's collection
// (0x10001569) names, per record key, the layout and element of the key's entry, and the header
// layout and element; a record whose key has no entry layout is not listed. Two of its parent's
// children, named by the list's properties as the notice record list's are, page it forward and
// back. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/records/lists/GroupedContentList.h"
#include "game/client/ui/blocks/records/lists/PlayerRecordNotices.h"

class KeyedRecordList : public GroupedContentList, public ECM_Game14, public ECM_Session {
public:
    static constexpr std::uint32_t kClassId = 0x100000B4;
    static constexpr PropertyID kConfig = 0x10001569, kEntries = 0x10001568, kEntryKey = 0x10001567;
    static constexpr PropertyID kEntryLayout = 0x1000156A, kEntryElement = 0x1000156B;
    static constexpr PropertyID kHeaderLayout = 0x1000156D, kHeaderElement = 0x1000156C;
    static constexpr PropertyID kDefaultLayout = 0x10001570, kDefaultElement = 0x1000156F;
    static constexpr PropertyID kEntryText = 0x10001572;
    static constexpr PropertyID kForwardButton = 0x100005E3, kBackwardButton = 0x100005E2;

    KeyedRecordList(LayoutDesc* layout, const ElementDesc& desc);
    ~KeyedRecordList() override;

    UIElement* IsA(std::uint32_t id) override;
    std::uint32_t GetClassNumber() const override { return kClassId; }
    void ApplyProperty(const PropertyValue& value) override;
    void UpdateChildren() override;

    // A record of a key in the layout map: listed under its group's header (a key listed
    // already keeps its entry).
    bool AddRecord(std::uint32_t key, std::uint32_t group, const InfoBlockRecord& record, const StringInfo& text);
    void RemoveRecord(std::uint32_t key);
    bool HasLayoutFor(std::uint32_t key) const { return m_layouts.count(key) != 0; }
    UIElement* FindEntry(std::uint32_t key) const;
    std::size_t GetEntryCount() const { return m_entries.size(); }
    // The layout and element a key without an entry layout of its own would use.
    DID GetDefaultLayout() const { return m_defaultLayout; }
    std::uint32_t GetDefaultElement() const { return m_defaultElement; }
    bool IsHearingPlayer() const { return m_playerRecords.IsHearing(); }

    // The player's block notices: the key's first word is the record's key, the block's group
    // number its group.
    void RecvNotice_LoginFinished() override;
    void RecvNotice_1000009D(Entity* source, NoticeObject* block, NoticeObject* key) override;
    void RecvNotice_1000019C(Entity* source, NoticeObject* block, NoticeObject* key) override;

protected:
    UIElement* CreateHeader(std::uint32_t group) override;

private:
    void ReadConfig(const PropertyCollection& config);

    PlayerRecordNotices m_playerRecords;
    std::unordered_map<std::uint32_t, std::pair<DID, std::uint32_t>> m_layouts;
    DID m_headerLayout = InvalidDID;
    std::uint32_t m_headerElement = 0;
    DID m_defaultLayout = InvalidDID;
    std::uint32_t m_defaultElement = 0;
    std::vector<std::pair<std::uint32_t, UIElement*>> m_entries;
};

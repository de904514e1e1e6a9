// EntryListBox (0x10000132): a tree list of the entries a notice of the local player delivers
// (0x10000172, kind 4), grouped under one header row per group key. Each notice's array is the
// whole list: entries that left it lose their rows, headers left without rows go, new entries get
// a row under their group's header. Entries that arrive after the first fill carry a new-entry
// marker (until the row is used) and play the new-entry sound. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/entities/EntityWindowScripts.h"

class EntryListBox : public UIElement_TreeView, public ECM_Game13, public ECM_Session {
public:
    static constexpr std::uint32_t kClassId = 0x10000132;
    static constexpr UIElementID kFirstButton = 0x1000096A, kSecondButton = 0x1000096B, kRowId = 0x10001980,
                                 kNewMarker = 0x10000976;
    static constexpr std::uint32_t kRowLayoutKey = 0x10000069, kRowClass = 0x1000002D, kEntryKind = 4;
    static constexpr PropertyID kHeaderLayout = 0x100008A1, kHeaderLayoutId = 0x10000062,
                                kHeaderElement = 0x100013B7, kRowEntry = 0x10000319, kSearchText = 0x10003B32;

    EntryListBox(LayoutDesc* layout, const ElementDesc& desc);
    ~EntryListBox() override;

    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_10000172(Entity*, std::uint32_t kind, NoticeObjectList* list) override;

    // The notice's work, on an array already read.
    void ApplyEntries(const std::vector<NoticeListEntry>& entries);
    void SyncEntries();
    void AddNewEntries();
    void PruneHeaders();

    UIElement* FindEntryRow(std::uint32_t id) const;
    UIElement* FindHeader(std::uint32_t group) const;
    bool IsFirstFill() const { return m_firstFill; }

private:
    void ListenToPlayer();
    UIElement* CreateHeaderRow(std::uint32_t group);

    std::vector<NoticeListEntry> m_entries;
    std::unordered_map<std::uint32_t, UIElement*> m_headers;
    std::unordered_set<std::uint32_t> m_known;
    std::unordered_map<std::uint32_t, UIElement*> m_rows;
    bool m_firstFill = true;
};

// GroupedContentList: what the grouped record lists share. Entries sit under group header rows
// that are made on demand (a tree list: a header is a parent row, its entries its children);
// a header left without entries goes at the next clean-up; two page buttons step the list a
// page forward or back. An entry's info-block part (0x1000004F) shows its record. Main thread
// only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "game/client/ui/blocks/records/slots/InfoBlockRecord.h"

class InfoBlockSlotElement;

class GroupedContentList : public UIElement_TreeView {
public:
    static constexpr std::uint32_t kPressMessage = 53;

    GroupedContentList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_TreeView(layout, desc) {}
    ~GroupedContentList() override;

    int HandleSubscribedMessage(UIElementID id, UIElement* element, std::uint32_t type, std::uintptr_t param1) override;

    // The group's header row, made (and added) when the list has none; null when it cannot be made.
    UIElement* HeaderFor(std::uint32_t group);
    // Puts the entry under its header; an entry that cannot be placed is destroyed later.
    bool InsertEntry(UIElement* entry, UIElement* header);
    // Removes every header that no longer has entries.
    void CleanUp();
    // A page forward (true) or back.
    void Page(bool forward);
    // Binds the two page buttons (by element id); a missing one leaves the list without paging.
    void BindPageButtons(UIElementID forward, UIElementID backward);
    // The page buttons are the parent's children that the list's two enumerated properties name;
    // both must exist.
    void BindSiblingPageButtons(PropertyID forward, PropertyID backward);
    // The entry's info-block part shows the record and takes the text under the property.
    static InfoBlockSlotElement* GiveRecord(UIElement* entry, const InfoBlockRecord& record, PropertyID textProperty,
                                            const StringInfo& text);

    std::size_t GetHeaderCount() const { return m_headers.size(); }
    UIElement* FindHeader(std::uint32_t group) const;
    std::int32_t GetPageRow() const { return m_pageRow; }
    bool HasPaging() const { return m_forward != 0 && m_backward != 0; }

protected:
    virtual UIElement* CreateHeader(std::uint32_t group) = 0;
    void ClearGroups();

private:
    void UnbindPageButtons();

    std::unordered_map<std::uint32_t, UIElement*> m_headers;
    UIElementID m_forward = 0, m_backward = 0;
    std::int32_t m_pageRow = 0;
};

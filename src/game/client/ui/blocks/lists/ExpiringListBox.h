// ExpiringListBox (0x1000003E): a list box whose items leave by themselves. Every item added
// carries its lifetime (float 0x100006E5, seconds; none is 0) and is removed and deleted on the
// first frame whose time reaches its expiry. Property 897 tells the layout the list is empty:
// cleared at the first add, raised on the frame after the list ran empty (a new list never
// writes it, so the layout's own value holds). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"

class StringInfo;

class ExpiringListBox : public UIElement_ListBox {
public:
    static constexpr std::uint32_t kClassId = 0x1000003E;
    static constexpr PropertyID kLifetime = 0x100006E5;
    static constexpr PropertyID kListEmpty = 897;
    static constexpr std::uint32_t kServiceKind = 7;

    struct Entry {
        UIElement* item = nullptr;
        std::uint32_t reserved = 0;
        double expiry = 0.0;
    };

    ExpiringListBox(LayoutDesc* layout, const ElementDesc& desc);
    ~ExpiringListBox() override;

    // Appends the item with its expiry and scrolls to the last item.
    void AddItem(UIElement* item);
    // Removes and deletes every item whose expiry the frame time has reached.
    void ExpireItems();
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    bool IsEmptyApplied() const { return m_emptyApplied; }

protected:
    // A row made from the mapped layout, its text child (class 16) showing text, added as an item;
    // the row, or null without an element manager or the layout.
    UIElement* AddTextRow(std::uint32_t layoutKey, UIElementID row, UIElementID textChild, const StringInfo& text);
    // The last entry, to renew a row in place; null when there is none.
    Entry* LastEntry() { return m_entries.empty() ? nullptr : &m_entries.back(); }

private:
    void ExpireItemsAt(double now);

    std::vector<Entry> m_entries;
    bool m_emptyApplied = true;
};

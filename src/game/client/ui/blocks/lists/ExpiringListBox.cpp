/*
 * Gives each added item an expiry time and deletes the item once a service request finds that time
 * reached. AddItem enters it in the list and in m_entries, and ExpireItemsAt takes it out of both.
 * m_emptyApplied remembers the last state given to the empty property, so that property is written
 * only on a change.
 */
#include "game/client/ui/blocks/lists/ExpiringListBox.h"

#include "core/time/Clock.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/base/ElementLookup.h"

ExpiringListBox::ExpiringListBox(LayoutDesc* layout, const ElementDesc& desc) : UIElement_ListBox(layout, desc)
{
    // Requests of this kind drive the expiry through OnUpdateRequest; the destructor withdraws the
    // registration.
    AddUpdateRequest(kServiceKind);
}

ExpiringListBox::~ExpiringListBox()
{
    // The items belong to the list box, which destroys them.
    RemoveUpdateRequest(kServiceKind);
}

void ExpiringListBox::AddItem(UIElement* item)
{
    if (item == nullptr || !AppendItem(item)) return;
    float lifetime = 0.0f;
    if (!item->GetFloatProperty(kLifetime, lifetime)) lifetime = 0.0f;
    // An item added at time 100 with a lifetime of 5 stays at 104.9 and goes at 105. With a
    // lifetime of 0 it goes at the next service pass.
    m_entries.push_back(Entry{item, 0, Clock::ReadyFrameTime() + static_cast<double>(lifetime)});
    if (GetItemCount() > 0) ScrollToItem(GetItemCount() - 1);
    if (m_emptyApplied) {
        SetBoolProperty(kListEmpty, false);
        m_emptyApplied = false;
    }
}

UIElement* ExpiringListBox::AddTextRow(std::uint32_t layoutKey, UIElementID rowId, UIElementID textChild,
                                       const StringInfo& text)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return nullptr;
    UIElement* row = manager->CreateElementFromMappedLayout(nullptr, layoutKey, rowId);
    if (row == nullptr) return nullptr;
    if (UIElement_Text* label = AsTextElement(FindChildElementOfType16(row, textChild))) label->SetTextContent(text);
    AddItem(row);
    return row;
}

void ExpiringListBox::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    UIElement_ListBox::OnUpdateRequest(kind, argument);
    if (kind == kServiceKind) ExpireItems();
}

void ExpiringListBox::ExpireItems()
{
    ExpireItemsAt(Clock::ReadyFrameTime());
}

void ExpiringListBox::ExpireItemsAt(double now)
{
    // The pass that removes the last item does not raise the property; the next one does, so an
    // item added in between spares the layout both changes.
    if (m_entries.empty()) {
        if (!m_emptyApplied) {
            SetBoolProperty(kListEmpty, true);
            m_emptyApplied = true;
        }
        return;
    }
    bool expired = false;
    for (std::size_t i = 0; i < m_entries.size();) {
        Entry& entry = m_entries[i];
        if (entry.item == nullptr || now < entry.expiry) {
            ++i;
            continue;
        }
        UIElement* item = entry.item;
        // Taken out of the list before it is deleted, so the list does not keep a pointer to a
        // destroyed item.
        RemoveItem(item);
        delete item;
        // The last entry takes the freed place; that place is looked at again.
        entry = m_entries.back();
        m_entries.pop_back();
        expired = true;
    }
    if (expired && GetItemCount() > 0) ScrollToItem(GetItemCount() - 1);
}

/*
 * Backs the pinned frame list with a list box found under a root element that the list's owner
 * supplies. HasList has to succeed first: it stores the owner, root and list that the layout, item
 * and visibility calls work on, and until then those calls answer false, zero or null, or do
 * nothing. ReleaseList clears that state again. The saved pins take a separate path through the
 * local player's entity and need no list.
 */
#include "game/client/program/gameplay/ProgramPinnedFrameServices.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/ui/character/sheet/slots/EntitySlotElement.h"
#include "game/client/ui/blocks/slots/SlotElementBase.h"

ProgramPinnedFrameServices::ProgramPinnedFrameServices()
{
    SetPinnedFrameServices(this);
}

ProgramPinnedFrameServices::~ProgramPinnedFrameServices()
{
    // Only the installed object uninstalls itself, so destroying an older instance leaves a newer
    // one in place.
    if (&GetPinnedFrameServices() == this) SetPinnedFrameServices(nullptr);
}

bool ProgramPinnedFrameServices::HasList(UIMessageHandler& owner)
{
    UIElement* root = owner.QueryHost(kRootLayoutKey, kRoot);
    if (root == nullptr) return false;
    std::uint32_t id = 0;
    // An id of 0 counts as no list, just like a missing property.
    UIElement* found = root->GetEnumProperty(kListId, id) && id != 0 ? root->FindDescendant(id) : nullptr;
    auto* list = found != nullptr ? dynamic_cast<UIElement_ListBox*>(found->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
    if (list == nullptr) {
        // The root obtained from QueryHost is reported back on failure too, as ReleaseList does
        // after a success.
        owner.NotifyHost(root);
        return false;
    }
    // One gameplay root holds the list at a time; a later one takes it over.
    m_owner = &owner;
    m_root = root;
    m_list = list;
    return true;
}

void ProgramPinnedFrameServices::ReleaseList(UIMessageHandler& owner)
{
    // An owner whose list was taken over may still call this; ignoring it keeps the newer owner's
    // list.
    if (&owner != m_owner) return;
    if (m_root != nullptr) owner.NotifyHost(m_root);
    m_owner = nullptr;
    m_root = nullptr;
    m_list = nullptr;
}

bool ProgramPinnedFrameServices::LayoutTable(PropertyValue& out)
{
    // On false, out may still hold a value of another type, so read it only on true.
    return m_root != nullptr && m_root->GetProperty(kLayoutTable, out) && out.GetType() == PropertyType::Array;
}

std::size_t ProgramPinnedFrameServices::ItemCount()
{
    return m_list != nullptr ? static_cast<std::size_t>(m_list->GetItemCount()) : 0;
}

PinnedFrame* ProgramPinnedFrameServices::ItemAt(std::size_t index)
{
    UIElement* item = m_list != nullptr ? m_list->GetItem(static_cast<std::int32_t>(index)) : nullptr;
    UIElement* frame = item != nullptr ? item->IsA(EntitySlotElement::kClassId) : nullptr;
    // All items share one m_frame: after ItemAt(0) and then ItemAt(1), both pointers are the same
    // and refer to item 1. Use a result before asking for the next.
    m_frame.slot = dynamic_cast<SlotElementBase*>(frame);
    return m_frame.slot != nullptr ? &m_frame : nullptr;
}

void ProgramPinnedFrameServices::RemoveItemAt(std::size_t index)
{
    if (m_list != nullptr) m_list->RemoveAndDestroyItemAt(static_cast<std::int32_t>(index));
}

bool ProgramPinnedFrameServices::AddItem(std::uint32_t element, std::uint32_t layout)
{
    UIElementManager* manager = GetUIElementManager();
    if (m_list == nullptr || manager == nullptr) return false;
    UIElement* item = manager->CreateElementFromLayout(nullptr, layout, element);
    if (item == nullptr) return false;
    if (!m_list->AppendItem(item)) {
        // The item was created without a parent, so a refused one has to be destroyed here.
        item->DestroyLater();
        return false;
    }
    return true;
}

bool ProgramPinnedFrameServices::HasPlayer()
{
    return GetLocalPlayerEntity() != nullptr;
}

bool ProgramPinnedFrameServices::SavedPins(PropertyValue& out)
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && EntityProperties::InqWithClassFallback(player, PinnedFrameList::kSaved, out);
}

void ProgramPinnedFrameServices::RequestSavedPins(const PropertyValue& value)
{
    // The value carries its own property id; without a player the request is dropped.
    if (WorldEntity* player = GetLocalPlayerEntity()) RequestEntityPropertyChange(player, value);
}

void ProgramPinnedFrameServices::ShowList(bool shown)
{
    if (m_root != nullptr) m_root->SetVisible(shown);
}

bool ProgramPinnedFrameServices::SlotFrame::Accept(const PropertyCollection& description)
{
    // A missed ItemAt clears the shared slot, so a frame pointer kept from before then answers
    // false.
    return slot != nullptr && slot->Configure(description);
}

bool ProgramPinnedFrameServices::SlotFrame::Matches(const PropertyCollection& description) const
{
    return slot != nullptr && slot->Matches(description);
}

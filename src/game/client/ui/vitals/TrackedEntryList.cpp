/*
 * Keeps a list box of entries that mirrors notices sent by the local player: one notice adds an
 * entry from a property collection, one removes an entry by id, one empties the list.
 * Subscriptions start in UpdateChildren, or at the login notice when there is no player entity
 * yet. Each entry carries its id as an enum property, and lookup, duplicate checks and removal all
 * go through that property, so no separate table is kept. The element is hidden while it has no
 * entries and shown once one has been added in full.
 */
#include "game/client/ui/vitals/TrackedEntryList.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "core/log/LogSystem.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/entity/watched/EntityPropertyMeterElement.h"
#include "game/client/ui/blocks/entity/watched/EntityStateElements.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"

namespace {
constexpr std::uint32_t kListClass = 7;
constexpr std::uint32_t kImageDrawMode = 4;
} // namespace

TrackedEntryList::TrackedEntryList(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}

TrackedEntryList::~TrackedEntryList() { ECM_Session::DetachAll(); }

void TrackedEntryList::UpdateChildren()
{
    UIElement::UpdateChildren();
    UIElement* list = FindChildElement(this, kList);
    // The list stays null when the child is missing or of another class; AddEntry, FindEntry,
    // RemoveEntry and Clear each check for that, so notices then add nothing.
    m_list = list != nullptr && list->IsA(kListClass) != nullptr ? dynamic_cast<UIElement_ListBox*>(list) : nullptr;
    if (WorldEntity* player = GetLocalPlayerEntity())
        SubscribeToPlayer(player);
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    SetVisible(false);
}

// All four subscriptions are tied to the player as source, so the same notices from other entities
// do not reach this list.
void TrackedEntryList::SubscribeToPlayer(WorldEntity* player)
{
    Entity* source = AsNoticeEntity(player);
    for (std::uint32_t id : {ECM_Game10::kId_10000434, ECM_Game10::kId_10000438, ECM_Game10::kId_10000125})
        ECM_Game10::SubscribeToSource(source, id, this);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
}

void TrackedEntryList::RecvNotice_LoginFinished()
{
    // The login notice is needed once only; from here on the player's own notices drive the list.
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    if (WorldEntity* player = GetLocalPlayerEntity()) SubscribeToPlayer(player);
}

void TrackedEntryList::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    ECM_Session::StopListening(source);
}

void TrackedEntryList::RecvNotice_10000434(Entity*, PropertyCollection* data)
{
    if (data != nullptr) AddEntry(*data);
}

void TrackedEntryList::RecvNotice_10000438(Entity*, std::uint32_t id) { RemoveEntry(id); }

void TrackedEntryList::RecvNotice_10000125(Entity*) { Clear(); }

// Linear search by the id stored on the item. Returns null without a list or a match; items that
// lack the property are passed over.
UIElement* TrackedEntryList::FindEntry(std::uint32_t id) const
{
    if (m_list == nullptr) return nullptr;
    for (std::int32_t i = 0; i < m_list->GetItemCount(); ++i) {
        UIElement* item = m_list->GetItem(i);
        std::uint32_t held = 0;
        if (item != nullptr && item->GetEnumProperty(kEntryIdOnEntry, held) && held == id) return item;
    }
    return nullptr;
}

// Builds the entry in stages and drops it at the first one that fails. Id and kind must both be
// present and nonzero, and an id already listed is ignored, so a repeated notice does not update
// the existing entry.
void TrackedEntryList::AddEntry(const PropertyCollection& data)
{
    if (m_list == nullptr) return;
    std::uint32_t id = 0, kind = 0;
    if (!data.GetEnum(kEntryId, id) || id == 0 || !data.GetEnum(kEntryKind, kind) || kind == 0) return;
    if (FindEntry(id) != nullptr) return;
    DataID layout;
    if (!GetDataIDProperty(kLayoutProperty, layout) || layout.did == InvalidDID) return;
    UIElementManager* manager = GetUIElementManager();
    // The kind picks which root of the layout is created, so the data decides whether a meter or a
    // state entry results.
    UIElement* entry = manager != nullptr ? manager->CreateRootFromLayout(layout.did, kind) : nullptr;
    if (entry == nullptr) return;
    if (!m_list->AppendItem(entry)) {
        // The list has not taken the entry here, so it is destroyed directly; later failures must
        // go through the list, which holds it by then.
        entry->DestroyLater();
        return;
    }
    if (entry->IsA(kProgressClass) != nullptr) {
        std::int32_t current = 0, maximum = 0;
        if (!data.GetInt(kEntryCurrent, current)) current = 0;
        auto* meter = dynamic_cast<EntityPropertyMeterElement*>(entry);
        // A meter needs a maximum above its current value: 3 of 10 stays, while 10 of 10 or a
        // missing maximum removes the entry. A missing current value counts as 0.
        if (meter == nullptr || !data.GetInt(kEntryMaximum, maximum) || current >= maximum) {
            m_list->RemoveAndDestroyItem(entry);
            return;
        }
        meter->SetFixedRange(id, current, maximum);
    } else if (UIElement* state = entry->IsA(kStateClass)) {
        // A state entry watches the entry's id as its property.
        if (auto* visual = dynamic_cast<EntityStateVisualElement*>(state)) {
            visual->SetWatchedProperty(id);
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "TrackedEntryList 0x%08X: entry 0x%08X made, its state watches property 0x%08X\n",
                             GetElementID(), id, visual->GetWatchedProperty());
        }
    } else {
        m_list->RemoveAndDestroyItem(entry);
        return;
    }
    StringInfo tooltip;
    if (data.GetStringInfo(kEntryTooltip, tooltip) && tooltip.Resolve(false, false)) SetElementTooltipText(entry, tooltip);
    // The id is written only after the entry has passed its checks; from here FindEntry can see
    // it.
    entry->SetEnumProperty(kEntryIdOnEntry, id);
    std::uint32_t image = 0;
    // The entry's own image comes first, then this element's default; with neither, InvalidDID is
    // passed on.
    if (!data.GetUInt(kEntryImage, image) || image == InvalidDID) {
        DataID fallback;
        image = GetDataIDProperty(kDefaultImage, fallback) ? fallback.did : InvalidDID;
    }
    // The picture is a child of this element, not of the entry, so each added entry replaces the
    // image set by the one before.
    if (UIElement* picture = FindChildElement(this, kImageChild)) {
        picture->SetEnumProperty(kLayoutMode, 3);
        picture->SetImageWithMode(image, kImageDrawMode);
        std::uint32_t width = 0, height = 0;
        // An unknown or zero image size leaves both sizes as they were, so the element does not
        // collapse.
        if (picture->GetImageSize(width, height) && width != 0 && height != 0) {
            SetSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
            picture->SetSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
        }
        picture->SetEnumProperty(kLayoutMode, 1);
    }
    // The list is sized before this element, whose size is then taken from its children.
    SizeListToContent(m_list);
    SizeElementToChildren(this, true, true, false);
    SetVisible(true);
    entry->SetVisible(true);
}

void TrackedEntryList::RemoveEntry(std::uint32_t id)
{
    if (UIElement* entry = FindEntry(id)) {
        // A found entry implies a list, since FindEntry returns null without one.
        m_list->RemoveAndDestroyItem(entry);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "TrackedEntryList 0x%08X: entry 0x%08X removed, %d left\n",
                         GetElementID(), id, m_list->GetItemCount());
    }
    // Runs even when the id was not found, so an empty list ends up hidden either way.
    if (m_list == nullptr || m_list->GetItemCount() == 0) SetVisible(false);
}

void TrackedEntryList::Clear()
{
    // Counted before clearing, because the log line below reports how many entries were taken
    // down.
    const std::int32_t held = m_list != nullptr ? m_list->GetItemCount() : 0;
    if (m_list != nullptr) m_list->ClearItems();
    SetVisible(false);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "TrackedEntryList 0x%08X: cleared, %d entries taken down\n",
                     GetElementID(), held);
}

/*
 * Binds and unbinds entries through the shared services' stat call and keeps the enclosing stat
 * tree informed. Assign and Unassign both need a player, call the services and then report to the
 * host, which is looked up again on each call and may be absent. The override entry links the
 * methods: SelectWithLink sets it, Assign passes it on, and Unassign or a notice about the bound
 * entry's record resets it.
 */
#include "game/client/ui/blocks/records/slots/StatTreeBindingSlotElement.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"

StatTreeBindingSlotElement::StatTreeBindingSlotElement(LayoutDesc* layout, const ElementDesc& desc)
    : BindingSlotElement(layout, desc)
{
    GetBoolProperty(kLayoutFlag, m_layoutFlag);
}

StatTreeBindingHost* StatTreeBindingSlotElement::Host() const
{
    // The walk starts at the parent, so the slot never finds itself. The first ancestor that
    // answers the host class ends the search, and the cast gives null if that ancestor does not
    // implement the interface, so callers must check the result.
    for (UIElement* up = GetParent(); up != nullptr; up = up->GetParent())
        if (UIElement* host = up->IsA(kHostClass)) return dynamic_cast<StatTreeBindingHost*>(host);
    return nullptr;
}

void StatTreeBindingSlotElement::UpdateChildren()
{
    BindingSlotElement::UpdateChildren();
    std::uint32_t hidden = 0;
    // Hides the named child only when the layout gives a nonzero id, a descendant has that id and
    // it answers class 14; otherwise nothing changes.
    if (GetEnumProperty(kHiddenChild, hidden) && hidden != 0)
        if (UIElement* child = FindDescendant(hidden); child != nullptr && child->IsA(14) != nullptr) child->SetVisible(false);
    // The mark is kept on the entry, not on this slot, so it is set again on each update of the
    // children.
    if (InfoBlockSlotElement* entry = GetBoundEntry()) entry->SetStatLinked(true);
}

void StatTreeBindingSlotElement::Assign(DID id)
{
    WorldEntity* player = Player();
    if (player == nullptr) return;
    GetInfoBlockServices().AssignStatEntry(player, id, GetOverrideId(), GetSlotKey());
    StatTreeBindingHost* host = Host();
    // The host hears of the binding after the services were called. It gets the filter as well as
    // the id, which tells it which of its bindings changed.
    if (host != nullptr) host->OnBindingChanged(GetFilter(), id);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "StatTreeBindingSlotElement 0x%08X: assigns record 0x%08X through the stat tree scripts, %s "
                     "(filter %u)\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(id),
                     host != nullptr ? "its panel told" : "no panel to tell", static_cast<unsigned>(GetFilter()));
}

void StatTreeBindingSlotElement::Unassign(DID id)
{
    WorldEntity* player = Player();
    if (player == nullptr) return;
    StatTreeBindingHost* host = Host();
    // The override id is copied before ResetOverride so that the log line can still name it.
    if (const DID overrideId = GetOverrideId(); overrideId != InvalidDID) {
        ResetOverride();
        if (host != nullptr) host->ResetBinding();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "StatTreeBindingSlotElement 0x%08X: unassigning record 0x%08X resets override 0x%08X, its "
                         "link hidden, %s\n",
                         static_cast<unsigned>(GetElementID()), static_cast<unsigned>(id),
                         static_cast<unsigned>(overrideId), host != nullptr ? "its panel reset" : "no panel to reset");
    }
    // InvalidDID goes in as the new entry and the removed record takes the place where Assign
    // passes the override, so the same call serves for clearing.
    GetInfoBlockServices().AssignStatEntry(player, InvalidDID, id, GetSlotKey());
    if (host != nullptr) host->OnBindingCleared(GetFilter());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "StatTreeBindingSlotElement 0x%08X: unassigns record 0x%08X through the stat tree scripts, %s "
                     "(filter %u)\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(id),
                     host != nullptr ? "its panel told" : "no panel to tell", static_cast<unsigned>(GetFilter()));
}

void StatTreeBindingSlotElement::SubscribeToPlayer()
{
    BindingSlotElement::SubscribeToPlayer();
    WorldEntity* player = Player();
    // The base subscriptions are made in either case; this extra notice is only for a slot that is
    // not an alternate, and only with a player to listen to.
    if (player != nullptr && !IsAlternate())
        ECM_Game14::SubscribeToSource(AsNoticeEntity(player), ECM_Game14::kId_100001EF, this);
}

void StatTreeBindingSlotElement::SelectWithLink(DID id, DID link)
{
    // Select runs first so that the link set afterwards is the override that stands. An InvalidDID
    // link leaves the slot without an override, as the checks in Unassign and OnEntryRecordNotice
    // read it.
    Select(id);
    SetOverrideId(link);
    ShowLink(link);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "StatTreeBindingSlotElement 0x%08X: selects record 0x%08X with override 0x%08X, %s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(id), static_cast<unsigned>(link),
                     GetLinkChild() != nullptr ? "link shown" : "no link child to show");
}

void StatTreeBindingSlotElement::OnEntryRecordNotice()
{
    BindingSlotElement::OnEntryRecordNotice();
    // Without an override there is nothing to undo, and the host is not disturbed.
    if (GetOverrideId() == InvalidDID) return;
    ResetOverride();
    if (StatTreeBindingHost* host = Host()) host->ResetBinding();
}

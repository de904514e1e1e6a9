/*
 * Turns an offer or category property into a clickable store link. ApplyOfferState is the hub: it
 * reads the offer back from the element's properties and asks the scripts for the disabled state,
 * the tooltip and, through Refresh, the visibility. Child updates, player attachment and data link
 * dialogs lead to it, while property notices call Refresh alone. The class's SetVisible turns a
 * show into a hide while the store is unavailable.
 */
#include "game/client/ui/requests/store/StoreLinkElement.h"

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

// Script arguments carry a DID as a 32-bit integer.
std::int32_t OfferArgument(const DataID& offer)
{
    // The cast keeps the 32 bits, so a DID with its top bit set goes out negative: 0x80000001
    // becomes -2147483647.
    return static_cast<std::int32_t>(offer.did);
}

} // namespace

StoreLinkElement::StoreLinkElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc)
{
    m_hiddenByScript = false;
    // Virtual calls made from here reach this class's versions, so a subclass must catch up in its
    // own constructor on a player attached during BindWatcher.
    if (StoreAvailable())
        BindWatcher();
    else if (!IsAlwaysShown())
        UIElement_Button::SetVisible(false);
}

StoreLinkElement::~StoreLinkElement()
{
    StopWatchingPlayer();
    // Non-zero only after AddListener succeeded, so there is a registration to take back.
    if (m_worldProperty != 0) WorldProperties::RemoveListener(m_worldProperty, this);
}

DataID StoreLinkElement::GetOffer() const
{
    DataID offer;
    if (!GetDataIDProperty(kOffer, offer)) return DataID();
    return offer;
}

void StoreLinkElement::SetOfferCategory(std::uint32_t category)
{
    SetEnumProperty(kOfferCategory, category);
}

// True says only that the object carries a store id. The script's answer is not checked, so
// callers still test the offer with IsValid; on false the offer is left untouched.
bool StoreLinkElement::OfferFromData(const DataID& data, DataID& offer)
{
    std::uint32_t storeId = 0;
    if (!data.IsValid() || !DBPropertiesRef(data.did).InqUInt(kStoreIdOfData, storeId)) return false;
    offer = DataID(InvokeScript_0127_0005(static_cast<std::int32_t>(storeId)));
    return true;
}

void StoreLinkElement::ApplyStatTreeLink(std::uint32_t link)
{
    ApplyStoreLinkOffer(this, DataID(static_cast<DID>(link)));
}

void StoreLinkElement::ApplyEnumerationLink(std::uint32_t category)
{
    SetOfferCategory(category);
    ApplyOfferState();
}

bool StoreLinkElement::IsOfferFlagged() const
{
    bool flagged = false;
    if (!GetBoolProperty(kFlaggedOnly, flagged) || !flagged) return false;
    const DataID offer = GetOffer();
    return offer.IsValid() && InvokeScript_09E7_002E(OfferArgument(offer));
}

// Without a local player or a flagged offer, both the visibility and m_hiddenByScript stay as they
// were.
void StoreLinkElement::Refresh()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || !IsOfferFlagged()) return;
    m_hiddenByScript = InvokeScript_09E7_0011(player, OfferArgument(GetOffer()));
    SetVisible(!m_hiddenByScript);
}

void StoreLinkElement::UpdateTooltip()
{
    const DataID offer = GetOffer();
    if (!offer.IsValid()) return;
    StringInfo text;
    if (InvokeScript_09E8_0014(OfferArgument(offer), text) && text.Resolve(true, false)) SetElementTooltip(this, text);
}

void StoreLinkElement::ApplyOfferState()
{
    const DataID offer = GetOffer();
    if (offer.IsValid()) SetElementDisabled(this, InvokeScript_09E8_0054(OfferArgument(offer)));
    UpdateTooltip();
    Refresh();
}

void StoreLinkElement::SetVisible(bool visible)
{
    // Refresh and the subclasses ask to show without checking the store, so the check sits here; a
    // request to hide passes unchanged.
    if (visible && !IsAlwaysShown() && !StoreAvailable()) visible = false;
    UIElement_Button::SetVisible(visible);
}

void StoreLinkElement::UpdateChildren()
{
    UIElement_Button::UpdateChildren();
    ApplyOfferState();
    // Children can be updated more than once. A set property means the listener is already in
    // place; a failed registration leaves it 0, so the next update tries again.
    if (m_worldProperty != 0) return;
    const PropertyID world = InvokeScript_0BD6_0011(kStoreWorldSetting);
    if (world != 0 && WorldProperties::AddListener(world, this)) m_worldProperty = world;
}

bool StoreLinkElement::DescribeProperties(PropertyCollection& out)
{
    // The base's result is held back so that kOffer is declared even when the base reports
    // failure.
    const bool base = UIElement_Button::DescribeProperties(out);
    return DeclareElementProperties(out, {kOffer}) && base;
}

void StoreLinkElement::OnEntityAttached(WorldEntity* player)
{
    if (!StoreAvailable()) SetVisible(false);
    if (player != nullptr && IsOfferFlagged()) {
        for (PropertyID id : kWatchedPlayerValues) EntityProperties::AddListener(player, id, this, true);
        // Keeps the id, not the pointer: the player may be gone by the time StopWatchingPlayer
        // looks it up, and the lookup then yields null.
        m_watchedPlayer = player->instanceID;
    }
    ApplyOfferState();
}

void StoreLinkElement::OnEntityDetached(WorldEntity* player)
{
    if (player != nullptr) EntityProperties::RemoveAllListeners(player, this);
    m_watchedPlayer = kInvalidEntityInstanceID;
}

void StoreLinkElement::StopWatchingPlayer()
{
    if (m_watchedPlayer == kInvalidEntityInstanceID) return;
    if (WorldEntity* player = GetEntityByInstanceID(m_watchedPlayer)) EntityProperties::RemoveAllListeners(player, this);
    m_watchedPlayer = kInvalidEntityInstanceID;
}

int StoreLinkElement::HandleMessage(UIMessage& message)
{
    // The mere presence of kNoStoreOnClick stops the store from opening, whatever its value.
    // Otherwise a valid offer wins over a category, and the front page is the last resort.
    if (message.type == kClickedMessage && message.target == this && StoreAvailable() &&
        FindPropertyValue(kNoStoreOnClick) == nullptr) {
        const DataID offer = GetOffer();
        std::uint32_t category = 0;
        if (offer.IsValid())
            InvokeScript_09E8_000D(OfferArgument(offer));
        else if (GetEnumProperty(kOfferCategory, category))
            InvokeScript_09E8_000E(static_cast<std::int32_t>(category));
        else
            InvokeScript_09E8_0007(static_cast<std::int32_t>(InvalidDID), RefWString(), false);
    }
    return UIElement_Text::HandleMessage(message);
}

bool ApplyStoreLinkOffer(UIElement* element, const DataID& offer)
{
    UIElement* asLink = element != nullptr ? element->IsA(StoreLinkElement::kClassId) : nullptr;
    if (asLink == nullptr) return false;
    auto* link = static_cast<StoreLinkElement*>(asLink);
    // Must come before ApplyOfferState, which reads the offer from this property.
    link->SetDataIDProperty(StoreLinkElement::kOffer, offer);
    link->ApplyOfferState();
    return true;
}

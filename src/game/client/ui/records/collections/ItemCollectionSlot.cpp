/*
 * Keeps one collection entry in the nested collection of m_entryValue and passes it on to the
 * element as a property. The entry's setters share one path: get the writable collection from
 * Entry(), write a single field, then hand the whole value to SetProperty. The getters read
 * m_entryValue directly and fall back to a default. Pointer and action messages start the preview
 * and activation scripts only while PreviewsRun() holds, and activation sends the data id and
 * owner the slot has at that moment.
 */
#include "game/client/ui/records/collections/ItemCollectionSlot.h"

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyPayload.h"
// The slot runs the collection panel's scripts (preview, activate, publish); the panel lays out the slots.
#include "game/client/ui/records/collections/ItemCollectionPanel.h"

namespace collections {

ItemCollectionSlot::ItemCollectionSlot(LayoutDesc* layout, const ElementDesc& desc)
    : ItemSlotElement(layout, desc), m_entryValue(kEntry)
{
}

// Out of line so the class has a key function.
ItemCollectionSlot::~ItemCollectionSlot() = default;

PropertyCollection* ItemCollectionSlot::Entry()
{
    // A value made from the definition shares its empty collection with every other such value:
    // it is made private before anything is written into it. Null when the definition is not a
    // nested collection: nothing is kept then.
    return m_entryValue.GetWritableSubCollection();
}

void ItemCollectionSlot::SetDataId(DID did)
{
    // The base gets the id even when the entry cannot be written; only the entry's copy is left
    // out then.
    ItemSlotElement::SetDataId(did);
    PropertyCollection* bag = Entry();
    if (bag == nullptr) return;
    bag->SetUInt(kEntryData, did);
    // The write above reaches only m_entryValue; this call hands the changed entry to the element.
    SetProperty(m_entryValue);
}

void ItemCollectionSlot::SetEntryValue(float value)
{
    PropertyCollection* bag = Entry();
    if (bag == nullptr) return;
    bag->SetFloat(kEntryValue, value);
    SetProperty(m_entryValue);
}

bool ItemCollectionSlot::GetEntryValue(float& out) const
{
    const PropertyCollection* bag = m_entryValue.GetSubCollection();
    PropertyValue value;
    return bag != nullptr && bag->Get(kEntryValue, value) && value.GetFloat(out);
}

void ItemCollectionSlot::SetOwner(InstanceID owner)
{
    PropertyCollection* bag = Entry();
    if (bag == nullptr) return;
    bag->SetInstanceID(kEntryOwner, owner);
    SetProperty(m_entryValue);
}

InstanceID ItemCollectionSlot::GetOwner() const
{
    const PropertyCollection* bag = m_entryValue.GetSubCollection();
    PropertyValue value;
    std::uint64_t owner = kInvalidEntityInstanceID;
    // A missing collection, a missing field and a field of another type all answer the invalid id,
    // so callers need a single check.
    if (bag == nullptr || !bag->Get(kEntryOwner, value) || !value.GetInstanceID(owner)) return kInvalidEntityInstanceID;
    return owner;
}

void ItemCollectionSlot::SetSlotMask(std::uint64_t mask)
{
    SetBitfield64Property(kSlotMask, mask);
}

std::uint64_t ItemCollectionSlot::GetSlotMask() const
{
    std::uint64_t mask = 0;
    // 0 means either that no mask was set or that the mask has no bits.
    return GetBitfield64Property(kSlotMask, mask) ? mask : 0;
}

bool ItemCollectionSlot::PreviewsRun() const
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue id;
    std::uint64_t preview = kInvalidEntityInstanceID;
    return player != nullptr && EntityProperties::Inq(player, kPreviewId, id) && id.GetInstanceID(preview) &&
           preview != kInvalidEntityInstanceID;
}

int ItemCollectionSlot::HandleMessage(UIMessage& message)
{
    if (message.type == kPointerMessage) {
        if (message.param1 != 0 && PreviewsRun()) {
            m_hover = 1;
            GetItemCollectionScripts().StartPreview();
            return kUIHandled;
        }
        // Ending depends on m_hover and not on PreviewsRun(), so a started preview is still ended
        // when the player's preview id has become invalid meanwhile. A leave without a start goes
        // to the base.
        if (message.param1 == 0 && m_hover != 0) {
            GetItemCollectionScripts().EndPreview();
            m_hover = 0;
            return kUIHandled;
        }
    } else if (message.type == kActionMessage && message.param1 == kActivateAction && PreviewsRun()) {
        GetItemCollectionScripts().Activate(GetDataId(), GetOwner());
        return kUIHandled;
    }
    return ItemSlotElement::HandleMessage(message);
}

void ItemCollectionSlot::FireItemNotice()
{
    if (IsEmpty()) return;
    PropertyValue published(kPublished);
    GetProperty(kPublished, published);
    float value = 0.0f;
    // An entry without a float skips the script and the property, but the notice below is still
    // sent.
    if (GetEntryValue(value)) {
        GetItemCollectionScripts().Publish(value, GetDataId());
        PropertyValue entry(kPublishedValue);
        entry.SetFloat(value);
        published.Append(entry);
        SetProperty(published);
    }
    ECM_Game15::SendNotice_100001AF(GetItemId(), static_cast<std::int32_t>(GetDataId()), nullptr);
}

} // namespace collections

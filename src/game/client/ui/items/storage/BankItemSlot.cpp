/*
 * Turns a stored item's record into a visible bank row and answers questions about it later.
 * ReadBankItemRecord unpacks the record into BankItemFacts, and FillRow writes those facts to the
 * slot and its icon. Much of the item's state, such as its id, group, quantity and name source, is
 * kept as properties on the icon, so the getters read it back from there and fall back when there
 * is no icon. The last methods make the icon, rather than the whole slot, the thing that is
 * dragged.
 */
#include "game/client/ui/items/storage/BankItemSlot.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

// The output is written even when resolving fails, so a caller must use it only on true.
bool ScriptDisplayName(DID nameSource, StringInfo& out)
{
    out = InvokeScript_010F_0005(static_cast<std::int32_t>(nameSource), 1);
    return out.Resolve(true, false);
}

// Never null: SetBankDisplayNameLookup puts the script lookup back when given null, so
// GetDisplayName calls it unchecked.
BankDisplayNameLookup g_displayName = &ScriptDisplayName;

} // namespace

BankDisplayNameLookup SetBankDisplayNameLookup(BankDisplayNameLookup lookup)
{
    // The previous lookup is returned so that a caller can restore it after a temporary change.
    const BankDisplayNameLookup old = g_displayName;
    g_displayName = lookup != nullptr ? lookup : &ScriptDisplayName;
    return old;
}

InstanceID StoredItemId(const ItemSlotRecord& record)
{
    // A valid id in the record itself wins; the property is consulted only without one.
    if (record.owner != kInvalidEntityInstanceID) return record.owner;
    // The game scripts cannot set a record's own id: the items they list carry it in the record's
    // first id property instead.
    PropertyValue v;
    std::uint64_t id = 0;
    if (record.properties.Get(ItemSlotRecord::kFirstId, v) && v.GetInstanceID(id)) return id;
    return kInvalidEntityInstanceID;
}

void ReadBankItemRecord(const ItemSlotRecord& record, BankItemFacts& out)
{
    out.item = StoredItemId(record);
    PropertyValue v;
    std::uint32_t word = 0;
    std::int32_t number = 0;
    std::uint64_t id = 0;
    // Each field is written only when its property exists and has a readable type. Otherwise the
    // value already in the facts stays, so they should come in with their defaults.
    if (record.properties.Get(bank_record::kData, v) && v.GetUInt(word)) out.data = word;
    if (record.properties.Get(bank_record::kNameSource, v) && v.GetUInt(word)) out.nameSource = word;
    if (record.properties.Get(bank_record::kQuantity, v) && v.GetInt(number)) out.quantity = number;
    if (record.properties.Get(bank_record::kCategory, v) && v.GetEnum(word)) out.category = word;
    // The group is accepted as an enum or as a plain unsigned number.
    if (record.properties.Get(bank_record::kGroup, v) && (v.GetEnum(word) || v.GetUInt(word))) out.group = word;
    if (record.properties.Get(bank_record::kOwner, v) && v.GetInstanceID(id)) out.owner = id;
    if (record.properties.Get(bank_record::kName, v)) v.GetStringInfo(out.name);
    out.description = record.attachment;
    out.sortKey.assign(std::begin(record.wordPair), std::end(record.wordPair));
}

BankItemSlot::BankItemSlot(LayoutDesc* layout, const ElementDesc& desc) : ItemSlotElement(layout, desc) {}

void BankItemSlot::UpdateChildren()
{
    ItemSlotElement::UpdateChildren();
    // Set after the base pass, so nothing the base stores there can replace it.
    m_modeValue = 10;
}

void BankItemSlot::SetIcon(const PropertyValue& value)
{
    if (UIElement* icon = GetIcon()) icon->SetProperty(value);
}

void BankItemSlot::ApplyDescription(const PropertyValue& value)
{
    // The slot takes the description first, because the value array is then read back from the
    // slot's own properties.
    SetFromValue(value);
    UIElement* icon = GetIcon();
    if (icon == nullptr) return;
    PropertyValue array;
    if (!GetProperty(kValueArray, array)) return;
    icon->SetProperty(array);
    std::uint32_t count = 0;
    if (!array.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        if (!array.GetArrayElement(i, entry)) continue;
        // Entries are gathered up to and including the stop entry, and only that one also goes to
        // the icon by itself. With entries A, stop, B, both A and stop are kept and B is not read.
        // FillFromRecord looks in this collection for the entry that suppresses the mark.
        m_extra.Set(entry);
        if (entry.GetPropertyID() == kStopEntry) {
            icon->SetProperty(entry);
            break;
        }
    }
}

void BankItemSlot::SetItemDataObject(DID data)
{
    // An invalid id leaves the icon's present data object in place.
    if (data == InvalidDID) return;
    if (UIElement* icon = GetIcon()) icon->SetDataIDProperty(kData, DataID(data));
}

void BankItemSlot::FillFromRecord(const BankItemFacts& facts)
{
    SetBackgroundFlag(true);
    SetVisible(true);
    SetItemDataObject(facts.data);
    // Has to run before the mark is worked out below: it fills m_extra and binds the data object
    // that HasItemProperty asks about. A record without an attachment skips it.
    if (facts.description.GetType() != PropertyType::None) ApplyDescription(facts.description);
    SetQuantity(facts.quantity);
    m_category = facts.category;
    if (UIElement* icon = GetIcon()) {
        icon->SetIntProperty(kQuantity, facts.quantity);
        icon->SetDataIDProperty(kNameSource, DataID(facts.nameSource));
        icon->SetInstanceIDProperty(kItemId, facts.item);
        icon->SetEnumProperty(kGroup, facts.group);
    }
    SetInstanceIDProperty(kOwner, facts.owner);
    PropertyValue suppressed;
    std::int32_t marked = 0;
    // Only a readable, nonzero number suppresses the mark; a missing entry or a 0 lets it through.
    const bool suppressedByRecord =
        m_extra.Get(kMarkSuppressed, suppressed) && suppressed.GetInt(marked) && marked != 0;
    // The mark follows the stored item itself (its data object, bound by the description), not
    // what the slot watches on the player.
    const bool charged = HasItemProperty(kMarkApplies);
    if (charged && !suppressedByRecord) SetBoolProperty(kMarked, true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "BankItemSlot: item 0x%016llX filled from its record, data object 0x%08X, charged %s, marked %s\n",
                     static_cast<unsigned long long>(facts.item), GetDataId(), charged ? "yes" : "no",
                     charged && !suppressedByRecord ? "yes" : "no");
}

void BankItemSlot::SetKindAndContainer(const EntityTarget& container)
{
    if (UIElement* icon = GetIcon()) {
        icon->SetEnumProperty(kKind, container.GetKind());
        icon->SetInstanceIDProperty(kContainerId, container.GetId());
    }
}

void BankItemSlot::FillRow(const BankItemFacts& facts, const EntityTarget& container)
{
    // Without a name in the record, neither the display name property nor the label is touched,
    // and the slot keeps the name it found itself.
    if (!facts.name.IsEmpty()) {
        SetStringInfoProperty(kDisplayName, facts.name);
        if (UIElement* icon = GetIcon()) icon->SetStringInfoProperty(kDisplayName, facts.name);
    }
    FillFromRecord(facts);
    SetKindAndContainer(container);
    // The record's name replaces the one the slot found for the item: a stored item has no live
    // item behind it to name it.
    if (UIElement_Text* label = GetNameLabel(); label != nullptr && !facts.name.IsEmpty())
        label->SetTextContent(facts.name);
}

std::uint32_t BankItemSlot::GetGroupId() const
{
    // Stays 0 without an icon, the same value as for an item in no particular group.
    std::uint32_t group = 0;
    if (UIElement* icon = GetIcon()) icon->GetEnumProperty(kGroup, group);
    return group;
}

void BankItemSlot::SetGroupId(std::uint32_t group)
{
    if (UIElement* icon = GetIcon()) icon->SetEnumProperty(kGroup, group);
}

InstanceID BankItemSlot::GetStoredItemId() const
{
    // Starts as the invalid id, which is the answer when there is no icon to ask.
    std::uint64_t id = kInvalidEntityInstanceID;
    if (UIElement* icon = GetIcon()) icon->GetInstanceIDProperty(kItemId, id);
    return id;
}

StringInfo BankItemSlot::GetDisplayName() const
{
    DataID source;
    // The name source is tried first. A missing icon, an invalid source or a failed lookup all end
    // at the slot's own item name.
    if (UIElement* icon = GetIcon())
        if (icon->GetDataIDProperty(kNameSource, source) && source.IsValid()) {
            StringInfo name;
            if (g_displayName(source.did, name)) return name;
        }
    return GetItemName();
}

RefWString BankItemSlot::GetShownName() const
{
    StringInfo name;
    // Prefers the name FillRow stored on the slot and does not go through the name lookup, so the
    // result can differ from GetDisplayName.
    if (!GetStringInfoProperty(kDisplayName, name) || name.IsEmpty()) name = GetItemName();
    RefWString text;
    name.GetText(text, false);
    return text;
}

bool BankItemSlot::GrabPoint(std::int32_t pointerX, std::int32_t pointerY, std::int32_t& outX,
                             std::int32_t& outY) const
{
    const UIElement* icon = GetIcon();
    if (icon == nullptr) return false;
    // Converts a point relative to the slot into one relative to the icon, by way of the screen.
    // With the slot at 100, the pointer at 10 and the icon at 104, x is 6. The sums are 64-bit so
    // that extreme coordinates cannot overflow.
    const std::int64_t x = std::int64_t{GetScreenX()} + pointerX - icon->GetScreenX(),
                       y = std::int64_t{GetScreenY()} + pointerY - icon->GetScreenY();
    if (x >= 0 && y >= 0 && x < icon->GetWidth() && y < icon->GetHeight()) {
        outX = static_cast<std::int32_t>(x);
        outY = static_cast<std::int32_t>(y);
    } else {
        // A grab beside the icon, on the label for instance, is moved to the icon's middle: 16,16
        // for a 32 by 32 icon.
        outX = icon->GetWidth() / 2;
        outY = icon->GetHeight() / 2;
    }
    return true;
}

void BankItemSlot::UpdateBackground()
{
    // The base goes first, so that a drag flag it sets on the icon is cleared afterwards.
    ItemSlotElement::UpdateBackground();
    // The mark's property stays on the icon (its tooltip follows it); only the drag is handed up.
    if (UIElement* icon = GetIcon()) icon->SetFlags1(UIElement::kF1Draggable, false);
}

bool BankItemSlot::Recreate(UIElement*& image)
{
    UIElement* icon = GetIcon();
    // The icon supplies the drag image, and the base class does so only without an icon.
    // MoveGrabIntoImage follows the same split, leaving the grab point in slot coordinates when
    // there is no icon.
    return icon != nullptr ? icon->Recreate(image) : ItemSlotElement::Recreate(image);
}

void BankItemSlot::MoveGrabIntoImage(std::int32_t& grabX, std::int32_t& grabY) const
{
    std::int32_t x = 0, y = 0;
    if (!GrabPoint(grabX, grabY, x, y)) return;
    // Logged before the assignments below, while the parameters still hold the slot's coordinates.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "BankItemSlot: dragged by its icon, held at %d,%d of the slot, grabbed at %d,%d of the icon\n",
                     grabX, grabY, x, y);
    grabX = x;
    grabY = y;
}

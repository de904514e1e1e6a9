// BankItemSlot (0x10000165): the item slot in a row of the bank repository panel. It is filled
// from a stored item's record instead of from a live item, keeps the row's sort key, and mirrors
// the item's identity (its InstanceID, container, kind, group, quantity, data object and name
// source) onto its icon element, where drag and drop, the filters and the commands read it. Every
// icon write is skipped while the slot has no icon element. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uiinput/UIDragImageGrab.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"

class ItemSlotRecord;

// The facts of one stored item as its record carries them.
struct BankItemFacts {
    InstanceID item = kInvalidEntityInstanceID;
    InstanceID owner = kInvalidEntityInstanceID;
    DID data = InvalidDID;
    DID nameSource = InvalidDID;
    std::int32_t quantity = 0;
    std::uint32_t category = 0;
    std::uint32_t group = 0;
    StringInfo name;
    PropertyValue description;
    std::vector<std::uint32_t> sortKey;
};
// Reads the record: the item is the record's object, the rest its typed properties (below); the
// sort key is the two words the scripts keep with the item.
void ReadBankItemRecord(const ItemSlotRecord& record, BankItemFacts& out);
// The stored item a record names: its object, or, as the game scripts cannot set a record's own
// object, the record's first id property; the invalid id when it has neither.
InstanceID StoredItemId(const ItemSlotRecord& record);

namespace bank_record {
inline constexpr PropertyID kData = 0x10001CBF, kQuantity = 0x10002D93, kGroup = 0x10003AB7, kCategory = 0x10000A01,
                            kNameSource = 0x100030BB, kOwner = 0x100032F6, kName = 0x10005D6E;
} // namespace bank_record

// Overridable so tests can name items without the game's item scripts.
using BankDisplayNameLookup = bool (*)(DID nameSource, StringInfo& out);
BankDisplayNameLookup SetBankDisplayNameLookup(BankDisplayNameLookup lookup);

class BankItemSlot : public ItemSlotElement, public UIDragImageGrab {
public:
    static constexpr std::uint32_t kClassId = 0x10000165;
    // The properties written on the icon element.
    static constexpr PropertyID kKind = 0x10002D97, kContainerId = 0x100055F3, kItemId = 0x10002DB9,
                                kNameSource = 0x100030BB, kQuantity = 0x10000E7B, kGroup = 0x10003AB9,
                                kData = 0x10001CBF, kDisplayName = 0x10003AE2;
    // On the slot itself.
    static constexpr PropertyID kOwner = 0x100032F6, kMarked = 0x100028A2, kValueArray = 0x100012C5,
                                kStopEntry = 0x10000ACD, kMarkApplies = 0x10001D4B, kMarkSuppressed = 0x10001D5F;

    BankItemSlot(LayoutDesc* layout, const ElementDesc& desc);
    ~BankItemSlot() override = default;

    void UpdateChildren() override;
    // The drag shows the icon element, the thing the player takes, not a copy of the whole slot.
    bool Recreate(UIElement*& image) override;
    void MoveGrabIntoImage(std::int32_t& grabX, std::int32_t& grabY) const override;
    void ApplyDescription(const PropertyValue& value);
    void FillFromRecord(const BankItemFacts& facts);
    void SetItemDataObject(DID data);
    void SetKindAndContainer(const EntityTarget& container);
    // The record's name (when not empty), the record's facts, the container.
    void FillRow(const BankItemFacts& facts, const EntityTarget& container);

    std::uint32_t GetGroupId() const;
    void SetGroupId(std::uint32_t group);
    InstanceID GetStoredItemId() const;
    // The name source's script name when it resolves, else the item's own name.
    StringInfo GetDisplayName() const;
    // The name the filters and the name orders use: the record's name when it carried one, else
    // the item's own name.
    RefWString GetShownName() const;

    std::uint32_t GetCategory() const { return m_category; }
    void SetCategory(std::uint32_t category) { m_category = category; }
    std::int32_t GetModeValue() const { return m_modeValue; }

    const std::vector<std::uint32_t>& GetSortKey() const { return m_sortKey; }
    void SetSortKey(const std::vector<std::uint32_t>& key) { m_sortKey = key; }
    const PropertyCollection& GetExtraProperties() const { return m_extra; }

    // The grab point of a drag, in the icon element's coordinates: the pointer offset (given
    // relative to the slot, taken relative to the icon's place on screen) when it lies inside the
    // icon, else the icon's centre.
    bool GrabPoint(std::int32_t pointerX, std::int32_t pointerY, std::int32_t& outX, std::int32_t& outY) const;

protected:
    // The background mark that makes a filled icon draggable stays, but the icon's own drag bit
    // is cleared: a row is dragged by its slot wherever it is held, so that the grab point above
    // is the slot's to choose, on the icon too.
    void UpdateBackground() override;

private:
    void SetIcon(const PropertyValue& value);

    std::vector<std::uint32_t> m_sortKey;
    PropertyCollection m_extra;
    std::uint32_t m_category = 0;
    std::int32_t m_modeValue = 0;
};

// EntityEntryRow (0x10000147): one entry of a world entity (an image, a text with a number, one
// of two markers by kind, a detail element bound to the entity, a second text and an extra
// element chosen by the done flag), filled from one entry record the game script produces. The
// row publishes the record's values as its own properties whether or not its children are bound.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"

class IdWordsRecord;
class UIElement_Text;

// The entry record: the script's eleven-field record (entry id, image, second id, the two shown
// numbers, the detail number, two unused words, the marker kind, the done flag, the last number).
using EntityEntryRecord = IdWordsRecord;

class EntityEntryRow : public UIElement {
public:
    static constexpr std::uint32_t kClassId = 0x10000147;
    static constexpr PropertyID kChildBinding = 0x100027A0;
    static constexpr PropertyID kImageId = 0x100027A3, kTextId = 0x1000279F, kDetailId = 0x100027A7;
    static constexpr PropertyID kSecondTextId = 0x100027A2, kExtraId = 0x100027A1;
    static constexpr std::uint32_t kMarkerLayoutKey = 0x100000B3;
    static constexpr UIElementID kFirstMarker = 0x1000297F, kSecondMarker = 0x10002980, kSecondTextChild = 0x10001C38;
    enum : PropertyID {
        kEntryId = 0x100026C6,
        kEntryData = 0x1000298A,
        kEntryNumber = 0x100011C0,
        kEntryLast = 0x10003235,
        kEntryCost = 0x1000241C,
        kEntryDone = 0x100025B1,
        kEntrySecondId = 0x100032B3,
        kEntryKind = 0x10003D48,
        kEntryEntity = 0x10000C2A,
    };

    using UIElement::UIElement;

    void ApplyProperty(const PropertyValue& value) override;
    void SetEntry(InstanceID entity, const EntityEntryRecord& entry);
    DID GetEntryId() const;

private:
    UIElement* m_image = nullptr;
    UIElement_Text* m_text = nullptr;
    UIElement* m_firstMarker = nullptr;
    UIElement* m_secondMarker = nullptr;
    UIElement* m_detail = nullptr;
    UIElement* m_secondText = nullptr;
    UIElement* m_extra = nullptr;
};

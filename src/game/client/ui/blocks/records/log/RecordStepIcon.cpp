/*
 * Turns a record's state into the id of an icon sub-property and looks that sub-property up in an
 * entry's icon list. The two steps run in turn: the result of IconPropertyForState goes into
 * FindIcon, where the 0 of an unknown state ends as the invalid DataID. Nothing is kept between
 * calls.
 */
#include "game/client/ui/blocks/records/log/RecordStepIcon.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

namespace RecordStepIcon {

std::uint32_t IconPropertyForState(std::uint32_t state)
{
    switch (state) {
    case kStateNotStarted: return 0x10001005;
    case kStateStarted: return 0x10000B5C;
    case kStateComplete: return 0x10000247;
    default: return 0;
    }
}

DID FindIcon(const UIElement* entry, std::uint32_t recordType, std::uint32_t iconProperty)
{
    DID fallback = InvalidDID;
    if (entry == nullptr || iconProperty == 0) return fallback;
    PropertyValue list;
    std::uint32_t count = 0;
    if (!entry->GetProperty(kIconList, list) || list.GetType() != PropertyType::Array || !list.GetArraySize(count))
        return fallback;
    // A matching key returns at once, while a default only replaces the fallback. With keys 0, 5,
    // 0 and icons A, B, C, type 5 gives B and type 7 gives C.
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue member;
        if (!list.GetArrayElement(i, member) || member.GetType() != PropertyType::Struct) continue;
        const PropertyCollection* fields = member.GetSubCollection();
        PropertyValue keyValue;
        if (fields == nullptr || !fields->Get(kIconKey, keyValue)) continue;
        std::uint32_t key = 0;
        // A key of any other value type leaves key at 0, so its member counts as a default.
        if (keyValue.GetType() == PropertyType::Enum || keyValue.GetType() == PropertyType::PropertyName)
            keyValue.GetEnum(key);
        else if (std::int32_t number = 0; keyValue.GetType() == PropertyType::Int && keyValue.GetInt(number))
            key = static_cast<std::uint32_t>(number);
        PropertyValue icon;
        const bool hasIcon = fields->Get(iconProperty, icon);
        std::uint32_t did = InvalidDID;
        if (hasIcon && !icon.GetUInt(did)) {
            // An icon written as an integer or an enumerated value is the same word.
            std::int32_t number = 0;
            if (icon.GetInt(number))
                did = static_cast<std::uint32_t>(number);
            else if (!icon.GetEnum(did))
                did = InvalidDID;
        }
        // A match without a usable icon does not end the search, so a later match or a default can
        // still serve.
        if (key == recordType) {
            if (hasIcon && did != InvalidDID) return did;
        } else if (key == 0 && hasIcon) {
            fallback = did;
        }
    }
    return fallback;
}

} // namespace RecordStepIcon

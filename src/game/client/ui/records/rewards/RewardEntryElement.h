// RewardEntryElement (0x10000144): a text element showing one thing a record grants, in one of
// five optional child slots (item slot, record row, detail slot, icon, caption). The builders show
// the slots they fill, so binding hides them all. The DataID property an entry carries tells which
// kind of thing it shows, and so which property value it yields when asked.
#pragma once

#include <array>
#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/property/PropertyValue.h"

class RewardEntryElement : public UIElement_Button {
public:
    static constexpr std::uint32_t kClassId = 0x10000144;
    static constexpr UIElementID kItemSlot = 0x10001BBC, kRecordRow = 0x10001BBD, kDetailSlot = 0x10001BBE,
                                 kIcon = 0x10001BBF, kCaption = 0x10001BC0;

    struct Kind {
        PropertyID entryProperty;  // the DataID property on the entry
        PropertyID yieldProperty;  // the property id of the value it yields
        bool needsUInt;            // the value is given only when the yielded property holds a UInt32
    };
    // In the order they are looked at: the first one present wins.
    static constexpr std::array<Kind, 5> kKinds{{
        {0x100005F0, 0x100000BC, true},    // item
        {0x100026E5, 0x100026E6, true},    // record row
        {0x10000322, 0x100008FD, false},   // detail
        {0x10000321, 0x10001505, false},   // icon and caption
        {0x10001DDB, 0x10001DD2, false},   // named icon and caption
    }};

    RewardEntryElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc) {}
    ~RewardEntryElement() override = default;
    UIElement* IsA(std::uint32_t classNumber) override;
    void UpdateChildren() override;

    // The thing this entry shows as a value of its kind's property; false when it carries no
    // valid DataID property.
    bool GetRewardValue(PropertyValue& out) const;
    // The same for the entry a panel shows (its element taken as this class); false otherwise.
    static bool FromPanel(UIElement* panel, PropertyValue& out);
};

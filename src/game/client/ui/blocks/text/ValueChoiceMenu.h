// ValueChoiceMenu (0x10000136): a menu whose items are labelled numbers read from one data
// record: the property object mapped under key 0x10000061 in map 10, whose array 0x100000F9
// lists the choices. A choice gives an item only when its label resolves, its number
// (0x100002CD) is a float of at least 0 and its bit field 0x10006393 is not exactly 0x20000;
// the items follow whatever the menu's own description step made, in array order, each
// carrying its number as 0x10002471. A mapped id of another data type adds nothing.
// Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_Menu.h"

class ValueChoiceMenu : public UIElement_Menu {
public:
    static constexpr std::uint32_t kClassId = 0x10000136;
    static constexpr std::uint32_t kRecordKey = 0x10000061;
    static constexpr std::uint32_t kRecordMap = 10;
    static constexpr PropertyID kChoices = 0x100000F9;
    static constexpr PropertyID kLabel = 0x10002484;
    static constexpr PropertyID kFallbackLabel = 0x10000EB8;
    static constexpr PropertyID kExclusionBits = 0x10006393;
    static constexpr std::uint64_t kExcludedValue = 0x20000;
    static constexpr PropertyID kNumber = 0x100002CD;
    static constexpr PropertyID kItemNumber = 0x10002471;

    ValueChoiceMenu(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Menu(layout, desc) {}
    ~ValueChoiceMenu() override;

    void Initialize() override;
    // Appends the mapped record's choices; the number of items made.
    std::uint32_t AppendChoices();
    // Appends the choices of an array of choice records (0x100000F9); the number of items made.
    std::uint32_t AppendChoicesFrom(const PropertyValue& choices);
    // The label and number of every choice of the array that gives an item, in array order.
    static std::vector<std::pair<StringInfo, float>> CollectChoices(const PropertyValue& choices);
};

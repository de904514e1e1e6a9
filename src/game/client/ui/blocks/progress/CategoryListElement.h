// CategoryListElement (0x10000163): a list that fills itself, when it comes on screen, with one
// record slot item for each data object of the collection its layout names (0x10001567), grouped
// under one header row per category value (enum 0x10002E32 of the object's data), and empties
// itself when it leaves the screen. Items stand under their category's header; the comparator
// orders headers by category and items by name without case. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"

class CategoryListElement : public UIElement_TreeView {
public:
    static constexpr std::uint32_t kClassId = 0x10000163;
    static constexpr PropertyID kCollectionKind = 0x10001567, kItemLayout = 0x1000156A, kItemId = 0x1000156B;
    static constexpr PropertyID kCategory = 0x10002E32;
    static constexpr std::uint32_t kHeaderLayoutKey = 0x100000B1;
    static constexpr UIElementID kHeaderElement = 0x10001F70;
    static constexpr std::uint32_t kCategoryNames = 0x100000BB;
    static constexpr std::uint32_t kItemClass = 0x1000004F;

    CategoryListElement(LayoutDesc* layout, const ElementDesc& desc);
    ~CategoryListElement() override = default;

    void OnShownOnScreenChanged(bool shown) override;
    void UpdateShown();
    void Build();
    UIElement* FindHeader(std::uint32_t category) const;

    // Negative puts a before b. A strict weak order: headers by category, then rows without
    // category by name without case (an item without name first, two without name equal).
    static int CompareCategoryItems(const UIElement* a, const UIElement* b);

private:
    UIElement* MakeHeader(std::uint32_t category);
};

// AutoSizeListBox (0x1000008A): a list box whose size follows the extent of its laid-out items.
// The height always follows the rows; the width follows the columns only when 0x10000A7D is
// set, and a content size of 0 is taken only when 0x100029D1 allows it. The fit runs after
// every item gained or lost, after every layout run that had work, when the layout is marked
// dirty and when 0x10000A7D is applied; it never recurses more than one level, because the
// layout it runs to measure the content finds nothing left to do. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"

class AutoSizeListBox : public UIElement_ListBox {
public:
    static constexpr std::uint32_t kClassId = 0x1000008A;
    static constexpr PropertyID kWidthFollowsContent = 0x10000A7D;
    static constexpr PropertyID kZeroSizeAllowed = 0x100029D1;

    AutoSizeListBox(LayoutDesc* layout, const ElementDesc& desc);
    ~AutoSizeListBox() override = default;

    int HandleMessage(UIMessage& message) override;
    void ApplyProperty(const PropertyValue& value) override;
    void Layout(std::int32_t widthSum = -1, std::int32_t heightSum = -1) override;

    // Fits, then marks the layout dirty and redraws.
    void MarkLayoutDirty();
    void FitToContent();

private:
    // Runs a pending layout first, so the sum is of the current grid.
    std::int32_t ContentWidth();
    std::int32_t ContentHeight();
};

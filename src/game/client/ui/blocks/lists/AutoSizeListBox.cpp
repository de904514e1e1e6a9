/*
 * Resizes the list to the sum of its row heights and, if the property asks for it, of its column
 * widths. Item messages and layout runs lead to FitToContent, which measures through ContentWidth
 * and ContentHeight. These call Layout in turn, so the nesting ends only because a layout without
 * pending work does not fit again.
 */
#include "game/client/ui/blocks/lists/AutoSizeListBox.h"

#include <numeric>

#include "engine/client/ui/uielement/system/UIMessage.h"

AutoSizeListBox::AutoSizeListBox(LayoutDesc* layout, const ElementDesc& desc) : UIElement_ListBox(layout, desc)
{
    // The list tells itself of every item it gains; the framework reports a lost item with a
    // message of its own (22) under a bit of its own, so both are asked for.
    SetListFlags(kNotifyAddedBit | kNotifyRemovedBit, true);
}

int AutoSizeListBox::HandleMessage(UIMessage& message)
{
    if (message.type == listmsg::kItemAdded || message.type == listmsg::kItemRemoved) {
        FitToContent();
        MarkLayoutNeeded();
        Invalidate();
    }
    return UIElement_ListBox::HandleMessage(message);
}

void AutoSizeListBox::ApplyProperty(const PropertyValue& value)
{
    if (value.GetPropertyID() == kWidthFollowsContent) Layout(-1, -1);
    UIElement_ListBox::ApplyProperty(value);
}

void AutoSizeListBox::Layout(std::int32_t widthSum, std::int32_t heightSum)
{
    // Read before the base runs, because the base layout uses up the pending work and the answer
    // would be lost.
    const bool hadWork = IsLayoutNeeded();
    UIElement_ListBox::Layout(widthSum, heightSum);
    if (hadWork) FitToContent();
}

void AutoSizeListBox::MarkLayoutDirty()
{
    FitToContent();
    MarkLayoutNeeded();
    Invalidate();
}

std::int32_t AutoSizeListBox::ContentWidth()
{
    Layout(-1, -1);
    const auto& widths = GetColumnWidths();
    return std::accumulate(widths.begin(), widths.end(), 0);
}

std::int32_t AutoSizeListBox::ContentHeight()
{
    Layout(-1, -1);
    const auto& heights = GetRowHeights();
    return std::accumulate(heights.begin(), heights.end(), 0);
}

// Rows of 20, 20 and 30 give a height of 70. If either measure is 0 and zero is not allowed, the
// whole size stays as it was, not just that side.
void AutoSizeListBox::FitToContent()
{
    const bool zeroAllowed = IsPropertyTrue(kZeroSizeAllowed);
    const bool widthFollows = IsPropertyTrue(kWidthFollowsContent);
    const std::int32_t width = widthFollows ? ContentWidth() : GetWidth();
    if (width == 0 && !zeroAllowed) return;
    const std::int32_t height = ContentHeight();
    if (height == 0 && !zeroAllowed) return;
    if (width != GetWidth() || height != GetHeight()) SetSize(width, height);
}

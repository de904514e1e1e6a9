/*
 * Builds a strip of items from a count and paints each one from its nibble of the stored value.
 * SetCount ends by painting the stored value again, so count and value can be set in either order.
 * The nibble map is read once, from the first item created, and serves later rebuilds too.
 */
#include "game/client/ui/entities/lists/StateStrip.h"

#include <numeric>

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/ui/entities/BagMembers.h"

StateStrip::StateStrip(LayoutDesc* layout, const ElementDesc& desc) : AutoSizeListBox(layout, desc)
{
    m_rightAlign = IsPropertyTrue(kRightAlign);
    m_rightEdge = GetLayoutRect().right;
}

std::uint32_t StateStrip::NibbleAt(std::uint32_t value, std::int32_t index)
{
    // A shift of 32 or more is undefined; the packed value has no field there.
    if (index < 0 || index >= 8) return 0;
    // Index 0 is the lowest four bits: 0x321 gives 1 for index 0, 2 for index 1 and 3 for index 2.
    return (value >> (4 * index)) & 0xF;
}

void StateStrip::InitItem(UIElement& item)
{
    if (m_templateRead) return;
    // Set before the reads below can fail, so a template without the array is not tried again for
    // later items.
    m_templateRead = true;
    std::uint32_t id = 0;
    if (item.GetEnumProperty(kStateElementId, id)) m_stateElementId = id;
    PropertyValue list;
    std::uint32_t count = 0;
    if (!item.GetProperty(kNibbleStates, list) || !list.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue bag;
        if (!list.GetArrayElement(i, bag)) continue;
        std::uint32_t key = 0, state = 0;
        if (!ReadMemberWord(bag, kNibbleKey, key) || !ReadMemberWord(bag, kNibbleState, state)) continue;
        m_nibbleStates[key] = state; // a later entry replaces an earlier one
    }
}

void StateStrip::SetCount(std::int32_t count)
{
    ClearItems();
    if (GetUIElementManager() != nullptr)
        for (std::int32_t i = 0; i < count; ++i)
            if (UIElement* item = CreateItemFromTemplateAt(0, nullptr)) InitItem(*item);
    Layout(-1, -1);
    const auto& widths = GetColumnWidths();
    const auto& heights = GetRowHeights();
    const std::int32_t width = std::accumulate(widths.begin(), widths.end(), 0);
    const std::int32_t height = std::accumulate(heights.begin(), heights.end(), 0);
    // With a right edge of 500 and columns adding up to 120, the strip moves to x 380. An empty
    // strip stays where it is.
    if (width > 0 && height > 0 && m_rightAlign) SetPosition(m_rightEdge - width, GetLayoutRect().top);
    SetPackedValue(m_packed);
}

void StateStrip::SetPackedValue(std::uint32_t value)
{
    m_packed = value;
    for (std::int32_t i = 0; i < GetItemCount(); ++i) {
        UIElement* item = GetItem(i);
        UIElement* shows = item == nullptr                            ? nullptr
                           : item->GetElementID() == m_stateElementId ? item
                                                                      : item->FindDescendant(m_stateElementId);
        // One item without the state element ends the pass, and the items after it keep their
        // present states.
        if (shows == nullptr) break;
        if (auto found = m_nibbleStates.find(NibbleAt(value, i)); found != m_nibbleStates.end())
            shows->SetState(found->second);
    }
}

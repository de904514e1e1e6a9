// StateStrip (0x10000126): a row of identical items, each showing the state one 4-bit field of a
// packed 32-bit value selects. The first item's layout names which of its children shows the
// state and maps nibbles to states; with the right-align flag the strip keeps the right edge it
// had when it was built, whatever its content width. Items from index 8 on read nibble 0, since
// the packed value holds only eight fields. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "game/client/ui/blocks/lists/AutoSizeListBox.h"

class StateStrip : public AutoSizeListBox {
public:
    static constexpr std::uint32_t kClassId = 0x10000126;
    static constexpr PropertyID kRightAlign = 0x10002509;
    static constexpr PropertyID kStateElementId = 0x1000227A;
    static constexpr PropertyID kNibbleStates = 0x10002270;
    static constexpr PropertyID kNibbleKey = 0x1000226E, kNibbleState = 0x10002271;

    StateStrip(LayoutDesc* layout, const ElementDesc& desc);
    ~StateStrip() override = default;

    void SetCount(std::int32_t count);
    void SetPackedValue(std::uint32_t value);
    std::uint32_t GetPackedValue() const { return m_packed; }

    // The nibble of item `index`: 0 for index 8 and on.
    static std::uint32_t NibbleAt(std::uint32_t value, std::int32_t index);

private:
    void InitItem(UIElement& item);

    std::uint32_t m_packed = 0;
    std::unordered_map<std::uint32_t, StateID> m_nibbleStates;
    UIElementID m_stateElementId = 0;
    bool m_templateRead = false;
    bool m_rightAlign = false;
    std::int32_t m_rightEdge = 0;
};

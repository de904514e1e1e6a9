// CounterPanel (0x10000129): a count the game scripts keep (package 0x08E0), shown with a strip
// of state icons, a state element chosen by the count, a record in an item slot and a
// description text; hidden while the count is 0. Login and notice 0x100002B6 take the count
// again; notice 0x100002B7 brings new packed states for the strip. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class StateStrip;

class CounterPanel : public UIElement, public ECM_Session, public ECM_Game47 {
public:
    static constexpr std::uint32_t kClassId = 0x10000129;
    static constexpr UIElementID kStripId = 0x100018BF, kItemSlotId = 0x100018BD, kSlotCoverId = 0x100018DC,
                                 kDescriptionId = 0x10001B96;
    static constexpr PropertyID kStateElementProperty = 0x10002501, kStateMap = 0x10002500, kStateCount = 0x10002503,
                                kStateId = 0x10002504, kSlotRecord = 0x10000319;
    static constexpr std::uint32_t kItemSlotClass = 0x1000002D;

    CounterPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~CounterPanel() override;

    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;
    void OnShownOnScreenChanged(bool shown) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_100002B6(std::int32_t) override;
    void RecvNotice_100002B7(std::int32_t packed) override;

    void Update(std::uint32_t count);
    void ShowItem();
    void UpdateText();

    StateStrip* GetStrip() const;
    UIElement* GetStateElement() const;
    StateID StateForCount(std::uint32_t count) const;

private:
    std::unordered_map<std::uint32_t, std::uint32_t> m_states;
};

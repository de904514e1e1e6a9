// PlayerProgressBar (0x10000080): the local player's progress as a fill the game scripts report,
// with two overlay bars (children 0x10003634 and 0x10003635) stacking the player's two pending
// amounts (0x10000D32, 0x10000F31) over it as shares of the script's total, and a visual state
// that says whether any amount is pending and whether the player's bool 0x10004B67 is set. A
// fraction outside 0..1 changes nothing; a total of 0 leaves both overlays empty. Main thread
// only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uicontrol/UIElement_Meter.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"

class WorldEntity;

class PlayerProgressBar : public UIElement_Meter, public PropertyObserver, public ECM_Session, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x10000080;
    static constexpr UIElementID kFirstOverlay = 0x10003634, kSecondOverlay = 0x10003635;
    static constexpr PropertyID kAmountA = 0x10000D32, kAmountB = 0x10000F31, kFlag = 0x10004B67;
    static constexpr PropertyID kWatched[] = {0x10000D33, kAmountB, kAmountA, kFlag, 0x10001011};
    static constexpr PropertyID kFill = 0x2F3;
    static constexpr StateID kPendingState = 0x100000D4, kPendingFlaggedState = 0x100002E3;
    static constexpr StateID kIdleState = 11, kIdleFlaggedState = 0x100002E2;

    PlayerProgressBar(LayoutDesc* layout, const ElementDesc& desc);
    ~PlayerProgressBar() override;

    void UpdateChildren() override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void*, const PropertyValue&) override { Refresh(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { Refresh(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override { Refresh(); }

    void Refresh();
    StateID GetProgressState() const;
    void UpdateOverlays(float fraction);

    UIElement* GetFirstOverlay() const { return m_first; }
    UIElement* GetSecondOverlay() const { return m_second; }

private:
    void Subscribe(WorldEntity* player);

    UIElement* m_first = nullptr;
    UIElement* m_second = nullptr;
};

// TimedTargetedActionElement (0x100001CD): the targeted action element with a countdown child fed
// by the player's float 0x10003F0A and a gate child (a player flag button) that freezes the
// display while the gate's player flag is false. A countdown value within 0.0002 of 0 counts as
// finished. Main thread only.
#pragma once

#include "game/client/ui/targeting/tracking/actions/TargetedActionElement.h"
#include "game/client/ui/blocks/controls/buttons/PlayerFlagButton.h"

class CountdownTextElement;

class TimedTargetedActionElement : public TargetedActionElement {
public:
    static constexpr std::uint32_t kClassId = 0x100001CD;
    static constexpr UIElementID kCountdownChild = 0x10002FF2, kGateChild = 0x10003009;
    static constexpr PropertyID kCountdownValue = 0x10003F0A;
    static constexpr std::uint32_t kWaitingToken = 0x0836E9B0;
    static constexpr float kFinishedTolerance = 0.0002f;

    TimedTargetedActionElement(LayoutDesc* layout, const ElementDesc& desc);

    void UpdateChildren() override;
    void OnPropertyChanged(WorldEntity* entity, const PropertyValue& oldValue, const PropertyValue& value) override;
    void SetFlags(std::uint32_t flags) override;
    void Refresh() override;
    void SubscribePlayer(WorldEntity* player) override;

    void UpdateCountdown();
    bool IsFinished() const;
    CountdownTextElement* Countdown() const;
    PlayerFlagButton* Gate() const;

private:
    class GateCallback final : public PlayerFlagCallback {
    public:
        explicit GateCallback(TimedTargetedActionElement& owner) : m_owner(owner) {}
        void OnPlayerFlagShown(bool on) override;

    private:
        TimedTargetedActionElement& m_owner;
    };
    GateCallback m_gateCallback{*this};
};

// TargetedPanel: a game panel that belongs to one target in the world. Setting a target gives
// up the old one, opens the panel and starts the use-range watch; when the player walks out of
// range of the current target (notice 0x100001A0 with its id) the panel releases it: it closes,
// its watch is cancelled and its target becomes the invalid id. Notices about other ids, such
// as a watch left over from an earlier target, are ignored. Destroying the panel cancels its
// pending watch, so it is never called back. Main thread only.
#pragma once

#include "engine/shared/entity/InstanceID.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/scripts/TriggerClient.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"

class TargetedPanel : public GameUIPanel {
public:
    TargetedPanel(UIMessageHandlerBase* host, std::uint32_t layoutKey, UIElementID elementId,
                  UIElementID closeElementId);
    ~TargetedPanel() override;

    void SetTarget(InstanceID target);
    virtual void ReleaseTarget();
    void OnOutOfRange(InstanceID id);
    InstanceID GetTarget() const { return m_target; }
    const TriggerClient& GetTriggerClient() const { return m_triggers; }

private:
    // Hears the out-of-range notice for the panel.
    class RangeListener final : public ECM_Game15 {
    public:
        explicit RangeListener(TargetedPanel& panel) : m_panel(panel) {}
        void RecvNotice_100001A0(std::uint64_t id) override { m_panel.OnOutOfRange(id); }

    private:
        TargetedPanel& m_panel;
    };
    class RangeTriggers final : public TriggerClient {};

    RangeListener m_listener{*this};
    InstanceID m_target = kInvalidEntityInstanceID;
    RangeTriggers m_triggers;
};

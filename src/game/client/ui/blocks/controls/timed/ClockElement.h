// ClockElement (0x100000D6): the local wall-clock time and, on a second line, the name of the
// game's current time of day; its state follows the world's day/night property (0x1F0). It
// refreshes every 30 seconds on the trigger scheduler and on its notices. Before the local
// player exists it shows the wall-clock time only, in the neutral state, and waits for login.
// Two game notices hide the time-of-day line while either of their flags is set. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/scripts/TriggerClient.h"

class ClockElement : public UIElement_Button,
                     public PropertyObserver,
                     public TriggerClient,
                     public ECM_Session,
                     public ECM_Physics,
                     public ECM_Game10 {
public:
    static constexpr std::uint32_t kClassId = 0x100000D6;
    static constexpr PropertyID kNightProperty = 0x1F0;
    static constexpr StateID kDayState = 0x10000141, kNightState = 0x10000142, kNeutralState = 0x10000143;
    static constexpr std::uint32_t kTimeOfDayNames = 0x10000088;
    static constexpr double kRefreshSeconds = 30.0;

    ClockElement(LayoutDesc* layout, const ElementDesc& desc);
    ~ClockElement() override;

    void Initialize() override;
    void SubscribeToPlayer();
    void UpdateState();
    void UpdateText();

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t argument) override;
    void RecvNotice_10000210(Entity* source, std::int32_t value) override;
    void RecvNotice_10000244(Entity* source, std::int32_t value) override;
    void RecvNotice_10000125(Entity* source) override;
    void RecvNotice_10000245(Entity* source) override;

    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    bool IsGameTimeHidden() const { return m_hideA || m_hideB; }

private:
    void ScheduleUpdate();
    void Refresh();

    bool m_hideA = false;
    bool m_hideB = false;
};

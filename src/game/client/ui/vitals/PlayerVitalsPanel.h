// PlayerVitalsPanel: the handler of the local player's panel on the in-game screen: the portrait
// (shown while "Render.EnablePortraits" is on and the handler is active, else its alternative),
// the vital bars built once from the panel's layout ids into one VitalBarSet (kind 1 and kind 0
// sharing one container, kind 2 alone, and a bar whose definition the layout names), the badge
// and the status markers that follow the player's notices. The panel element comes from the host;
// without it no bar is built and the notices only touch missing elements. Bars handed to the set
// belong to it, also those it cannot use (it deletes them). The player is followed through a
// local player binding: attached when it exists or is created, detached when it goes. A change of
// "Render.EnablePortraits" reaches it through the render front end's option listeners.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"

// The gameplay root's panel key of the player's vitals panel.
inline constexpr std::uint32_t kPlayerVitalsPanelKey = 0x10000009;

class VitalBarSet;
class WorldEntity;

class PlayerVitalsPanel : public UIMessageHandler,
                          public ECM_Client,
                          public ECM_Game21,
                          public ECM_Game02,
                          public ECM_Game03,
                          public ECM_Game12,
                          public PropertyObserver,
                          public RenderOptionListener,
                          public EntityWatcher {
public:
    static constexpr std::uint32_t kPanelQuery = 0x10000042;
    static constexpr UIElementID kPanel = 0x10000B46;
    static constexpr UIElementID kSplitContainer = 0x10000663, kKind1Holder = 0x10000664, kKind1Bar = 0x10000665,
                                 kKind1Temporary = 0x10002CF2, kKind0Holder = 0x10000666, kKind0Bar = 0x10000667,
                                 kSplitText = 0x10000668, kKind2Bar = 0x1000066A, kKind2Temporary = 0x10002CFB,
                                 kKind2Text = 0x10000467, kPropertyContainer = 0x10003B77,
                                 kPropertyBar = 0x10003B79, kPropertyText = 0x10003B7A, kWaiting = 0x10000669,
                                 kPortrait = 0x10000B4A, kPortraitAlternative = 0x10000B4C, kStateA = 0x10000B49,
                                 kStateB = 0x10000B4D, kStateC = 0x10000B4B, kBadge = 0x10000B4E,
                                 kMarkerA = 0x10000B4F, kMarkerB = 0x10000B50, kMarkerFlag = 0x100010CF,
                                 kMarkerC = 0x10000B51;
    static constexpr UIElementID kSelfTargetSources[] = {0x10000B48, 0x10000B4A, 0x10000148,
                                                         0x10000146, 0x10003797, 0x10000B4C};
    static constexpr std::uint32_t kPortraitClass = 0x10000038;
    static constexpr PropertyID kDefinitionProperty = 0x100008A5;
    static constexpr PropertyID kMarkerProperty = 0x54A, kPortraitProperty = 0x10000A44,
                                kPortraitSecondProperty = 0x10004A0A;
    static constexpr std::uint32_t kBadgeFirst = 0x1000012B, kBadgeAligned = 0x1000026B, kBadgeDefault = 0x100000C2;
    static constexpr std::uint32_t kCycleNotification = 6, kCycleId = 0x1000002C;
    static constexpr std::uint32_t kClickMessage = 0x1E, kNameMessage = 0x2B;

    explicit PlayerVitalsPanel(UIMessageHandlerBase* host);
    ~PlayerVitalsPanel() override;
    PlayerVitalsPanel(const PlayerVitalsPanel&) = delete;
    PlayerVitalsPanel& operator=(const PlayerVitalsPanel&) = delete;

    void SetState(bool shown) override;
    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;

    void RecvNotice_100000FA(Entity* source, NoticeObject* record) override;
    void RecvNotice_100000E0(Entity* source) override;
    void RecvNotice_100001F9(Entity* source, std::uint64_t id) override;
    void RecvNotice_10000202(Entity* source, std::uint64_t id) override;
    void RecvNotice_1000023C(Entity* source, std::uint64_t id, bool flag) override;
    void RecvNotice_10000160(Entity* source, std::uint64_t id) override;
    // The leader notice and the whole group's notice both carry the scripts' ScriptQueryResult.
    void RecvNotice_10000072(Entity* source, NoticeObject* record) override;
    void RecvNotice_100001B3(Entity* source, NoticeObject* record) override;
    // The chat client's word for a character (read through the chat notice names), and a flag:
    // the third marker follows the flag when the character is the local player, named in any case.
    void RecvNotice_00000023(std::uint32_t number, RefString name, bool talking) override;
    void OnRenderOptionChanged(const RefString& name) override;
    void RecvNotice_1000029B() override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnPropertyChanged(owner, value, value); }
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void UpdatePortraitVisibility();
    void UpdateBadge(bool isMe);
    void UpdateMarker(bool flag);
    void UpdatePortraitStates();
    void CycleTarget();

    UIElement* GetPanel() const { return m_panel; }
    VitalBarSet* GetBars() const { return m_bars.get(); }
    PropertyID GetPropertyBarValueId() const { return m_propertyBarValue; }
    bool IsAttached() const { return m_attached; }

private:
    void SetChildVisible(UIElementID id, bool visible, bool descendant = true);
    void HideStatusFlagMarker();
    InstanceID Me() const;

    std::unique_ptr<VitalBarSet> m_bars;
    UIElement* m_portrait = nullptr;
    UIElement* m_portraitAlternative = nullptr;
    UIElement* m_panel = nullptr;
    PropertyID m_propertyBarValue = 0;
    bool m_propertyBarShown = false;
    bool m_attached = false;
};

// TargetVitalsPanel: the handler of the panel showing the local player's current target: its two
// frames (a full target's and any other's), its name, its relation colour, its portrait states and
// its vitals through the panel's EntityVitalsElement, and short-lived floating texts over the
// portrait (a ring of at most ten). It follows the target through the player's target change
// notice and keeps property listeners on the target while it is bound; the invalid id leaves the
// panel without target, hidden. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class EntityVitalsElement;
class WorldEntity;

// The gameplay root's panel key of the target's vitals panel.
inline constexpr std::uint32_t kTargetVitalsPanelKey = 0x1000000B;

class TargetVitalsPanel : public UIMessageHandler,
                          public ECM_Session,
                          public ECM_Physics,
                          public ECM_Game02,
                          public ECM_Game03,
                          public ECM_Game76,
                          public ECM_Game92,
                          public PropertyObserver,
                          public RenderOptionListener {
public:
    static constexpr std::uint32_t kPanelQuery = 0x10000042;
    static constexpr UIElementID kPanel = 0x10000B56, kPortrait = 0x10000B5C, kPortraitAlternative = 0x10000B61,
                                 kVitals = 0x10000B59, kFullFrame = 0x10001E79, kOtherFrame = 0x10000B67,
                                 kFullName = 0x10000B5E, kOtherName = 0x10000B6A, kRelation = 0x10000471,
                                 kPortraitStates[3] = {0x10000B5A, 0x10000B60, 0x10000B62}, kMarker = 0x1000326C;
    static constexpr std::uint32_t kPortraitClass = 0x10000038, kVitalsClass = 0x10000078;
    static constexpr PropertyID kWatched[6] = {0x354, 0x100005D6, 0x10000F53, 0x10005600, 0x10004A0F, 0x10004A0A};
    static constexpr PropertyID kMarkerProperty = 0x10004E84, kFloatingTextProperty = 0x10004DED;
    // The player's two indicator flags, shown by the id holder's effect list.
    static constexpr PropertyID kIndicatorFirst = 0x100063CF, kIndicatorSecond = 0x100063D0;
    static constexpr std::uint32_t kIndicatorClass = 0x1000021D;
    static constexpr std::size_t kRingSize = 10;
    static constexpr float kShortest = 0.45f, kLongest = 0.65f;
    static constexpr std::uint32_t kFloatingUpdate = 7;
    static constexpr UIElementID kTooltipSources[5] = {0x10000B59, 0x10000472, 0x10000474, 0x10000B5C, 0x10000B57};
    static constexpr std::uint32_t kWarningState = 0x10000089, kWarningTable = 0x10000065, kWarningToken = 0x0BA12E84;
    // The plug-in runtime may hide the built-in target panel.
    static constexpr std::uint32_t kBuiltInUI = 0x1000000B;
    static constexpr UIElementID kEventSources[5] = {0x10000B59, 0x10000B5C, 0x10000B57, 0x10000B5E, 0x10000B67};
    static constexpr std::uint32_t kClickEvent = 0x1E, kNameCode = 0x4C;
    static constexpr UIElementID kKindBadge = 0x10000B5B, kFlagNeither = 0x10000B63, kFlagFirst = 0x1000204C,
                                 kActionButton = 0x10003287, kIdHolder = 0x10000B5F, kEntityView = 0x10000B64;
    static constexpr std::uint32_t kEntityViewClass = 0x10000036;
    static constexpr PropertyID kKindBadgeValue = 0x10000C0E, kKindValue = 0x10001089, kFirstFlag = 0x10002F1D,
                                kSecondFlag = 0x10003A9F, kActionBlocker = 0x10005CA9,
                                kFullValue = 0x100039AB, kOtherValue = 0x10003A64, kHeldId = 0x100011C3;
    static constexpr std::uint32_t kActionOn = 0x10000316, kActionOff = 0x10000314, kActionSound = 0x104;

    struct FloatingText {
        UIElement* element = nullptr;
        float duration = 0.0f;
        double spawn = 0.0, lastUpdate = 0.0;
        float step[3] = {0.0f, 0.0f, 0.0f};
    };

    explicit TargetVitalsPanel(UIMessageHandlerBase* host);
    ~TargetVitalsPanel() override;
    TargetVitalsPanel(const TargetVitalsPanel&) = delete;
    TargetVitalsPanel& operator=(const TargetVitalsPanel&) = delete;

    void SetState(bool shown) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_10000113(Entity* source, std::uint64_t target) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_1000005A(Entity* source, std::uint64_t id) override;
    void RecvNotice_10000463(Entity* source, std::uint64_t id) override;
    void RecvNotice_10000462(Entity* source, std::uint64_t id) override;
    void RecvNotice_100000E0(Entity* source) override;
    void RecvNotice_10000212(Entity* source, std::uint64_t id, NoticeObject* record) override;
    // The group notice (the scripts' ScriptQueryResult) and the target's short text (an EntityTextRecord).
    void RecvNotice_10000072(Entity* source, NoticeObject* record) override;
    void RecvNotice_100001D0(Entity* source, NoticeObject* record) override;
    int HandleSubscribedMessage(UIElementID id, UIElement* element, std::uint32_t type, std::uintptr_t param1) override;
    void OnRenderOptionChanged(const RefString& name) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnPropertyChanged(owner, value, value); }
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    void BindTarget(InstanceID id);
    void UnbindTarget(InstanceID id);
    void Refresh();
    // A floating text over the portrait; the oldest of ten alive gives way.
    void SpawnFloatingText(const StringInfo& text, double now);
    void AnimateFloatingTexts(double now);
    void ClearFloatingTexts();

    InstanceID GetTarget() const { return m_target; }
    bool IsRefreshed() const { return m_shown; }
    UIElement* GetPanel() const { return m_panel; }
    std::size_t GetFloatingTextCount() const { return m_ring.size(); }
    const FloatingText& GetFloatingText(std::size_t index) const { return m_ring[index]; }
    std::size_t GetTooltipElementCount() const { return m_tooltipElements.size(); }

private:
    bool IsFullTarget(WorldEntity* entity) const;
    void CollectTooltipElements();
    // The relation element takes the target's state; the friendly state puts its warning on the
    // tooltip elements, any other takes it off.
    void UpdateRelation(WorldEntity* entity);
    // The name text of the target's current frame; with the display state too when asked.
    void UpdateName(WorldEntity* entity, bool withState = true);
    void UpdateIndicator(PropertyID id, bool flag);
    void UpdateTargetMarker(bool flag);
    void UpdatePortraitVisibility();
    void UpdateActionButton(WorldEntity* entity);
    // The target's value 0x10005CA9 on the frame's value element (class 0x1000021C), when it has one.
    void ShowTargetValue(WorldEntity* entity, UIElementID id);
    void UpdatePortraitStates(WorldEntity* entity);
    // The name of the full frame follows the target (text and display state) for a full target.
    void UpdateFullName(WorldEntity* entity);

    InstanceID m_target = kInvalidEntityInstanceID;
    UIElement* m_panel = nullptr;
    UIElement* m_portrait = nullptr;
    UIElement* m_portraitAlternative = nullptr;
    EntityVitalsElement* m_vitals = nullptr;
    bool m_shown = false;
    std::vector<FloatingText> m_ring;
    std::vector<UIElement*> m_tooltipElements;
    std::uint32_t m_random = 0x2545F491;
};

// The marker over the local player's target: above the target (and above its target plate) while
// the target is on screen, held at the screen edge and turned towards it while it is not, its
// visual state saying whether the target is in sight. Owned and updated every frame by the
// overhead display handler, which also gives it the element and takes it back. UI thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/overhead/OverheadDisplayServices.h"
#include "game/client/ui/overhead/OverheadLabel.h"
#include "game/client/ui/overhead/OverheadPlacement.h"
#include "game/client/ui/overhead/OverheadSettings.h"

class TargetMarker final : public OverheadPropertySink {
public:
    static constexpr UIElementID kMarkerId = 0x1000327F;
    static constexpr std::uint32_t kSettingsKey = 0x10000001;
    // Option bits of the local player's property 0x1000087A.
    static constexpr std::uint32_t kMarkerOn = 0x200000, kInCombatOnly = 0x400000;
    static constexpr PropertyID kOptionsProperty = 0x1000087A, kInCombatProperty = 0x10000C6E,
                                kSightFromCameraProperty = 0x1000112D;
    // Visual states: in sight / out of sight, each with and without the player's 0x1000112D.
    static constexpr std::uint32_t kSeenState = 0x10000339, kUnseenState = 0x1000033B, kSeenAltState = 0x1000033A,
                                   kUnseenAltState = 0x1000033C;
    static constexpr float kOffsetY = -75.0f, kNearScale = 0.25f, kFarScale = 0.2f;
    static constexpr std::int32_t kEdgeDrawOrder = -10;

    // The element (may be null) is hidden; it stays the caller's to hand back.
    TargetMarker(OverheadDisplayServices& services, UIElement* element);
    ~TargetMarker();
    TargetMarker(const TargetMarker&) = delete;
    TargetMarker& operator=(const TargetMarker&) = delete;

    // Hears the player's options, in-combat state and sight property.
    void OnLocalPlayerAppeared();
    void OnLocalPlayerGone();
    void OnTargetChanged(InstanceID target);
    void OnPropertyChanged(InstanceID id, PropertyID property) override;
    void ReadOptions();
    // Per frame; targetPlate is the owner's target plate element (null without one).
    void Update(const UIElement* targetPlate);

    // Null for the invalid id; a live target gives way to the entity it names in 0x10005F18.
    InstanceID GetTarget();

    bool IsEnabled() const { return m_enabled; }
    InstanceID GetTargetId() const { return m_target; }
    UIElement* GetElement() const { return m_element; }
    // Degrees; 0 on screen. The marker's surface is turned by it, pointing at the target.
    float GetRotation() const { return m_rotation; }
    // Held at the screen edge by the last placement.
    bool IsAtEdge() const { return m_atEdge; }
    const OverheadLabel& GetLabel() const { return m_label; }
    // The state last given to the element (0 before the first sight test); an element whose
    // layout has no such state stays in its own.
    std::uint32_t GetVisualState() const { return m_visualState; }

private:
    void UpdateVisualState(InstanceID target, double now);

    OverheadDisplayServices& m_services;
    UIElement* m_element = nullptr;
    InstanceID m_target = kInvalidEntityInstanceID;
    InstanceID m_player = kInvalidEntityInstanceID;
    OverheadLabel m_label;
    OverheadSettings m_settings;
    bool m_enabled = true;
    std::int32_t m_onScreenDrawOrder = 50;
    // The element's own size, the projection's input; the element takes the projected size.
    std::int32_t m_width = 0, m_height = 0;
    float m_rotation = 0.0f;
    bool m_atEdge = false;
    std::uint32_t m_visualState = 0;
};

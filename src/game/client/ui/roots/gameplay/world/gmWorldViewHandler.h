// The handler of the in-game UI's 3D world view: the object under the pointer and its tooltip,
// clicks and the keyboard's target selection (nearest, next, previous, the cycling list), the
// range notice of the selected target, and ground targeting, in which a client-only marker
// follows the pointer and shows whether the spot is in range. One instance while the in-game UI
// lives; script natives reach it through GetInstance. Everything outside the UI goes through
// WorldViewServices, so without a player or entities every operation does nothing.
#pragma once

#include <cstdint>
#include <span>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/position/Position.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class gmWorldPickCallback;
class WorldViewServices;

class gmWorldViewHandler final : public UIMessageHandler,
                                 public ECM_Game02,
                                 public ECM_Game66,
                                 public ECM_Physics,
                                 public ECM_Game15,
                                 public ECM_Session {
public:
    static constexpr std::uint32_t kLayout = 0x10000009;
    static constexpr UIElementID kWorldView = 0x10000591;
    static constexpr std::uint32_t kSelectScript = 0x01D60001;
    static constexpr std::uint32_t kTargetingProperty = 0x10001F72, kAutoTargetProperty = 0x10000BEE;
    static constexpr std::uint32_t kOutOfReach = 0x100004E4, kTooFar = 0x100001DA, kTooNear = 0x10000262,
                                   kBlocked = 0x1000021A;
    static constexpr std::uint32_t kStartedKind = 6, kEndedKind = 4, kUpdateKind = 7;

    explicit gmWorldViewHandler(UIMessageHandlerBase* host);
    ~gmWorldViewHandler() override;
    gmWorldViewHandler(const gmWorldViewHandler&) = delete;
    gmWorldViewHandler& operator=(const gmWorldViewHandler&) = delete;

    static gmWorldViewHandler* GetInstance();
    static bool IsGroundTargeting(const gmWorldViewHandler* handler);
    void GetGroundTargetPosition(Position& out) const { out = m_targetPosition; }

    void OnTargetAction(std::uint32_t action);
    void Assist();
    void OnPickResult(std::span<const InstanceID> objects);

    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    // ECM_Game02
    void RecvNotice_1000021D() override { ReadAutoTarget(); }
    void RecvNotice_10000169() override;
    void RecvNotice_100000B8(Entity*) override { ReadAutoTarget(); }
    void RecvNotice_10000158(std::int32_t action) override { OnTargetAction(static_cast<std::uint32_t>(action)); }
    void RecvNotice_10000113(Entity*, std::uint64_t target) override;
    void RecvNotice_1000001F(Entity*) override;
    void RecvNotice_10000444(std::uint32_t marker, std::int32_t valid, std::int32_t invalid, float minRange,
                             float maxRange, float scale, NoticeObject* callback) override;
    void RecvNotice_10000443() override { CancelGroundTarget(); }
    void RecvNotice_10000176(Entity* entity, bool flag) override;
    // ECM_Game66: the world view's pointer shape.
    void RecvNotice_10000084(std::int32_t kind, std::int32_t first, std::int32_t second) override;
    void RecvNotice_1000014B() override;
    // ECM_Physics
    void RecvNotice_0000001F(Entity* entity, std::uint32_t) override;
    void RecvNotice_0000001C(std::uint32_t high, std::uint32_t low) override;
    void RecvNotice_0000000A(Entity* source, std::uint32_t high, std::uint32_t low) override;
    // ECM_Game15
    void RecvNotice_10000225() override;
    void RecvNotice_10000226() override { m_hoverSuspended = false; }
    void RecvNotice_1000021C() override;
    // ECM_Session
    void RecvNotice_LoginFinished() override;
    // The property observer of the player's targeting switch.
    void OnPlayerBoolChanged(std::uint32_t property, bool value);
    void OnPlayerPropertyRemoved(std::uint32_t property);

    void BeginGroundTarget(std::uint32_t markerDataId, std::uint32_t validScript, std::uint32_t invalidScript,
                           float minRange, float maxRange, float markerScale, NoticeObject* callback);
    void CancelGroundTarget();
    void FinishGroundTarget(std::uint32_t action);
    // The marker's state for the update: created, moved, shown valid or invalid.
    void UpdateGroundTargetMarker();
    std::uint32_t CheckGroundTargetRange(const Position& position);
    void CheckTargetRange();

    UIElement* GetWorldView() const { return m_worldView; }
    InstanceID GetHoveredObject() const { return m_hoveredObject; }
    InstanceID GetPickedObject() const { return m_pickedObject; }
    bool IsHoveredFar() const { return m_hoveredFar; }
    bool IsTooltipShown() const { return m_tooltipShown; }
    bool IsTargetingEnabled() const { return m_targetingEnabled; }
    std::uint32_t GetRangeState() const { return m_rangeState; }
    // The callback the running ground targeting answers (not referenced for the caller).
    NoticeObject* GetGroundTargetCallback() const { return m_groundTargetCallback; }
    std::int32_t GetGroundTargetResult() const { return m_groundTargetResult; }
    InstanceID GetMarker() const { return m_marker; }

private:
    void ReadAutoTarget();
    void Select(InstanceID id);
    void WatchEntity(InstanceID id);
    void WatchAllEntities();
    // Hears the local player's notices once its entity is there; nothing until then.
    void BindToPlayer();
    void AttachPickCallback();
    void DetachPickCallback();
    void EvaluateHover();
    void SetHoveredObject(InstanceID id, bool far);
    void ClearHover();
    void OnPointerMove();
    void EnsureMarkerEntity();
    void ReleaseCallback();
    void StopRangeScripts();

    WorldViewServices& m_services;
    InstanceID m_pickedObject = kInvalidEntityInstanceID;
    UIElement* m_worldView = nullptr;
    bool m_hoverSuspended = false;
    InstanceID m_attackerId = kInvalidEntityInstanceID;
    InstanceID m_hoveredObject = kInvalidEntityInstanceID;
    bool m_hoveredFar = false;
    bool m_hoverAccepted = true;
    std::uint32_t m_checkCounter = 1;
    InstanceID m_playerTarget = kInvalidEntityInstanceID;
    bool m_autoTargetAttacker = false;
    bool m_targetingEnabled = true;
    double m_hoverStart = 0.0;
    bool m_tooltipShown = false;
    gmWorldPickCallback* m_pickCallback = nullptr;
    bool m_pickAttached = false;
    InstanceID m_marker = kInvalidEntityInstanceID;
    std::uint32_t m_markerShownFor = 0;
    NoticeObject* m_groundTargetCallback = nullptr;
    std::int32_t m_groundTargetResult = 0;
    bool m_groundTargeting = false;
    bool m_loginFinished = false;
    bool m_boundToPlayer = false;
    std::uint32_t m_rangeState = kOutOfReach;
    Position m_targetPosition;
    std::uint32_t m_markerDataId = 0;
    std::uint32_t m_validScript = 0, m_invalidScript = 0;
    float m_minRangeSq = -1.0f, m_maxRangeSq = -1.0f;
    float m_markerScale = -1.0f;
};

class PendingSelectionSource;
// The game UI's pending selection is the world view's ground targeting: active while it runs,
// with its callback, the spot under the pointer and the spot's range state as the word. None is
// active while no world view exists. The program installs it at start-up.
PendingSelectionSource& WorldViewPendingSelection();

// The owner of what the client draws over world entities: the nameplates and the plate of the
// selected target. It keeps its option flags in step with the local player's overhead options,
// decides who gets a plate, builds plates from the host's layout, places and fades them each
// frame, and hands every element back to the host when a plate goes or the handler does.
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/container/IdHashMap.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/gameplay/overhead/OverheadDisplayServices.h"
#include "game/client/ui/gameplay/overhead/OverheadLabel.h"
#include "game/client/ui/gameplay/overhead/OverheadSettings.h"
#include "game/client/ui/gameplay/overhead/TargetMarker.h"

class OverheadDisplayHandler final : public UIMessageHandler,
                                     public ECM_Session,
                                     public ECM_Physics,
                                     public ECM_Game02,
                                     public OverheadPropertySink {
public:
    static constexpr std::uint32_t kPlateLayout = 0x10000043;
    static constexpr UIElementID kPlateRootId = 0x1000036E, kTargetPlateId = 0x10000374;
    static constexpr std::uint32_t kSettingsKey = 0x10000001, kSecondSettingsKey = 0x10000048;
    static constexpr std::uint32_t kToggleCommand = 0x100000BA;
    static constexpr PropertyID kNameInstanceProperty = 0x100008AA;

    // Option bits (the local player's property 0x1000087A).
    static constexpr std::uint32_t kShowTargetVitals = 0x8, kOwnPlate = 0x20, kItemPlates = 0x40,
                                   kFellowPlates = 0x100, kNpcPlates = 0x200, kPlayerPlates = 0x400,
                                   kNameplatesOn = 0x1000, kTargetPlateOn = 0x2000, kOtherPetPlates = 0x800000,
                                   kOwnPetPlates = 0x1000000;

    explicit OverheadDisplayHandler(UIMessageHandlerBase* host);
    ~OverheadDisplayHandler() override;
    OverheadDisplayHandler(const OverheadDisplayHandler&) = delete;
    OverheadDisplayHandler& operator=(const OverheadDisplayHandler&) = delete;

    // Clicks on a plate's name or title act on its entity; hovering the name asks the hover
    // scripts; then the message goes on to the child handlers.
    int HandleMessage(UIMessage& message) override;
    // Kind 6 with 0x100000BA toggles the nameplates; kind 7 is the per-frame update (and the
    // hover countdown).
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void Update();

    // --- Notices --------------------------------------------------------------------------------
    void RecvNotice_LoginFinished() override { OnLocalPlayerReady(); }
    void RecvNotice_0000001C(std::uint32_t low, std::uint32_t high) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_10000113(Entity*, std::uint64_t) override { OnTargetChanged(); }
    void RecvNotice_100000B8(Entity*) override { ReadOptions(); }
    void RecvNotice_10000099(Entity* source) override;
    void OnLocalPlayerReady();
    // A candidate gets its plate and the handler hears its plate's properties.
    void OnEntityArrived(InstanceID id);
    void WatchEntity(InstanceID id);
    void OnEntityGone(InstanceID id);
    void OnTargetChanged();
    // The target plate's vitals indicator and vitals element follow the entity (none: cleared).
    void UpdateTargetVitals(InstanceID id);
    // The entity's property changed (those of the plate and the options).
    void OnPropertyChanged(InstanceID id, PropertyID property) override;

    // --- Options --------------------------------------------------------------------------------
    void ReadOptions();
    void ApplyOptions(std::uint32_t flags);
    std::uint32_t GetOptionFlags() const { return m_optionFlags; }

    // --- Nameplates -----------------------------------------------------------------------------
    bool IsNameplateCandidate(InstanceID id);
    bool WantsNameplate(InstanceID id);
    bool CreateNameplate(InstanceID id);
    bool RemoveNameplate(InstanceID id);
    void RemoveAllNameplates();
    void ScanEntities();
    void RebuildNameplates();
    bool RefreshPlate(NameplateLabel& label, InstanceID id);
    void UpdateNameplates();
    void UpdateNameplate(NameplateLabel& label, bool isTargetPlate);
    bool HasTargetPlate() const;
    void RefreshNameplate(InstanceID id);
    void RefreshAllNameplates();
    void RefreshRelationState(InstanceID id);
    // Every plate's, when the entity is the local player.
    void RefreshAllRelationStates(InstanceID id);
    void RefreshDisplayName(InstanceID id);

    std::uint32_t GetNameplateCount() const { return m_plates.Count(); }
    const NameplateLabel* FindNameplate(InstanceID id) const { return m_plates.FindValue(id); }
    const NameplateLabel& GetTargetPlate() const { return m_targetPlate; }
    TargetMarker& GetTargetMarker() { return *m_marker; }
    InstanceID GetSelectedTarget() const { return m_selectedTarget; }
    const OverheadSettings& GetSettings() const { return m_settings; }
    // Plates shown by the last frame.
    std::uint32_t GetShownPlateCount() const;

    static OverheadDisplayHandler* GetInstance();

    bool IsHoveringPlate() const { return m_hovered != kInvalidEntityInstanceID; }

private:
    bool OutOfRange(InstanceID id);
    void TickHover();
    bool BasicVisibility(InstanceID id);
    // Its plate (and the target plate's hold on it) go; it stays watched.
    void RemoveOverheadDisplays(InstanceID id);
    void HandBack(UIElement*& element);

    OverheadDisplayServices& m_services;
    OverheadSettings m_settings;
    OverheadSettings m_secondSettings;
    std::uint32_t m_optionFlags = 0;
    IdHashMap<NameplateLabel> m_plates;
    bool m_showAll = false;
    InstanceID m_selectedTarget = kInvalidEntityInstanceID;
    NameplateLabel m_targetPlate;
    InstanceID m_hovered = kInvalidEntityInstanceID;
    bool m_hoverOutOfRange = false;
    std::int32_t m_hoverCountdown = 0;
    // Made last, deleted first.
    std::unique_ptr<TargetMarker> m_marker;
};

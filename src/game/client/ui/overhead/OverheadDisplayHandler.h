// The owner of what the client draws over world entities: the nameplates and the plate of the
// selected target, the floating texts, the chat bubbles and the target marker. It keeps its
// option flags in step with the local player's overhead options, decides who gets a plate,
// builds plates, texts and bubbles from the host's layout, places and fades them each frame,
// and hands every element back to the host when a label goes or the handler does.
// UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/container/IdHashMap.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/overhead/FloatingTextStack.h"
#include "game/client/ui/overhead/OverheadDisplayServices.h"
#include "game/client/ui/overhead/OverheadLabel.h"
#include "game/client/ui/overhead/OverheadSettings.h"
#include "game/client/ui/overhead/TargetMarker.h"

class OverheadDisplayHandler final : public UIMessageHandler,
                                     public ECM_Session,
                                     public ECM_Physics,
                                     public ECM_Game01,
                                     public ECM_Game02,
                                     public ECM_Game03,
                                     public ECM_Game08,
                                     public ECM_Game15,
                                     public ECM_Game32,
                                     public ECM_Game35,
                                     public ECM_Game40,
                                     public ECM_Game49,
                                     public ECM_Game66,
                                     public ECM_Game76,
                                     public ECM_Game89,
                                     public OverheadPropertySink {
public:
    static constexpr std::uint32_t kPlateLayout = 0x10000043;
    static constexpr UIElementID kPlateRootId = 0x1000036E, kTargetPlateId = 0x10000374;
    static constexpr std::uint32_t kSettingsKey = 0x10000001, kSecondSettingsKey = 0x10000048;
    static constexpr std::uint32_t kToggleCommand = 0x100000BA;
    static constexpr PropertyID kNameInstanceProperty = 0x100008AA;
    static constexpr UIElementID kChatBubbleId = 0x10000373;
    static constexpr PropertyID kChatBubbleProperty = 0x10004FA4;
    // The second settings record serves the floating texts of entities of these type flags.
    static constexpr std::uint32_t kSecondSettingsTypes = 0xD00001;

    // Option bits (the local player's property 0x1000087A).
    static constexpr std::uint32_t kShowTargetVitals = 0x8, kOwnPlate = 0x20, kItemPlates = 0x40,
                                   kFellowPlates = 0x100, kNpcPlates = 0x200, kPlayerPlates = 0x400,
                                   kNameplatesOn = 0x1000, kTargetPlateOn = 0x2000, kOtherPetPlates = 0x800000,
                                   kOwnPetPlates = 0x1000000;
    // Kinds of floating texts, and the players' chat bubbles.
    static constexpr std::uint32_t kReadyTexts = 0x2, kCounterGains = 0x8000, kWatchedGains = 0x10000,
                                   kSixtyFourBitGains = 0x20000, kThirtyTwoBitGains = 0x80000,
                                   kNoticeGains = 0x100000, kChatBubbles = 0x80;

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
    void RecvNotice_1000024E(std::int32_t value) override;
    void RecvNotice_100003AE(std::int32_t amount) override;
    void RecvNotice_1000043E(NoticeObject* text) override;
    void RecvNotice_10000084(std::int32_t cursor, std::int32_t x, std::int32_t y) override;
    void RecvNotice_1000014B() override;
    void RecvNotice_10000088() override { RefreshAllNameplates(); }
    void RecvNotice_1000048B(std::uint64_t id) override;
    void RecvNotice_1000005A(Entity*, std::uint64_t) override { RebuildNameplates(); }
    void RecvNotice_100000E0(Entity*) override { RebuildNameplates(); }
    void RecvNotice_10000212(Entity*, std::uint64_t, NoticeObject*) override { RebuildNameplates(); }
    void RecvNotice_10000072(Entity*, NoticeObject*) override { RebuildNameplates(); }
    void RecvNotice_100001C5(Entity*) override { RefreshAllNameplates(); }
    void RecvNotice_10000064(Entity*, NoticeObject*) override { RefreshAllNameplates(); }
    void RecvNotice_10000080(Entity*, std::uint64_t id) override { RefreshRelationState(id); }
    void RecvNotice_100000D2(Entity* source, NoticeObject*) override;
    void RecvNotice_10000001(Entity*, std::uint64_t id, NoticeObject* text) override;
    void RecvNotice_10000068(Entity* source, NoticeObject* text, float duration, std::int32_t key) override;
    void RecvNotice_100001D0(Entity* source, NoticeObject* text) override;
    void RecvNotice_100004C7(Entity* source, NoticeObject* item, std::int32_t count) override;
    void RecvNotice_100004C6(Entity* source, NoticeObject* item, std::int32_t count) override;
    // A player's line (0x10000001): a bubble over a live player when bit 0x80 is set, through
    // the chat filter when it is on.
    void OnPlayerText(InstanceID id, const std::u16string& text);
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

    // --- Floating texts --------------------------------------------------------------------------
    // Rendered with the colour as a two-second text of scale 1.5, when the kind is on.
    bool ShowOverheadText(InstanceID id, const std::u16string& text, const FloatColour& colour, std::uint32_t kind);
    bool ShowGainText(std::uint32_t token, const FloatColour& colour, std::int64_t amount, std::uint32_t kind);
    bool PushOverheadText(InstanceID id, const OverheadText& text);
    // Made on first use; null for the invalid id.
    FloatingTextStack* GetFloatingTextStack(InstanceID id);
    const FloatingTextStack* FindFloatingTextStack(InstanceID id) const;
    void UpdateAllFloatingTextStacks();
    void DestroyAllFloatingTextStacks();

    // --- Chat bubbles ----------------------------------------------------------------------------
    // Key 0: the entity's own bubble; another key names a bubble that moves between entities.
    bool ShowChatBubble(InstanceID id, const std::u16string& text, float duration, std::uint32_t key);
    bool AcquireChatBubble(InstanceID id, std::uint32_t key, ChatBubbleLabel& out);
    bool StoreChatBubble(InstanceID id, std::uint32_t key, ChatBubbleLabel& label);
    bool RemoveChatBubbles(InstanceID id);
    bool HasChatBubble(InstanceID id) const;
    void UpdateChatBubbles();
    // Handled: drawn or hidden; removed: its time is over or its entity gone.
    void UpdateChatBubble(ChatBubbleLabel& label, bool keyed, bool& handled, bool& removed);
    void DrawChatBubble(ChatBubbleLabel& label);
    void DestroyAllChatBubbles();
    const ChatBubbleLabel* FindChatBubble(InstanceID id) const { return m_bubbles.FindValue(id); }
    const ChatBubbleLabel* FindKeyedChatBubble(std::uint32_t key) const;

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
    bool ProjectOverElement(OverheadLabel& label, const UIElement& element, float nearScale, float farScale,
                            OverheadProjection& at);
    // The gain of a watched or counted property of the player since its last value.
    void OnGainPropertyChanged(InstanceID id, PropertyID property);
    void ReadGainValues(InstanceID player);
    void ShowItemText(Entity* source, NoticeObject* item, std::int32_t count, std::uint32_t token,
                      const FloatColour& colour);
    // Hides a keyed bubble and lets go of its entity (as at its expiry).
    void ReleaseKeyedBubble(ChatBubbleLabel& label);
    float HeightAbove(InstanceID id) const;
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
    // Owned; by owner.
    IdHashMap<FloatingTextStack*> m_stacks;
    IdHashMap<ChatBubbleLabel> m_bubbles;
    std::map<std::uint32_t, ChatBubbleLabel> m_keyedBubbles;
    IdHashMap<std::uint32_t> m_bubbleKeyOf;
    std::int32_t m_counter = 0;
    bool m_counterSeen = false;
    std::set<PropertyID> m_gainProperties;
    // The player's last values of the properties whose rises show as gains.
    std::map<PropertyID, std::int64_t> m_gainValues;
    // Made last, deleted first.
    std::unique_ptr<TargetMarker> m_marker;
};

// ShortcutSlotElement (0x1000002D): one action the player can use, named by a DataID: its icon,
// name and description texts, a cooldown sweep, a highlight, a range indicator, a blocked overlay
// and a few state children. The action's data (a property collection) is loaded when the action is
// bound and every decision reads it. The element is active only with the bool 0x100016B5 or
// 0x100016B6 and a blocked overlay; an inactive element ignores its notices.
//
// The layout names the children through one record (property 0x10000D0C); the element is ready once
// every required child of the record is bound. An action id (property 0x10000319) applied before it
// is ready, or before a local player exists, waits and is applied when both hold. The range data
// of an action is asked of the game at most once every five seconds of game time. Failed script
// calls read as false. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/text/KeyedTextBindings.h"

class WorldEntity;

// The game's side of the slot: the action data and the scripts it asks. The defaults read the data
// object of the action and call the game scripts; tests and benchmarks install their own.
struct ShortcutSlotServices {
    bool (*loadAction)(std::uint32_t actionId, PropertyCollection& out);
    // 0x017A0152: whether the action may be used now; out the blocking event (0 none).
    bool (*useCheck)(std::uint32_t actionId, std::int32_t& event);
    // 0x017A00EA: whether the shown id allows the check; out its event.
    bool (*idCheck)(std::uint32_t id, std::int32_t& event);
    bool (*highlighted)(std::uint32_t actionId);             // 0x017A0005
    float (*maximumRange)(std::uint32_t actionId);           // 0x017A00E8
    // 0x017A00E9: the cooldown of the id; false when it has none.
    bool (*cooldownOf)(std::uint32_t id, double& endTime, float& duration);
    std::uint32_t (*mappedId)(std::uint32_t id);             // 0x01010006
    bool (*adjusts)(std::uint32_t id);                       // 0x08E0000C
    std::uint32_t (*adjustedId)(std::uint32_t id);           // 0x08E0000D
    double (*gameTime)();
};
ShortcutSlotServices DefaultShortcutSlotServices();
ShortcutSlotServices SetShortcutSlotServices(const ShortcutSlotServices& services);
const ShortcutSlotServices& CurrentShortcutSlotServices();
// The installed services' answer of 0x08E0000C for the id, for owners that mark slots by it.
bool ShortcutSlotAdjusts(std::uint32_t id);

// The 22 events that block an action while the element follows them (bool 0x100016B5).
bool IsShortcutBlockingEvent(std::uint32_t event);

class ShortcutSlotElement : public UIElement_Button,
                            public ECM_Session,
                            public ECM_Physics,
                            public ECM_Game02,
                            public ECM_Game13,
                            public ECM_Game34,
                            public ECM_Game09,
                            public ECM_Game10,
                            public ECM_Game14,
                            public ECM_Game65,
                            public ECM_Game99,
                            public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x1000002D;
    static constexpr PropertyID kActionProperty = 0x10000319, kBindings = 0x10000D0C, kSecondFloat = 0x100014A5;
    static constexpr PropertyID kFollowsBlocking = 0x100016B5, kFollowsOwnEvents = 0x100016B6;
    static constexpr PropertyID kTagList = 0x100014F6, kTagEntry = 0x10000E4D, kDragAction = 0x10005950,
                                kIconSource = 0x10000063, kOwnIcon = 0x10000E09, kKindIconWanted = 0x10003CBC,
                                kIconCount = 0x100016B2;
    // Entries of the action data.
    static constexpr PropertyID kUsableKind = 0x10000546, kKind = 0x10003CA0, kCooldownKey = 0x10000F58,
                                kMinimumRange = 0x10000AA7, kMaximumRange = 0x100008F1, kEventData = 0x1000080F,
                                kName = 0x10000B83, kDescription = 0x10000198, kIconA = 0x1000140E,
                                kIconB = 0x10000813, kIconC = 0x1000140F, kKindImage = 0x10003CBA,
                                kTimerFirst = 0x100023F2, kTimerSecond = 0x100023EE, kAlternateRange = 0x10004E51,
                                kAsksRange = 0x10005E78, kNoGlobalRefresh = 0x10001913, kPairB1 = 0x10004E51,
                                kPairB2 = 0x10002A84, kPairC1 = 0x10001CB3, kPairC2 = 0x10003BB1,
                                kTargetRefreshA = 0x1000407C, kTargetRefreshB = 0x10001BFF;
    // The data's player property to follow, with its two lists of more (enum values), and the
    // target properties it follows.
    static constexpr PropertyID kListedPlayerProperty = 0x10004B9F;
    static constexpr PropertyID kListedPlayerProperties[] = {0x100009DB, 0x10000E4A};
    static constexpr PropertyID kFollowsTargetState = 0x10001BFC, kTargetState = 0x10000BC4,
                                kFollowsTargetValue = 0x10001BF9, kTargetValue = 0x10000EC9;
    static constexpr std::uint32_t kReadyBit = KeyedTextBindings::kComplete, kPendingBit = KeyedTextBindings::kPending;
    static constexpr double kRangeRefreshSeconds = 5.0;

    ShortcutSlotElement(LayoutDesc* layout, const ElementDesc& desc);
    ~ShortcutSlotElement() override;

    // UIElement
    int HandleMessage(UIMessage& message) override;
    void ApplyProperty(const PropertyValue& value) override;
    bool DescribeProperties(PropertyCollection& out) override;
    void UpdateChildren() override;

    // The sixteen binders over the layout's record; true when all bound. A pending action is
    // shown once they are.
    bool BindChildren(const PropertyValue& record);
    // The action id value (0x10000319): waits while not ready or without a player.
    void ApplyActionValue(const PropertyValue& value);

    void SetActionId(std::uint32_t id);
    bool BindAction(std::uint32_t id);
    void ReleaseActionData();
    bool IsActive() const;
    bool IsValidAction(std::uint32_t id) const;
    void ResolveFromProperty();
    void ResolveFromScript();
    void Refresh();
    bool IsBlockingEvent(std::uint32_t event) const;
    void SetLastEvent(std::uint32_t event);
    bool UpdateRangeIndicator();
    void UpdateBlocked();
    void CheckRange(InstanceID target, float distance);
    void ApplyCooldown(double endTime, float duration);
    void EndCooldown();
    void StopCooldown();
    void UpdateCooldown();
    void Highlight();
    void Unhighlight();
    void UpdateHighlight();
    void ShowActionTexts();
    void ResetDisplay();
    void RefreshIcon();
    void ShowKindImage();
    // A cooldown notice: the first kind names a cooldown key, the second an id.
    void OnCooldownNotice(bool byKey, std::int32_t key, double start, float duration);

    // Action data accessors: false or invalid while no valid action is bound.
    bool IsUsableKind() const;
    std::uint32_t GetKind() const;
    std::uint32_t GetCooldownKey() const;
    void GetRange(float& minimum, float& maximum) const;
    bool HasRange() const;
    bool HasEventData() const;

    std::uint32_t GetActionId() const { return m_actionId; }
    bool IsValid() const { return m_valid; }
    bool IsUsable() const { return m_usable; }
    bool IsInRange() const { return m_inRange; }
    bool IsHighlighted() const { return m_highlighted; }
    std::uint32_t GetLastEvent() const { return m_lastEvent; }
    std::uint16_t GetStateWord() const { return m_bindings.GetState(); }
    double GetCooldownEnd() const { return m_cooldownEnd; }
    float GetSecondFloat() const { return m_bindings.GetDisplayFloat(); }
    const PropertyCollection& GetActionData() const { return m_data; }
    const std::unordered_set<std::uint32_t>& GetTags() const { return m_tags; }
    std::uint32_t GetRangeRefreshes() const { return m_rangeRefreshes; }
    void SetNoticeId(std::uint32_t id) { m_noticeId = id; }
    void ClearNoticeId() { m_noticeId = 0xFFFFFFFFu; }
    void SetDraggable(bool on) { m_draggable = on; }
    void SetBlocked(bool on) { m_blocked = on; }
    void SetEnabled(bool on);
    void SetIconCount(std::int32_t count);
    // A marker the owner sets on the slot (an offer list marks the actions the game adjusts).
    void SetMarked(bool on) { m_marked = on; }
    bool IsMarked() const { return m_marked; }
    // A requirement shows as the icon's count; clearing it shows none.
    void ShowRequirement(std::int32_t requirement) { SetIconCount(requirement); }
    void ClearRequirement() { SetIconCount(0); }
    // The name of the action data the slot shows; false (and an empty name) while none is bound.
    bool GetRecordName(StringInfo& out) const;
    // Element children the record bound.
    UIElement* GetBlockedOverlay() const { return m_blockedOverlay; }
    UIElement* GetCooldownChild() const { return m_cooldownChild; }
    UIElement* GetRangeIndicator() const { return m_rangeIndicator; }
    UIElement* GetHighlightChild() const { return m_highlightChild; }
    UIElement_Text* GetNameText() const { return m_nameText; }

    // Notices.
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t argument) override;
    void RecvNotice_10000105(Entity* source, std::uint64_t target, float distance) override;
    void RecvNotice_10000113(Entity* source, std::uint64_t target) override;
    void RecvNotice_10000180(Entity* source, NoticeObject* effect) override;
    void RecvNotice_10000206(Entity* source, NoticeObject* effect) override;
    void RecvNotice_100000FA(Entity* source, NoticeObject* object) override;
    void RecvNotice_1000019B(Entity* source, std::int32_t key) override;
    void RecvNotice_1000019A(Entity* source, std::int32_t key) override;
    void RecvNotice_100004C5(Entity* source, std::int32_t value, NoticeObject* object) override;
    void RecvNotice_10000063(Entity* source, std::int32_t key, double start, float duration) override;
    void RecvNotice_10000131(Entity* source, std::int32_t key, double start, float duration) override;
    // Plain notices refresh; keyed ones only for the action; event ones only for its event data.
    void RecvNotice_1000009A(std::int32_t value) override;
    void RecvNotice_10000148(std::int32_t value) override;
    void RecvNotice_1000013C(Entity* source, std::int32_t key) override;
    void RecvNotice_100001E4(Entity* source, std::int32_t key) override;
    void RecvNotice_100003AC(Entity* source, std::int32_t value) override;
    void RecvNotice_10000300(Entity* source) override;
    void RecvNotice_100000BF(Entity* source, std::uint64_t id) override;
    void RecvNotice_10000086(Entity* source, std::uint64_t id) override;
    void RecvNotice_10000210(Entity* source, std::int32_t value) override;
    void RecvNotice_10000125(Entity* source) override;
    void RecvNotice_100002C0(Entity* source, std::int32_t event, bool on) override;
    void RecvNotice_1000009D(Entity* source, NoticeObject* a, NoticeObject* b) override;
    void RecvNotice_1000019C(Entity* source, NoticeObject* a, NoticeObject* b) override;
    void RecvNotice_10000306(std::int32_t value) override;
    void RecvNotice_100003DF(std::int32_t value) override;
    bool HasPairA() const;
    bool HasPairB() const;
    bool HasPairC() const;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

private:
    bool DataBool(PropertyID id) const;
    // Moves the target-property listeners to the target; true when it listens to any.
    bool ListenToTarget(InstanceID target);
    std::uint32_t OwnActionProperty() const;
    void FireNotice();
    void SubscribeToPlayer();
    void DropPlayerSubscriptions();
    // The children the bindings found, into the element's fields.
    void TakeChildren();
    // An action id the bindings released: adjusted when the game says so, then shown.
    void ShowAction(std::uint32_t id);
    void OnPlayerProperty(const PropertyValue& value);

    // The action.
    std::uint32_t m_actionId;
    bool m_valid = false;
    PropertyCollection m_data;
    std::unordered_set<std::uint32_t> m_idSet;
    std::unordered_set<std::uint32_t> m_tags;
    // Children and their states, from the layout's record.
    UIElement_Text* m_nameText = nullptr;
    UIElement_Text* m_descriptionText = nullptr;
    UIElement* m_icon = nullptr;
    UIElement* m_blockedOverlay = nullptr;
    UIElement* m_stateChild = nullptr;
    std::uint32_t m_state = 0;
    UIElement* m_highlightChild = nullptr;
    std::uint32_t m_highlightState = 0;
    std::uint32_t m_queryKeyA = 0, m_queryKeyB = 0;
    UIElement* m_secondStateChild = nullptr;
    std::uint32_t m_secondState = 0;
    UIElement* m_rangeIndicator = nullptr;
    std::uint32_t m_rangeStates[3] = {};
    UIElement* m_endStateChild = nullptr;
    std::uint32_t m_endState = 0;
    UIElement* m_cooldownChild = nullptr;
    UIElement* m_timerChild = nullptr;
    UIElement* m_kindImage = nullptr;
    UIElement* m_extraChild = nullptr;
    std::uint32_t m_extraValue = 0;
    // Display state.
    bool m_highlighted = false;
    double m_cooldownEnd = -1.0;
    float m_cooldownDuration = -1.0f;
    std::uint32_t m_lastEvent = 0;
    bool m_usable = false;
    bool m_inRange = true;
    double m_lastRangeRefresh = -1.0e300;
    std::uint32_t m_rangeRefreshes = 0;
    std::uint32_t m_noticeId = 0xFFFFFFFFu;
    bool m_draggable = false;
    bool m_enabled = true;
    bool m_blocked = false;
    bool m_marked = false;
    KeyedTextBindings m_bindings;
    std::unordered_set<PropertyID> m_watchedProperties;
    InstanceID m_player = kInvalidEntityInstanceID;
    InstanceID m_target = kInvalidEntityInstanceID;
    // The target whose properties the slot listens to; invalid when none.
    InstanceID m_listenedTarget = kInvalidEntityInstanceID;
};

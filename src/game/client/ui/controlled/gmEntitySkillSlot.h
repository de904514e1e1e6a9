// gmEntitySkillSlot (0x10000208): the button-like element standing for one skill of a controlled
// entity: its icon and name, its availability, a cooldown overlay and an induction bar, used by
// a click. Whether the skill may be used, its cooldowns and using it are the scripts' answers
// (SkillSlotScripts). A cooldown of length 0 or with no start shows no overlay; with both the
// skill's and its group's cooldown running the overlay follows the one that ends later. A slot
// state change is sent to the slot itself as message 0x10000016 with the old state (the group
// selector listens). The icon child shows the layout settings of the skill's database property
// 0x10005B95 (an image and a visual state, through the layout applier). The slot hears the
// properties its skill's description names on the player and on the entity (any change asks the
// may-use script again; the range property also the range), and the skill notices the
// description asks for. A cooldown or an induction whose times are not finite (a server's
// notice) counts as none. Main thread only.
#pragma once

#include <vector>

#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/services/roles/RoleNoticeListener.h"
#include "game/client/ui/controlled/SkillSlotScripts.h"
#include "game/client/ui/controlled/gmSkillOption.h"

class WorldEntity;

class gmEntitySkillSlot : public gmSkillOption, public RoleNoticeListener, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x10000208;
    static constexpr std::uint32_t kSkillProperty = 0x100057B1;
    static constexpr UIElementID kUseButton = 0x1000379E, kInductionBar = 0x1000377D, kCooldownOverlay = 0x100037ED,
                                 kNameText = 0x10003985, kIcon = 0x1000376A;
    static constexpr std::uint32_t kFlagFailed = 0x1, kFlagNotice = 0x2, kFlagUnusable = 0x4, kFlagOutOfRange = 0x8,
                                   kFlagCooldown = 0x10, kFlagLockedActive = 0x20;
    static constexpr std::uint32_t kStateActive = 1, kStateInducting = 2;
    static constexpr StateID kSelected = 7, kDisabled = 18, kNormal = 11, kPlain = 0x1000037C,
                             kCoolingDown = 0x1000037D;
    static constexpr std::uint32_t kStateChanged = 0x10000016, kSkillUsed = 0x10000017;
    // The use button names the skill and its entity.
    static constexpr PropertyID kButtonSkill = 0x10000421, kButtonEntity = 0x10005973;
    static constexpr PropertyID kShown = 589, kRemaining = 31, kFraction = 755, kTotal = 32;
    // The skill's icon settings, a bag of layout settings in the skill's database record.
    static constexpr PropertyID kIconSettings = 0x10005B95;
    // How a skill's icon settings are read (the database by default; null restores it).
    using IconSettingsReader = bool (*)(std::uint32_t skill, PropertyValue& out);
    static void SetIconSettingsReader(IconSettingsReader reader);

    gmEntitySkillSlot(LayoutDesc* layout, const ElementDesc& desc);
    ~gmEntitySkillSlot() override;

    int HandleMessage(UIMessage& message) override;
    void Clear() override { Reset(); }
    bool Configure(InstanceID entity, const PropertyValue& bag) override;
    bool SecondaryAction() override { return CancelInduction(); }
    // Shown again (the slot or a window it sits in), a running cooldown or induction shows again.
    void OnShownOnScreenChanged(bool shown) override;

    bool SetSkill(InstanceID entity, std::uint32_t skill);
    void ShowIcon();
    void Reset();
    void Refresh();
    bool SetSlotState(std::uint32_t state);
    void UpdateUsable();
    void UpdateRange();
    void OnRangeNotice(float distance);
    void ShowInduction(const SkillInduction& induction);
    void SetCooldown(double start, double length);
    void SetGroupCooldown(double start, double length);
    void UpdateCooldownDisplay();
    void ClearCooldown();
    void UpdateState();
    // The induction bar and the cooldown overlay show only while the slot is visible on screen.
    void ShowRunningParts();
    void Use();
    bool CancelInduction();
    void SetLocked(bool locked) { m_locked = locked; }
    void SetNoticeFlag(bool on);
    // The skill notices the player raises; each must name this slot's entity and, where it
    // carries a skill, this slot's skill or none.
    void RecvRoleNotice(ControlledRole role, const RoleNoticeArguments& arguments) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;
    // The skill notices the slot hears now: the ones every filled slot hears, and those its skill's
    // description asks for.
    static std::vector<ControlledRole> NoticeRoles(const SkillInfo& info);

    std::uint32_t GetSkill() const { return m_skill; }
    InstanceID GetEntity() const { return m_entity; }
    std::uint32_t GetFlags() const { return m_flags; }
    std::uint32_t GetSlotState() const { return m_slotState; }
    StateID GetVisualState() const { return m_visual; }
    StateID GetButtonState() const { return m_buttonState; }
    bool IsOverlayShown() const { return m_overlayShown; }
    float GetOverlayFraction() const { return m_overlayFraction; }
    bool IsLocked() const { return m_locked; }
    // Whether the slot shows an induction the player started (not one the entity runs alone).
    bool IsOwnInductionRunning() const { return m_inductionOwned && m_slotState == kStateInducting; }
    float GetMaxRange() const { return m_maxRange; }
    // The induction bar's fraction and remaining time as last shown.
    float GetInductionFraction() const { return m_inductionFraction; }
    float GetInductionRemaining() const { return m_inductionRemaining; }

private:
    void Subscribe();
    void SetUpUseButton();
    void Unsubscribe();
    void SetFlag(std::uint32_t flag, bool on);
    UIElement* Part(UIElementID id) const { return FindDescendant(id); }
    bool CooldownRunning(double now) const;
    void OnWatchedProperty(PropertyID id);
    void WatchProperties(WorldEntity* entity, const std::vector<std::uint32_t>& ids, bool watch);

    std::uint32_t m_skill = 0;
    InstanceID m_entity = kInvalidEntityInstanceID;
    std::uint32_t m_flags = 0, m_slotState = 0;
    double m_cooldown[2] = {-1.0, -1.0}, m_groupCooldown[2] = {-1.0, -1.0};
    SkillInfo m_info;
    float m_maxRange = 0.0f;
    bool m_inductionOwned = false, m_locked = false, m_overlayShown = false;
    float m_overlayFraction = 0.0f, m_inductionFraction = 0.0f, m_inductionRemaining = 0.0f;
    StateID m_visual = 0, m_buttonState = 0;
    Entity* m_noticeSource = nullptr; // the player, while subscribed
    std::vector<ControlledRole> m_roles; // the notices subscribed to
    // The player and the entity whose properties are watched, by id (either may leave the world first).
    InstanceID m_watchedPlayer = kInvalidEntityInstanceID, m_watchedEntity = kInvalidEntityInstanceID;
};

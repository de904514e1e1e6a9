// ClassAttributesNative: the native of ClassAttributes and of the per-class attributes classes
// of Morvane.Gameplay.Attributes. A kind (ClassAttributesKind) says what a class watches: up to
// seven effects E0-E6 (their data ids looked up by key in the keyed data-id table), the class
// resource (a property of the player whose id the game names for the resource kind) and how the
// stance follows from the watched effects. The object keeps the set of the local player's
// active effects (from the effect notices 0x10000180 and 0x10000206 on the player's entity, and
// collected anew on its effect-list refresh 0x10000115)
// and fires the class's events: the resource event on a change of the resource property, a
// slot's event on every add or remove of its effect, "StanceChanged" when the derived stance
// changes. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_set>

#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "plugin/bindings/gameplay/AttributesNative.h"
#include "plugin/runtime/LuaValue.h"

enum class StanceRule : std::uint8_t { kNone, kHunter, kMinstrel, kWarden };

struct ClassAttributesKind {
    std::uint32_t key;
    // Keys of the keyed data-id table per slot E0-E6; 0: the slot is not used.
    std::array<std::uint32_t, 7> effectKeys;
    // The slot's event (null: the slot fires none).
    std::array<const char*, 7> slotEvents;
    std::int32_t resourceKind;     // 0: no class resource
    const char* resourceEvent;     // null: the resource fires nothing
    StanceRule stance;
};

// The kind of a per-class attributes class, or null.
const ClassAttributesKind* FindClassAttributesKind(std::uint32_t key);
// The attributes object of a character class (a Class value), bound to id; null for "Stalker",
// "Undefined" and any value without a class of its own.
class AttributesNative;
AttributesNative* CreateClassAttributesFor(std::uint32_t classValue, InstanceID id);
// The name of a Class value ("" when unknown): the class property's enumeration, else the
// values the plug-in API names.
RefString ClassEnumerationName(std::uint32_t classValue);

class ClassAttributesNative : public AttributesNative, public ECM_Game02 {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kClassAttributes;
    static constexpr std::uint32_t kNoDataID = 0;

    ClassAttributesNative(const ClassAttributesKind& kind, InstanceID id);
    std::uint32_t GetClassKey() const override { return m_kind.key; }

    // Script methods: the slots' effect states, the resource and the stance.
    bool IsEffectSlot0Active() const { return IsSlotActive(0); }
    bool IsEffectSlot1Active() const { return IsSlotActive(1); }
    bool IsEffectSlot2Active() const { return IsSlotActive(2); }
    bool IsEffectSlot3Active() const { return IsSlotActive(3); }
    bool IsEffectSlot4Active() const { return IsSlotActive(4); }
    bool IsEffectSlot5Active() const { return IsSlotActive(5); }
    bool IsEffectSlot6Active() const { return IsSlotActive(6); }
    // One value: nil when the class has no resource property.
    LuaValueArray GetResource();
    std::uint32_t GetStance() const noexcept { return m_stance; }

    bool IsSlotActive(std::uint32_t slot) const { return m_active.count(m_slots[slot]) != 0; }
    std::uint32_t GetSlotEffect(std::uint32_t slot) const { return m_slots[slot]; }
    PropertyID GetResourceProperty() const noexcept { return m_resourceId; }
    void SetResourceKind(std::int32_t kind);
    // Effect added to or removed from the active set.
    void OnEffectAdded(std::uint32_t effect);
    void OnEffectRemoved(std::uint32_t effect);
    // Collects the local player's active effects anew (none when unbound).
    void ScanActiveEffects();
    // Rebinding reloads the set of active effects (the reload never runs from the destructor,
    // which only unbinds: nothing can observe an object that is going away).
    void SetInstanceID(InstanceID id) override;
    void UpdateStance();

    void RecvNotice_10000115(Entity*) override { ScanActiveEffects(); }
    void RecvNotice_10000180(Entity*, NoticeObject* record) override;
    void RecvNotice_10000206(Entity*, NoticeObject* record) override;

protected:
    ~ClassAttributesNative() override;
    virtual void OnWatchedEffectChanged(std::uint32_t effect);
    void SubscribeExtra() override;
    void UnsubscribeExtra() override;
    void OnBoundPropertyChanged(PropertyID id) override;
    void FireStanceChanged() const;

private:
    const ClassAttributesKind& m_kind;
    std::array<std::uint32_t, 7> m_slots{};
    std::unordered_set<std::uint32_t> m_active;
    std::uint32_t m_stance = 0;
    std::int32_t m_resourceKind = 0;
    PropertyID m_resourceId = 0;
    WorldEntity* m_resourceEntity = nullptr;
    WorldEntity* m_noticeSource = nullptr;
    InstanceID m_noticeSourceId = kInvalidEntityInstanceID;
};

// ClassAttributesNative: the native of ClassAttributes and of the per-class attributes classes
// of Morvane.Gameplay.Attributes. A kind (ClassAttributesKind) says what a class watches: up to
// seven effects E0-E6 (their data ids looked up by key in the keyed data-id table), the class
// resource (a property of the player whose id the game names for the resource kind) and how the
// stance follows from the watched effects.
//
// The object keeps a key set: the state ids of the local player's active effects. The effect
// notices 0x10000180 (added) and 0x10000206 (removed) of the bound entity change one key and
// always run the hooks, even when the set already was so; the effect-list refresh 0x10000115,
// every rebinding and the constructor bring the set in line with the local player's list
// (SyncKeys: additions first, in list order, then removals), running the hooks only for keys
// that really enter or leave. A notice from any other entity changes nothing. Every KeyAdded
// or KeyRemoved is followed by KeyChanged with the same key, which fires the class's events:
// a slot's event for its key, "StanceChanged" when the derived stance changes; the resource
// event follows every notice on the resource property. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_set>

#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "plugin/bindings/gameplay/attributes/AttributesNative.h"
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
    std::uint32_t classNumber; // the character class (a Class value) that gets this kind
};

// The kind of a per-class attributes class, or null.
const ClassAttributesKind* FindClassAttributesKind(std::uint32_t key);
// The kind a character class number gets, or null (Stalker, Undefined and unknown numbers).
const ClassAttributesKind* FindClassAttributesKindOfClass(std::uint32_t classValue);
// The attributes object of a character class (a Class value), bound to id; null for a class
// number without attributes of its own (the caller makes plain attributes then).
class AttributesNative;
AttributesNative* CreateClassAttributesFor(std::uint32_t classValue, InstanceID id);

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
    // The class resource as scripts count it: 0 without a resource property or a value.
    std::uint32_t GetResource();
    std::uint32_t GetStance() const noexcept { return m_stance; }

    bool IsSlotActive(std::uint32_t slot) const { return HasKey(m_slots[slot]); }
    std::uint32_t GetSlotEffect(std::uint32_t slot) const { return m_slots[slot]; }
    PropertyID GetResourceProperty() const noexcept { return m_resourceId; }
    void SetResourceKind(std::int32_t kind);

    // The key set. source: the entity that raised the notice (only the bound entity counts).
    bool HasKey(std::uint32_t key) const { return m_keys.count(key) != 0; }
    std::size_t GetKeyCount() const noexcept { return m_keys.size(); }
    void OnKeyAdded(Entity* source, std::uint32_t key);
    void OnKeyRemoved(Entity* source, std::uint32_t key);
    void OnKeysRefreshed(Entity* source);
    // Reads the local player's list (empty without a player or when the game has none, which
    // empties the set) and brings the set in line with it.
    void SyncKeys();
    // Rebinding, also to the same id, syncs the keys anew (the destructor only unbinds: nothing
    // can observe an object that is going away).
    void SetInstanceID(InstanceID id) override;
    void UpdateStance();

    void RecvNotice_10000115(Entity* source) override { OnKeysRefreshed(source); }
    void RecvNotice_10000180(Entity* source, NoticeObject* record) override;
    void RecvNotice_10000206(Entity* source, NoticeObject* record) override;

protected:
    ~ClassAttributesNative() override;
    // The hooks, run after the set changed.
    virtual void KeyAdded(std::uint32_t) {}
    virtual void KeyRemoved(std::uint32_t) {}
    // Runs the class's reaction to the key.
    virtual void KeyChanged(std::uint32_t key) { OnWatchedEffectChanged(key); }
    // The class's reaction: a slot's event, or the stance worked out anew.
    void OnWatchedEffectChanged(std::uint32_t effect);
    void SubscribeExtra() override;
    void UnsubscribeExtra() override;
    void OnBoundPropertyChanged(PropertyID id) override;
    void FireStanceChanged() const;

private:
    bool IsOwnSource(Entity* source) const;

    const ClassAttributesKind& m_kind;
    std::array<std::uint32_t, 7> m_slots{};
    std::unordered_set<std::uint32_t> m_keys;
    std::uint32_t m_stance = 0;
    std::int32_t m_resourceKind = 0;
    PropertyID m_resourceId = 0;
    WorldEntity* m_resourceEntity = nullptr;
    WorldEntity* m_noticeSource = nullptr;
    InstanceID m_noticeSourceId = kInvalidEntityInstanceID;
};

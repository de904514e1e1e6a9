// EffectListNative: the native of the script class EffectList, the effects of one actor. It
// holds one reference on each effect and keeps it pinned, so scripts get the same Effect
// object back while it is listed. Positions seen by scripts are 1-based; a removal moves the
// last effect into the freed place (the order is not kept). Events: "EffectAdded" {Index},
// "EffectRemoved" {Index, Effect}, "EffectsCleared". Update follows the actor's current effect
// records: listed ids keep their objects and are refreshed in place, new ones are appended
// through AddEffect (the one way an effect joins a list, also used by the effect-added notice),
// and ids no present record names leave without an event. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "plugin/bindings/gameplay/skills/EffectNative.h"

class EffectListNative final : public LuaObject {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kEffectList;

    EffectListNative() = default;
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kEffectList; }

    // Script methods.
    std::int32_t GetCount() const noexcept { return static_cast<std::int32_t>(m_effects.size()); }
    // Raises "Index out of range." for an index below 1 or above the count.
    EffectNative* Get(std::int32_t index);
    bool Contains(EffectNative* effect) const { return IndexOf(effect) != -1; }
    // 1-based position of the first entry equal to effect; -1 when absent.
    std::int32_t IndexOf(EffectNative* effect) const;

    // 0-based position of the effect with the id, or the count when there is none.
    bool FindByID(std::uint32_t id, std::uint32_t& index) const;
    EffectNative* At(std::uint32_t index) const { return index < m_effects.size() ? m_effects[index] : nullptr; }
    // The actor the listed effects belong to; new effects are stamped with it.
    InstanceID GetOwner() const noexcept { return m_owner; }
    void SetOwner(InstanceID owner) noexcept { m_owner = owner; }
    // While the Effect class feature (152) is allowed, a record whose present flag is set makes a
    // new effect (stamped with the owner), appended, and "EffectAdded" {Index = the new count}.
    // Ids already listed are not looked at. True when an effect was added.
    bool AddEffect(const GameplayEffectRecord& record);
    // A valid record updates the listed effect of its id.
    bool Update(const GameplayEffectRecord& record);
    // Brings the list in line with the records: see the header comment. A later removal may move
    // an effect appended here into a freed place, so an "EffectAdded" Index can be stale by the
    // end of the update.
    void Update(const std::vector<GameplayEffectRecord>& records);
    bool Remove(std::uint32_t id);
    // Releases every effect; "EffectsCleared" when the list held any.
    void Clear();

private:
    ~EffectListNative() override;
    void ReleaseAll();

    InstanceID m_owner = kInvalidEntityInstanceID;
    std::vector<EffectNative*> m_effects;
};

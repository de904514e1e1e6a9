// EffectListNative: the native of the script class EffectList, the effects of one actor. It
// holds one reference on each effect and keeps it pinned, so scripts get the same Effect
// object back while it is listed. Positions seen by scripts are 1-based; a removal moves the
// last effect into the freed place (the order is not kept). Events: "EffectAdded" {Index},
// "EffectRemoved" {Index, Effect}, "EffectsCleared". Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "plugin/bindings/gameplay/EffectNative.h"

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
    // A valid record of an id not listed yet makes a new effect and fires "EffectAdded".
    bool Add(const GameplayEffectRecord& record);
    // A valid record updates the listed effect of its id.
    bool Update(const GameplayEffectRecord& record);
    bool Remove(std::uint32_t id);
    // Releases every effect; "EffectsCleared" when the list held any.
    void Clear();
    // The entity's current effects: the list is rebuilt from them (no events but the clear).
    void Assign(const std::vector<GameplayEffectRecord>& records);

private:
    ~EffectListNative() override;
    void ReleaseAll();

    std::vector<EffectNative*> m_effects;
};

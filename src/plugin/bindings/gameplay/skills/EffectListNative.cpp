/*
 * Keeps a list of effect objects in step with incoming records and tells scripts about changes.
 * Each entry holds one reference and one pin on its script object, both given up through
 * ReleaseEffect. Scripts see positions from 1, while the id searches inside work from 0. Removal
 * fills the gap with the last entry, so positions are not stable across it.
 */
#include "plugin/bindings/gameplay/skills/EffectListNative.h"

#include <algorithm>
#include <unordered_map>

#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/runtime/ScriptEvents.h"
#include "plugin/runtime/ScriptState.h"

namespace {

void ReleaseEffect(EffectNative* effect)
{
    if (effect == nullptr) return;
    // Unpinned first, because the effect may not outlive the release of this reference.
    effect->UnpinScriptObject();
    effect->Release();
}

} // namespace

EffectListNative::~EffectListNative()
{
    // Uses ReleaseAll rather than Clear, so destruction raises no EffectsCleared event.
    ReleaseAll();
}

void EffectListNative::ReleaseAll()
{
    for (EffectNative*& effect : m_effects) {
        ReleaseEffect(effect);
        effect = nullptr;
    }
    m_effects.clear();
}

EffectNative* EffectListNative::Get(std::int32_t index)
{
    if (index < 1 || index > GetCount()) {
        if (ScriptState* state = GetScriptState()) state->RaiseError("Index out of range.");
        // Reached when there is no script state to raise the error on.
        return nullptr;
    }
    return m_effects[static_cast<std::size_t>(index - 1)];
}

std::int32_t EffectListNative::IndexOf(EffectNative* effect) const
{
    for (std::size_t i = 0; i < m_effects.size(); ++i)
        if (m_effects[i] == effect) return static_cast<std::int32_t>(i + 1);
    return -1;
}

// On success index is the 0-based position; on failure it equals the list's size and must not be
// used.
bool EffectListNative::FindByID(std::uint32_t id, std::uint32_t& index) const
{
    for (index = 0; index < m_effects.size(); ++index)
        if (m_effects[index] != nullptr && m_effects[index]->GetID() == id) return true;
    return false;
}

bool EffectListNative::AddEffect(const GameplayEffectRecord& record)
{
    if (!IsPluginFeatureEnabled(kEffectFeature) || !record.valid) return false;
    auto* effect = new EffectNative();
    // Balanced by the unpin in ReleaseEffect.
    effect->PinScriptObject();
    effect->SetOwner(m_owner);
    effect->Update(record);
    m_effects.push_back(effect);
    static const RefString kEvent("EffectAdded");
    RunEventWork([&] {
        const LuaRef args = NewEventArgs();
        if (args.IsEmpty()) return;
        // The effect is already appended, so the count is its 1-based position: the third effect
        // reports 3.
        args.Index(LuaValue("Index")).SetInt(GetCount());
        FireScriptEvent(kEvent, GetWeakSelf(), args);
    });
    return true;
}

bool EffectListNative::Update(const GameplayEffectRecord& record)
{
    std::uint32_t index = 0;
    if (!record.valid || !FindByID(record.id, index)) return false;
    return m_effects[index]->Update(record);
}

bool EffectListNative::Remove(std::uint32_t id)
{
    std::uint32_t index = 0;
    if (!FindByID(id, index)) return false;
    EffectNative* removed = m_effects[index];
    // Removing B from A, B, C, D leaves A, D, C. The event below still reports 2, the position B
    // had.
    m_effects[index] = m_effects.back();
    m_effects.pop_back();
    static const RefString kEvent("EffectRemoved");
    RunEventWork([&] {
        const LuaRef args = NewEventArgs();
        if (args.IsEmpty()) return;
        args.Index(LuaValue("Index")).SetInt(static_cast<std::int32_t>(index + 1));
        args.Index(LuaValue("Effect")).SetRef(removed->GetScriptObject());
        FireScriptEvent(kEvent, GetWeakSelf(), args);
    });
    // Released only after the event, whose arguments refer to the effect's script object.
    ReleaseEffect(removed);
    return true;
}

void EffectListNative::Clear()
{
    // Noted before the release empties the list, so clearing an empty list stays silent.
    const bool had = !m_effects.empty();
    ReleaseAll();
    static const RefString kEvent("EffectsCleared");
    if (had) FireEvent(kEvent);
}

void EffectListNative::Update(const std::vector<GameplayEffectRecord>& records)
{
    // Id to 0-based position; of two effects with one id the first keeps the entry.
    std::unordered_map<std::uint32_t, std::uint32_t> unseen;
    unseen.reserve(m_effects.size());
    for (std::uint32_t i = 0; i < m_effects.size(); ++i)
        if (m_effects[i] != nullptr) unseen.emplace(m_effects[i]->GetID(), i);
    for (const GameplayEffectRecord& record : records) {
        if (!record.valid) continue;
        const auto found = unseen.find(record.id);
        if (found != unseen.end()) {
            // The stored positions stay right during this loop because AddEffect only appends.
            m_effects[found->second]->Update(record);
            // Whatever is left in the map after the loop is an effect that no valid record named.
            unseen.erase(found);
        } else {
            AddEffect(record);
        }
    }
    // The effects no present record names; from the highest position down, so each move takes
    // an effect that is kept (or appended) rather than one still to go.
    std::vector<std::uint32_t> gone;
    gone.reserve(unseen.size());
    for (const auto& [id, index] : unseen) gone.push_back(index);
    // The map's order is unspecified. With A, B, C, D and positions 1 and 3 to go, working
    // downward drops D, then moves C into B's place, leaving A, C. Working upward would move D
    // into B's place and keep it.
    std::sort(gone.begin(), gone.end());
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
        const std::uint32_t index = *it;
        if (index >= m_effects.size()) continue;
        EffectNative* removed = m_effects[index];
        m_effects[index] = m_effects.back();
        m_effects.back() = nullptr;
        m_effects.pop_back();
        ReleaseEffect(removed);
    }
}

#include "plugin/bindings/gameplay/attributes/WardenAttributesNative.h"

#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/GameplayServices.h"
#include "plugin/bindings/gameplay/skills/SkillNatives.h"
#include "plugin/runtime/ScriptState.h"

std::uint32_t GambitLength(std::uint32_t gambit)
{
    std::uint32_t length = 0;
    for (; gambit != 0; gambit >>= 4) ++length;
    return length;
}

WardenAttributesNative::WardenAttributesNative(InstanceID id)
    : ClassAttributesNative(*FindClassAttributesKind(plugin_class_keys::kWardenAttributes), kInvalidEntityInstanceID)
{
    SetInstanceID(id);
}

WardenAttributesNative::~WardenAttributesNative()
{
    ReleaseHeld(m_trained);
    ReleaseHeld(m_untrained);
    SetInstanceID(kInvalidEntityInstanceID);
}

void WardenAttributesNative::SetInstanceID(InstanceID id)
{
    ClassAttributesNative::SetInstanceID(id);
    RefreshMaxGambitCount();
}

void WardenAttributesNative::RefreshMaxGambitCount()
{
    // The game's scripts answer the limit without being told whose it is: a bound warden asks
    // them even while its entity is not in the world yet.
    std::uint32_t count = 0;
    if (GetInstanceID() == kInvalidEntityInstanceID || !GetGameplayQueries().QueryMaxGambitCount(GetBoundEntity(), count))
        count = 0;
    UpdateMaxGambitCount(count);
}

std::uint32_t WardenAttributesNative::GetGambit(std::uint32_t index)
{
    // Only the positions of the gambit being built hold codes: an index past them (even one
    // below the maximum) would read positions nobody set, so the range is its length.
    if (index < 1 || index > m_gambitLength) {
        if (ScriptState* state = GetScriptState()) state->RaiseError(kGambitRangeMessage, static_cast<int>(m_gambitLength));
        return 0;
    }
    // The length never passes 8, so the shift stays inside the word.
    if (index > 8) return 0;
    return (m_gambit >> ((index - 1) * 4)) & 0xF;
}

void WardenAttributesNative::UpdateGambit(std::uint32_t gambit)
{
    m_gambit = gambit;
    m_gambitLength = GambitLength(gambit);
    static const RefString kEvent("GambitChanged");
    FireEvent(kEvent);
}

void WardenAttributesNative::UpdateMaxGambitCount(std::uint32_t count)
{
    if (count == m_maxGambitCount) return;
    m_maxGambitCount = count;
    static const RefString kEvent("MaxGambitCountChanged");
    FireEvent(kEvent);
}

void WardenAttributesNative::SubscribeExtra()
{
    ClassAttributesNative::SubscribeExtra();
    if (!IsBound() || m_gambitSubscribed) return;
    ECM_Game47::Subscribe(ECM_Game47::kId_100002B6, this);
    ECM_Game47::Subscribe(ECM_Game47::kId_100002B7, this);
    m_gambitSubscribed = true;
}

void WardenAttributesNative::UnsubscribeExtra()
{
    ClassAttributesNative::UnsubscribeExtra();
    if (!m_gambitSubscribed) return;
    ECM_Game47::Unsubscribe(ECM_Game47::kId_100002B6, this);
    ECM_Game47::Unsubscribe(ECM_Game47::kId_100002B7, this);
    m_gambitSubscribed = false;
}

SkillListNative* WardenAttributesNative::LazyGambits(SkillListNative*& slot, bool untrained)
{
    if (GetScriptObject().IsEmpty()) return nullptr;
    if (slot == nullptr && IsPluginFeatureEnabled(kSkillListFeature)) {
        slot = new SkillListNative(SkillListNative::kGambits, untrained);
        slot->PinScriptObject();
        slot->BuildUntrained();
        slot->PopulateSkills();
    }
    return slot;
}

SkillListNative* WardenAttributesNative::GetTrainedGambits()
{
    return LazyGambits(m_trained, false);
}

SkillListNative* WardenAttributesNative::GetUntrainedGambits()
{
    return LazyGambits(m_untrained, true);
}

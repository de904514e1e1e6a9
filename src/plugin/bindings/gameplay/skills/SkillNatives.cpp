/*
 * Backs skills, their descriptions and the lists of trained and untrained skills. Lists are filled
 * without events at first; OnSkillsChanged then brings them in line with the game queries, where
 * RemoveEntries drops what is gone and Add appends what is new, both with events. Descriptions are
 * made on demand and kept by their skill. Active skills and lists subscribe to the local player
 * and remember its id and pointer, so that their destructors unsubscribe only from an entity that
 * is still there.
 */
#include "plugin/bindings/gameplay/skills/SkillNatives.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/GameplayServices.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "plugin/runtime/ScriptEvents.h"
#include "plugin/runtime/ScriptState.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

// The mount test comes first and wins, so a skill that is both mount and gambit is reported as a
// mount; without a local player that test is skipped. A failed query counts as a no.
std::int32_t SkillInfoNative::GetType()
{
    GameplayQueries& queries = GetGameplayQueries();
    bool answer = false;
    if (WorldEntity* player = GetLocalPlayerEntity())
        if (queries.IsMountSkill(player, m_skill, answer) && answer) return kMount;
    answer = false;
    if (queries.IsGambitSkill(m_skill, answer) && answer) return kGambit;
    return kNormal;
}

RefWString SkillInfoNative::RecordText(PropertyID id) const
{
    PropertyValue value;
    StringInfo text;
    if (!m_record.Inq(id, value) || !value.GetStringInfo(text)) return RefWString();
    return text.GetText();
}

bool ActiveSkillNative::IsUsable()
{
    bool usable = false;
    return GetGameplayQueries().IsSkillUsable(GetSkill(), usable) && usable;
}

float ActiveSkillNative::GetCooldown()
{
    // -1 stands for no answer. It is returned outright on failure, so whatever a failed query may
    // have written to the local is not passed on.
    float cooldown = -1.0f;
    return GetGameplayQueries().QuerySkillCooldown(GetSkill(), cooldown) ? cooldown : -1.0f;
}

double ActiveSkillNative::GetResetTime()
{
    double reset = -1.0;
    return GetGameplayQueries().QuerySkillResetTime(GetSkill(), reset) ? reset : -1.0;
}

ActiveSkillNative::ActiveSkillNative(std::uint32_t skill) : SkillNative(skill)
{
    if (skill != InvalidDID) {
        const DBPropertiesRef record(skill);
        if (record) record.InqEnum(kSkillTypeProperty, m_type);
    }
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        ECM_Game34::SubscribeToSource(NoticeEntityOf(player), CooldownNotice(), this);
        // Pointer and id are stored together, because the destructor needs both to find out
        // whether this same entity still exists.
        m_noticeSource = player;
        GetLocalPlayerID(m_noticeSourceId);
    }
}

ActiveSkillNative::~ActiveSkillNative()
{
    // Its source forgot the subscription when the entity went.
    if (WorldEntity* player = FindRememberedEntity(m_noticeSourceId, m_noticeSource))
        ECM_Game34::UnsubscribeFromSource(NoticeEntityOf(player), CooldownNotice(), this);
    ECM_Game34::DetachAll();
}

void ActiveSkillNative::OnCooldownNotice(std::uint32_t skill)
{
    // The notice names the skill it concerns; the subscription is to the player, so notices for
    // other skills arrive here too.
    if (skill != GetSkill()) return;
    static const RefString kEvent("ResetTimeChanged");
    FireEvent(kEvent);
}

SkillListNative::SkillListNative(std::int32_t kind, bool untrained) : m_kind(kind), m_untrained(untrained)
{
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        ECM_Game13::SubscribeToSource(NoticeEntityOf(player), kId_10000172, this);
        m_noticeSource = player;
        GetLocalPlayerID(m_noticeSourceId);
    }
}

SkillListNative::~SkillListNative()
{
    if (WorldEntity* player = FindRememberedEntity(m_noticeSourceId, m_noticeSource))
        ECM_Game13::UnsubscribeFromSource(NoticeEntityOf(player), kId_10000172, this);
    ECM_Game13::DetachAll();
    for (SkillNative*& skill : m_skills) ReleaseHeld(skill);
}

// A failed query of the trained skills leaves the list as it is, whereas RefreshUntrained empties
// its list on failure.
void SkillListNative::OnSkillsChanged()
{
    if (m_untrained) {
        RefreshUntrained();
        return;
    }
    std::vector<std::uint32_t> skills;
    if (GetGamePluginQueries().QueryTrainedSkills(GetLocalPlayerEntity(), m_kind, skills)) UpdateSkills(skills);
}

SkillNative* SkillListNative::GetItem(std::int32_t index) const
{
    if (index < 1 || index > GetCount()) return nullptr;
    SkillNative* skill = m_skills[static_cast<std::size_t>(index - 1)];
    // Made with the skill's own class (an UntrainedSkill as one) before the result names Skill.
    if (skill != nullptr && GetWeakSelf().HasEntry()) ScriptObjectOf(GetScriptState(), skill);
    return skill;
}

// Takes a hold of the list's own, so a caller that has just made the skill must still release its
// creating reference. The event follows the append, so Index is the new last position.
void SkillListNative::Add(SkillNative* skill)
{
    if (skill == nullptr) return;
    HoldNative(skill);
    m_skills.push_back(skill);
    static const RefString kEvent("SkillAdded");
    RunEventWork([&] {
        const LuaRef args = NewEventArgs();
        if (args.IsEmpty()) return;
        args.Index(LuaValue("Index")).SetInt(GetCount());
        args.Index(LuaValue("Skill")).SetRef(ScriptObjectOf(GetScriptState(), skill));
        FireScriptEvent(kEvent, GetWeakSelf(), args);
    });
}

void SkillListNative::BuildUntrained()
{
    if (!m_untrained || !IsPluginFeatureEnabled(kSkillClassFeature)) return;
    std::vector<ScriptRecord379> records;
    if (!GetGamePluginQueries().QueryTrainableSkills(records)) return;
    for (const ScriptRecord379& record : records) {
        // flag2 sorts the records: those with it set belong to a list of kind kGambits, those with
        // it clear to a list of another kind.
        if (record.recordID == InvalidDID || record.flag2 != (m_kind == kGambits)) continue;
        auto* skill = new UntrainedSkillNative(record);
        // Pinned straight into the list instead of passing through Add, so this filling fires no
        // "SkillAdded".
        skill->PinScriptObject();
        m_skills.push_back(skill);
    }
}

float ActiveSkillNative::GetBaseCooldown() const
{
    float cooldown = -1.0f;
    if (GetSkill() == InvalidDID) return cooldown;
    const DBPropertiesRef definition(GetSkill());
    if (definition) definition.InqFloat(kBaseCooldownProperty, cooldown);
    return cooldown;
}

GambitSkillInfoNative::GambitSkillInfoNative(std::uint32_t skill) : SkillInfoNative(skill)
{
    std::int32_t value = 0;
    if (Record().InqInt(kGambitCodesProperty, value)) m_gambitCodes = static_cast<std::uint32_t>(value);
    value = 0;
    if (Record().InqInt(kGambitCountProperty, value)) m_gambitCount = static_cast<std::uint32_t>(value);
}

// Reads one 4-bit step from the code word, lowest bits first. With codes 0x321 and a count of 3,
// index 1 gives 1, index 3 shifts by 8 and gives 3, and index 4 raises the error.
std::uint32_t GambitSkillInfoNative::GetGambit(std::uint32_t index)
{
    if (index == 0 || index > m_gambitCount) {
        const std::string text = "The gambit index is out of the range of available gambits. The index should be between 1 and " +
                                 std::to_string(static_cast<std::int32_t>(m_gambitCount)) + ".";
        if (ScriptState* state = GetScriptState()) state->RaiseError(text.c_str());
        return 0;
    }
    // Index 8 shifts by 28 and reads the top four bits; index 9 would shift by 32, which C++
    // leaves undefined for a 32-bit value.
    const std::uint32_t shift = 4 * (index - 1);
    // The code word holds eight steps; a count above eight names steps it cannot hold.
    if (shift >= 32) return 0;
    return (m_gambitCodes >> shift) & 15u;
}

// A gambit skill falls back to the plain description when the gambit feature is refused but the
// plain one is allowed. Null means an invalid skill or refused features; otherwise the caller
// takes over the new object's reference.
SkillInfoNative* MakeSkillInfo(std::uint32_t skill)
{
    if (skill == InvalidDID || !GetGamePluginQueries().IsSkillValid(skill)) return nullptr;
    if (GetGamePluginQueries().IsGambitSkillDefinition(skill) && IsPluginFeatureEnabled(kGambitSkillInfoFeature))
        return new GambitSkillInfoNative(skill);
    if (IsPluginFeatureEnabled(kSkillInfoFeature)) return new SkillInfoNative(skill);
    return nullptr;
}

SkillNative::~SkillNative()
{
    ReleaseHeld(m_skillInfo);
}

// A failed attempt is not remembered, so the next call tries again; once made, the description is
// kept until the skill goes.
SkillInfoNative* SkillNative::GetSkillInfo()
{
    if (m_skillInfo == nullptr) {
        m_skillInfo = MakeSkillInfo(m_skill);
        if (m_skillInfo == nullptr) return nullptr;
        // The new object's own reference becomes the skill's.
        m_skillInfo->PinScriptObject();
    }
    if (GetWeakSelf().HasEntry() && !m_skillInfo->GetWeakSelf().HasEntry())
        ScriptObjectOf(GetScriptState(), m_skillInfo);
    return m_skillInfo;
}

// Drops the entries that keep refuses and collects the others in kept by skill id. Example: in A,
// B, C, D, refusing B announces Index 2, then D takes its place, giving A, D, C, and position 2 is
// tested again.
template <typename Keep>
void SkillListNative::RemoveEntries(Keep keep, std::unordered_map<std::uint32_t, SkillNative*>& kept)
{
    static const RefString kRemoved("SkillRemoved");
    // Each removal moves the last entry into the freed place, which is looked at again.
    const auto removeAt = [this](std::size_t j) {
        m_skills[j] = m_skills.back();
        m_skills.back() = nullptr;
        m_skills.pop_back();
    };
    for (std::size_t j = 0; j < m_skills.size();) {
        SkillNative* skill = m_skills[j];
        if (skill == nullptr) {
            removeAt(j);
            continue;
        }
        if (keep(skill->GetSkill())) {
            kept.emplace(skill->GetSkill(), skill);
            ++j;
            continue;
        }
        // Announced before the removal, while the list still holds its reference, so a handler
        // finds the skill at its Index.
        RunEventWork([&] {
            const LuaRef args = NewEventArgs();
            if (args.IsEmpty()) return;
            args.Index(LuaValue("Index")).SetInt(static_cast<std::int32_t>(j + 1));
            args.Index(LuaValue("Skill")).SetRef(ScriptObjectOf(GetScriptState(), skill));
            FireScriptEvent(kRemoved, GetWeakSelf(), args);
        });
        // A handler may have changed the list; the entry is found again by identity.
        if (j < m_skills.size() && m_skills[j] == skill) removeAt(j);
        ReleaseHeld(skill);
    }
}

// Matches by id: entries no longer offered leave, offered ones keep their object and take the new
// record through Assign, and the rest are added.
void SkillListNative::RefreshUntrained()
{
    std::vector<ScriptRecord379> records;
    // A failed query lists nothing: every entry leaves.
    if (!GetGamePluginQueries().QueryTrainableSkills(records)) records.clear();
    const auto selected = [this](const ScriptRecord379& record) { return record.flag2 == (m_kind == kGambits); };
    std::unordered_set<std::uint32_t> offered;
    offered.reserve(records.size());
    for (const ScriptRecord379& record : records)
        if (selected(record)) offered.insert(record.recordID);
    std::unordered_map<std::uint32_t, SkillNative*> kept;
    kept.reserve(m_skills.size());
    RemoveEntries([&](std::uint32_t skill) { return offered.count(skill) != 0; }, kept);
    for (const ScriptRecord379& record : records) {
        if (record.recordID == InvalidDID || !selected(record)) continue;
        const auto found = kept.find(record.recordID);
        // The class key is tested first because static_cast does no check of its own and would
        // treat another kind of skill as an untrained one.
        if (found != kept.end() && found->second->GetClassKey() == plugin_class_keys::kUntrainedSkill) {
            static_cast<UntrainedSkillNative*>(found->second)->Assign(record);
            continue;
        }
        auto* skill = new UntrainedSkillNative(record);
        Add(skill);
        // Add took a hold for the list, so the creating reference is dropped here; kept, it would
        // hold the object after the list lets go.
        skill->Release();
    }
}

// The kind chooses the class, and each class has its own feature. Another kind or a refused
// feature gives null, which callers skip. The caller takes over a new skill's reference.
SkillNative* CreateSkill(std::uint32_t skill)
{
    const std::int32_t kind = GetGamePluginQueries().QuerySkillKind(skill);
    if (kind == GamePluginQueries::kSkillKindActive && IsPluginFeatureEnabled(kActiveSkillFeature))
        return new ActiveSkillNative(skill);
    if (kind == GamePluginQueries::kSkillKindGambit && IsPluginFeatureEnabled(kGambitSkillFeature))
        return new GambitSkillNative(skill);
    return nullptr;
}

void SkillListNative::PopulateSkills()
{
    // Both kinds of list are filled at creation only while the skill classes are allowed.
    if (m_untrained || !IsPluginFeatureEnabled(kSkillClassFeature)) return;
    std::vector<std::uint32_t> skills;
    if (!GetGamePluginQueries().QueryTrainedSkills(GetLocalPlayerEntity(), m_kind, skills)) return;
    for (std::uint32_t id : skills) {
        if (id == InvalidDID) continue;
        SkillNative* skill = CreateSkill(id);
        if (skill == nullptr) continue;
        // The new object's own reference becomes the list's.
        skill->PinScriptObject();
        m_skills.push_back(skill);
    }
}

// Example: with 5 and 7 listed and 7 and 9 trained, 5 leaves as Index 1, 7 moves into its place,
// and 9 is appended as Index 2.
void SkillListNative::UpdateSkills(const std::vector<std::uint32_t>& skills)
{
    const std::unordered_set<std::uint32_t> listed(skills.begin(), skills.end());
    std::unordered_map<std::uint32_t, SkillNative*> kept;
    kept.reserve(m_skills.size());
    RemoveEntries([&](std::uint32_t skill) { return listed.count(skill) != 0; }, kept);
    for (std::uint32_t id : skills) {
        if (id == InvalidDID || kept.count(id) != 0) continue;
        SkillNative* skill = CreateSkill(id);
        if (skill == nullptr) continue;
        // Recorded at once, so an id that appears twice in skills gets one entry.
        kept.emplace(id, skill);
        Add(skill);
        skill->Release();
    }
}

// The skill natives: Skill (a handle of the game's skill object), ActiveSkill (its use, cooldown
// and reset time asked of the game layer, -1 or false when the query fails, and the cooldown
// notice that names it firing "ResetTimeChanged"), SkillInfo (its kind: mount, gambit or
// normal), GambitSkillInfo (its gambit count), GambitSkill (a gambit the character knows) and
// SkillList (the skills of one kind, trained or untrained, that a local player or a gambit class
// hands out). A trained list is filled from the game layer's list of the entity's skill
// DataIDs, each made by CreateSkill as the kind the game names. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/PluginClasses.h"

class SkillInfoNative : public LuaObject {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kSkillInfo;
    enum SkillType : std::int32_t { kNormal = 0, kMount = 1, kGambit = 2 };

    static constexpr PropertyID kNameProperty = 0x10000B83, kDescriptionProperty = 0x10000198,
                                kIconProperty = 0x1000140F;

    // skill: the game's skill object; record: the data id of the skill's game record.
    // skill: the skill's DataID; record: its game record when another (by default the skill's).
    explicit SkillInfoNative(std::uint32_t skill, DID record = InvalidDID)
        : m_skill(skill), m_record(record != InvalidDID ? record : skill)
    {
    }
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kSkillInfo; }
    std::int32_t GetType();
    // The record's texts, rendered (empty when missing), and its icon (0 when missing).
    RefWString GetName() const { return RecordText(kNameProperty); }
    RefWString GetDescription() const { return RecordText(kDescriptionProperty); }
    std::uint32_t GetIconImageID() const { return m_record.InqUIntOr(kIconProperty, 0); }
    std::uint32_t GetSkill() const noexcept { return m_skill; }

protected:
    ~SkillInfoNative() override = default;
    const DBPropertiesRef& Record() const noexcept { return m_record; }

private:
    RefWString RecordText(PropertyID id) const;

    std::uint32_t m_skill;
    DBPropertiesRef m_record;
};

// A gambit skill's description: its step count and its step codes (step i in bits 4(i-1) to
// 4(i-1)+3 of the code word), read from the skill's record when it is made.
class GambitSkillInfoNative final : public SkillInfoNative {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kGambitSkillInfo;
    static constexpr PropertyID kGambitCountProperty = 0x100023F2, kGambitCodesProperty = 0x100023EE;
    explicit GambitSkillInfoNative(std::uint32_t skill);
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kGambitSkillInfo; }
    std::uint32_t GetGambitCount() const noexcept { return m_gambitCount; }
    // The code of step index (1 to the count); any other index raises the range error. A step
    // past the eighth, which the code word cannot hold, answers 0.
    std::uint32_t GetGambit(std::uint32_t index);

private:
    ~GambitSkillInfoNative() override = default;
    std::uint32_t m_gambitCount = 0;
    std::uint32_t m_gambitCodes = 0;
};

inline constexpr std::uint32_t kSkillInfoFeature = 216, kGambitSkillInfoFeature = 223;

// The description of a skill: none for the invalid id or an id the game does not know as a
// skill; a GambitSkillInfo for a gambit while feature 223 is allowed, else a SkillInfo while 216
// is. The new object's one reference is the caller's.
SkillInfoNative* MakeSkillInfo(std::uint32_t skill);

class SkillNative : public LuaObject {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kSkill;
    explicit SkillNative(std::uint32_t skill) : m_skill(skill) {}
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kSkill; }
    std::uint32_t GetSkill() const noexcept { return m_skill; }
    // Made on first use (MakeSkillInfo) and kept for the skill's life; given a script object of
    // its own class once the skill has one, so scripts see a GambitSkillInfo as one.
    SkillInfoNative* GetSkillInfo();

protected:
    ~SkillNative() override;

private:
    std::uint32_t m_skill;
    SkillInfoNative* m_skillInfo = nullptr;
};

// An active skill hears the cooldown notices of the local player's entity: 0x10000063 when its
// record gives it a skill type (enumeration 0x10000F58), 0x10000131 when it gives none.
class ActiveSkillNative final : public SkillNative, public ECM_Game34 {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kActiveSkill;
    explicit ActiveSkillNative(std::uint32_t skill);
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kActiveSkill; }

    static constexpr PropertyID kBaseCooldownProperty = 0x10000727, kSkillTypeProperty = 0x10000F58;
    std::uint32_t GetSkillType() const noexcept { return m_type; }

    bool IsUsable();
    float GetCooldown();
    // The skill definition's base cooldown (the skill's handle names its definition); -1 when
    // the definition or the value is missing.
    float GetBaseCooldown() const;
    double GetResetTime();
    // A cooldown notice: it names this skill or another one.
    void OnCooldownNotice(std::uint32_t skill);
    void RecvNotice_10000063(Entity*, std::int32_t skill, double, float) override
    {
        OnCooldownNotice(static_cast<std::uint32_t>(skill));
    }
    void RecvNotice_10000131(Entity*, std::int32_t skill, double, float) override
    {
        OnCooldownNotice(static_cast<std::uint32_t>(skill));
    }

private:
    ~ActiveSkillNative() override;
    std::uint32_t CooldownNotice() const noexcept { return m_type != 0 ? kId_10000063 : kId_10000131; }

    std::uint32_t m_type = 0;
    // The local player's entity the notice was subscribed on (compared, never dereferenced).
    WorldEntity* m_noticeSource = nullptr;
    InstanceID m_noticeSourceId = kInvalidEntityInstanceID;
};

// A gambit the character has trained: its DataID and, from Skill, its description made on use.
class GambitSkillNative final : public SkillNative {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kGambitSkill;
    explicit GambitSkillNative(std::uint32_t skill) : SkillNative(skill) {}
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kGambitSkill; }

private:
    ~GambitSkillNative() override = default;
};

inline constexpr std::uint32_t kActiveSkillFeature = 218, kGambitSkillFeature = 220;

// The skill object of a DataID as the game layer names its kind: an ActiveSkill for an active
// skill while feature 218 is allowed, a GambitSkill for a gambit while 220 is, else none. The new
// object's one reference is the caller's.
SkillNative* CreateSkill(std::uint32_t skill);

// A skill the local player can train: a copy of the game layer's trainable-skill record.
class UntrainedSkillNative final : public SkillNative {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kUntrainedSkill;
    explicit UntrainedSkillNative(const ScriptRecord379& record) : SkillNative(record.recordID), m_record(record) {}
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kUntrainedSkill; }

    std::uint32_t GetRequiredLevel() const noexcept { return m_record.word1; }
    std::uint32_t GetRequiredRank() const noexcept { return m_record.word2; }
    std::uint32_t GetPrice() const noexcept { return m_record.word3; }
    bool IsGambit() const noexcept { return m_record.flag2; }
    // Copies a new record in place.
    void Assign(const ScriptRecord379& record) { m_record = record; }

private:
    ~UntrainedSkillNative() override = default;
    ScriptRecord379 m_record;
};

// The `Skill` class; without it no list is filled at creation.
inline constexpr std::uint32_t kSkillClassFeature = 215;

// A list hears the local player's notice that its skills changed (0x10000172) from when it is
// made: an untrained list is refreshed, a trained one brought in line with the trained skills.
class SkillListNative final : public LuaObject, public ECM_Game13 {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kSkillList;
    static constexpr std::int32_t kCharacterSkills = 1, kGambits = 4;

    SkillListNative(std::int32_t kind, bool untrained);
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kSkillList; }

    std::int32_t GetCount() const noexcept { return static_cast<std::int32_t>(m_skills.size()); }
    // Nil outside 1 to the count.
    SkillNative* GetItem(std::int32_t index) const;
    std::int32_t GetKind() const noexcept { return m_kind; }
    bool IsUntrained() const noexcept { return m_untrained; }
    // Appends a skill (held and pinned) and fires "SkillAdded" {Index, Skill}.
    void Add(SkillNative* skill);
    // A trained list: one skill per valid DataID of the local player's trained skills of the
    // list's kind that CreateSkill makes, in order, without events.
    void PopulateSkills();
    // The trained skills are these now: entries whose DataID is not among them leave (null
    // entries silently, the others after "SkillRemoved" {Index, Skill}), each moved over by the
    // last entry; each valid DataID not kept becomes a new skill, appended with "SkillAdded".
    void UpdateSkills(const std::vector<std::uint32_t>& skills);
    // An untrained list while feature 215 is allowed: one UntrainedSkill per trainable record of
    // the game layer whose DataID is valid and whose gambit flag matches the kind (set for
    // gambits, clear otherwise), in order, without events.
    void BuildUntrained();
    // The trainable records read again: entries no selected record names leave (null entries
    // silently, the others after "SkillRemoved" {Index, Skill}), each moved over by the last
    // entry; an UntrainedSkill still offered takes its new record in place; each record not
    // listed yet becomes a new UntrainedSkill, appended with "SkillAdded".
    void RefreshUntrained();
    // The list's own entries, for tests and the refresh (nulls included).
    std::vector<SkillNative*>& Entries() noexcept { return m_skills; }
    // The skills changed: RefreshUntrained, or UpdateSkills with the trained skills read anew
    // (nothing when they cannot be read).
    void OnSkillsChanged();
    void RecvNotice_10000172(Entity*, std::uint32_t, NoticeObjectList*) override { OnSkillsChanged(); }

private:
    ~SkillListNative() override;
    // Removes the entries the predicate refuses, firing "SkillRemoved" for each real one; the
    // DataIDs kept are added to kept.
    template <typename Keep>
    void RemoveEntries(Keep keep, std::unordered_map<std::uint32_t, SkillNative*>& kept);

    std::int32_t m_kind;
    bool m_untrained;
    std::vector<SkillNative*> m_skills;
    // The local player's entity the notice was subscribed on (compared, never dereferenced).
    WorldEntity* m_noticeSource = nullptr;
    InstanceID m_noticeSourceId = kInvalidEntityInstanceID;
};

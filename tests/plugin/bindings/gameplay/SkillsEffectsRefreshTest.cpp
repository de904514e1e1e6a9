// The refreshes of the gameplay objects that follow the game: an effect list brought in line
// with its actor's effect records, actors rebound to other entities, an untrained skill list
// read again, and a skill's description (a GambitSkillInfo for a gambit) made on first use.
#include "GameplayTestWorld.h"

#include <map>
#include <string>
#include <vector>

#include "engine/shared/database/DataTypeRegistry.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "plugin/bindings/gameplay/actors/LocalPlayerNative.h"
#include "plugin/bindings/gameplay/skills/SkillNatives.h"
#include "plugin/runtime/ScriptState.h"

namespace skills_refresh_test {

GameplayEffectRecord Present(std::uint32_t id, const char16_t* name)
{
    GameplayEffectRecord record;
    record.id = id;
    record.valid = true;
    record.name = RefWString(name);
    return record;
}

// Trainable records and the skill questions of the game's scripts.
class FakeSkillQueries final : public GamePluginQueries {
public:
    bool QueryTrainableSkills(std::vector<ScriptRecord379>& out) override
    {
        out = records;
        return answers;
    }
    bool IsSkillValid(std::uint32_t skill) override { return skills.count(skill) != 0; }
    bool IsGambitSkillDefinition(std::uint32_t skill) override { return gambits.count(skill) != 0; }
    std::int32_t QuerySkillKind(std::uint32_t skill) override
    {
        if (gambits.count(skill) != 0) return kSkillKindGambit;
        return skills.count(skill) != 0 ? kSkillKindActive : 0;
    }
    bool QueryTrainedSkills(WorldEntity* entity, std::int32_t kind, std::vector<std::uint32_t>& out) override
    {
        if (entity == nullptr) return false;
        out = trained[kind];
        return true;
    }

    std::vector<ScriptRecord379> records;
    std::map<std::int32_t, std::vector<std::uint32_t>> trained;
    bool answers = true;
    std::set<std::uint32_t> skills;
    std::set<std::uint32_t> gambits;
};

ScriptRecord379 Trainable(std::uint32_t id, bool gambit = false, std::uint32_t price = 0)
{
    ScriptRecord379 record;
    record.recordID = id;
    record.flag2 = gambit;
    record.word3 = price;
    return record;
}

} // namespace skills_refresh_test

using skills_refresh_test::FakeSkillQueries;
using skills_refresh_test::Present;
using skills_refresh_test::Trainable;

// --- The effect list update ---------------------------------------------------------------------

class EffectListUpdateTest : public GameplayWorld {
protected:
    EffectListUpdateTest()
    {
        NewState();
        EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() list = me:GetEffects() log = {}\n"
                      "list.EffectAdded = function(s, a) log[#log + 1] = 'added ' .. a.Index end\n"
                      "list.EffectRemoved = function(s, a) log[#log + 1] = 'removed' end\n"
                      "list.EffectsCleared = function(s, a) log[#log + 1] = 'cleared' end"),
                  "");
        me = static_cast<LocalPlayerNative*>(
            GetNativeObjectOf(current->GetGlobals().Index(LuaValue("me")).GetRef(), plugin_class_keys::kLocalPlayer));
        list = me->GetEffects();
    }
    // The list's ids in order, then what its handlers heard (the log is emptied).
    std::string State()
    {
        return Run("local ids = {} for i = 1, list:GetCount() do ids[i] = list:Get(i):GetID() end\n"
                   "local heard = table.concat(log, ', ') log = {} return table.concat(ids, ' ') .. ' / ' .. heard");
    }

    LocalPlayerNative* me = nullptr;
    EffectListNative* list = nullptr;
};

TEST_F(EffectListUpdateTest, keptEffectsKeepTheirObjectsNewOnesAreAppendedAndTheEndedLeaveWithoutAnEvent)
{
    ASSERT_NE(list, nullptr);
    list->Update({Present(11, u"Eleven"), Present(12, u"Twelve")});
    EXPECT_EQ(State(), "11 12 / added 1, added 2");
    EXPECT_EQ(Run("twelve = list:Get(2) twelve.NameChanged = function() log[#log + 1] = 'renamed' end"), "");
    list->Update({Present(12, u"Twelve, stronger"), Present(13, u"Thirteen")});
    // 13 was reported at 3, then 11 left and the last effect, 13, took its place.
    EXPECT_EQ(State(), "13 12 / renamed, added 3");
    EXPECT_EQ(Run("return tostring(rawequal(twelve, list:Get(2))) .. ' ' .. twelve:GetName()"), "true Twelve, stronger");
    // The same records again change nothing.
    list->Update({Present(12, u"Twelve, stronger"), Present(13, u"Thirteen")});
    EXPECT_EQ(State(), "13 12 / ");
    EXPECT_EQ(Run("return tostring(rawequal(twelve, list:Get(2)))"), "true");
}

TEST_F(EffectListUpdateTest, recordsWithoutThePresentFlagCountAsAbsentAndNoRecordsEmptyTheListSilently)
{
    list->Update({Present(1, u"One"), Present(2, u"Two"), Present(3, u"Three")});
    EXPECT_EQ(State(), "1 2 3 / added 1, added 2, added 3");
    GameplayEffectRecord ended = Present(2, u"Two");
    ended.valid = false;
    GameplayEffectRecord never = Present(9, u"Nine");
    never.valid = false;
    list->Update({Present(1, u"One"), ended, never, Present(3, u"Three")});
    EXPECT_EQ(State(), "1 3 / ");
    list->Update(std::vector<GameplayEffectRecord>());
    EXPECT_EQ(State(), " / ");
}

TEST_F(EffectListUpdateTest, withoutTheEffectFeatureNothingIsAddedButListedEffectsStillFollow)
{
    list->Update({Present(1, u"One"), Present(2, u"Two")});
    EXPECT_EQ(State(), "1 2 / added 1, added 2");
    features.Disallow(kEffectFeature);
    list->Update({Present(2, u"Second"), Present(3, u"Three")});
    EXPECT_EQ(State(), "2 / ");
    EXPECT_EQ(Run("return list:Get(1):GetName()"), "Second");
    // The effect-added notice goes through the same addition.
    GameplayEffectRecord four = Present(4, u"Four");
    ECM_Game02::SendNoticeToSource_10000180(NoticeEntityOf(player), &four);
    EXPECT_EQ(State(), "2 / ");
}

TEST_F(EffectListUpdateTest, theNoticeAndTheUpdateAddThroughOneAdditionThatStampsTheOwner)
{
    me->RefreshEffects();
    EXPECT_EQ(list->GetOwner(), kPlayerID);
    GameplayEffectRecord first = Present(5, u"Five");
    ECM_Game02::SendNoticeToSource_10000180(NoticeEntityOf(player), &first);
    // A notice for an id already listed is appended as any other: the addition does not look.
    ECM_Game02::SendNoticeToSource_10000180(NoticeEntityOf(player), &first);
    queries.effects = {Present(5, u"Five"), Present(6, u"Six")};
    me->RefreshEffects();
    // The update refreshed the first effect of id 5 and kept the second, which no map entry names.
    EXPECT_EQ(State(), "5 5 6 / added 1, added 2, added 3");
    for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(list->At(i)->GetOwner(), kPlayerID) << i;
}

// --- Rebinding actors ----------------------------------------------------------------------------

class ActorRebindingTest : public GameplayWorld {};

TEST_F(ActorRebindingTest, anActorRereadsItsEffectsOnEveryRebindingAndHasNoneUnbound)
{
    entities.Make(kOtherID);
    queries.effects = {Present(1, u"One")};
    auto* actor = new ActorNative(kOtherID);
    ASSERT_NE(actor->GetEffects(), nullptr);
    EXPECT_EQ(actor->GetEffects()->GetCount(), 1);
    EXPECT_EQ(actor->GetEffects()->GetOwner(), kOtherID);
    // Its own id again still reads the effects.
    queries.effects = {Present(1, u"One"), Present(2, u"Two")};
    actor->SetInstanceID(kOtherID);
    EXPECT_EQ(actor->GetEffects()->GetCount(), 2);
    actor->SetInstanceID(kInvalidEntityInstanceID);
    EXPECT_EQ(actor->GetEffects()->GetCount(), 0);
    EXPECT_EQ(actor->GetEffects()->GetOwner(), kInvalidEntityInstanceID);
    actor->Release();
}

TEST_F(ActorRebindingTest, anEffectsNoticeRefreshesOnlyTheActorItNamesAndKeepsTheOwner)
{
    entities.Make(kOtherID);
    auto* actor = new ActorNative(kOtherID);
    actor->GetEffects()->SetOwner(kThirdID);
    queries.effects = {Present(1, u"One")};
    actor->OnEffectsNotice(kPlayerID);
    EXPECT_EQ(actor->GetEffects()->GetCount(), 0);
    actor->OnEffectsNotice(kOtherID);
    EXPECT_EQ(actor->GetEffects()->GetCount(), 1);
    EXPECT_EQ(actor->GetEffects()->GetOwner(), kThirdID);
    actor->Release();
}

// The client's notice that an entity's effects changed (0x1000011B, with its InstanceID) refreshes
// the list of the actor it names; the local player's own effects notice (0x10000115) names it.
TEST_F(ActorRebindingTest, theClientsEffectsNoticeRefreshesTheActorItNamesAndThePlayersOwnNamesThePlayer)
{
    entities.Make(kOtherID);
    auto* mine = new ActorNative(kPlayerID);
    auto* other = new ActorNative(kOtherID);
    queries.effects = {Present(1, u"One")};
    ECM_Game15::SendNotice_1000011B(kThirdID);
    EXPECT_EQ(mine->GetEffects()->GetCount(), 0);
    EXPECT_EQ(other->GetEffects()->GetCount(), 0);
    ECM_Game15::SendNotice_1000011B(kOtherID);
    EXPECT_EQ(mine->GetEffects()->GetCount(), 0);
    EXPECT_EQ(other->GetEffects()->GetCount(), 1);
    queries.effects = {Present(1, u"One"), Present(2, u"Two")};
    ECM_Game02::SendNoticeToSource_10000115(NoticeEntityOf(player));
    EXPECT_EQ(mine->GetEffects()->GetCount(), 2);
    EXPECT_EQ(other->GetEffects()->GetCount(), 1);
    mine->Release();
    other->Release();
}

TEST_F(ActorRebindingTest, theLocalPlayerRebindsOnlyToAnotherIdAndThenUnbindsAndDropsWhatItsGettersKept)
{
    NewState();
    EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() attributes = me:GetAttributes() skills = me:GetTrainedSkills()\n"
                  "return tostring(attributes ~= nil) .. ' ' .. tostring(rawequal(attributes, me:GetAttributes()))"),
              "true true");
    auto* me = static_cast<LocalPlayerNative*>(
        GetNativeObjectOf(current->GetGlobals().Index(LuaValue("me")).GetRef(), plugin_class_keys::kLocalPlayer));
    auto* attributes = static_cast<AttributesNative*>(
        GetNativeObjectOf(current->GetGlobals().Index(LuaValue("attributes")).GetRef(), plugin_class_keys::kAttributes));
    ASSERT_NE(me, nullptr);
    ASSERT_NE(attributes, nullptr);
    // Its own id: nothing at all, not even the effects are read.
    queries.effects = {Present(1, u"One")};
    me->SetInstanceID(kPlayerID);
    EXPECT_EQ(me->GetEffects()->GetCount(), 0);
    EXPECT_EQ(attributes->GetInstanceID(), kPlayerID);
    entities.Make(kOtherID);
    me->SetInstanceID(kOtherID);
    // The attribute object the script still holds no longer follows the old entity.
    EXPECT_EQ(attributes->GetInstanceID(), kInvalidEntityInstanceID);
    EXPECT_EQ(me->GetEffects()->GetCount(), 1);
    EXPECT_EQ(Run("return tostring(rawequal(attributes, me:GetAttributes())) .. ' ' .. tostring(rawequal(skills, me:GetTrainedSkills()))"),
              "false false");
}

// --- The untrained skill list refresh ------------------------------------------------------------

class UntrainedRefreshTest : public GameplayWorld {
protected:
    UntrainedRefreshTest() { m_previous = SetGamePluginQueries(&game); }
    ~UntrainedRefreshTest() override
    {
        if (list != nullptr) list->Release();
        SetGamePluginQueries(m_previous);
    }
    // An untrained list of the kind, built from the records, seen by the script as "list".
    void Build(std::int32_t kind)
    {
        list = new SkillListNative(kind, true);
        list->BuildUntrained();
        NewState();
        lua_State* L = current->GetLuaState();
        ScriptObjectOf(current, list).Push(L);
        lua_setglobal(L, "list");
        EXPECT_EQ(Run("log = {} objects = {}\n"
                      "for i = 1, list:GetCount() do objects[list:GetItem(i)] = true end\n"
                      "list.SkillRemoved = function(s, a) log[#log + 1] = 'removed ' .. a.Index .. ' ' .. string.format('%x', a.Skill:GetPrice()) end\n"
                      "list.SkillAdded = function(s, a) log[#log + 1] = 'added ' .. a.Index .. ' ' .. string.format('%x', a.Skill:GetPrice()) end"),
                  "");
    }
    // The prices in list order (each names its skill), then what was heard; "kept" when every
    // entry is an object the script saw before.
    std::string State()
    {
        return Run("local prices, kept = {}, true for i = 1, list:GetCount() do local s = list:GetItem(i)\n"
                   "prices[i] = string.format('%x', s:GetPrice()) kept = kept and objects[s] == true end\n"
                   "local heard = table.concat(log, ', ') log = {}\n"
                   "return table.concat(prices, ' ') .. ' / ' .. heard .. (kept and ' / kept' or '')");
    }

    FakeSkillQueries game;
    SkillListNative* list = nullptr;

private:
    GamePluginQueries* m_previous = nullptr;
};

TEST_F(UntrainedRefreshTest, aSkillNoLongerOfferedLeavesAndTheLastTakesItsPlace)
{
    game.records = {Trainable(0xA, false, 0xA), Trainable(0xB, false, 0xB), Trainable(0xC, false, 0xC),
                    Trainable(0xD, false, 0xD)};
    Build(SkillListNative::kCharacterSkills);
    EXPECT_EQ(State(), "a b c d /  / kept");
    game.records = {Trainable(0xA, false, 0xA), Trainable(0xC, false, 0xC), Trainable(0xD, false, 0xD)};
    list->RefreshUntrained();
    EXPECT_EQ(State(), "a d c / removed 2 b / kept");
    // Unchanged records: nothing heard, every object kept.
    list->RefreshUntrained();
    EXPECT_EQ(State(), "a d c /  / kept");
}

TEST_F(UntrainedRefreshTest, offeredSkillsAreUpdatedInPlaceAndNewOnesAppendedWithTheirEvent)
{
    game.records = {Trainable(0xA, false, 0xA), Trainable(0xB, false, 0xB)};
    Build(SkillListNative::kCharacterSkills);
    // A price with the top bit set stays positive.
    game.records = {Trainable(0xB, false, 0x8000000B), Trainable(0, false, 0xF), Trainable(0xE, true, 0xE),
                    Trainable(0xA, false, 0xA), Trainable(0xC, false, 0xC)};
    list->RefreshUntrained();
    // The invalid DataID and the gambit are no skills of this list.
    EXPECT_EQ(State(), "a 8000000b c / added 3 c");
}

TEST_F(UntrainedRefreshTest, aGambitListTakesOnlyGambitsAndAFailedQueryEmptiesTheList)
{
    game.records = {Trainable(0xA, true, 0xA), Trainable(0xB, false, 0xB), Trainable(0xC, true, 0xC)};
    Build(SkillListNative::kGambits);
    EXPECT_EQ(State(), "a c /  / kept");
    game.answers = false;
    list->RefreshUntrained();
    EXPECT_EQ(State(), " / removed 1 a, removed 1 c / kept");
}

TEST_F(UntrainedRefreshTest, aNullEntryIsDroppedSilentlyWithTheLastTakingItsPlace)
{
    game.records = {Trainable(0xA, false, 0xA), Trainable(0xB, false, 0xB), Trainable(0xC, false, 0xC)};
    Build(SkillListNative::kCharacterSkills);
    std::vector<SkillNative*>& entries = list->Entries();
    SkillNative* dropped = entries[0];
    entries[0] = nullptr;
    game.records = {Trainable(0xB, false, 0xB), Trainable(0xC, false, 0xC)};
    list->RefreshUntrained();
    EXPECT_EQ(State(), "c b /  / kept");
    dropped->UnpinScriptObject();
    dropped->Release();
}

// --- Skill descriptions and gambits -------------------------------------------------------------

class SkillInfoTest : public GameplayWorld {
protected:
    static constexpr std::uint32_t kPlainSkill = 0x11, kGambitSkill = 0x12, kLongGambit = 0x13, kBareGambit = 0x14;

    SkillInfoTest()
    {
        m_previous = SetGamePluginQueries(&game);
        if (MasterProperty* table = MasterProperty::Get())
            for (PropertyID id : {GambitSkillInfoNative::kGambitCountProperty, GambitSkillInfoNative::kGambitCodesProperty})
                table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Int));
        Gambit(kGambitSkill, 3, 0x213);
        Gambit(kLongGambit, 10, 0x76543210);
        Gambit(kBareGambit, -1, -1);
        game.skills = {Skill(kPlainSkill), Skill(kGambitSkill), Skill(kLongGambit), Skill(kBareGambit)};
        game.gambits = {Skill(kGambitSkill), Skill(kLongGambit), Skill(kBareGambit)};
        game.records = {Trainable(Skill(kPlainSkill)), Trainable(Skill(kGambitSkill), true),
                        Trainable(Skill(kLongGambit), true), Trainable(Skill(kBareGambit), true),
                        Trainable(0x7777, false)};
    }
    ~SkillInfoTest() override { SetGamePluginQueries(m_previous); }
    static std::uint32_t Skill(std::uint32_t n) { return DataTypeRegistry::GetBaseDID(50) + n; }
    // A gambit skill's record; a negative count leaves both properties out.
    void Gambit(std::uint32_t n, std::int32_t count, std::int32_t codes)
    {
        PropertyCollection record;
        if (count >= 0) {
            record.SetInt(GambitSkillInfoNative::kGambitCountProperty, count);
            record.SetInt(GambitSkillInfoNative::kGambitCodesProperty, codes);
        }
        entities.PutDataObject(Skill(n), record);
    }
    // A new state with the local player's untrained lists: "plain" the plain skill, "gambit",
    // "long" and "bare" the gambits, "unknown" a skill the game does not know.
    void Start()
    {
        NewState();
        EXPECT_EQ(Run("local me = G.LocalPlayer.GetInstance() local skills = me:GetUntrainedSkills()\n"
                      "plain, unknown = skills:GetItem(1), skills:GetItem(2)\n"
                      "return skills:GetCount()"),
                  "2");
        auto* gambits = new SkillListNative(SkillListNative::kGambits, true);
        gambits->BuildUntrained();
        lua_State* L = current->GetLuaState();
        ScriptObjectOf(current, gambits).Push(L);
        lua_setglobal(L, "gambits");
        gambits->Release();
        EXPECT_EQ(Run("gambit, long, bare = gambits:GetItem(1), gambits:GetItem(2), gambits:GetItem(3)"), "");
    }

    FakeSkillQueries game;

private:
    GamePluginQueries* m_previous = nullptr;
};

TEST_F(SkillInfoTest, aGambitsDescriptionIsAGambitSkillInfoMadeOnceAndAPlainSkillsASkillInfo)
{
    Start();
    EXPECT_EQ(Run("local info = gambit:GetSkillInfo()\n"
                  "return tostring(info:IsA(G.GambitSkillInfo)) .. ' ' .. tostring(rawequal(info, gambit:GetSkillInfo())) .. ' ' ..\n"
                  "tostring(plain:GetSkillInfo():IsA(G.GambitSkillInfo)) .. ' ' .. tostring(plain:GetSkillInfo():IsA(G.SkillInfo)) .. ' ' ..\n"
                  "tostring(unknown:GetSkillInfo())"),
              "true true false true nil");
}

TEST_F(SkillInfoTest, withoutItsFeaturesAGambitGetsAPlainSkillInfoOrNone)
{
    features.Disallow(kGambitSkillInfoFeature);
    Start();
    EXPECT_EQ(Run("local info = gambit:GetSkillInfo() return tostring(info:IsA(G.SkillInfo)) .. ' ' .. tostring(info.GetGambit)"),
              "true nil");
    features.Disallow(kSkillInfoFeature);
    EXPECT_EQ(Run("return tostring(long:GetSkillInfo()) .. ' ' .. tostring(long:GetSkillInfo())"), "nil nil");
}

struct GambitCase {
    const char* skill;
    const char* index;
    const char* answer;
};

class GambitStepTest : public SkillInfoTest, public ::testing::WithParamInterface<GambitCase> {};

TEST_P(GambitStepTest, aStepIsItsCodeAndAnIndexOutsideTheCountIsAnError)
{
    Start();
    const GambitCase& c = GetParam();
    const std::string answer =
        Run(std::string("local info = ") + c.skill + ":GetSkillInfo() return info:GetGambitCount() .. ':' .. info:GetGambit(" +
            c.index + ")");
    if (std::string(c.answer).rfind("error", 0) == 0)
        EXPECT_NE(answer.find(c.answer + 7), std::string::npos) << answer;
    else
        EXPECT_EQ(answer, c.answer);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, GambitStepTest,
    ::testing::Values(GambitCase{"gambit", "1", "3:3"}, GambitCase{"gambit", "2", "3:1"}, GambitCase{"gambit", "3", "3:2"},
                      GambitCase{"gambit", "2.9", "3:1"},
                      GambitCase{"gambit", "0", "error: The gambit index is out of the range of available gambits. The index should be between 1 and 3."},
                      GambitCase{"gambit", "4", "error: The gambit index is out of the range of available gambits. The index should be between 1 and 3."},
                      GambitCase{"gambit", "-1", "error: The gambit index is out of the range of available gambits. The index should be between 1 and 3."},
                      // Eight steps fit the code word; the ninth and tenth of a count of ten answer 0.
                      GambitCase{"long", "8", "10:7"}, GambitCase{"long", "9", "10:0"}, GambitCase{"long", "10", "10:0"},
                      GambitCase{"bare", "1", "error: The gambit index is out of the range of available gambits. The index should be between 1 and 0."}));

TEST_F(SkillInfoTest, aGambitMethodCalledOnAPlainSkillInfoIsAnInvalidCall)
{
    Start();
    EXPECT_NE(Run("return G.GambitSkillInfo.GetGambit(plain:GetSkillInfo(), 1)").find("Invaild member function call."),
              std::string::npos);
    EXPECT_NE(Run("return G.GambitSkillInfo.GetGambitCount(plain:GetSkillInfo())").find("Invaild member function call."),
              std::string::npos);
    EXPECT_NE(Run("return G.Skill.GetSkillInfo(plain:GetSkillInfo())").find("Invaild member function call."), std::string::npos);
}

// --- The enumerations ---------------------------------------------------------------------------

// --- The trained skill lists ---------------------------------------------------------------------

class TrainedSkillsTest : public SkillInfoTest {
protected:
    static constexpr std::uint32_t kTypedSkill = 0x15, kUnknownSkill = 0x16;

    TrainedSkillsTest()
    {
        if (MasterProperty* table = MasterProperty::Get())
            table->AddDefinition(proptest::MakeDefinition(ActiveSkillNative::kSkillTypeProperty, PropertyType::Enum));
        PropertyCollection typed;
        typed.SetEnum(ActiveSkillNative::kSkillTypeProperty, 3);
        entities.PutDataObject(Skill(kTypedSkill), typed);
        game.skills.insert(Skill(kTypedSkill));
        game.trained[SkillListNative::kCharacterSkills] = {Skill(kPlainSkill), InvalidDID, Skill(kUnknownSkill),
                                                           Skill(kTypedSkill), Skill(kGambitSkill)};
        game.trained[SkillListNative::kGambits] = {Skill(kGambitSkill), Skill(kLongGambit)};
        gameuitest::GameUIEntityWorld::SetEnum(player, kPlayerClassProperty, 194);
    }
    // The skills of the list a global names: "<class> <DataID - base>" each, in order.
    std::string Listed(const char* list)
    {
        return Run(std::string("local out = {} for i = 1, ") + list + ":GetCount() do local s = " + list +
                   ":GetItem(i)\n"
                   "  local class = s:IsA(G.ActiveSkill) and 'active' or (s:IsA(G.GambitSkill) and 'gambit' or 'other')\n"
                   "  out[i] = class end return table.concat(out, ' ')");
    }
};

// The local player's trained skills and the warden's trained gambits are the entity's skills as
// the game names their kinds: an active skill, a gambit, nothing for an unknown or invalid id.
TEST_F(TrainedSkillsTest, theTrainedListsHoldTheSkillsOfTheKindsTheGameNames)
{
    NewState();
    EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() skills = me:GetTrainedSkills() gambits = me:GetClassAttributes():GetTrainedGambits()\n"
                  "return skills:GetCount() .. ' ' .. gambits:GetCount()"),
              "3 2");
    EXPECT_EQ(Listed("skills"), "active active gambit");
    EXPECT_EQ(Listed("gambits"), "gambit gambit");
    EXPECT_EQ(Run("return tostring(gambits:GetItem(1):GetSkillInfo():IsA(G.GambitSkillInfo))"), "true");
    // Without the active skills' feature only the gambits are made.
    plugintest::ScopedPluginFeatureMask mask;
    mask.Disallow(kActiveSkillFeature);
    NewState();
    EXPECT_EQ(Run("skills = G.LocalPlayer.GetInstance():GetTrainedSkills() return skills:GetCount()"), "1");
    EXPECT_EQ(Listed("skills"), "gambit");
}

// Without the `Skill` class a trained list is still handed out but starts empty, like an
// untrained one.
TEST_F(TrainedSkillsTest, withoutTheSkillClassATrainedListStartsEmpty)
{
    plugintest::ScopedPluginFeatureMask mask;
    mask.Disallow(kSkillClassFeature);
    NewState();
    EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() local gambits = me:GetClassAttributes():GetTrainedGambits()\n"
                  "return me:GetTrainedSkills():GetCount() .. ' ' .. gambits:GetCount() .. ' ' ..\n"
                  "me:GetUntrainedSkills():GetCount()"),
              "0 0 0");
}

// A list brought in line with the trained skills: the same skills change nothing, a dropped one
// leaves with "SkillRemoved" and the last takes its place, a new one comes with "SkillAdded".
TEST_F(TrainedSkillsTest, anUpdatedListFiresOnlyForTheSkillsThatChanged)
{
    NewState();
    EXPECT_EQ(Run("skills = G.LocalPlayer.GetInstance():GetTrainedSkills() log = {} first = skills:GetItem(3)\n"
                  "skills.SkillRemoved = function(s, a) log[#log + 1] = 'removed ' .. a.Index end\n"
                  "skills.SkillAdded = function(s, a) log[#log + 1] = 'added ' .. a.Index .. ' ' .. tostring(a.Skill:IsA(G.ActiveSkill)) end\n"
                  "return skills:GetCount()"),
              "3");
    SkillListNative* list = LocalPlayerNative::GetInstance(current)->GetTrainedSkills();
    ASSERT_NE(list, nullptr);
    list->UpdateSkills({Skill(kPlainSkill), Skill(kTypedSkill), Skill(kGambitSkill)});
    EXPECT_EQ(Run("return table.concat(log, ', ')"), "");
    list->UpdateSkills({Skill(kTypedSkill), Skill(kGambitSkill), InvalidDID});
    EXPECT_EQ(Run("local heard = table.concat(log, ', ') log = {} return heard .. ' / ' .. skills:GetCount() .. ' ' ..\n"
                  "tostring(skills:GetItem(1) == first)"),
              "removed 1 / 2 true");
    list->UpdateSkills({Skill(kTypedSkill), Skill(kGambitSkill), Skill(kPlainSkill), Skill(kUnknownSkill)});
    EXPECT_EQ(Run("return table.concat(log, ', ') .. ' / ' .. skills:GetCount()"), "added 3 true / 3");
}

// The local player's notice that its skills changed brings the trained lists in line with the
// trained skills and refreshes the untrained ones.
TEST_F(TrainedSkillsTest, theSkillsChangedNoticeUpdatesTheTrainedAndTheUntrainedLists)
{
    NewState();
    EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() skills, offered = me:GetTrainedSkills(), me:GetUntrainedSkills() log = {}\n"
                  "for _, l in ipairs({skills, offered}) do\n"
                  "  l.SkillRemoved = function(s, a) log[#log + 1] = (s == skills and 'trained' or 'untrained') .. ' removed ' .. a.Index end\n"
                  "  l.SkillAdded = function(s, a) log[#log + 1] = (s == skills and 'trained' or 'untrained') .. ' added ' .. a.Index end\n"
                  "end\n"
                  "return skills:GetCount() .. ' ' .. offered:GetCount()"),
              "3 2");
    game.trained[SkillListNative::kCharacterSkills] = {Skill(kTypedSkill), Skill(kGambitSkill)};
    game.records = {Trainable(Skill(kPlainSkill))};
    ECM_Game13::SendNoticeToSource_10000172(NoticeEntityOf(player), 1, nullptr);
    // The two lists hear the notice in no set order.
    EXPECT_EQ(Run("table.sort(log) return table.concat(log, ', ') .. ' / ' .. skills:GetCount() .. ' ' .. offered:GetCount()"),
              "trained removed 1, untrained removed 2 / 2 1");
}

// An active skill hears the cooldown notice of its type on the local player's entity: one whose
// record gives a type hears 0x10000063, one without 0x10000131; each only for itself.
TEST_F(TrainedSkillsTest, anActiveSkillHearsTheCooldownNoticeOfItsType)
{
    NewState();
    EXPECT_EQ(Run("skills = G.LocalPlayer.GetInstance():GetTrainedSkills() plain, typed = skills:GetItem(1), skills:GetItem(2)\n"
                  "log = {} plain.ResetTimeChanged = function() log[#log + 1] = 'plain' end\n"
                  "typed.ResetTimeChanged = function() log[#log + 1] = 'typed' end"),
              "");
    Entity* source = NoticeEntityOf(player);
    ECM_Game34::SendNoticeToSource_10000063(source, static_cast<std::int32_t>(Skill(kTypedSkill)), 1.0, 2.0f);
    ECM_Game34::SendNoticeToSource_10000063(source, static_cast<std::int32_t>(Skill(kPlainSkill)), 1.0, 2.0f);
    ECM_Game34::SendNoticeToSource_10000131(source, static_cast<std::int32_t>(Skill(kPlainSkill)), 1.0, 2.0f);
    ECM_Game34::SendNoticeToSource_10000131(source, static_cast<std::int32_t>(Skill(kTypedSkill)), 1.0, 2.0f);
    EXPECT_EQ(Run("return table.concat(log, ' ')"), "typed plain");
}

TEST_F(GameplayWorld, theSkillEffectAndCraftingEnumerationsHoldTheirNumbers)
{
    NewState();
    EXPECT_EQ(Run("local c = G.EffectCategory\n"
                  "return c.Dispellable .. ' ' .. (c.Disease + c.Wound + c.Fear + c.Poison + c.Corruption) .. ' ' .. c.Elemental .. ' ' ..\n"
                  "G.SkillType.Normal .. G.SkillType.Mount .. G.SkillType.Gambit .. ' ' .. G.Profession.Metalsmith .. ' ' ..\n"
                  "G.Profession.Cook .. ' ' .. G.Vocation.Armorer .. ' ' .. G.Vocation.Explorer .. ' ' .. G.Vocation.None"),
              "1226 1226 512 012 1 10 7 1 0");
}

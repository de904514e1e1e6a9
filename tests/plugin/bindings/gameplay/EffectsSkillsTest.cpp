/*
 * Checks what scripts and native objects report about a player's effects and skills. The effect
 * tests send notices to the player's entity, then run Lua that reads the effect list and a log
 * filled by its event handlers. The skill tests question native objects directly or through the
 * local player, covering failed queries, absent records and disallowed features. Natives made with
 * new are released by the test that made them.
 */
#include "GameplayTestWorld.h"

#include "engine/shared/database/DataTypeRegistry.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// Sets valid because an update whose record lacks it is ignored; fields not set here keep the
// record's defaults.
GameplayEffectRecord Effect(std::uint32_t id, const char16_t* name)
{
    GameplayEffectRecord record;
    record.id = id;
    record.valid = true;
    record.name = RefWString(name);
    return record;
}

} // namespace

// The handlers go in before a test adds an effect, so the log holds each event from the first. The
// removal handler tests a.Effect before calling GetName, since it can be nil.
class EffectsTest : public GameplayWorld {
protected:
    EffectsTest()
    {
        NewState();
        // The local player's effects, through its actor part.
        EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() list = me:GetEffects() log = {}\n"
                      "list.EffectAdded = function(s, a) log[#log + 1] = 'added ' .. a.Index end\n"
                      "list.EffectRemoved = function(s, a) log[#log + 1] = 'removed ' .. a.Index .. ' ' .. tostring(a.Effect and a.Effect:GetName()) end"),
                  "");
    }
    void Add(const GameplayEffectRecord& record)
    {
        ECM_Game02::SendNoticeToSource_10000180(NoticeEntityOf(player), const_cast<GameplayEffectRecord*>(&record));
    }
};

TEST_F(EffectsTest, aNewEffectAnswersEmptyValues)
{
    auto* effect = new EffectNative();
    EXPECT_EQ(effect->GetID(), 0u);
    EXPECT_TRUE(effect->GetName().IsEmpty());
    EXPECT_TRUE(effect->GetDescription().IsEmpty());
    EXPECT_EQ(effect->GetIcon(), kInvalidDataID);
    EXPECT_FALSE(effect->IsCurable() || effect->IsDebuff() || effect->IsDispellable());
    EXPECT_EQ(effect->GetStartTime(), 0.0);
    EXPECT_EQ(effect->GetDuration(), 0.0);
    effect->Release();
}

TEST_F(EffectsTest, effectNoticesAddUpdateAndRemoveWithTheLastMovedIntoThePlace)
{
    Add(Effect(1, u"One"));
    Add(Effect(2, u"Two"));
    Add(Effect(3, u"Three"));
    // Get(2) also gives the second effect its script object, which is why its removal below can
    // still name it.
    EXPECT_EQ(Run("first = list:Get(1) second = list:Get(2)\n"
                  "return list:GetCount() .. ' ' .. list:IndexOf(first) .. ' ' .. list:IndexOf(nil)"),
              "3 1 -1");
    // A fresh record with the same id is enough to remove the effect. Of three entries the second
    // goes, so Three answers at index 2 and the count falls to 2.
    GameplayEffectRecord two = Effect(2, u"Two");
    ECM_Game02::SendNoticeToSource_10000206(NoticeEntityOf(player), &two);
    EXPECT_EQ(Run("return table.concat(log, ', ') .. ' / ' .. list:Get(2):GetName() .. ' ' .. list:GetCount()"),
              "added 1, added 2, added 3, removed 2 Two / Three 2");
    // An effect that never had a script object is passed as nil.
    Add(Effect(4, u"Four"));
    // Four was added at index 3 and never fetched with Get, hence "removed 3 nil".
    GameplayEffectRecord four = Effect(4, u"Four");
    ECM_Game02::SendNoticeToSource_10000206(NoticeEntityOf(player), &four);
    EXPECT_EQ(Run("return log[#log]"), "removed 3 nil");
}

TEST_F(EffectsTest, anEffectTakesOnlyValidRecordsOfItsOwnId)
{
    Add(Effect(5, u"Five"));
    // Both events share one counter, so n shows the total: the first notice raises only the
    // dispellable change, and the invalid second one raises nothing, leaving n at 1.
    EXPECT_EQ(Run("e = list:Get(1) n = 0 e.IsDispellableChanged = function() n = n + 1 end e.NameChanged = e.IsDispellableChanged"), "");
    GameplayEffectRecord changed = Effect(5, u"FIVE"); // the same name in other case: no change
    changed.dispellable = true;
    ECM_Game02::SendNoticeToSource_10000097(NoticeEntityOf(player), &changed);
    changed.valid = false;
    changed.name = RefWString(u"Ignored");
    ECM_Game02::SendNoticeToSource_10000097(NoticeEntityOf(player), &changed);
    EXPECT_EQ(Run("return n .. ' ' .. e:GetName()"), "1 Five");
    auto* effect = new EffectNative();
    // A new effect has id 0 and takes the id of its first record, here 8; after that a record with
    // id 9 is refused.
    EXPECT_TRUE(effect->Update(Effect(8, u"Eight")));
    EXPECT_FALSE(effect->Update(Effect(9, u"Nine")));
    EXPECT_EQ(effect->GetID(), 8u);
    effect->Release();
}

TEST_F(EffectsTest, getOutsideTheListRaisesIndexOutOfRange)
{
    Add(Effect(1, u"One"));
    // Indices start at 1, so with one effect 0 and 2 are the nearest positions outside the list.
    EXPECT_NE(Run("return list:Get(0)").find("Index out of range."), std::string::npos);
    EXPECT_NE(Run("return list:Get(2)").find("Index out of range."), std::string::npos);
    EXPECT_EQ(Run("return list:Get(1):GetName()"), "One");
}

TEST_F(EffectsTest, withoutTheEffectListFeatureAnActorHasNoList)
{
    features.Disallow(153);
    auto* actor = new ActorNative(kPlayerID);
    EXPECT_EQ(actor->GetEffects(), nullptr);
    actor->Release();
}

class SkillsTest : public GameplayWorld {};

TEST_F(SkillsTest, failedSkillQueriesAnswerTheirInitialValues)
{
    auto* skill = new ActiveSkillNative(3);
    // The query for skill 3 fails in the test world, leaving -1 as the answer; skill 7 has a
    // cooldown of 2.5, which shows the query does get through.
    EXPECT_EQ(skill->GetCooldown(), -1.0f);
    EXPECT_EQ(skill->GetResetTime(), -1.0);
    EXPECT_FALSE(skill->IsUsable());
    skill->Release();
    auto* answered = new ActiveSkillNative(7);
    EXPECT_EQ(answered->GetCooldown(), 2.5f);
    answered->Release();
    auto* info = new SkillInfoNative(3);
    EXPECT_EQ(info->GetType(), SkillInfoNative::kNormal);
    info->Release();
}

TEST_F(SkillsTest, theLocalPlayersSkillListsAreMadeOnceAndNilWithoutTheirFeature)
{
    NewState();
    // Comparing two calls shows that the same script object comes back. Unlike the effect list's
    // Get, GetItem outside the list answers nil instead of raising an error.
    EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() t = me:GetTrainedSkills()\n"
                  "return tostring(t == me:GetTrainedSkills()) .. ' ' .. t:GetCount() .. ' ' .. tostring(t:GetItem(1))"),
              "true 0 nil");
    // The feature goes away after the player object was made, and the getter still answers nil.
    features.Disallow(217);
    EXPECT_EQ(Run("return tostring(me:GetUntrainedSkills())"), "nil");
}

TEST_F(SkillsTest, aSkillInfoReadsItsRecordAndAnswersEmptyValuesWithoutOne)
{
    PropertyCollection record;
    StringInfo name;
    name.SetLiteral(RefWString(u"Quick Shot"), false);
    record.SetStringInfo(SkillInfoNative::kNameProperty, name);
    record.SetUInt(SkillInfoNative::kIconProperty, 0x41000007);
    // The record has a name and an icon but no description, so one info shows both stored and
    // empty answers.
    const DID recordId = DataTypeRegistry::GetBaseDID(50) + 0x123;
    entities.PutDataObject(recordId, record);
    auto* info = new SkillInfoNative(3, recordId);
    EXPECT_EQ(std::u16string(info->GetName().CStr()), u"Quick Shot");
    EXPECT_TRUE(info->GetDescription().IsEmpty());
    EXPECT_EQ(info->GetIconImageID(), 0x41000007u);
    info->Release();
    auto* bare = new SkillInfoNative(3, DataTypeRegistry::GetBaseDID(50) + 0x999);
    EXPECT_EQ(bare->GetIconImageID(), 0u);
    bare->Release();
}

TEST_F(SkillsTest, theScriptVersionComesAsTwoResults)
{
    NewState();
    // With a single result minor would be nil and the concatenation would raise an error, so this
    // text needs both numbers.
    EXPECT_EQ(Run("local major, minor = Morvane.Engine.GetScriptVersion() return major .. '.' .. minor"), "13.0");
}

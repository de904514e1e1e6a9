/*
 * Tests the icon list that shows the effects on an entity, either a bound one or the local player.
 * ListedEffects stands in for the game: it answers the list's queries from maps the tests fill and
 * builds sub lists and entries from small layouts. The EffectList fixture adds a fake clock and a
 * trigger scheduler, so pulse times can be checked to the second. The tests build a list, send
 * notices or move the clock, and compare entries, order and pulsing.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "EntityUITestWorld.h"
#include "core/time/Clock.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "game/client/records/plain/ScriptEffectRecord.h"
#include "game/client/ui/blocks/entity/effects/EffectIconList.h"
#include "shell/client/TriggerScheduler.h"
#include "support/FakeClock.h"

namespace effect_icon_list_test {

using namespace entityuitest;

constexpr InstanceID kPlayer = 0x02000000000000D1ull;
constexpr InstanceID kFoe = 0x02000000000000D2ull;

// Installs itself as the list's services for as long as it lives. Only one may exist at a time,
// since the destructor of a second one would clear the pointer for both.
class ListedEffects final : public EffectListServices {
public:
    explicit ListedEffects(gameuitest::GameUIElementWorld& ui) : m_ui(ui) { SetEffectListServices(this); }
    ~ListedEffects() override { SetEffectListServices(nullptr); }
    bool FillEffects(InstanceID entity, std::vector<EffectRecord>& out) override
    {
        // The query is logged before it is answered, so a test can prove that the list did not
        // even ask. An entity without a map entry gets an empty vector through operator[], and the
        // answer is still true.
        asked.push_back(entity);
        out = effects[entity];
        return true;
    }
    bool IsOwnerKind(InstanceID entity) override { return owners.count(entity) != 0; }
    bool IsPinnedEffect(DID effect) override { return pinned.count(effect) != 0; }
    UIElement* MakeLayoutElement(std::uint32_t layoutKey, UIElementID id) override
    {
        // Only the list's own layout key and two element ids are served; anything else gets null.
        // An entry needs both children, because tests look up the icon and the timer.
        if (layoutKey != EffectIconList::kLayoutKey) return nullptr;
        if (id == EffectIconList::kSubListElement) return m_ui.World().Build(Desc(id, 7, 200, 40));
        if (id != EffectIconList::kEntryElement) return nullptr;
        ElementDesc entry = Desc(id, 14, 10, 10);
        entry.AddChild(Desc(EffectIconList::kIconChild, 14, 10, 10));
        entry.AddChild(Desc(EffectIconList::kTimerChild, 16, 10, 10));
        return m_ui.World().Build(entry);
    }
    std::map<InstanceID, std::vector<EffectRecord>> effects;
    std::map<InstanceID, bool> owners;
    std::set<DID> pinned;
    std::vector<InstanceID> asked;

private:
    static ElementDesc Desc(UIElementID id, std::uint32_t type, std::int32_t w, std::int32_t h)
    {
        return uitest::MakeDesc(id, type, 0, 0, w, h);
    }
    gameuitest::GameUIElementWorld& m_ui;
};

// Derives both data ids from the effect id, so Effect(2) has effectDataId 0x60000002 and
// iconDataId 0x06000002. The defaults of -1 for start and duration make an untimed effect, cast by
// kFoe and without the flag.
EffectRecord Effect(std::int32_t id, double start = -1.0, double duration = -1.0, bool flag = false,
                    InstanceID caster = kFoe)
{
    EffectRecord record;
    record.effectId = id;
    record.effectDataId = 0x60000000u + static_cast<DID>(id);
    record.iconDataId = 0x06000000u + static_cast<DID>(id);
    record.start = start;
    record.duration = duration;
    record.flag = flag;
    record.caster = caster;
    return record;
}

class EffectList : public EntityUIWorld {
protected:
    // The base set-up has to run first because ListedEffects takes a reference to *ui. A scheduler
    // is created only if none exists yet, and ownScheduler remembers that for TearDown.
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        Clock::Install();
        clock.AdvanceSeconds(1000.0);
        Clock::Get()->Update();
        if (TriggerScheduler::Get() == nullptr) ownScheduler = TriggerScheduler::Create();
        for (PropertyID id : {EffectIconList::kStart, EffectIconList::kEnd, EffectIconList::kPulseValue})
            DefineProperty(id, PropertyType::Float);
        for (PropertyID id : {EffectIconList::kEffectId, EffectIconList::kIconEffectId, EffectIconList::kEntrySize,
                              EffectIconList::kSubListSetting})
            DefineProperty(id, PropertyType::Int);
        for (PropertyID id : {EffectIconList::kPinned, EffectIconList::kPinnedData, EffectIconList::kShowOwn,
                              EffectIconList::kHideForeign, EffectIconList::kPulseHold})
            DefineProperty(id, PropertyType::Bool);
        DefineProperty(EffectIconList::kBoundEntity, PropertyType::InstanceID);
        DefineProperty(EffectIconList::kIconEntity, PropertyType::InstanceID);
        DefineProperty(EffectIconList::kIconEffect, PropertyType::UInt32);
        services = std::make_unique<ListedEffects>(*ui);
    }
    // The services go first because they refer to the UI world that the base class tears down. A
    // scheduler that was already there is emptied but kept, so triggers left by one test cannot
    // fall due in the next.
    void TearDown() override
    {
        services.reset();
        EntityUIWorld::TearDown();
        if (TriggerScheduler* scheduler = TriggerScheduler::Get()) scheduler->Clear();
        if (ownScheduler) TriggerScheduler::Destroy();
        Clock::ResetForTesting();
    }
    // Binds by property after the build, and the list reads the entity's effects during that call,
    // so a test fills in the effects beforehand. The caller owns the list and deletes it.
    EffectIconList* MakeBound(InstanceID entity)
    {
        auto* list = Build<EffectIconList>(Desc(0x100, EffectIconList::kClassId, 200, 40));
        if (list != nullptr) list->SetInstanceIDProperty(EffectIconList::kBoundEntity, entity);
        return list;
    }
    // Reads the effect ids in display order, so one comparison checks content and order. A null
    // list also yields an empty vector, which is why the order test asserts both pointers first.
    static std::vector<std::int32_t> Ids(UIElement_ListBox* list)
    {
        std::vector<std::int32_t> ids;
        for (std::int32_t i = 0; list != nullptr && i < list->GetItemCount(); ++i) {
            std::int32_t id = 0;
            list->GetItem(i)->GetIntProperty(EffectIconList::kEffectId, id);
            ids.push_back(id);
        }
        return ids;
    }
    // Looks for the entry's icon child among the pulsing elements, since the icon pulses and not
    // the entry. A missing entry also gives false, so false alone does not prove that the entry
    // exists.
    bool Pulses(EffectIconList* list, std::int32_t id)
    {
        UIElement* entry = list->FindEntry(id);
        if (entry == nullptr) return false;
        UIElement* icon = entry->FindDescendant(EffectIconList::kIconChild);
        for (UIElement* pulsing : list->GetPulseElements())
            if (pulsing == icon) return true;
        return false;
    }

    testsupport::FakeClock clock{1'000'000'000ull};
    bool ownScheduler = false;
    std::unique_ptr<ListedEffects> services;
};

// Binding an entity that does have an effect must stop before the services are asked, as the empty
// query log shows.
TEST_F(EffectList, withoutALocalPlayerNothingIsListed)
{
    services->effects[kFoe] = {Effect(1)};
    auto* list = MakeBound(kFoe);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetEntryCount(), 0u);
    EXPECT_EQ(list->GetListA(), nullptr);
    EXPECT_TRUE(services->asked.empty());
    delete list;
}

// Effect 1 matches neither filter, 2 only the flag, 3 only the caster and 4 both, so each
// combination gives a different set. With both filters on the result is the union: 2, 3 and 4, not
// just 4.
TEST_F(EffectList, theFiltersNarrowToFlaggedEffectsOrToThoseThePlayerCast)
{
    PlayerEnters(kPlayer);
    services->effects[kFoe] = {Effect(1), Effect(2, -1, -1, true), Effect(3, -1, -1, false, kPlayer),
                               Effect(4, -1, -1, true, kPlayer)};
    auto* list = MakeBound(kFoe);
    ASSERT_NE(list, nullptr);
    struct Case {
        bool a, b;
        std::size_t shown;
        std::vector<std::int32_t> ids;
    } cases[] = {{false, false, 4, {1, 2, 3, 4}}, {false, true, 2, {3, 4}}, {true, false, 2, {2, 4}},
                 {true, true, 3, {2, 3, 4}}};
    for (const Case& c : cases) {
        list->SetFilterA(c.a);
        list->SetFilterB(c.b);
        EXPECT_EQ(list->GetEntryCount(), c.shown) << c.a << c.b;
        for (std::int32_t id : c.ids) EXPECT_NE(list->FindEntry(id), nullptr) << c.a << c.b << " " << id;
    }
    delete list;
}

// All timed effects last 50, so effects 1, 2 and 4 end at 150, 350 and 250. The latest comes
// first, which gives 2, 4, 1 with the untimed 3 in front. Because the durations are equal,
// ordering by start would give the same result here.
TEST_F(EffectList, entriesAreOrderedByTimeWithUntimedOnesInFrontAndAShownEffectIsNotAddedTwice)
{
    PlayerEnters(kPlayer);
    services->effects[kFoe] = {Effect(1, 100, 50), Effect(2, 300, 50), Effect(3), Effect(4, 200, 50)};
    auto* list = MakeBound(kFoe);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetListA(), nullptr);
    ASSERT_NE(list->GetListB(), nullptr);
    EXPECT_EQ(Ids(list->GetListA()), (std::vector<std::int32_t>{3, 2, 4, 1}));
    EXPECT_TRUE(Ids(list->GetListB()).empty());
    UIElement* icon = list->FindEntry(2)->FindDescendant(EffectIconList::kIconChild);
    std::uint64_t owner = 0;
    ASSERT_TRUE(icon->GetInstanceIDProperty(EffectIconList::kIconEntity, owner));
    EXPECT_EQ(owner, kFoe);
    EXPECT_FALSE(list->FindEntry(2)->FindDescendant(EffectIconList::kTimerChild)->IsVisible()) << "no timer";
    list->OnEffectAddedNotice(Effect(4, 200, 50), true, false);
    EXPECT_EQ(list->GetEntryCount(), 4u);
    EXPECT_EQ(list->GetListA()->GetItemCount(), 4);
    // With the last argument true the entry is replaced. Its end moves from 250 to 300, which
    // still lies between 350 and 150, so the order stays the same.
    list->OnEffectAddedNotice(Effect(4, 250, 50), true, true);
    EXPECT_EQ(Ids(list->GetListA()), (std::vector<std::int32_t>{3, 2, 4, 1})) << "a changed effect is placed anew";
    list->OnEffectAddedNotice(Effect(5, 150, 50), true, false);
    EXPECT_EQ(Ids(list->GetListA()), (std::vector<std::int32_t>{3, 2, 4, 5, 1}));
    list->OnEffectRemovedNotice(2);
    EXPECT_EQ(Ids(list->GetListA()), (std::vector<std::int32_t>{3, 4, 5, 1}));
    EXPECT_EQ(list->FindEntry(2), nullptr);
    delete list;
}

// Both effects have the same times, so time does not decide which list they go to. The player is
// not in the owners map, so IsOwnerKind answers false, which agrees with the cleared marker.
TEST_F(EffectList, ownPinnedEffectsOfTheOwnerKindGoToTheSecondList)
{
    PlayerEnters(kPlayer);
    EffectRecord mark = Effect(2, 100, 50);
    services->pinned.insert(mark.effectDataId);
    mark.marker = false; // the player's owner kind is "not an owner": both clear
    services->effects[kPlayer] = {Effect(1, 100, 50), mark};
    auto* list = Build<EffectIconList>(Desc(0x100, EffectIconList::kClassId, 200, 40));
    ASSERT_NE(list, nullptr);
    list->SetBoolProperty(EffectIconList::kShowOwn, true);
    ASSERT_TRUE(list->GetShowOwnEffects());
    EXPECT_EQ(Ids(list->GetListA()), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(Ids(list->GetListB()), (std::vector<std::int32_t>{2}));
    EXPECT_TRUE(Pulses(list, 2)) << "a pinned own effect pulses while the player's hold is off";
    gameuitest::GameUIEntityWorld::SetBool(GetLocalPlayerEntity(), EffectIconList::kPulseHold, true);
    EXPECT_FALSE(Pulses(list, 2));
    list->SetInstanceIDProperty(EffectIconList::kBoundEntity, kFoe);
    EXPECT_FALSE(list->GetShowOwnEffects()) << "binding an entity ends the own view";
    delete list;
}

// An entry pulses during its last 15 seconds. Effect 1 ends at +10 and pulses at once; effect 3
// ends at +40 and is due at +25; effect 2 ends at +100 and is due at +85; effect 4 is never due.
// The single trigger takes the earliest of these coming times, +25.
TEST_F(EffectList, entriesPulseInTheirLastSecondsAndOneTriggerFallsDueForTheNextAndDropsTheExpired)
{
    PlayerEnters(kPlayer);
    const double now = GetCurrentTimeSeconds();
    services->effects[kFoe] = {Effect(1, now - 50, 60), Effect(2, now, 100), Effect(3, now, 40), Effect(4)};
    auto* list = MakeBound(kFoe);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(Pulses(list, 1)) << "10 s left";
    EXPECT_FALSE(Pulses(list, 2));
    EXPECT_FALSE(Pulses(list, 3));
    EXPECT_FALSE(Pulses(list, 4)) << "untimed";
    TriggerScheduler* scheduler = TriggerScheduler::Get();
    ASSERT_EQ(scheduler->GetCount(), 1u) << "one trigger for the whole list";
    EXPECT_NEAR(scheduler->At(1).dueTime, now + 25.0, 0.01) << "when effect 3 enters its last 15 s";
    // Drives one frame of the pulse, whose value is then read back from the icon's own property.
    // Only its range is checked, so the test does not depend on where in the wave the frame falls.
    list->OnUpdateRequest(EffectIconList::kFrameRequest, 0);
    float pulse = 0.0f;
    ASSERT_TRUE(list->FindEntry(1)->FindDescendant(EffectIconList::kIconChild)->GetFloatProperty(
        EffectIconList::kPulseValue, pulse));
    // The pulse is a sine of 2.5 cycles a second about 0.6, 0.2 either way.
    EXPECT_GE(pulse, 0.4f - 1e-4f);
    EXPECT_LE(pulse, 0.8f + 1e-4f);
    Waveform wave = list->GetPulseWave();
    EXPECT_EQ(wave.type, Waveform::Sine);
    EXPECT_FLOAT_EQ(wave.base, 0.6f);
    EXPECT_FLOAT_EQ(wave.amplitude, 0.2f);
    EXPECT_FLOAT_EQ(wave.phase, 0.0f);
    EXPECT_FLOAT_EQ(wave.frequency, 2.5f);
    // The fake time has to reach the Clock through Update before RunDue is given the current time.
    // At +26 effect 3 has 14 seconds left and pulses, and the next trigger is for effect 2 at 100
    // - 15 = 85.
    clock.AdvanceSeconds(26.0);
    Clock::Get()->Update();
    scheduler->RunDue(GetCurrentTimeSeconds());
    EXPECT_TRUE(Pulses(list, 3));
    EXPECT_EQ(list->FindEntry(1), nullptr) << "effect 1 ended at +10 s and is dropped";
    ASSERT_EQ(scheduler->GetCount(), 1u);
    EXPECT_NEAR(scheduler->At(1).dueTime, now + 85.0, 0.01);
    UIElement* icon3 = list->FindEntry(3)->FindDescendant(EffectIconList::kIconChild);
    // Effect 3 is the only one pulsing at this point, so its removal must leave the pulse elements
    // empty.
    list->OnEffectRemovedNotice(3);
    EXPECT_EQ(list->GetPulseElements().size(), 0u) << "the removed entry stops pulsing";
    (void)icon3;
    delete list;
    EXPECT_EQ(scheduler->GetCount(), 0u) << "destruction cancels the pending trigger";
}

// The entry count tells whether a notice caused a new read. It stays 1 for another entity, falls
// to 0 for the bound one, stays 0 while the general flag is false and returns to 1 when it is
// true.
TEST_F(EffectList, aBoundEntityWithoutEffectsOrAnInvalidOneShowsNothingAndDropsAreRefused)
{
    PlayerEnters(kPlayer);
    services->effects[kFoe] = {Effect(1, 10, 10)};
    auto* list = MakeBound(kFoe);
    ASSERT_EQ(list->GetEntryCount(), 1u);
    list->OnEffectsChangedNotice(kPlayer);
    EXPECT_EQ(list->GetEntryCount(), 1u) << "another entity's change";
    services->effects[kFoe].clear();
    list->OnEffectsChangedNotice(kFoe);
    EXPECT_EQ(list->GetEntryCount(), 0u);
    services->effects[kFoe] = {Effect(1, 10, 10), EffectRecord{}};
    list->OnGeneralChangeNotice(false);
    EXPECT_EQ(list->GetEntryCount(), 0u);
    list->OnGeneralChangeNotice(true);
    EXPECT_EQ(list->GetEntryCount(), 1u) << "an invalid record is skipped";
    list->SetInstanceIDProperty(EffectIconList::kBoundEntity, kInvalidEntityInstanceID);
    EXPECT_EQ(list->GetEntryCount(), 0u);
    int something = 0;
    list->SetBoolProperty(uiprop::kDropTarget, true);
    EXPECT_EQ(list->FindDropTarget(&something), nullptr) << "the list takes no drop";
    delete list;
}

// Goes through the notice senders instead of calling the list's handlers, so it also covers the
// list's registration for them.
TEST_F(EffectList, theGameNoticesNamingTheBoundEntityOrEndingASceneReReadItsEffects)
{
    PlayerEnters(kPlayer);
    services->effects[kFoe] = {Effect(1, 10, 10)};
    auto* list = MakeBound(kFoe);
    ASSERT_EQ(list->GetEntryCount(), 1u);
    services->effects[kFoe].push_back(Effect(2, 10, 10));
    ECM_Game15::SendNotice_1000011B(kPlayer);
    EXPECT_EQ(list->GetEntryCount(), 1u) << "another entity's change";
    ECM_Game15::SendNotice_1000011B(kFoe);
    EXPECT_EQ(list->GetEntryCount(), 2u);
    services->effects[kFoe].clear();
    ECM_Game15::SendNotice_10000108(false);
    EXPECT_EQ(list->GetEntryCount(), 2u) << "the flag is not set";
    ECM_Game15::SendNotice_10000108(true);
    EXPECT_EQ(list->GetEntryCount(), 0u);

    // Unbound, the list no longer hears the entity.
    services->effects[kFoe] = {Effect(1, 10, 10)};
    list->SetInstanceIDProperty(EffectIconList::kBoundEntity, kInvalidEntityInstanceID);
    // Counted after the unbinding, so only queries caused by the notice would show. A query whose
    // result was thrown away would leave the entry count at 0 and be seen only here.
    const std::size_t asked = services->asked.size();
    ECM_Game15::SendNotice_1000011B(kFoe);
    EXPECT_EQ(services->asked.size(), asked);
    EXPECT_EQ(list->GetEntryCount(), 0u);
    int something = 0;
    list->SetBoolProperty(uiprop::kDropTarget, true);
    EXPECT_EQ(list->FindDropTarget(&something), nullptr) << "the list takes no drop";
    delete list;
}

// The layout asks for own effects before there is a player, so the list starts empty and must pick
// them up when the player enters, without a further call on it.
TEST_F(EffectList, aLayoutThatAsksForOwnEffectsWaitsForThePlayerAndThenListsItsEffects)
{
    services->effects[kPlayer] = {Effect(7, 100, 50)};
    ElementDesc desc = Desc(0x100, EffectIconList::kClassId, 200, 40);
    DescBool(desc, EffectIconList::kShowOwn, true);
    auto* list = Build<EffectIconList>(desc);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->GetShowOwnEffects());
    EXPECT_EQ(list->GetEntryCount(), 0u);
    PlayerEnters(kPlayer);
    EXPECT_NE(list->FindEntry(7), nullptr);
    UIElement* icon = list->FindEntry(7)->FindDescendant(EffectIconList::kIconChild);
    std::uint64_t owner = 0;
    ASSERT_TRUE(icon->GetInstanceIDProperty(EffectIconList::kIconEntity, owner));
    EXPECT_EQ(owner, kPlayer) << "no bound entity: the icon names the local player";
    delete list;
}

// The player's own effects come and go by the effect notices it raises, with the game's record of
// the effect: added, changed (taken out and put in again) and removed. A record whose present flag
// is clear adds nothing; an effect that lasts no time is untimed.
TEST_F(EffectList, theOwnPlayersEffectNoticesAddChangeAndRemoveItsEntries)
{
    // Nothing is put into the services for the player, so these entries can come only from the
    // notices. The list is built before the player enters and must start hearing the player at
    // that point.
    ElementDesc desc = Desc(0x100, EffectIconList::kClassId, 200, 40);
    DescBool(desc, EffectIconList::kShowOwn, true);
    auto* list = Build<EffectIconList>(desc);
    ASSERT_NE(list, nullptr);
    WorldEntity* player = PlayerEnters(kPlayer);
    ASSERT_NE(player, nullptr);
    Entity* source = AsNoticeEntity(player);
    const double now = GetCurrentTimeSeconds();
    ScriptEffectRecord steadfast;
    steadfast.id = 21;
    steadfast.valid = true;
    steadfast.icon = 0x06000021;
    steadfast.startTime = now - 50.0;
    steadfast.duration = 60.0;
    ScriptEffectRecord absent = steadfast;
    absent.id = 22;
    absent.valid = false;
    ScriptEffectRecord lasting;
    lasting.id = 23;
    lasting.valid = true;

    ECM_Game02::SendNoticeToSource_10000180(source, &steadfast);
    ECM_Game02::SendNoticeToSource_10000180(source, &absent);
    ECM_Game02::SendNoticeToSource_10000180(source, &lasting);
    ASSERT_NE(list->FindEntry(21), nullptr);
    ASSERT_NE(list->GetListA(), nullptr);
    EXPECT_EQ(list->GetListA()->GetParent(), list) << "the entries' list is the icon list's child, so it is drawn";
    EXPECT_EQ(list->FindEntry(22), nullptr) << "no present flag, no effect";
    EXPECT_TRUE(Pulses(list, 21)) << "10 s left";
    EXPECT_FALSE(Pulses(list, 23)) << "an effect of no duration is untimed";
    EXPECT_EQ(Ids(list->GetListA()), (std::vector<std::int32_t>{23, 21}));

    // Moves the end from now + 10 to now + 60, outside the last 15 seconds. The count stays at 2,
    // so the change replaces entry 21 and does not add a second one.
    steadfast.startTime = now;
    ECM_Game02::SendNoticeToSource_10000097(source, &steadfast);
    ASSERT_NE(list->FindEntry(21), nullptr);
    EXPECT_FALSE(Pulses(list, 21)) << "changed to a full minute left";
    EXPECT_EQ(list->GetEntryCount(), 2u);

    ECM_Game02::SendNoticeToSource_10000206(source, &steadfast);
    EXPECT_EQ(list->FindEntry(21), nullptr);
    EXPECT_EQ(list->GetEntryCount(), 1u);
    delete list;
}

} // namespace effect_icon_list_test

// The pip counter: the pips the pool's script names at attach, filling and emptying from the
// lowest index, the pool filter, the drops it does not show, and the element that waits for the
// player or never attaches without its list.
#include "../../entities/EntityWindowFixture.h"

#include <functional>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/blocks/progress/ComponentUnitScripts.h"
#include "game/client/ui/blocks/progress/PipCounter.h"

namespace entity_window_test {

// Hands out a pool the test can change and counts the requests, so calls shows whether a counter
// got as far as asking for its pips.
class FakePipScripts final : public ComponentUnitScripts {
public:
    // Pool 7 has 5 pips, of which 3 start filled, and the first 2 positions use the first filled
    // kind.
    PipPool pool{7, 2, 3, 5};
    int calls = 0;
    PipPool PoolOfPips() override
    {
        ++calls;
        return pool;
    }
};

class PipCounterTest : public EntityWindowFixture {
protected:
    static constexpr DID kPipLayout = 0x21007E10;
    static constexpr UIElementID kPip = 0x7E11;
    static constexpr PropertyID kTemplateEntry = 0x7E12;

    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
                 {listprop::kTemplates, PropertyType::Array},
                 {listprop::kTemplateLayout, PropertyType::UInt32},
                 {listprop::kTemplateId, PropertyType::Enum},
                 {kTemplateEntry, PropertyType::Struct}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) Define({{id, type}});
        ElementDesc pip = MakeDesc(kPip, 14, 0, 0, 10, 10);
        // A pip needs all three states, since the counter switches between them and the tests read
        // them back with GetState.
        AddStates(pip, {PipCounter::kEmpty, PipCounter::kFilledFirst, PipCounter::kFilledSecond});
        layouts.Add(kPipLayout)->AddElement(pip);
        SetComponentUnitScripts(&scripts);
    }
    void TearDown() override { SetComponentUnitScripts(nullptr); }
    // Sets the local player but sends no notice, so a counter made earlier goes on waiting until
    // LoginFinished is sent.
    void MakePlayer() { entities.SetLocalPlayer(entities.Make(0x0200000000000071ull)); }
    PipCounter* Make(bool withList = true)
    {
        ElementDesc desc = MakeDesc(0x7E00, PipCounter::kClassId, 0, 0, 100, 12);
        if (withList) {
            ElementDesc list = MakeDesc(PipCounter::kPipList, UIElement_ListBox::kClassNumber, 0, 0, 100, 12);
            // The list makes its rows from this template array. Its one struct entry names a
            // layout and an element in it, so each pip is built from kPip in kPipLayout.
            PropertyValue templates(listprop::kTemplates);
            PropertyValue entry(kTemplateEntry);
            PropertyPayload* fields = entry.MakePayloadUnique();
            PropertyValue layout(listprop::kTemplateLayout);
            layout.SetUInt(kPipLayout);
            PropertyValue key(listprop::kTemplateId);
            key.SetEnum(kPip);
            fields->SetMember(listprop::kTemplateLayout, layout);
            fields->SetMember(listprop::kTemplateId, key);
            templates.Append(entry);
            list.properties.Set(templates);
            desc.AddChild(list);
        }
        return dynamic_cast<PipCounter*>(world.Build(desc));
    }
    static std::vector<StateID> States(PipCounter* counter)
    {
        std::vector<StateID> out;
        UIElement_ListBox* list = counter->GetPipList();
        // The null check comes first in the condition, so a counter without a list gives an empty
        // vector.
        for (std::int32_t i = 0; list != nullptr && i < list->GetItemCount(); ++i) out.push_back(list->GetItem(i)->GetState());
        return out;
    }
    static constexpr StateID E = PipCounter::kEmpty, A = PipCounter::kFilledFirst, B = PipCounter::kFilledSecond;

    uitest::LayoutTable layouts;
    gameuitest::GameUIEntityWorld entities;
    FakePipScripts scripts;
};

TEST_F(PipCounterTest, attachingMakesThePoolsPipsWithTheirFilledKinds)
{
    // The player has to exist before Make for the counter to attach while it is being built.
    MakePlayer();
    PipCounter* counter = Make();
    ASSERT_NE(counter, nullptr);
    ASSERT_TRUE(counter->IsAttached());
    EXPECT_EQ(counter->GetPool(), 7u);
    // With the pool {7, 2, 3, 5}, indexes 0 and 1 are filled with the first kind, index 2 with the
    // second, and 3 and 4 stay empty.
    EXPECT_EQ(States(counter), (std::vector<StateID>{A, A, B, E, E}));
}

TEST_F(PipCounterTest, fillAndEmptyNoticesMovePipsFromTheLowestIndex)
{
    MakePlayer();
    // Only index 0 starts filled, so the two pips of the first step are indexes 1 and 2.
    scripts.pool = {7, 2, 1, 5};
    PipCounter* counter = Make();
    ASSERT_NE(counter, nullptr);
    // The lambdas capture these by reference and the notices take their addresses, so both must
    // outlive the loop that sends the steps.
    std::uint32_t pool = 7, other = 8;
    struct Step {
        const char* name;
        std::function<void()> send;
        std::vector<StateID> after;
    };
    // All steps act on one counter, so each row starts from the result of the one before. The
    // filled kind follows the index, not the order of filling: index 0 gets the first kind again
    // when refilled. A rise from 2 to 3 fills one pip. Nine pips with three empty fill indexes 0,
    // 3 and 4, and the other six are dropped.
    const std::vector<Step> steps = {
        {"two filled", [&] { ECM_Game04::SendNotice_100001B9(1, 0, 7, 2, 0); }, {A, A, B, E, E}},
        {"another pool is ignored", [&] { ECM_Game04::SendNotice_100001B9(1, 0, 8, 2, 0); }, {A, A, B, E, E}},
        {"emptying takes the lowest filled", [&] { ECM_Game04::SendNotice_10000184(1, &pool, 0, nullptr); },
         {E, A, B, E, E}},
        {"emptying for another pool is ignored", [&] { ECM_Game04::SendNotice_10000184(1, &other, 0, nullptr); },
         {E, A, B, E, E}},
        {"a rise fills that many", [&] { ECM_Game04::SendNotice_100000AF(1, &pool, 2, 3, nullptr); }, {A, A, B, E, E}},
        {"a drop of one empties one", [&] { ECM_Game04::SendNotice_100000AF(1, &pool, 3, 2, nullptr); },
         {E, A, B, E, E}},
        {"a drop of two shows nothing", [&] { ECM_Game04::SendNotice_100000AF(1, &pool, 5, 3, nullptr); },
         {E, A, B, E, E}},
        {"more than are empty fills to the end", [&] { ECM_Game04::SendNotice_100001B9(1, 0, 7, 9, 0); },
         {A, A, B, B, B}},
        {"no change shows nothing", [&] { ECM_Game04::SendNotice_100000AF(1, &pool, 4, 4, nullptr); },
         {A, A, B, B, B}},
    };
    for (const Step& step : steps) {
        step.send();
        EXPECT_EQ(States(counter), step.after) << step.name;
    }
}

TEST_F(PipCounterTest, anElementMadeBeforeThePlayerAttachesWhenThePlayerIsCreated)
{
    PipCounter* counter = Make();
    ASSERT_NE(counter, nullptr);
    EXPECT_FALSE(counter->IsAttached());
    // The pool script is not asked before the element attaches.
    EXPECT_EQ(scripts.calls, 0);
    // The player must be set before the notice goes out, because the counter attaches in response
    // to it and needs the player then.
    MakePlayer();
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_TRUE(counter->IsAttached());
    EXPECT_EQ(counter->GetPipCount(), 5);
    // A second creation notice makes no second row of pips.
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(States(counter).size(), 5u);
}

TEST_F(PipCounterTest, withoutItsListTheElementNeverAttaches)
{
    MakePlayer();
    PipCounter* counter = Make(false);
    ASSERT_NE(counter, nullptr);
    EXPECT_FALSE(counter->IsAttached());
    // Even with the player present, a missing list stops the element before it asks for a pool.
    EXPECT_EQ(scripts.calls, 0);
    std::uint32_t pool = 7;
    ECM_Game04::SendNotice_100000AF(1, &pool, 0, 2, nullptr);
    // CountFilled has to cope with the missing list and give 0, even after a notice that reports a
    // rise of two.
    EXPECT_EQ(counter->CountFilled(), 0);
}

TEST_F(PipCounterTest, aFailedPoolScriptMakesNoPips)
{
    MakePlayer();
    // A default PipPool plays the part of the failed script. The counter still attaches, and only
    // its row stays empty.
    scripts.pool = PipPool{};
    PipCounter* counter = Make();
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->IsAttached());
    EXPECT_TRUE(States(counter).empty());
    // The notice names pool 0 and a rise of two, which must not create pips in an empty row.
    std::uint32_t pool = 0;
    ECM_Game04::SendNotice_100000AF(1, &pool, 0, 2, nullptr);
    EXPECT_TRUE(States(counter).empty());
}

} // namespace entity_window_test

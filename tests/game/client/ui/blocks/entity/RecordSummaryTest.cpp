/*
 * Checks an element that shows a record as a row of pips, whose states follow one property of the
 * player. The fixture stands in for the two things the element asks for: the script that describes
 * the record, and the maker that builds a pip. Building the element triggers both if the player's
 * id carries flag 0; after that, setting the watched property is enough to change the pips. The
 * maker is global, so TearDown has to take it back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "EntityUITestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/InterpValue.h"
#include "game/client/ui/blocks/entity/bound/RecordSummaryElement.h"
#include "support/script/ScriptStubProbe.h"

namespace record_summary_test {

using namespace entityuitest;

constexpr InstanceID kFlaggedPlayer = 0x0200010000000101ull; // flag 0 (bit 40) set
constexpr PropertyID kWatched = 0x10009301;

class RecordSummary : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(RecordSummaryElement::kRecord, PropertyType::UInt32);
        DefineProperty(RecordSummaryElement::kBlockFlag, PropertyType::Bool);
        DefineProperty(RecordSummaryElement::kReachedFlag, PropertyType::Bool);
        DefineProperty(kWatched, PropertyType::Int);
        pipWorld = ui.get();
        // The lambda captures nothing and reaches the element world through the static pipWorld,
        // which therefore has to be set first. A layout key other than kPipLayout gets no pip.
        SetRecordPipMaker([](std::uint32_t layoutKey, UIElementID id) -> UIElement* {
            if (layoutKey != RecordSummaryElement::kPipLayout) return nullptr;
            ElementDesc pip = uitest::MakeDesc(id, 14, 0, 0, 4, 4);
            uitest::AddStates(pip, {RecordSummaryElement::kBaseState, RecordSummaryElement::kAheadState,
                                    RecordSummaryElement::kGainedState});
            return pipWorld->World().Build(pip);
        });
        // The record's script answers a watched property, a base value of 1 and three pips.
        scripts.duringCall = [this] {
            if (scripts.calledId == 0x01130005) {
                // Six slots are opened because the highest one written is vars[5]. Slot 0 carries
                // the pip count of 3 and slot 4 the id of the watched property; the base value of
                // 1 comes back as the return value instead.
                scripts.variableSlots = 6;
                scripts.results = {InterpValue::MakeInt(1)};
                // By-reference values lie on the stack last first.
                scripts.editVariables = [](InterpValue* vars) {
                    vars[0] = InterpValue::MakeInt(3);
                    vars[1] = InterpValue::MakeInt(1);
                    vars[4] = InterpValue::MakeInt(static_cast<std::int32_t>(kWatched));
                    vars[5] = InterpValue::MakeInt(0x06000001);
                };
            } else {
                // Other script calls are reset to no slots, no results and no edit, so that
                // nothing from the record's answer leaks into them.
                scripts.variableSlots = 0;
                scripts.results.clear();
                scripts.editVariables = nullptr;
            }
        };
    }
    // The maker is withdrawn before pipWorld is cleared, since it dereferences that pointer, and
    // both go before the base TearDown because pipWorld does not own the world.
    void TearDown() override
    {
        SetRecordPipMaker(nullptr);
        pipWorld = nullptr;
        EntityUIWorld::TearDown();
    }
    // Gives the states in list order, or an empty vector when the element has no list.
    std::vector<StateID> PipStates(RecordSummaryElement* element)
    {
        std::vector<StateID> states;
        for (std::int32_t i = 0; element->GetList() != nullptr && i < element->GetList()->GetItemCount(); ++i)
            states.push_back(element->GetList()->GetItem(i)->GetState());
        return states;
    }
    RecordSummaryElement* Make()
    {
        ElementDesc desc = Desc(0x100, RecordSummaryElement::kClassId, 200, 40);
        // The record id is part of the description, so the element already has it while it is
        // being built.
        PropertyValue record(RecordSummaryElement::kRecord);
        record.SetUInt(0x78000010);
        desc.properties.Set(record);
        desc.AddChild(Desc(RecordSummaryElement::kListChild, 7, 200, 20));
        desc.AddChild(Desc(RecordSummaryElement::kTextChild, 16, 200, 20));
        return Build<RecordSummaryElement>(desc);
    }
    // Static, so it outlives a single fixture and must be reset after each test.
    static inline gameuitest::GameUIElementWorld* pipWorld = nullptr;
    ScriptCallRecorder scripts;
};

TEST_F(RecordSummary, thePipsMarkTheBaseAndThePlayersCurrentValueAsItChanges)
{
    WorldEntity* player = PlayerEnters(kFlaggedPlayer);
    auto* element = Make();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetRecordId(), 0x78000010u);
    ASSERT_EQ(element->GetWatchedProperty(), kWatched);
    EXPECT_EQ(element->GetPipCount(), 3);
    using S = RecordSummaryElement;
    // The player has no watched value yet: pip 1 is the base, and pips 2 and 3 lie ahead.
    EXPECT_EQ(PipStates(element), (std::vector<StateID>{S::kBaseState, S::kAheadState, S::kAheadState}));
    // Setting the value to 2 turns the second pip to gained, while the first keeps its base state
    // and the third is still ahead. No refresh call is needed.
    gameuitest::GameUIEntityWorld::SetInt(player, kWatched, 2);
    EXPECT_EQ(PipStates(element), (std::vector<StateID>{S::kBaseState, S::kGainedState, S::kAheadState}));
    EXPECT_TRUE(element->IsPropertyTrue(S::kReachedFlag));
    EXPECT_TRUE(element->GetList()->IsPropertyTrue(S::kReachedFlag));
    std::uint32_t record = 0;
    PropertyValue held;
    ASSERT_TRUE(element->GetList()->GetProperty(S::kRecord, held));
    ASSERT_TRUE(held.GetUInt(record));
    EXPECT_EQ(record, 0x78000010u);
    // The element must stop listening when the player leaves, not when it is deleted. The check
    // comes before Destroy because it still reads the player.
    PlayerGoes(player);
    EXPECT_FALSE(EntityProperties::IsListening(player, element, kWatched));
    entities->Destroy(player);
    delete element;
}

// Bit 40 of this id is clear. The list exists but stays empty, and the call count of 0 shows that
// the flag is tested before any script is asked.
TEST_F(RecordSummary, aPlayerWithoutFlagZeroGetsNoSummary)
{
    PlayerEnters(0x0200000000000102ull);
    auto* element = Make();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetWatchedProperty(), 0u);
    EXPECT_EQ(element->GetList()->GetItemCount(), 0);
    EXPECT_EQ(scripts.calls, 0u);
    delete element;
}

} // namespace record_summary_test

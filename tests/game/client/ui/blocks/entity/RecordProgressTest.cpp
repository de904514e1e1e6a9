/*
 * Checks an element that shows a player's progress towards a maximum on two meters, with a data
 * record saying which player properties supply the numbers. Make stores such a record, has the
 * script answer with its id and builds the element; the test then changes the player's properties
 * and calls UpdateMeters before reading the fills. The tooltip's build count shows whether an
 * update did any rebuilding.
 */
#include <gtest/gtest.h>

#include "EntityUITestWorld.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/entity/player/RecordProgressElement.h"

namespace record_progress_test {

using namespace entityuitest;
using RPE = RecordProgressElement;

constexpr InstanceID kPlayer = 0x02000000000000C1ull;
constexpr PropertyID kProgress = 0x7F01, kBonus = 0x7F02;

class RecordProgress : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        for (PropertyID id : {kProgress, kBonus, RPE::kMaximum, RPE::kLowerBound}) DefineProperty(id, PropertyType::Int);
        // kValueProperty and kBonusProperty hold the id of another property, so the number itself
        // is read from the player in two steps: record to id, then id to the player's Int.
        for (PropertyID id : {RPE::kValueProperty, RPE::kBonusProperty, RPE::kRecordKey, RPE::kSecondKey})
            DefineProperty(id, PropertyType::Enum);
        DefineProperty(RPE::kFill, PropertyType::Float);
        DefineProperty(RPE::kTooltipList, PropertyType::Array);
        DefineProperty(RPE::kTooltipText, PropertyType::StringInfo);
        DefineProperty(RPE::kTooltipName, PropertyType::StringInfo);
    }

    RPE* Make(std::int32_t maximum, bool withBonus)
    {
        // The two variants get different ids, so building the second element does not overwrite
        // the record of the first.
        const DID record = DataTypeRegistry::GetBaseDID(50) + 0x91 + (withBonus ? 1 : 0);
        PropertyCollection values;
        values.SetEnum(RPE::kValueProperty, kProgress);
        values.SetInt(RPE::kMaximum, maximum);
        values.SetInt(RPE::kLowerBound, 2);
        if (withBonus) values.SetEnum(RPE::kBonusProperty, kBonus);
        entities->PutDataObject(record, values);
        // Record and answer are in place before Build, so the element can find them from the
        // start. A later Make replaces the answer for the same script id.
        scripts.Answer(0x06910001, record);
        ElementDesc desc = Desc(0x100, RPE::kClassId);
        DescEnum(desc, RPE::kRecordKey, 5);
        desc.AddChild(Desc(RPE::kMeterA, 17));
        desc.AddChild(Desc(RPE::kMeterB, 17));
        return Build<RPE>(desc);
    }
    static float Fill(UIElement* element)
    {
        float fill = -1.0f;
        element->GetFloatProperty(RPE::kFill, fill);
        return fill;
    }
    gameuitest::ScriptAnswersById scripts;
};

TEST_F(RecordProgress, theTooltipIsRebuiltOnlyWhenTheFirstMeterMovesAndAZeroMaximumGivesAnEmptyMeter)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    gameuitest::GameUIEntityWorld::SetInt(player, kBonus, 3);
    auto* element = Make(40, true);
    ASSERT_NE(element, nullptr);
    // With a bonus of 3 this is min(40, 43) = 40.
    EXPECT_EQ(element->GetSecondProgressValue(), 40) << "min(maximum, maximum + bonus), at least the lower bound";
    gameuitest::GameUIEntityWorld::SetInt(player, kProgress, 10);
    EXPECT_EQ(element->GetProgressValue(), 10);
    element->UpdateMeters();
    // 10 of 40 fills a quarter; the second meter is full because its value equals the maximum.
    EXPECT_FLOAT_EQ(Fill(element->FindDescendant(RPE::kMeterA)), 0.25f);
    EXPECT_FLOAT_EQ(Fill(element->FindDescendant(RPE::kMeterB)), 1.0f);
    const std::uint32_t builds = element->GetTooltipBuilds();
    EXPECT_EQ(builds, 1u);
    element->UpdateMeters();
    EXPECT_EQ(element->GetTooltipBuilds(), builds) << "the meter did not move";
    // min(40, 40 - 50) is -10, which the lower bound raises to 2.
    gameuitest::GameUIEntityWorld::SetInt(player, kBonus, -50);
    EXPECT_EQ(element->GetSecondProgressValue(), 2) << "held at the lower bound";

    // A maximum of 0 must not lead to 5 / 0, so the meter reads 0. The second value stays 0 even
    // though the record has a lower bound of 2, because without a bonus property it is not
    // computed.
    auto* empty = Make(0, false);
    gameuitest::GameUIEntityWorld::SetInt(player, kProgress, 5);
    empty->UpdateMeters();
    EXPECT_FLOAT_EQ(Fill(empty->FindDescendant(RPE::kMeterA)), 0.0f);
    EXPECT_EQ(empty->GetSecondProgressValue(), 0) << "a record without the bonus property leaves it as it was";
}

} // namespace record_progress_test

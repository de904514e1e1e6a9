/*
 * Follows an entity meter from its binding to the end of its watch. The test changes properties on
 * the entity and reads the fraction back from the meter, so a change can only show up if the meter
 * is really watching.
 */
#include <gtest/gtest.h>

#include "../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "support/gameui/GameUITestKit.h"

using namespace uitest;

namespace gameuiquery_test {

class GameUIEntityMeter : public ::testing::Test {
protected:
    static constexpr InstanceID kEntity = 0x6501;
    using Meter = GameUIElement_EntityMeter;

    void SetUp() override
    {
        RegisterGameUIFactories(&world.Manager());
        for (const auto& [id, type] : {std::pair{Meter::kFractionSource, PropertyType::Float},
                                       std::pair{Meter::kModeSource, PropertyType::Enum},
                                       std::pair{PropertyID{Meter::kFraction}, PropertyType::Float},
                                       std::pair{PropertyID{kQueryBindInstance}, PropertyType::InstanceID}})
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        // The local player is another entity than the target, so a meter that watched the player
        // by mistake would fail.
        entities.SetLocalPlayer(entities.Make(0x5001));
        entity = entities.Make(kEntity);
    }
    Meter* Build()
    {
        auto* meter = dynamic_cast<Meter*>(world.Build(MakeDesc(0x7F60, 0x10000082, 0, 0, 100, 10)));
        // The binding only names the target entity. The watch starts later, with
        // WatchTargetEntity.
        if (meter != nullptr) meter->SetInstanceIDProperty(kQueryBindInstance, kEntity);
        return meter;
    }
    void SetFraction(float value)
    {
        PropertyValue fraction(Meter::kFractionSource);
        fraction.SetFloat(value);
        EntityProperties::Set(entity, fraction);
    }
    static float Shown(Meter* meter)
    {
        // A start value of -1 tells a failed read apart from a real 0.
        float f = -1.0f;
        meter->GetFloatProperty(Meter::kFraction, f);
        return f;
    }

    NoticeTestSources notices;
    UIWorld world;
    gameuitest::GameUIEntityWorld entities;
    WorldEntity* entity = nullptr;
};

TEST_F(GameUIEntityMeter, theMeterWatchesItsTargetsEntityOnceUntilItGoesAwayForGood)
{
    Meter* meter = Build();
    ASSERT_NE(meter, nullptr);
    EXPECT_FALSE(meter->IsWatching()) << "no result yet";
    meter->WatchTargetEntity();
    meter->WatchTargetEntity(); // a later result only refreshes the state
    ASSERT_TRUE(meter->IsWatching());
    SetFraction(0.25f);
    EXPECT_FLOAT_EQ(Shown(meter), 0.25f);
    gameuitest::GameUIEntityWorld::SetEnum(entity, Meter::kModeSource, 5);
    EXPECT_FLOAT_EQ(Shown(meter), 0.0f) << "mode 5 empties the meter";
    // The mode is still 5, yet the next change of the fraction fills the meter again. Mode 5
    // therefore empties it once and does not lock it.
    SetFraction(0.5f);
    EXPECT_FLOAT_EQ(Shown(meter), 0.5f);
    // The last argument decides: 0 keeps the watch going, while 1 ends it and sets the meter to 0.
    ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(entity), 0);
    EXPECT_TRUE(meter->IsWatching()) << "not for good";
    ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(entity), 1);
    EXPECT_FALSE(meter->IsWatching());
    EXPECT_FLOAT_EQ(Shown(meter), 0.0f);
    SetFraction(0.75f);
    EXPECT_FLOAT_EQ(Shown(meter), 0.0f) << "no longer watched";
}

} // namespace gameuiquery_test

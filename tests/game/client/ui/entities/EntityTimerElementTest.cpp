/*
 * Drives an EntityTimerElement through binding, refreshing and unbinding, and checks the state and
 * fraction that land on its bar child. SetUp defines the properties, installs the script double
 * and makes the entity; a test then builds the element, writes times on the entity and calls
 * SetEntity. Later writes reach the element through its watch on the entity, so no test asks for a
 * refresh itself. The last test needs no element and calls ComputeEntityTimer directly.
 */
#include "EntityWindowFixture.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/entities/EntityWindowScripts.h"
#include "game/client/ui/entities/panel/EntityTimer.h"
#include "game/client/ui/entities/panel/EntityTimerElement.h"
#include "support/gameui/GameUITestKit.h"

namespace entity_window_test {

class TimerScripts final : public EntityWindowScripts {
public:
    std::uint64_t TimerBase(InstanceID, std::int32_t) override { return base; }
    // Start of the span the fraction is measured over. Writing it notifies nobody, so a test has
    // to follow it with a SetTime before the element takes it up.
    std::uint64_t base = 0;
};

class EntityTimerElementTest : public EntityWindowFixture {
protected:
    static constexpr InstanceID kEntity = 0x6401;
    static constexpr UIElementID kBar = 0x7E81;
    static constexpr StateID kKindState = 0x7E8A;

    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        Define({{EntityTimerElement::kBarId, PropertyType::Enum},
                {EntityTimerElement::kStateMap, PropertyType::Array},
                {EntityTimerElement::kStateKey, PropertyType::Enum},
                {EntityTimerElement::kStateValue, PropertyType::Enum},
                {EntityTimerElement::kFraction, PropertyType::Float},
                {0x7A96, PropertyType::Struct},
                {0x10001D60, PropertyType::Int64},
                {0x10001D99, PropertyType::Int64},
                {0x10001F6C, PropertyType::Bool},
                {0x100027AB, PropertyType::Int64}});
        SetEntityWindowScripts(&scripts);
        entities.SetLocalPlayer(entities.Make(0x5001));
        entity = entities.Make(kEntity);
    }
    // The members of this fixture are destroyed before the UI world in its base, so the pointer to
    // scripts is cleared here, ahead of both.
    void TearDown() override { SetEntityWindowScripts(nullptr); }

    // Its bar is child kBar; kind 5 runs in kKindState.
    EntityTimerElement* Build()
    {
        ElementDesc desc = MakeDesc(0x7E80, EntityTimerElement::kClassId, 0, 0, 100, 20);
        PropertyValue bar(EntityTimerElement::kBarId);
        bar.SetEnum(kBar);
        desc.properties.Insert(EntityTimerElement::kBarId, bar);
        PropertyValue states(EntityTimerElement::kStateMap);
        states.Append(Bag(0x7A96, {Value(EntityTimerElement::kStateKey, &PropertyValue::SetEnum, 5u),
                                   Value(EntityTimerElement::kStateValue, &PropertyValue::SetEnum, kKindState)}));
        desc.properties.Insert(EntityTimerElement::kStateMap, states);
        ElementDesc meter = MakeDesc(kBar, 17, 0, 0, 100, 10);
        AddStates(meter, {kKindState, kTimerPausedState, kTimerStoppedState});
        desc.AddChild(meter);
        return dynamic_cast<EntityTimerElement*>(world.Build(desc));
    }
    void SetTime(PropertyID id, std::int64_t time)
    {
        PropertyValue value(id);
        value.SetInt64(time);
        EntityProperties::Set(entity, value);
    }
    float Fraction(EntityTimerElement* element)
    {
        // Starts outside the range of a fraction, so a read that writes nothing cannot pass for a
        // real value such as 0.
        float f = -1.0f;
        element->FindDescendant(kBar)->GetFloatProperty(EntityTimerElement::kFraction, f);
        return f;
    }

    TimerScripts scripts;
    gameuitest::GameUIEntityWorld entities;
    WorldEntity* entity = nullptr;
};

TEST_F(EntityTimerElementTest, anEntityThatIsNotLiveLeavesTheElementUnbound)
{
    EntityTimerElement* timer = Build();
    ASSERT_NE(timer, nullptr);
    // No entity 0x6499 was made in SetUp, so the kind passed along with it must not stick either.
    timer->SetEntity(5, 0x6499);
    EXPECT_EQ(timer->GetKind(), -1);
    EXPECT_EQ(timer->GetEntity(), kInvalidEntityInstanceID);
}

TEST_F(EntityTimerElementTest, theTimerFollowsItsEntitysTimesUntilTheWatchEnds)
{
    EntityTimerElement* timer = Build();
    ASSERT_NE(timer, nullptr);
    scripts.base = 100;
    SetTime(0x10001D99, 300);
    // With base 100 and end 300, a time of 150 gives (150 - 100) / (300 - 100) = 0.25; the later
    // 200 gives 100 / 200 = 0.5.
    SetTime(0x10001D60, 150);
    timer->SetEntity(5, kEntity);
    EXPECT_EQ(timer->GetKind(), 5);
    UIElement* bar = timer->FindDescendant(kBar);
    EXPECT_EQ(bar->GetState(), kKindState) << "the kind's running state";
    EXPECT_FLOAT_EQ(Fraction(timer), 0.25f);
    SetTime(0x10001D60, 200);
    EXPECT_FLOAT_EQ(Fraction(timer), 0.5f) << "a watched time refreshes it";
    // The end of 300 now lies before the base, so the span would be -100. The write of 250 still
    // notifies the element, which keeps 0.5.
    scripts.base = 400;
    SetTime(0x10001D60, 250);
    EXPECT_FLOAT_EQ(Fraction(timer), 0.5f) << "an end not after the base keeps the display";
    // With the base back at 100, a watch still alive would turn the write of 300 below into 200 /
    // 200 = 1.0, so an unchanged 0.5 proves that it ended.
    scripts.base = 100;
    ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(entity), 0);
    EXPECT_EQ(timer->GetKind(), -1) << "the entity went away";
    SetTime(0x10001D60, 300);
    EXPECT_FLOAT_EQ(Fraction(timer), 0.5f) << "no longer watched";
}

TEST_F(EntityTimerElementTest, aPausedTimeIsTestedSigned)
{
    EntityTimerRules rules;
    // The same stored -5 is read under both rules: the signed test takes it as no time, the test
    // for not 0 takes it as one, and the two give different text tokens.
    rules.signedPause = true;
    gameuitest::GameUIEntityWorld::SetBool(entity, 0x10001F6C, true);
    SetTime(0x100027AB, -5);
    const EntityTimerView signedView = ComputeEntityTimer(kEntity, rules);
    EXPECT_EQ(signedView.barState, kTimerPausedState);
    EXPECT_EQ(signedView.text.GetToken(), 0x006B5C95u) << "a negative time counts as none";
    rules.signedPause = false;
    EXPECT_EQ(ComputeEntityTimer(kEntity, rules).text.GetToken(), 0x0185B5F0u) << "the panel tests for not 0";
}

} // namespace entity_window_test

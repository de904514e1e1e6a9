// What the animation component hears from its entity: a new description that names another
// setup, and the bool property that pauses every animation.
#include <gtest/gtest.h>

#include "../ComponentWorld.h"
#include "engine/client/entity/component/animation/CAnimationComponent.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/property/PropertyDefinition.h"

namespace anim_listeners_test {

// The two visuals name different setups, and each description names one visual. A change of
// description can thus reach the component as a change of skeleton.
constexpr DID kSetup = 0x04000020;
constexpr DID kOtherSetup = 0x04000021;
constexpr DID kVisualA = 0x1F000060;
constexpr DID kVisualB = 0x1F000061;
constexpr DID kDescA = 0x47000060;
constexpr DID kDescB = 0x47000061;
constexpr DID kNoVisual = 0x47000062;
constexpr DID kLoop = 0x03000020;

// Builds a visual with a single part whose model is the setup; this is where the component finds
// the setup a description leads to.
VisualDesc VisualNaming(DID setup)
{
    VisualDesc visual;
    VisualPart top;
    top.id = 3;
    top.model = setup;
    visual.AddPart(top);
    return visual;
}

class AnimationEntityListenersTest : public componenttest::ComponentWorld {
protected:
    // The types are registered before anything is adopted, because Adopt looks up the cache for
    // the object's type. The setups have 3 and 2 bones, so the bone count alone tells which one is
    // in use.
    void SetUp() override
    {
        ComponentWorld::SetUp();
        ASSERT_TRUE(RegisterVisualDescType());
        ASSERT_TRUE(RegisterEntityDescType());
        AddSetup(kSetup, 3);
        AddSetup(kOtherSetup, 2);
        AddAnimation(kLoop, 3, 1.0f);
        Adopt(kVisualA, new VisualDesc(VisualNaming(kSetup)));
        Adopt(kVisualB, new VisualDesc(VisualNaming(kOtherSetup)));
        descA = Adopt(kDescA, new EntityDesc(0, kVisualA));
        descB = Adopt(kDescB, new EntityDesc(0, kVisualB));
        noVisual = Adopt(kNoVisual, new EntityDesc(0, InvalidDID));
        anim = new CAnimationComponent();
        ASSERT_TRUE(anim->SetSetup(kSetup));
    }
    void TearDown() override
    {
        // One test releases the component itself and leaves null behind.
        if (anim != nullptr) anim->Release();
        ComponentWorld::TearDown();
    }
    // The result starts as E_FAIL, so a callback that never writes it is caught. The entity is a
    // fixture member and is still alive when TearDown releases the component.
    void Construct()
    {
        HRESULT result = E_FAIL;
        anim->OnEntityConstruction(result, &entity, EntityConstructionRequest());
        ASSERT_EQ(S_OK, result);
    }
    // Starts an endless loop on layer 1. The animation has three tracks, matching the three bones
    // of kSetup.
    AnimationHandle PlayLoop()
    {
        AnimationPlayParams params;
        params.animation = kLoop;
        params.layer = 1;
        params.looping = true;
        return anim->Play(params);
    }
    // Builds a value bound to a new Bool definition carrying the given id. The definition is bound
    // before the value is set, and the local reference to it is given up once the value has it.
    static PropertyValue BoolValue(PropertyID id, bool on)
    {
        auto* definition = new PropertyDefinition();
        definition->propertyID = id;
        definition->type = PropertyType::Bool;
        PropertyValue value;
        value.SetDefinition(definition);
        definition->Release();
        value.SetBool(on);
        return value;
    }

    WorldEntity entity;
    CAnimationComponent* anim = nullptr;
    EntityDesc* descA = nullptr;
    EntityDesc* descB = nullptr;
    EntityDesc* noVisual = nullptr;
};

// Follows one component through four notifications. Only a description that leads to a different
// setup may replace the skeleton, because doing so also throws away every animation that is
// playing.
TEST_F(AnimationEntityListenersTest, aDescriptionNamingAnotherSetupReplacesTheSkeleton)
{
    Construct();
    ASSERT_TRUE(entity.IsDescriptionSubscribed(&anim->DescriptionListener()));
    const AnimationHandle playing = PlayLoop();
    ASSERT_NE(0u, playing);

    entity.NotifyDescriptionChanged(*descA);
    EXPECT_EQ(3u, anim->GetBoneCount()) << "the same setup: nothing changes";
    std::vector<AnimationListRecord> list;
    anim->ListAnimations(list);
    // The loop is still listed, which shows that the skeleton was kept and not rebuilt from the
    // same setup.
    EXPECT_EQ(1u, list.size());

    entity.NotifyDescriptionChanged(*noVisual);
    EXPECT_EQ(3u, anim->GetBoneCount()) << "a description that names no setup changes nothing";

    entity.NotifyDescriptionChanged(*descB);
    EXPECT_EQ(2u, anim->GetBoneCount());
    ASSERT_NE(nullptr, anim->GetSetup());
    EXPECT_EQ(kOtherSetup, anim->GetSetup()->GetDID());
    list.clear();
    anim->ListAnimations(list);
    EXPECT_TRUE(list.empty()) << "the old skeleton's animations went with it";

    // Destruction of the entity ends the subscription. The next notification names the three-bone
    // setup, so a component that still listened would switch back to it.
    anim->OnEntityDestruction(&entity, 0);
    EXPECT_FALSE(entity.IsDescriptionSubscribed(&anim->DescriptionListener()));
    entity.NotifyDescriptionChanged(*descA);
    EXPECT_EQ(kOtherSetup, anim->GetSetup()->GetDID()) << "no longer listening";
}

// A start-up script plays during the entity's construction, before its model has named the
// setup: the component is made ready from the description's visual, own or shared.
TEST_F(AnimationEntityListenersTest, aComponentMadeForADescriptionPlaysAtOnce)
{
    // The class is registered before the create function is called. Both creation types must give
    // a component whose skeleton is ready without any SetSetup call.
    RegisterAnimationComponentClass();
    for (const std::int32_t creationType : {7, 3}) {
        EntityConstructionRequest request;
        request.creationType = creationType;
        request.dataID = kDescA;
        EntityComponent* made = nullptr;
        ASSERT_EQ(S_OK, CreateClientAnimationComponent(request, &made));
        auto* component = static_cast<CAnimationComponent*>(made);
        ASSERT_TRUE(component->IsSkeletonReady()) << creationType;
        EXPECT_EQ(kSetup, component->GetSetup()->GetDID());
        AnimationPlayParams params;
        params.animation = kLoop;
        params.looping = true;
        EXPECT_NE(0u, component->Play(params)) << creationType;
        // The create function hands its reference to the caller, so each component made here is
        // released here.
        made->Release();
    }
    // A description without a visual leaves it waiting for the model.
    EntityConstructionRequest request;
    request.creationType = 7;
    request.dataID = kNoVisual;
    EntityComponent* made = nullptr;
    // Creation still succeeds when no setup can be found; only the skeleton is not ready, so
    // callers have to check that separately from the result.
    ASSERT_EQ(S_OK, CreateClientAnimationComponent(request, &made));
    EXPECT_FALSE(static_cast<CAnimationComponent*>(made)->IsSkeletonReady());
    made->Release();
}

TEST_F(AnimationEntityListenersTest, aSharedComponentListensToNoEntity)
{
    // The component is made shared before construction, because construction is the step that
    // would subscribe it. It still reports S_OK, but the entity gains no listener.
    anim->MakeShared(7);
    Construct();
    EXPECT_FALSE(entity.IsDescriptionSubscribed(&anim->DescriptionListener()));
    // Destruction is also announced to a component that never subscribed, and it has to cope with
    // that.
    anim->OnEntityDestruction(&entity, 0);
}

TEST_F(AnimationEntityListenersTest, aDestroyedComponentIsNoLongerSubscribed)
{
    Construct();
    ASSERT_TRUE(entity.IsDescriptionSubscribed(&anim->DescriptionListener()));
    // The address is taken while the component is alive. After the release it serves only as a key
    // to look for in the entity's list.
    EntityDescriptionListener* listener = &anim->DescriptionListener();
    // Swapping in null before the release keeps TearDown from releasing the component a second
    // time.
    std::exchange(anim, nullptr)->Release();
    EXPECT_FALSE(entity.IsDescriptionSubscribed(listener));
}

// The listener is called directly, without a property change on the entity. Both added and changed
// values count, and for a change the new value decides: true to false resumes the animations.
TEST_F(AnimationEntityListenersTest, thePausePropertyPausesAndResumesEveryAnimation)
{
    Construct();
    PlayLoop();
    PropertyObserver& listener = anim->PausePropertyListener();
    listener.OnPropertyAdded(&entity, BoolValue(CAnimationComponent::kAnimationPauseProperty, true));
    EXPECT_TRUE(anim->IsPaused());
    listener.OnPropertyChanged(&entity, BoolValue(CAnimationComponent::kAnimationPauseProperty, true),
                               BoolValue(CAnimationComponent::kAnimationPauseProperty, false));
    EXPECT_FALSE(anim->IsPaused());
    // The value is true, so the component would pause here if it did not compare the id.
    listener.OnPropertyChanged(&entity, PropertyValue(),
                               BoolValue(CAnimationComponent::kAnimationPauseProperty + 1, true));
    EXPECT_FALSE(anim->IsPaused()) << "another property";
    // A value without a definition has neither an id nor a type to go by, and must be ignored.
    listener.OnPropertyChanged(&entity, PropertyValue(), PropertyValue());
    EXPECT_FALSE(anim->IsPaused()) << "an unbound value";
    anim->OnEntityDestruction(&entity, 0);
}

TEST(EntityDescriptionSubscription, listenersAreHeldOnceAndMayLeaveWhileTold)
{
    struct Recorder final : EntityDescriptionListener {
        void OnEntityDescriptionChanged(WorldEntity& entity, const EntityDesc&) override
        {
            ++told;
            // Takes another listener out in the middle of a notification, while the entity is
            // still going through its list.
            if (leave != nullptr) entity.UnsubscribeDescription(leave);
        }
        int told = 0;
        EntityDescriptionListener* leave = nullptr;
    };
    WorldEntity entity;
    Recorder first, second;
    entity.SubscribeDescription(&first);
    // A second subscription of the same listener and a null one are both ignored, so the first
    // round tells each listener exactly once.
    entity.SubscribeDescription(&first);
    entity.SubscribeDescription(&second);
    entity.SubscribeDescription(nullptr);
    const EntityDesc description;
    entity.NotifyDescriptionChanged(description);
    EXPECT_EQ(1, first.told) << "held once";
    EXPECT_EQ(1, second.told);
    // The first listener now removes the second during the round. Listeners are told in the order
    // they subscribed, so the second is gone before its turn and its count stays at 1.
    first.leave = &second;
    entity.NotifyDescriptionChanged(description);
    EXPECT_EQ(2, first.told);
    EXPECT_EQ(1, second.told) << "taken out before its turn";
    entity.UnsubscribeDescription(&first);
    // Unsubscribing a listener that has already left does nothing. Both are gone by now, so the
    // last notification reaches nobody and the first stays at 2.
    entity.UnsubscribeDescription(&first);
    entity.NotifyDescriptionChanged(description);
    EXPECT_EQ(2, first.told);
}

} // namespace anim_listeners_test

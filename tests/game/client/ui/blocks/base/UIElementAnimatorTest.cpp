/*
 * Plays keyframe animations on UI elements under a hand-driven clock and checks positions,
 * completion notices and the animator's update request. Animations are written as nested property
 * values, stored on an element with Give and picked up when GetOrCreateSet makes that element's
 * set. After Play, nothing moves until Step sets the time and services the update request.
 * Reaching the last keyframe and finishing happen in separate steps, so a test needs one more Step
 * before it can expect the listener's call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/blocks/base/UIElementAnimator.h"

using namespace uitest;

namespace animator_test {

enum : PropertyID { kBag = 0x7601 };

// Lives at namespace scope because the animator takes its clock as a plain function pointer, which
// cannot carry state. The fixture sets it back to 10 for each test.
double g_now = 0;
double Now()
{
    return g_now;
}

class Counting : public ElementAnimationListener {
public:
    void OnAnimationFinished(ElementAnimationSet&) override { ++finished; }
    int finished = 0;
};

class Animator : public ::testing::Test {
protected:
    // The clock is installed before the animator is created, so that the animator never reads
    // another time source during a test. The owner sits at 0, 0, and its children's positions are
    // the numbers the expectations are worked out from.
    Animator()
    {
        MasterProperty* table = MasterProperty::Get();
        for (auto [id, type] :
             std::initializer_list<std::pair<PropertyID, PropertyType>>{{kAnimationList, PropertyType::Array},
                                                                        {kAnimationKeyframes, PropertyType::Array},
                                                                        {kBag, PropertyType::Struct},
                                                                        {kAnimationID, PropertyType::Enum},
                                                                        {kAnimationElement, PropertyType::Enum},
                                                                        {kAnimationStartElement, PropertyType::Enum},
                                                                        {kKeyframeDuration, PropertyType::Float},
                                                                        {kKeyframeTargetElement, PropertyType::Enum}})
            table->AddDefinition(proptest::MakeDefinition(id, type));
        g_now = 10;
        UIElementAnimator::SetClock(&Now);
        UIElementAnimator::Create();
        owner = world.Build(MakeDesc(0x100, 14, 0, 0, 10, 10));
        mover = world.Build(MakeDesc(0x101, 14, 0, 0, 10, 10), owner);
        start = world.Build(MakeDesc(0x102, 14, 100, 100, 20, 20), owner);
        goal = world.Build(MakeDesc(0x103, 14, 30, 40, 10, 10), owner);
        far = world.Build(MakeDesc(0x104, 14, 300, 400, 50, 60), owner);
    }
    // Runs before the members are destroyed, so the animator is gone while the elements it refers
    // to still exist.
    ~Animator() override
    {
        UIElementAnimator::Destroy();
        UIElementAnimator::SetClock(nullptr);
    }
    static PropertyValue Enum(PropertyID id, std::uint32_t v)
    {
        PropertyValue value(id);
        value.SetEnum(v);
        return value;
    }
    // Packs one keyframe as a struct value: how long the move takes and the id of the element
    // whose position is its goal.
    static PropertyValue Keyframe(float duration, std::uint32_t target)
    {
        PropertyValue bag(kBag);
        PropertyValue d(kKeyframeDuration);
        d.SetFloat(duration);
        bag.MakePayloadUnique()->SetMember(kKeyframeDuration, d);
        bag.MakePayloadUnique()->SetMember(kKeyframeTargetElement, Enum(kKeyframeTargetElement, target));
        return bag;
    }
    // An element or start id of 0 leaves that member out altogether instead of storing a zero,
    // which lets tests cover animations that name neither. Keyframes are kept in the order given.
    static PropertyValue Animation(std::uint32_t id, std::uint32_t element, std::uint32_t startId,
                                   std::initializer_list<PropertyValue> frames)
    {
        PropertyValue bag(kBag);
        bag.MakePayloadUnique()->SetMember(kAnimationID, Enum(kAnimationID, id));
        if (element != 0) bag.MakePayloadUnique()->SetMember(kAnimationElement, Enum(kAnimationElement, element));
        if (startId != 0)
            bag.MakePayloadUnique()->SetMember(kAnimationStartElement, Enum(kAnimationStartElement, startId));
        PropertyValue list(kAnimationKeyframes);
        for (const PropertyValue& f : frames)
            list.Append(f);
        bag.MakePayloadUnique()->SetMember(kAnimationKeyframes, list);
        return bag;
    }
    // Call this before GetOrCreateSet for the same element, as each test does, so that the set
    // finds the animations.
    void Give(UIElement* element, std::initializer_list<PropertyValue> animations)
    {
        PropertyValue list(kAnimationList);
        for (const PropertyValue& a : animations)
            list.Append(a);
        element->SetProperty(list);
    }
    // The time must change before the request is serviced, because the animator measures elapsed
    // time during that call.
    void Step(double to)
    {
        g_now = to;
        world.Manager().ServiceUpdateRequests(UIElementAnimator::kUpdateKind, 0);
    }
    static IntRect R(UIElement* e) { return e->GetRect(); }

    UIWorld world;
    UIElement* owner = nullptr;
    UIElement* mover = nullptr;
    UIElement* start = nullptr;
    UIElement* goal = nullptr;
    UIElement* far = nullptr;
};

TEST_F(Animator, anAnimationGlidesFromItsStartThroughItsKeyframesAndNotifiesOnce)
{
    Give(owner, {Animation(1, 0x101, 0x102, {Keyframe(1.0f, 0x103)})});
    UIElementAnimator& animator = *UIElementAnimator::Get();
    ElementAnimationSet& set = animator.GetOrCreateSet(owner);
    EXPECT_EQ(set.GetAnimationCount(), 1u);
    Counting listener;
    set.AddCompletionListener(&listener);
    ASSERT_TRUE(set.Play(1));
    // Play places the mover at the start element's position at once, before any step.
    EXPECT_EQ(R(mover).left, 100);
    EXPECT_EQ(R(mover).top, 100);
    EXPECT_TRUE(animator.HoldsUpdateRequest());
    Step(10.5);
    // Halfway through one second: 100 + (30 - 100) * 0.5 = 65 across and 100 + (40 - 100) * 0.5 =
    // 70 down.
    EXPECT_EQ(R(mover).left, 65);
    EXPECT_EQ(R(mover).top, 70);
    EXPECT_EQ(listener.finished, 0);
    Step(11.0);
    EXPECT_EQ(R(mover).left, 30);
    EXPECT_EQ(R(mover).top, 40);
    // The right edge is inclusive, hence the added 1 when turning edges into a width.
    EXPECT_EQ(R(mover).right - R(mover).left + 1, 10);
    EXPECT_EQ(listener.finished, 0) << "arrival moves to the next keyframe; the end is seen then";
    Step(11.1);
    EXPECT_EQ(listener.finished, 1);
    EXPECT_EQ(set.GetPlaying(), nullptr);
    EXPECT_EQ(animator.GetRunningCount(), 0u);
    // With nothing left running the animator gives up its request, so an idle animator costs no
    // updates.
    EXPECT_FALSE(animator.HoldsUpdateRequest());
    Step(12.0);
    EXPECT_EQ(listener.finished, 1);
}

TEST_F(Animator, twoSetsStartedTogetherAdvanceByTheSameTimeAndAPauseDoesNotCount)
{
    // With no element or start id the owner itself moves, from where it stands toward the target.
    Give(owner, {Animation(1, 0, 0, {Keyframe(2.0f, 0x104)})});
    UIElement* other = world.Build(MakeDesc(0x105, 14, 30, 0, 10, 10));
    world.Build(MakeDesc(0x106, 14, 330, 400, 10, 10), other);
    Give(other, {Animation(2, 0, 0, {Keyframe(2.0f, 0x106)})});
    UIElementAnimator& animator = *UIElementAnimator::Get();
    ElementAnimationSet& a = animator.GetOrCreateSet(owner);
    ElementAnimationSet& b = animator.GetOrCreateSet(other);
    ASSERT_TRUE(a.Play(1));
    ASSERT_TRUE(b.Play(2));
    Step(11.0);
    ASSERT_NE(a.GetPlaying(), nullptr);
    ASSERT_NE(b.GetPlaying(), nullptr);
    // One of two seconds has passed, so each is halfway: a goes from 0, 0 to 300, 400 and stands
    // at 150, 200; b goes from 30, 0 to 330, 400 and stands at 180, 200. The target's 330 is used
    // without adding its parent's 30, which would give 195. If the first set serviced used up the
    // elapsed time, the other would lag behind.
    EXPECT_NEAR(a.GetPlaying()->x, 150.0f, 0.01f);
    EXPECT_NEAR(a.GetPlaying()->y, 200.0f, 0.01f);
    EXPECT_NEAR(b.GetPlaying()->x, 180.0f, 0.01f);
    EXPECT_NEAR(b.GetPlaying()->y, 200.0f, 0.01f);
    a.Stop();
    b.Stop();
    EXPECT_FALSE(animator.HoldsUpdateRequest());
    // The clock jumps by 39 seconds while nothing plays. Counted as elapsed time, that would
    // finish the two-second animation on its first step.
    g_now = 50;
    ASSERT_TRUE(a.Play(1));
    const IntRect before = R(owner);
    Step(50.0);
    EXPECT_EQ(R(owner).left, before.left) << "a fresh time stamp: nothing elapsed";
}

TEST_F(Animator, zeroDurationAndNoKeyframesAndMissingIdsAreHandled)
{
    PropertyValue noId(kBag);
    PropertyValue wrongType(kBag);
    // Stores a value of another property under the id member, so the id cannot be read as an enum.
    wrongType.MakePayloadUnique()->SetMember(kAnimationID, PropertyValue(kKeyframeDuration));
    Give(owner, {Animation(1, 0x101, 0, {Keyframe(0.0f, 0x103)}), Animation(2, 0, 0, {}), noId, wrongType,
                 Animation(3, 0x999, 0, {Keyframe(1.0f, 0x999)})});
    UIElementAnimator& animator = *UIElementAnimator::Get();
    ElementAnimationSet& set = animator.GetOrCreateSet(owner);
    // Five entries were given; the one without an id and the one with a wrongly typed id are
    // dropped, leaving 1, 2 and 3.
    EXPECT_EQ(set.GetAnimationCount(), 3u);
    Counting listener;
    set.AddCompletionListener(&listener);
    ASSERT_TRUE(set.Play(1));
    Step(10.0); // no time at all: the zero-duration keyframe is still reached
    EXPECT_EQ(R(mover).left, 30);
    EXPECT_EQ(R(mover).top, 40);
    Step(10.1);
    EXPECT_EQ(listener.finished, 1);
    ASSERT_TRUE(set.Play(2));
    // Without keyframes there is nothing to reach, so a single step is enough to finish.
    Step(10.2);
    EXPECT_EQ(listener.finished, 2);
    // An element id that names nothing animates the owner toward where it already is.
    EXPECT_EQ(set.FindAnimation(3)->element, owner);
    EXPECT_FALSE(set.Play(9));
    EXPECT_EQ(set.GetPlaying(), nullptr);
    // An element without animation data gets an empty set.
    EXPECT_EQ(animator.GetOrCreateSet(far).GetAnimationCount(), 0u);
}

TEST_F(Animator, aTargetCloserThanTheToleranceIsReachedAndAnAnimationWithoutElementEnds)
{
    // The target is the owner itself, so the distance to cover is zero from the start.
    Give(owner, {Animation(1, 0, 0, {Keyframe(1.0f, 0x100)})});
    UIElementAnimator& animator = *UIElementAnimator::Get();
    ElementAnimationSet& set = animator.GetOrCreateSet(owner);
    Counting listener;
    set.AddCompletionListener(&listener);
    ASSERT_TRUE(set.Play(1));
    Step(10.0);
    // The first step arrives and the second sees the end, although the clock stands still
    // throughout.
    Step(10.0);
    EXPECT_EQ(listener.finished, 1);

    // Clears the element after the set was built; playing must then end and notify instead of
    // moving a null element.
    set.FindAnimation(1)->element = nullptr;
    ASSERT_TRUE(set.Play(1));
    Step(10.5);
    EXPECT_EQ(listener.finished, 2);
    animator.RemoveElement(owner);
    EXPECT_EQ(animator.FindSet(owner), nullptr);
    EXPECT_EQ(animator.GetRunningCount(), 0u);
}

} // namespace animator_test

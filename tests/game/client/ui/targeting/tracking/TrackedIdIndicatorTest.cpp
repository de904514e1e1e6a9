// The tracked-id indicators: the tracked id follows only confirmed notices, the kind's icon and
// status, the waiting element that attaches at the login, and each variant's own child (timer
// bar and flags, match highlight, flag child).
#include "../../entities/EntityWindowFixture.h"

#include <map>

#include "core/time/Clock.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_Meter.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/targeting/tracking/TrackedIdFlagIndicator.h"
#include "game/client/ui/targeting/tracking/TrackedIdIndicatorPlain.h"
#include "game/client/ui/targeting/tracking/TrackedIdMatchIndicator.h"
#include "game/client/ui/targeting/tracking/TrackedIdTimerIndicator.h"
#include "game/client/ui/targeting/tracking/TrackingScripts.h"
#include "support/FakeClock.h"

namespace entity_window_test {

// Scripted answers for the indicators. Tests change the fields between notices, and the elements
// see a new answer only when something makes them ask again.
class FakeTrackingScripts final : public TrackingScripts {
public:
    InstanceID TrackedId(WorldEntity*) override { return tracked; }
    bool TrackingFlag(WorldEntity*) override { return flag; }
    bool KindIcon(std::uint32_t kind, std::uint32_t& dataId) override
    {
        const auto found = icons.find(kind);
        // An unknown kind reports failure and leaves dataId untouched. Only kind 5 gets an entry
        // in SetUp, so kinds 6 and 7 have no icon here.
        if (found == icons.end()) return false;
        dataId = found->second;
        return true;
    }
    bool KindSecondIcon(std::uint32_t kind, std::uint32_t& dataId) override
    {
        // The second icon is derived from the kind and never fails: kind 5 gives 0x06000005.
        dataId = 0x06000000u + kind;
        return true;
    }
    TrackedCooldown Cooldown(std::uint32_t) override { return cooldown; }
    bool TrackedObject(InstanceID id, std::uint32_t& object, bool& out) override
    {
        ++objectCalls;
        // Looking up an id that was never entered inserts it with object 0, and the call still
        // succeeds. A test that needs a certain object has to store it before the element asks.
        object = objects[id];
        out = objectFlag;
        return true;
    }
    // The offset keeps the identity apart from the kind itself: kind 7 becomes 1007. An indicator
    // that compared the raw kind would not match.
    std::uint32_t ObjectIdentity(std::uint32_t value) override { return value + 1000; }

    InstanceID tracked = kInvalidEntityInstanceID;
    bool flag = false;
    std::map<std::uint32_t, std::uint32_t> icons;
    TrackedCooldown cooldown;
    std::map<InstanceID, std::uint32_t> objects;
    bool objectFlag = false;
    int objectCalls = 0;
};

// Shared setup for the indicator variants. It installs the fake scripts and a controlled clock,
// but leaves creating the player to each test.
class TrackedIdIndicatorTest : public EntityWindowFixture {
protected:
    static constexpr InstanceID kTracked = 0x0300000000000041ull, kOther = 0x0300000000000042ull;
    static constexpr DID kIcon = 0x06001234;

    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
                 {TrackedIdIndicator::kKindProperty, PropertyType::Enum},
                 {TrackedIdIndicator::kShownFlag, PropertyType::Bool},
                 {TrackedIdIndicator::kShownMode, PropertyType::Enum},
                 {TrackedIdTimerIndicator::kSecondIcon, PropertyType::UInt32},
                 {TrackedIdTimerIndicator::kBarRunning, PropertyType::Bool},
                 {TrackedIdTimerIndicator::kBarFraction, PropertyType::Float},
                 {TrackedIdTimerIndicator::kBarSeconds, PropertyType::Float},
                 {TrackedIdTimerIndicator::kBarTarget, PropertyType::Float},
                 {TrackedIdTimerIndicator::kWatchedPlayerProperty, PropertyType::Bool}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) Define({{id, type}});
        // Both this registration and the clock below are global, so TearDown undoes them to keep
        // one test from reaching into the next.
        SetTrackingScripts(&scripts);
        scripts.icons[5] = kIcon;
        Clock::Install();
        // The fake clock is a member and so exists before Install runs. The time is advanced first
        // and then taken over by Update, because the tests compute their windows from the frame
        // time and not from the fake directly.
        fake.AdvanceMilliseconds(100'000);
        Clock::Get()->Update();
    }
    void TearDown() override
    {
        SetTrackingScripts(nullptr);
        Clock::ResetForTesting();
    }
    // Kept out of SetUp because one test needs an element that is built while there is no player.
    // It has to run before Confirm or Forget, which send their notices from this player.
    void MakePlayer()
    {
        player = entities.Make(0x0200000000000051ull);
        entities.SetLocalPlayer(player);
    }
    // The element of the class with every child the family binds (states for each).
    template <class T> T* Build(std::uint32_t classId)
    {
        ElementDesc desc = MakeDesc(0x7D00, classId, 0, 0, 120, 30);
        for (const UIElementID child :
             {TrackedIdIndicator::kIconChild, TrackedIdIndicator::kStatusChild, TrackedIdIndicator::kThirdChild,
              TrackedIdIndicator::kFourthChild, TrackedIdTimerIndicator::kChildA, TrackedIdTimerIndicator::kChildC,
              TrackedIdTimerIndicator::kChildF, TrackedIdTimerIndicator::kChildB}) {
            // Each child is given the same list of states, whichever variant is built. One layout
            // can then serve the whole family, and a variant can set any of its states on any
            // child.
            ElementDesc c = MakeDesc(child, UIElement_Type14::kClassNumber, 0, 0, 10, 10);
            AddStates(c, {TrackedIdMatchIndicator::kMatchState, TrackedIdTimerIndicator::kFirstFlagState,
                          TrackedIdTimerIndicator::kFlagState, TrackedIdTimerIndicator::kAState,
                          TrackedIdTimerIndicator::kFinishedState, TrackedIdTimerIndicator::kCState});
            desc.AddChild(c);
        }
        // The timer child is the only one built as a meter, since it has to show a bar. It is
        // therefore added outside the loop.
        desc.AddChild(MakeDesc(TrackedIdTimerIndicator::kTimerChild, UIElement_Meter::kClassNumber, 0, 20, 100, 8));
        return dynamic_cast<T*>(world.Build(desc));
    }
    // Sending the notice is not enough for an id to be taken: the element compares it with what
    // the script reports. Set scripts.tracked first, or the id is ignored.
    void Confirm(InstanceID id) { ECM_Game09::SendNoticeToSource_100000BF(AsNoticeEntity(player), id); }
    // Needs no matching script answer. The element compares the id with the one it tracks already.
    void Forget(InstanceID id) { ECM_Game09::SendNoticeToSource_10000086(AsNoticeEntity(player), id); }
    static float Float(UIElement* element, PropertyID id)
    {
        // Minus one stands for a missing property. It lies outside the 0 to 1 range of a bar
        // fraction, so it cannot be mistaken for a real share.
        float f = -1.0f;
        return element->GetFloatProperty(id, f) ? f : -1.0f;
    }

    FakeTrackingScripts scripts;
    gameuitest::GameUIEntityWorld entities;
    testsupport::FakeClock fake{1'000'000'000ull};
    WorldEntity* player = nullptr;
};

// The cast inside Build turns a wrong registration into null, so each line checks that a class id
// leads to an object of the expected type.
TEST_F(TrackedIdIndicatorTest, everyClassIdBuildsItsVariant)
{
    MakePlayer();
    EXPECT_NE(Build<TrackedIdIndicator>(TrackedIdIndicator::kClassId), nullptr);
    EXPECT_NE(Build<TrackedIdIndicatorPlain>(TrackedIdIndicatorPlain::kClassId), nullptr);
    EXPECT_NE(Build<TrackedIdTimerIndicator>(TrackedIdTimerIndicator::kClassId), nullptr);
    EXPECT_NE(Build<TrackedIdMatchIndicator>(TrackedIdMatchIndicator::kClassId), nullptr);
    EXPECT_NE(Build<TrackedIdFlagIndicator>(TrackedIdFlagIndicator::kClassId), nullptr);
}

TEST_F(TrackedIdIndicatorTest, onlyTheIdTheScriptConfirmsIsTrackedAndOnlyItsNoticeForgetsIt)
{
    MakePlayer();
    auto* element = Build<TrackedIdIndicator>(TrackedIdIndicator::kClassId);
    ASSERT_NE(element, nullptr);
    // The player existed when the element was built, so it is attached at once and needs no login
    // notice.
    EXPECT_TRUE(element->IsAttached());
    EXPECT_EQ(element->GetTrackedId(), kInvalidEntityInstanceID);
    // The notice names kTracked while the script says kOther. Neither id may be taken, which shows
    // that the element does not simply adopt the script's answer when a notice arrives.
    scripts.tracked = kOther;
    Confirm(kTracked);
    EXPECT_EQ(element->GetTrackedId(), kInvalidEntityInstanceID) << "the script reports another id";
    scripts.tracked = kTracked;
    Confirm(kTracked);
    EXPECT_EQ(element->GetTrackedId(), kTracked);
    Forget(kOther);
    EXPECT_EQ(element->GetTrackedId(), kTracked) << "an id that is not tracked changes nothing";
    // The script still reports kTracked at this point, so the id is cleared by the notice itself
    // and not by asking the script again.
    Forget(kTracked);
    EXPECT_EQ(element->GetTrackedId(), kInvalidEntityInstanceID);
}

TEST_F(TrackedIdIndicatorTest, theKindPropertySetsTheIconAndZeroKeepsTheKindButStillRefreshes)
{
    MakePlayer();
    auto* element = Build<TrackedIdIndicator>(TrackedIdIndicator::kClassId);
    ASSERT_NE(element, nullptr);
    scripts.tracked = kTracked;
    scripts.flag = false;
    // No notice is sent in this test. Writing the property alone has to store the kind, set the
    // icon and fetch the tracked id.
    element->SetEnumProperty(TrackedIdIndicator::kKindProperty, 5);
    EXPECT_EQ(element->GetKind(), 5u);
    EXPECT_EQ(element->GetTrackedId(), kTracked) << "the refresh asks the script";
    EXPECT_EQ(element->IconChild()->GetActionRunner().Count(), 1u) << "the kind's icon is set";
    EXPECT_TRUE(element->IsPropertyTrue(TrackedIdIndicator::kShownFlag));
    EXPECT_TRUE(element->StatusChild()->IsVisible()) << "the status shows while the flag is off";
    // Both answers change before the property is written, so a refresh becomes visible even though
    // the kind stays at 5.
    scripts.tracked = kOther;
    scripts.flag = true;
    element->SetEnumProperty(TrackedIdIndicator::kKindProperty, 0);
    EXPECT_EQ(element->GetKind(), 5u) << "0 keeps the kind";
    EXPECT_EQ(element->GetTrackedId(), kOther) << "but the element still refreshed";
    EXPECT_FALSE(element->StatusChild()->IsVisible());
}

TEST_F(TrackedIdIndicatorTest, aKindFromTheLayoutRefreshesOnceTheChildrenAreBound)
{
    MakePlayer();
    ElementDesc desc = MakeDesc(0x7D10, TrackedIdIndicator::kClassId, 0, 0, 120, 30);
    PropertyValue kind(TrackedIdIndicator::kKindProperty);
    kind.SetEnum(5);
    // The kind is part of the layout here, so it is applied while the element is still being
    // built. A refresh at that moment would find no icon or status child, and so it has to happen
    // after they are bound.
    desc.properties.Insert(TrackedIdIndicator::kKindProperty, kind);
    desc.AddChild(MakeDesc(TrackedIdIndicator::kIconChild, UIElement_Type14::kClassNumber, 0, 0, 10, 10));
    ElementDesc status = MakeDesc(TrackedIdIndicator::kStatusChild, UIElement_Type14::kClassNumber, 0, 0, 10, 10);
    desc.AddChild(status);
    // Both flag values are tried, because a single one could agree with the status child's default
    // visibility and prove nothing.
    for (const bool flag : {false, true}) {
        scripts.flag = flag;
        auto* element = dynamic_cast<TrackedIdIndicator*>(world.Build(desc));
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->GetKind(), 5u);
        EXPECT_EQ(element->StatusChild()->IsVisible(), !flag);
        // Each pass builds a new element from the same layout, so the count starts afresh. Exactly
        // one action means that the late refresh did not set the icon twice.
        EXPECT_EQ(element->IconChild()->GetActionRunner().Count(), 1u);
    }
}

TEST_F(TrackedIdIndicatorTest, anElementMadeBeforeThePlayerStartsTrackingAtTheLogin)
{
    auto* element = Build<TrackedIdFlagIndicator>(TrackedIdFlagIndicator::kClassId);
    ASSERT_NE(element, nullptr);
    EXPECT_FALSE(element->IsAttached());
    // Creating the local player does not attach an element that is already waiting. Only the login
    // notice further down does that.
    MakePlayer();
    scripts.tracked = kTracked;
    // Script and notice agree on the id, so the only reason left for ignoring it is that the
    // element does not listen yet.
    Confirm(kTracked);
    EXPECT_EQ(element->GetTrackedId(), kInvalidEntityInstanceID) << "not yet listening";
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_TRUE(element->IsAttached());
    // The notice is sent again after the login, now that the element listens to the player.
    Confirm(kTracked);
    EXPECT_EQ(element->GetTrackedId(), kTracked);
}

TEST_F(TrackedIdIndicatorTest, theCooldownBarShowsTheShareLeftClampedAndNothingForAnEndedWindow)
{
    MakePlayer();
    auto* element = Build<TrackedIdTimerIndicator>(TrackedIdTimerIndicator::kClassId);
    ASSERT_NE(element, nullptr);
    element->SetEnumProperty(TrackedIdIndicator::kKindProperty, 5);
    scripts.tracked = kTracked;
    Confirm(kTracked);
    // Read once, so that all windows and the expected seconds refer to the same frame time.
    const double now = Clock::ReadyFrameTime();
    struct Case {
        double start, end;
        bool shown;
        float fraction;
    };
    // The fraction is the time left divided by the length of the window. Row three has 15 of 20
    // seconds left, which gives 0.75. Row four has 20 seconds left of a window of 10, which would
    // give 2 and is limited to 1.
    const Case cases[] = {
        {now - 10.0, now - 1.0, false, -1.0f}, // ended: no timer
        {now - 5.0, now, false, -1.0f},        // ends now: not later than now
        {now - 5.0, now + 15.0, true, 0.75f},
        {now + 10.0, now + 20.0, true, 1.0f}, // not started yet: a full bar
    };
    UIElement* bar = element->TimerChild();
    for (const Case& c : cases) {
        // Resetting the bar before each row keeps an earlier result from passing. For the ended
        // windows the -1 has to survive, which shows that no fraction is written at all.
        bar->SetVisible(false);
        bar->SetFloatProperty(TrackedIdTimerIndicator::kBarFraction, -1.0f);
        scripts.cooldown = {c.start, c.end, {false, false, false, false}};
        element->RefreshTimer();
        EXPECT_EQ(bar->IsVisible(), c.shown) << c.end - now;
        EXPECT_FLOAT_EQ(Float(bar, TrackedIdTimerIndicator::kBarFraction), c.fraction) << c.end - now;
        if (c.shown) {
            // Unlike the fraction, the seconds are not limited by the length of the window: row
            // four expects 20, although its window lasts only 10.
            EXPECT_FLOAT_EQ(Float(bar, TrackedIdTimerIndicator::kBarSeconds), static_cast<float>(c.end - now));
        }
    }
}

// The four flags of a cooldown go to different children: the first to the fourth child, the last
// to the status child, while the second and third compete for the shared child F.
TEST_F(TrackedIdIndicatorTest, theTimersFlagsReachTheirChildrenAndTheThirdFlagDecidesTheShared)
{
    MakePlayer();
    auto* element = Build<TrackedIdTimerIndicator>(TrackedIdTimerIndicator::kClassId);
    ASSERT_NE(element, nullptr);
    element->SetEnumProperty(TrackedIdIndicator::kKindProperty, 5);
    scripts.tracked = kTracked;
    Confirm(kTracked);
    struct Case {
        bool f[4];
        StateID shared;
    };
    // Rows two and three differ only in the second flag and end in the same shared state. Row one
    // has the second flag without the third and expects 0, so the third flag alone decides.
    const Case cases[] = {{{true, true, false, true}, 0},
                          {{false, false, true, false}, TrackedIdTimerIndicator::kFlagState},
                          {{false, true, true, false}, TrackedIdTimerIndicator::kFlagState}};
    for (const Case& c : cases) {
        // A window that ends at -1 is already over, so the flags are shown to work without a
        // running timer.
        scripts.cooldown = {-1.0, -1.0, {c.f[0], c.f[1], c.f[2], c.f[3]}};
        element->RefreshTimer();
        EXPECT_EQ(element->FourthChild()->IsVisible(), c.f[0]);
        EXPECT_EQ(element->FourthChild()->GetState(), c.f[0] ? TrackedIdTimerIndicator::kFirstFlagState : 0u);
        EXPECT_EQ(element->ChildF()->GetState(), c.shared);
        // In this variant the status follows the cooldown's last flag. The plain indicator shows
        // it while the tracking flag is off.
        EXPECT_EQ(element->StatusChild()->IsVisible(), c.f[3]);
    }
}

TEST_F(TrackedIdIndicatorTest, theTimersNoticesActOnlyForItsKindAndTheBarsEndMarksTheFinishedChild)
{
    MakePlayer();
    auto* element = Build<TrackedIdTimerIndicator>(TrackedIdTimerIndicator::kClassId);
    ASSERT_NE(element, nullptr);
    // No id is tracked yet. The notices below are accepted because they carry the element's kind,
    // so the kind has to be set first.
    element->SetEnumProperty(TrackedIdIndicator::kKindProperty, 5);
    Entity* source = AsNoticeEntity(player);
    ECM_Game09::SendNoticeToSource_100000CB(source, 6);
    EXPECT_EQ(element->ChildA()->GetState(), 0u) << "another kind";
    ECM_Game09::SendNoticeToSource_100000CB(source, 5);
    EXPECT_EQ(element->ChildA()->GetState(), TrackedIdTimerIndicator::kAState);
    ECM_Game09::SendNoticeToSource_1000007C(source, 5);
    EXPECT_EQ(element->ChildC()->GetState(), TrackedIdTimerIndicator::kCState);
    ECM_Game09::SendNoticeToSource_1000017A(source, 5, true);
    EXPECT_TRUE(element->FourthChild()->IsVisible());
    const double now = Clock::ReadyFrameTime();
    // The window comes with the notice and not from the fake's cooldown. It has 2 of its 4 seconds
    // left, hence the fraction of 0.5.
    ECM_Game09::SendNoticeToSource_100001EA(source, 5, now - 2.0, now + 2.0);
    EXPECT_TRUE(element->TimerChild()->IsVisible());
    EXPECT_FLOAT_EQ(Float(element->TimerChild(), TrackedIdTimerIndicator::kBarFraction), 0.5f);
    EXPECT_EQ(SendUIMessage(*element, TrackedIdTimerIndicator::kBarFinishedMessage, element->ChildA()), kUINotHandled)
        << "the end of another child is not the bar's";
    // The same message is accepted only when the timer child is its source. It then hides the bar
    // and marks child B as finished.
    EXPECT_EQ(SendUIMessage(*element, TrackedIdTimerIndicator::kBarFinishedMessage, element->TimerChild()),
              kUIHandledStop);
    EXPECT_EQ(element->ChildB()->GetState(), TrackedIdTimerIndicator::kFinishedState);
    EXPECT_FALSE(element->TimerChild()->IsVisible());
    scripts.tracked = kTracked;
    // Forget acts only on the tracked id, so one has to be confirmed before the reset of the
    // children can be tested.
    Confirm(kTracked);
    Forget(kTracked);
    EXPECT_EQ(element->ChildA()->GetState(), 0u);
    EXPECT_EQ(element->ChildC()->GetState(), 0u);
    EXPECT_FALSE(element->FourthChild()->IsVisible());
}

TEST_F(TrackedIdIndicatorTest, thePlayersWatchedPropertyRefreshesTheWindow)
{
    MakePlayer();
    auto* element = Build<TrackedIdTimerIndicator>(TrackedIdTimerIndicator::kClassId);
    ASSERT_NE(element, nullptr);
    scripts.tracked = kTracked;
    Confirm(kTracked);
    // The answer changes after the notice was handled. The check below shows that this alone does
    // not reach the element, so what follows is due to the property.
    scripts.cooldown = {-1.0, -1.0, {true, false, false, false}};
    EXPECT_FALSE(element->FourthChild()->IsVisible());
    // Writing the watched property on the player makes the element read the cooldown again and
    // show the first flag's child.
    gameuitest::GameUIEntityWorld::SetBool(player, TrackedIdTimerIndicator::kWatchedPlayerProperty, true);
    EXPECT_TRUE(element->FourthChild()->IsVisible());
}

TEST_F(TrackedIdIndicatorTest, theMatchAndFlagVariantsShowTheirChildByTheTrackedObject)
{
    MakePlayer();
    auto* match = Build<TrackedIdMatchIndicator>(TrackedIdMatchIndicator::kClassId);
    auto* flag = Build<TrackedIdFlagIndicator>(TrackedIdFlagIndicator::kClassId);
    ASSERT_NE(match, nullptr);
    ASSERT_NE(flag, nullptr);
    match->SetEnumProperty(TrackedIdIndicator::kKindProperty, 7);
    // The identity is worked out from the kind when the property is set: 7 becomes 1007 through
    // the fake. The match child later compares the tracked object with this number.
    EXPECT_EQ(match->GetOwnIdentity(), 1007u);
    scripts.tracked = kTracked;
    scripts.objects[kTracked] = 1007;
    scripts.objectFlag = true;
    // Both elements listen to the same player, so one notice updates the two. The match variant
    // looks at the object, the flag variant only at the flag that comes with it.
    Confirm(kTracked);
    EXPECT_TRUE(match->ThirdChild()->IsVisible());
    EXPECT_EQ(match->ThirdChild()->GetState(), TrackedIdMatchIndicator::kMatchState);
    EXPECT_TRUE(flag->FourthChild()->IsVisible());
    EXPECT_EQ(flag->FourthChild()->GetState(), TrackedIdFlagIndicator::kFlagState);
    scripts.objects[kTracked] = 9;
    scripts.objectFlag = false;
    // The tracked id stays the same here. This notice makes the elements ask for the object again,
    // which is now 9 and no longer equals 1007.
    ECM_Game09::SendNoticeToSource_10000034(AsNoticeEntity(player), kTracked, 0);
    EXPECT_FALSE(match->ThirdChild()->IsVisible()) << "another object";
    EXPECT_FALSE(flag->FourthChild()->IsVisible());
    // Shows both children again before the id is forgotten. Otherwise they would still be hidden
    // from the step above and the last checks would prove nothing.
    scripts.objects[kTracked] = 1007;
    scripts.objectFlag = true;
    ECM_Game09::SendNoticeToSource_10000034(AsNoticeEntity(player), kTracked, 0);
    Forget(kTracked);
    EXPECT_FALSE(match->ThirdChild()->IsVisible());
    EXPECT_EQ(match->ThirdChild()->GetState(), 0u);
    EXPECT_FALSE(flag->FourthChild()->IsVisible());
}

} // namespace entity_window_test

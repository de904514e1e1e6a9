/*
 * Drives the display handler through its two timed kinds of label, floating texts and chat
 * bubbles, with fake services that hold the clock, options and entity properties and a fake host
 * that hands out UI elements. A pushed text waits in its owner's stack, enters on an Update, runs
 * by services.now and ends in a pool for reuse; a bubble belongs to an entity or to a key and
 * gives its element back when its time is up. Tests set the options before Make and change them
 * later through ApplyOptions; clock changes take effect at the next Update.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FakeOverheadDisplay.h"

using namespace overheadtest;

namespace {

constexpr std::uint32_t kTextKinds = OverheadDisplayHandler::kReadyTexts | OverheadDisplayHandler::kCounterGains |
                                     OverheadDisplayHandler::kWatchedGains | OverheadDisplayHandler::kSixtyFourBitGains |
                                     OverheadDisplayHandler::kThirtyTwoBitGains | OverheadDisplayHandler::kNoticeGains |
                                     OverheadDisplayHandler::kChatBubbles;

class OverheadTextsTest : public OverheadDisplayHandlerTest {
protected:
    // Turns on the text and bubble options for the fixture; tests that check the option bits
    // overwrite services.options before Make.
    OverheadTextsTest() { services.options = kOverheadPlatesAndItems | kTextKinds; }

    static OverheadText Text(const char16_t* text, bool spread = false, float duration = 2.0f)
    {
        OverheadText shown;
        shown.text = text;
        shown.spread = spread;
        shown.duration = duration;
        return shown;
    }
    // Gives -1 for a hidden element, so that hidden can be told from visible with an opacity of 0.
    float OpacityOf(const UIElement* element)
    {
        float alpha = -1.0f;
        if (!element->IsVisible()) return -1.0f;
        const_cast<UIElement*>(element)->GetFloatProperty(uiprop::kOpacity, alpha);
        return alpha;
    }
    // The texts the player's stack holds, active and waiting.
    std::vector<std::u16string> PlayerTexts()
    {
        // Active texts come before waiting ones; where no Update has run, the result is simply the
        // order of the pushes. An owner without a stack gives an empty list.
        std::vector<std::u16string> texts;
        const FloatingTextStack* stack = handler->FindFloatingTextStack(kOverheadPlayer);
        if (stack == nullptr) return texts;
        for (const auto* list : {&stack->Active(), &stack->Pending()})
            for (const FloatingTextLabel* label : *list) texts.push_back(TextOf(label->element));
        return texts;
    }
};

// --- Floating texts ------------------------------------------------------------------------------

TEST_F(OverheadTextsTest, theFiftySecondWaitingTextOfAnOwnerIsRefused)
{
    OverheadDisplayHandler& overhead = Make();
    // No Update runs, so nothing leaves the waiting list. The 51st text finds 50 waiting and still
    // gets in; the 52nd finds 51 and is refused without changing the count.
    for (int i = 0; i < 51; ++i) ASSERT_TRUE(overhead.PushOverheadText(kOverheadRock, Text(u"hit"))) << i;
    EXPECT_FALSE(overhead.PushOverheadText(kOverheadRock, Text(u"hit")));
    EXPECT_EQ(overhead.FindFloatingTextStack(kOverheadRock)->PendingCount(), 51u);
    EXPECT_FALSE(overhead.PushOverheadText(kInvalidEntityInstanceID, Text(u"hit")));
}

TEST_F(OverheadTextsTest, moreWaitingTextsRaiseTheRiseSpeedUpToTwice)
{
    OverheadDisplayHandler& overhead = Make();
    const float speed = overhead.GetSettings().riseSpeed;
    const auto targetWith = [&](int texts) {
        // Each count gets a handler of its own, so no texts carry over; speed was copied out
        // beforehand and does not depend on the first handler still being there.
        OverheadDisplayHandler& fresh = Make();
        for (int i = 0; i < texts; ++i) fresh.PushOverheadText(kOverheadRock, Text(u"hit"));
        fresh.Update();
        return fresh.FindFloatingTextStack(kOverheadRock)->RiseSpeedTarget();
    };
    (void)overhead;
    EXPECT_FLOAT_EQ(targetWith(2), speed);
    EXPECT_FLOAT_EQ(targetWith(3), speed * 1.3f);
    EXPECT_FLOAT_EQ(targetWith(10), speed * 2.0f);
    EXPECT_FLOAT_EQ(targetWith(20), speed * 2.0f);
}

TEST_F(OverheadTextsTest, spreadTextsTakeFreeSlotsAndASeventhTakesTheFirstsButThePlayersNever)
{
    OverheadDisplayHandler& overhead = Make();
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(overhead.PushOverheadText(kOverheadRock, Text(u"hit", true)));
    const std::vector<FloatingTextLabel*>& waiting = overhead.FindFloatingTextStack(kOverheadRock)->Pending();
    // Over the rock's plate, then the slot's offsets.
    const float above = -static_cast<float>(overhead.FindNameplate(kOverheadRock)->element->GetHeight());
    // Six slots in order: middle, left and right, then left, right and middle one step higher,
    // since y grows downwards. All six are taken when the seventh text arrives, and it gets the
    // first slot's offsets again.
    const float x[] = {0, -50, 50, -50, 50, 0, 0}, y[] = {0, 0, 0, -50, -50, -50, 0};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(waiting[i]->offsetX, x[i]) << i;
        EXPECT_EQ(waiting[i]->offsetY, above + y[i]) << i;
    }
    ASSERT_TRUE(overhead.PushOverheadText(kOverheadPlayer, Text(u"mine", true)));
    ASSERT_TRUE(overhead.PushOverheadText(kOverheadPlayer, Text(u"mine", true)));
    for (const FloatingTextLabel* label : overhead.FindFloatingTextStack(kOverheadPlayer)->Pending())
        EXPECT_EQ(label->offsetX, 0.0f) << "the player's texts use no slot";
}

TEST_F(OverheadTextsTest, oneTextEntersAFrameRisesGrowsFadesAndLeavesItsLabelForTheNext)
{
    OverheadDisplayHandler& overhead = Make();
    ASSERT_TRUE(overhead.PushOverheadText(kOverheadRock, Text(u"first")));
    ASSERT_TRUE(overhead.PushOverheadText(kOverheadRock, Text(u"second")));
    const FloatingTextStack* stack = overhead.FindFloatingTextStack(kOverheadRock);
    overhead.Update(); // the first enters
    overhead.Update(); // and starts, not risen yet
    EXPECT_EQ(stack->ActiveCount(), 1u);
    EXPECT_EQ(stack->PendingCount(), 1u) << "one enters a frame; the next waits until the first rose clear";
    const UIElement* first = stack->Active()[0]->element;
    // The text lasts 2 s from its start at 1.0, so t = (now - 1) / 2: 0.5 here, 0.75 at 2.5 and
    // 1.1 at 3.2. The second text starts later and is still running when the first is done, which
    // is why just one label is pooled.
    services.now = 2.0; // t = 0.5: full size, full alpha
    overhead.Update();
    EXPECT_EQ(stack->ActiveCount(), 2u);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_FLOAT_EQ(OpacityOf(first), 1.0f);
    services.now = 2.5; // t = 0.75
    overhead.Update();
    EXPECT_NEAR(OpacityOf(first), 0.5f, 1e-4f);
    const int made = host.made;
    services.now = 3.2; // t > 1.05: the first is done and pooled
    overhead.Update();
    EXPECT_FALSE(first->IsVisible());
    EXPECT_EQ(stack->PooledCount(), 1u);
    ASSERT_TRUE(overhead.PushOverheadText(kOverheadRock, Text(u"third")));
    EXPECT_EQ(host.made, made) << "the pooled label's element is used again";
}

TEST_F(OverheadTextsTest, aDurationThatIsNotAPositiveFiniteNumberEndsTheTextAtItsFirstUpdate)
{
    // Dividing the elapsed time by NaN gives NaN and by infinity gives 0, and neither gets past
    // the end at 1.05, so without a rule of its own such a text would stay up for good.
    for (const float duration : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity()}) {
        OverheadDisplayHandler& overhead = Make();
        ASSERT_TRUE(overhead.PushOverheadText(kOverheadRock, Text(u"odd", false, duration)));
        overhead.Update(); // enters
        overhead.Update(); // ends
        const FloatingTextStack* stack = overhead.FindFloatingTextStack(kOverheadRock);
        EXPECT_EQ(stack->ActiveCount(), 0u) << duration;
        EXPECT_EQ(stack->PooledCount(), 1u) << duration;
    }
}

TEST_F(OverheadTextsTest, aStackWhoseOwnerIsGoneIsClearedAndRemovedWithItsElements)
{
    OverheadDisplayHandler& overhead = Make();
    ASSERT_TRUE(overhead.PushOverheadText(kOverheadTree, Text(u"hit")));
    const std::size_t out = host.live.size();
    // The entity vanishes without OnEntityGone, so it is Update that has to notice and return both
    // elements: the text got its own on the push, before a frame had run.
    services.entities.erase(kOverheadTree);
    overhead.Update();
    EXPECT_EQ(overhead.FindFloatingTextStack(kOverheadTree), nullptr);
    EXPECT_EQ(host.live.size(), out - 2) << "its text's element and its plate's went back";
}

TEST_F(OverheadTextsTest, eachKindShowsOnlyWithItsOptionBit)
{
    services.options = kOverheadPlatesAndItems;
    OverheadDisplayHandler& overhead = Make();
    overhead.RecvNotice_100003AE(5);
    // With the bit off the notice is dropped, not kept for later: one 5 shows after ApplyOptions,
    // not two.
    EXPECT_TRUE(PlayerTexts().empty());
    overhead.ApplyOptions(kOverheadPlatesAndItems | OverheadDisplayHandler::kNoticeGains);
    overhead.RecvNotice_100003AE(5);
    overhead.RecvNotice_100003AE(0);
    std::u16string text = u"Found it";
    overhead.RecvNotice_1000043E(&text);
    EXPECT_EQ(PlayerTexts(), (std::vector<std::u16string>{u"133690824:5", u"Found it"}));
}

TEST_F(OverheadTextsTest, gainsShowRisesOfTheCountersAndBothWaysOfAWatchedProperty)
{
    constexpr PropertyID kWatched = 0x10001234, kSixtyFour = 0x10000D33, kThirtyTwo = 0x10000AD6;
    services.gainProperties = {kWatched};
    services.integers[{kOverheadPlayer, kWatched}] = 100;
    services.integers[{kOverheadPlayer, kSixtyFour}] = 1000;
    services.integers[{kOverheadPlayer, kThirtyTwo}] = 10;
    OverheadDisplayHandler& overhead = Make();
    EXPECT_NE(std::find(services.watched[kOverheadPlayer].begin(), services.watched[kOverheadPlayer].end(), kWatched),
              services.watched[kOverheadPlayer].end())
        << "the watched property is heard on the player";
    // The notification carries no value, so the new one has to be stored before the handler is
    // told and reads it.
    const auto change = [&](PropertyID property, std::int64_t value) {
        services.integers[{kOverheadPlayer, property}] = value;
        overhead.OnPropertyChanged(kOverheadPlayer, property);
    };
    change(kSixtyFour, 1000); // no change
    // A fall shows nothing but becomes the new base. The return to 1000 therefore counts as 900 to
    // 1000 = 100, and the other counter goes from 10 through 5 to 12 and shows 7, not 2. The
    // watched property shows both ways: 100 to 90 is -10, 90 to 95 is 5.
    change(kSixtyFour, 900);  // a fall of a counter
    change(kThirtyTwo, 5);
    EXPECT_TRUE(PlayerTexts().empty());
    change(kSixtyFour, 1000);
    change(kThirtyTwo, 12);
    change(kWatched, 90);
    change(kWatched, 95);
    const std::u16string thirtyTwo = InstanceIDHasFlag0Or2(kOverheadPlayer) ? u"36911769:7" : u"90032142:7";
    EXPECT_EQ(PlayerTexts(), (std::vector<std::u16string>{u"39697413:100", thirtyTwo, u"96263155:-10", u"96156334:5"}));
}

TEST_F(OverheadTextsTest, theFirstCounterNoticeIsOnlyRecorded)
{
    OverheadDisplayHandler& overhead = Make();
    // With nothing to compare it to, 40 only sets the base. 35 lowers it in silence, and 38 then
    // shows 38 - 35 = 3.
    overhead.RecvNotice_1000024E(40);
    EXPECT_TRUE(PlayerTexts().empty());
    overhead.RecvNotice_1000024E(35);
    overhead.RecvNotice_1000024E(38);
    EXPECT_EQ(PlayerTexts(), (std::vector<std::u16string>{u"129319801:3"}));
}

// --- Chat bubbles --------------------------------------------------------------------------------

TEST_F(OverheadTextsTest, aSecondTextForAnEntityReplacesTheFirstAndRestartsItsTimeInTheSameElement)
{
    OverheadDisplayHandler& overhead = Make();
    // Key 0 files the bubble under the entity; a key such as 7, used further down, files it under
    // the key instead.
    ASSERT_TRUE(overhead.ShowChatBubble(kOverheadRock, u"Hello", 3.0f, 0));
    const UIElement* element = overhead.FindChatBubble(kOverheadRock)->element;
    const int made = host.made;
    services.now = 2.0;
    ASSERT_TRUE(overhead.ShowChatBubble(kOverheadRock, u"Again", 3.0f, 0));
    EXPECT_EQ(host.made, made);
    EXPECT_EQ(overhead.FindChatBubble(kOverheadRock)->element, element);
    EXPECT_EQ(TextOf(const_cast<UIElement*>(element)), u"Again");
    EXPECT_EQ(overhead.FindChatBubble(kOverheadRock)->startTime, 2.0);
    EXPECT_TRUE(services.Bool(kOverheadRock, OverheadDisplayHandler::kChatBubbleProperty, false));
}

TEST_F(OverheadTextsTest, aBubbleFadesInIsOpaqueForItsTimeFadesOutAndGoes)
{
    OverheadDisplayHandler& overhead = Make();
    services.now = 10.0;
    ASSERT_TRUE(overhead.ShowChatBubble(kOverheadRock, u"Hello", 2.0f, 0));
    const UIElement* element = overhead.FindChatBubble(kOverheadRock)->element;
    const auto alphaAt = [&](double now) {
        services.now = now;
        overhead.Update();
        return OpacityOf(element);
    };
    // A bubble of 2 s fades in over 0.15 s, stays opaque until 10.15 + 2 = 12.15 and fades out
    // over 0.5 s. At 12.65 it has no opacity left but still exists; the Update at 12.7 removes it.
    EXPECT_NEAR(alphaAt(10.075), 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(alphaAt(10.15), 1.0f);
    EXPECT_FLOAT_EQ(alphaAt(12.15), 1.0f);
    EXPECT_NEAR(alphaAt(12.4), 0.5f, 1e-3f);
    EXPECT_NEAR(alphaAt(12.65), 0.0f, 1e-3f);
    EXPECT_NE(overhead.FindChatBubble(kOverheadRock), nullptr);
    alphaAt(12.7);
    EXPECT_EQ(overhead.FindChatBubble(kOverheadRock), nullptr);
    EXPECT_EQ(host.live.count(const_cast<UIElement*>(element)), 0u) << "the element went back";
    // The last argument is the opposite of the expected value, so a property that was not written
    // cannot pass.
    EXPECT_FALSE(services.Bool(kOverheadRock, OverheadDisplayHandler::kChatBubbleProperty, true));
}

TEST_F(OverheadTextsTest, aKeyedTextMovesBetweenEntitiesAndClearsTheFirstsFlag)
{
    OverheadDisplayHandler& overhead = Make();
    ASSERT_TRUE(overhead.ShowChatBubble(kOverheadRock, u"Follow", 5.0f, 7));
    EXPECT_TRUE(overhead.HasChatBubble(kOverheadRock));
    // The same key with another entity moves the one bubble rather than adding a second, so the
    // rock's flag has to be cleared along with raising the tree's.
    ASSERT_TRUE(overhead.ShowChatBubble(kOverheadTree, u"Follow", 5.0f, 7));
    EXPECT_EQ(overhead.FindKeyedChatBubble(7)->entity, kOverheadTree);
    EXPECT_FALSE(overhead.HasChatBubble(kOverheadRock));
    EXPECT_TRUE(overhead.HasChatBubble(kOverheadTree));
    EXPECT_FALSE(services.Bool(kOverheadRock, OverheadDisplayHandler::kChatBubbleProperty, true))
        << "the rock would keep hiding its target marker";
    EXPECT_TRUE(services.Bool(kOverheadTree, OverheadDisplayHandler::kChatBubbleProperty, false));
}

TEST_F(OverheadTextsTest, anEntitysOwnTextGivesWayToAKeyedOneAndItsPlateHidesUnderAnyBubble)
{
    OverheadDisplayHandler& overhead = Make();
    // Shows the plate once without a bubble, so that its hiding below can be put down to the
    // bubbles.
    overhead.Update();
    EXPECT_TRUE(overhead.FindNameplate(kOverheadRock)->element->IsVisible());
    ASSERT_TRUE(overhead.ShowChatBubble(kOverheadRock, u"Own", 5.0f, 0));
    ASSERT_TRUE(overhead.ShowChatBubble(kOverheadRock, u"Keyed", 5.0f, 3));
    overhead.Update();
    // The entity's own bubble is only hidden while the keyed one shows; the handler still holds
    // it.
    EXPECT_FALSE(overhead.FindChatBubble(kOverheadRock)->element->IsVisible());
    EXPECT_TRUE(overhead.FindKeyedChatBubble(3)->element->IsVisible());
    EXPECT_FALSE(overhead.FindNameplate(kOverheadRock)->element->IsVisible());
}

TEST_F(OverheadTextsTest, aPlayersLineShowsOverThePlayerWithTheBubbleOptionThroughTheFilter)
{
    services.options = kOverheadPlatesAndItems;
    services.entities[kOverheadOther] = OverheadFakeEntity{u"Other", u"", 0x1F, {}};
    OverheadDisplayHandler& overhead = Make();
    overhead.OnPlayerText(kOverheadOther, u"Hi there");
    EXPECT_FALSE(overhead.HasChatBubble(kOverheadOther)) << "bubbles are off";
    overhead.ApplyOptions(kOverheadPlatesAndItems | OverheadDisplayHandler::kChatBubbles);
    overhead.OnPlayerText(kOverheadRock, u"Not a player");
    EXPECT_FALSE(overhead.HasChatBubble(kOverheadRock));
    std::u16string line = u"Hi there";
    overhead.RecvNotice_10000001(nullptr, kOverheadOther, &line);
    ASSERT_TRUE(overhead.HasChatBubble(kOverheadOther));
    EXPECT_EQ(TextOf(overhead.FindChatBubble(kOverheadOther)->element), u"Hi there");
    EXPECT_EQ(overhead.FindChatBubble(kOverheadOther)->duration, 5.0f);
    services.filterOn = true;
    overhead.OnPlayerText(kOverheadOther, u"Rude");
    EXPECT_EQ(TextOf(overhead.FindChatBubble(kOverheadOther)->element), u"***");
}

TEST_F(OverheadTextsTest, anEntityThatGoesAwayLosesPlateTextAndBubbleAndTheHandlerLeavesNothingOut)
{
    OverheadDisplayHandler& overhead = Make();
    ASSERT_TRUE(overhead.PushOverheadText(kOverheadRock, Text(u"hit")));
    ASSERT_TRUE(overhead.ShowChatBubble(kOverheadRock, u"Bye", 5.0f, 0));
    ASSERT_TRUE(overhead.ShowChatBubble(kOverheadTree, u"Keyed", 5.0f, 9));
    // Cleans up at once, with no Update in between, and also ends the watch on the entity's
    // properties.
    overhead.OnEntityGone(kOverheadRock);
    EXPECT_EQ(overhead.FindNameplate(kOverheadRock), nullptr);
    EXPECT_EQ(overhead.FindFloatingTextStack(kOverheadRock), nullptr);
    EXPECT_FALSE(overhead.HasChatBubble(kOverheadRock));
    EXPECT_EQ(services.watched.count(kOverheadRock), 0u);
    // The tree still has its plate and a keyed bubble, so destroying the handler has to return
    // their elements and clear the tree's flag. host and services must outlive it, as they do
    // here.
    handler.reset();
    EXPECT_TRUE(host.live.empty());
    EXPECT_FALSE(services.Bool(kOverheadTree, OverheadDisplayHandler::kChatBubbleProperty, true));
}

} // namespace

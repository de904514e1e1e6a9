/*
 * Runs the script steps of a UI element against a faked clock, a faked random draw and a faked
 * movie library, and checks both the result each step returns and what it leaves on the element.
 * Some tests call Execute directly, which shows a single step from one call to the next; the
 * script tests put the steps in an element's description and let the manager's Update drive them.
 * A test moves time by adding to FakeActionEnvironment::now, so the order of Execute, clock change
 * and Execute matters. The movie tests also depend on a device frame count set by hand and on
 * global library state that their fixture resets before each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "UITestWorld.h"
#include "engine/client/movie/MovieTheatre.h"
#include "engine/client/movie/support/FakeBinkLibrary.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/ui/image/UIImage.h"
#include "engine/client/ui/uielement/system/UISurface.h"
#include "support/TempHome.h"

using namespace uitest;

namespace stateaction_test {

// GoogleTest builds a new fixture object for each test, so the element and its world are not
// carried over from one test to the next.
class StateActions : public ::testing::Test {
protected:
    UIWorld world;
    FakeActionEnvironment environment;

    // Builds the element on the first call and returns the same one afterwards, so a test can name
    // it for each step and still see what the earlier steps did. It is built through the world,
    // which initialises it, unlike the UIElement objects that some tests construct directly.
    UIElement* Element()
    {
        if (m_element == nullptr) m_element = world.Build(MakeDesc(0x50, 14, 0, 0, 10, 10));
        return m_element;
    }

private:
    UIElement* m_element = nullptr;
};

// Keeps the message types in order of arrival, so a test can tell a repeated message from a single
// one. It answers that the message was not handled, so it only watches.
class MessageCounter final : public UIElementObserver {
public:
    int HandleMessage(UIMessage& message) override
    {
        types.push_back(message.type);
        return kUINotHandled;
    }
    std::vector<std::uint32_t> types;
};

} // namespace stateaction_test

using namespace stateaction_test;

TEST_F(StateActions, aFadeEnteredHalfWayShouldFinishInHalfTheDuration)
{
    FadeAction fade;
    fade.from = 1.0f;
    fade.to = 0.0f;
    fade.duration = 2.0f;
    ASSERT_TRUE(Element()->SetFloatProperty(uiprop::kOpacity, 0.5f));
    EXPECT_EQ(fade.Execute(*Element()), StateAction::kRunAgain);
    float opacity = 0;
    Element()->GetFloatProperty(uiprop::kOpacity, opacity);
    EXPECT_FLOAT_EQ(opacity, 0.5f);
    FakeActionEnvironment::now += 0.5;
    EXPECT_EQ(fade.Execute(*Element()), StateAction::kRunAgain);
    Element()->GetFloatProperty(uiprop::kOpacity, opacity);
    EXPECT_FLOAT_EQ(opacity, 0.25f);
    FakeActionEnvironment::now += 0.5;
    EXPECT_EQ(fade.Execute(*Element()), StateAction::kFinished);
    Element()->GetFloatProperty(uiprop::kOpacity, opacity);
    EXPECT_FLOAT_EQ(opacity, 0.0f);
    // The start time of -1 marks a fade that is not running. A value left over from this run would
    // make the next one count from the old clock.
    EXPECT_EQ(fade.startTime, -1.0);
}

// The duration keeps its default here. Without a length there is no share of elapsed time to pick
// a frame by, so the step stays on index 0 and asks to be run again each time.
TEST_F(StateActions, aZeroLengthFlipbookShouldShowItsFirstFrameAndNeverFinish)
{
    FlipbookAction flip;
    flip.frames = {0x06000001, 0x06000002, 0x06000003};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(flip.Execute(*Element()), StateAction::kRunAgain);
    ASSERT_NE(Element()->GetMainImage(), nullptr);
    EXPECT_EQ(Element()->GetMainImage()->GetImageId(), 0x06000001u);
    EXPECT_EQ(flip.currentFrame, 0);
}

// The index is the elapsed share times the number of frames, rounded down: 3 s of 4 s is 0.75,
// times 3 is 2.25, so index 2. At 4 s the same sum would give 3, past the last frame, and the step
// finishes.
TEST_F(StateActions, aFlipbookOfThreeFramesAtThreeQuartersShouldShowFrameTwo)
{
    FlipbookAction flip;
    flip.duration = 4.0f;
    flip.frames = {0x06000001, 0x06000002, 0x06000003};
    flip.Execute(*Element());
    FakeActionEnvironment::now += 3.0;
    EXPECT_EQ(flip.Execute(*Element()), StateAction::kRunAgain);
    EXPECT_EQ(flip.currentFrame, 2);
    FakeActionEnvironment::now += 1.0;
    EXPECT_EQ(flip.Execute(*Element()), StateAction::kFinished);
    // The finished object is started a second time, now looping. Five seconds is longer than its
    // length of four, so without the flag the last call would finish.
    flip.loop = true;
    flip.Execute(*Element());
    FakeActionEnvironment::now += 5.0;
    EXPECT_EQ(flip.Execute(*Element()), StateAction::kRunAgain);
}

TEST_F(StateActions, aWaitWithMinimumAboveMaximumShouldWaitBetweenTheTwo)
{
    WaitAction wait;
    wait.minimum = 2.0f;
    wait.maximum = 1.0f;
    // The bounds reach the random source in ascending order, 1 and 2, although the step holds them
    // the other way round. With this draw the wait is still on after 1.4 s and over after 1.6 s,
    // which fits the middle of the range, 1.5 s.
    FakeActionEnvironment::draw = 0.5f;
    EXPECT_EQ(wait.Execute(*Element()), StateAction::kRunAgain);
    EXPECT_EQ(FakeActionEnvironment::lastLow, 1.0f);
    EXPECT_EQ(FakeActionEnvironment::lastHigh, 2.0f);
    FakeActionEnvironment::now += 1.4;
    EXPECT_EQ(wait.Execute(*Element()), StateAction::kRunAgain);
    FakeActionEnvironment::now += 0.2;
    EXPECT_EQ(wait.Execute(*Element()), StateAction::kFinished);
    EXPECT_EQ(wait.endTime, -1.0);
}

// The jump counts steps from 1 while the runner's index counts from 0, so step 1 is the message at
// index 0. The jump also ends the update: the message goes out on the following one, which then
// runs on and stops at the wait, index 1.
TEST_F(StateActions, aGotoStepWithCertaintyAndStepOneShouldRestartTheScriptNextRun)
{
    ElementDesc desc = MakeDesc(0x51, 14, 0, 0, 10, 10);
    auto* message = new SendMessageAction();
    message->messageType = 90;
    message->probability = 1.0f;
    auto* wait = new WaitAction();
    wait->minimum = wait->maximum = 1.0f;
    auto* jump = new GotoStepAction();
    jump->step = 1;
    jump->probability = 1.0f;
    desc.actions = {message, wait, jump};
    MessageCounter counter;
    UIElement* element = world.Build(desc);
    element->AddObserver(&counter);
    // The list starts before the element is initialised: the message waits for the first frame.
    EXPECT_TRUE(counter.types.empty());
    // Steps that finish at once do not use up the frame, so this update sends the message and goes
    // on to the wait.
    world.Manager().Update();
    EXPECT_EQ(counter.types, (std::vector<std::uint32_t>{90}));
    world.Manager().Update();
    EXPECT_EQ(counter.types.size(), 1u); // still waiting
    FakeActionEnvironment::now += 1.0;
    world.Manager().Update(); // wait ends, jump to step 1
    EXPECT_EQ(counter.types.size(), 1u);
    world.Manager().Update(); // message again, then wait
    EXPECT_EQ(counter.types, (std::vector<std::uint32_t>{90, 90}));
    EXPECT_EQ(element->GetActionRunner().GetIndex(), 1);
}

TEST_F(StateActions, sendMessageAndGotoStateShouldWaitUntilTheElementIsInitialised)
{
    ElementDesc desc = MakeDesc(0x52, 14, 0, 0, 10, 10);
    // Constructed directly and not through the world, so it is not initialised. Both steps then
    // ask to be run again, which holds a script in place; finishing here would lose the message or
    // the state change.
    UIElement element(world.Layout(), desc);
    SendMessageAction send;
    send.probability = 1.0f;
    EXPECT_EQ(send.Execute(element), StateAction::kRunAgain);
    GotoStateAction go;
    EXPECT_EQ(go.Execute(element), StateAction::kRunAgain);
}

TEST_F(StateActions, aGotoStateShouldSwitchTheStateWhenTheDrawIsNotAboveItsProbability)
{
    ElementDesc desc = MakeDesc(0x53, 14, 0, 0, 10, 10);
    StateDesc state;
    state.stateId = 7;
    desc.AddState(state);
    UIElement* element = world.Build(desc);
    GotoStateAction go;
    go.stateId = 7;
    go.probability = 0.25f;
    FakeActionEnvironment::draw = 0.5f;
    EXPECT_EQ(go.Execute(*element), StateAction::kFinished);
    EXPECT_EQ(element->GetState(), 0u);
    FakeActionEnvironment::draw = 0.25f;
    EXPECT_EQ(go.Execute(*element), StateAction::kStateChanged);
    EXPECT_EQ(element->GetState(), 7u);
}

TEST_F(StateActions, imageCursorHitMaskOverlayAndSoundActionsShouldReachTheElement)
{
    SetImageAction image;
    image.image = 0x06000010;
    image.drawMode = 3;
    EXPECT_EQ(image.Execute(*Element()), StateAction::kFinished);
    ASSERT_NE(Element()->GetMainImage(), nullptr);
    // The layout's draw mode 3 is the image drawer's mode 4.
    EXPECT_EQ(Element()->GetImageDrawMode(), 4u);

    SetCursorAction cursor;
    cursor.cursor = 0x06000020;
    cursor.hotX = 4;
    cursor.Execute(*Element());
    EXPECT_TRUE(Element()->HasCursor());
    // An invalid id takes the cursor away again, and the hit mask below follows the same rule, so
    // one kind of step both sets and clears.
    cursor.cursor = InvalidDID;
    cursor.Execute(*Element());
    EXPECT_FALSE(Element()->HasCursor());

    SetHitMaskAction mask;
    mask.image = 0x06000030;
    mask.Execute(*Element());
    EXPECT_NE(Element()->GetHitMask(), nullptr);
    mask.image = InvalidDID;
    mask.Execute(*Element());
    EXPECT_EQ(Element()->GetHitMask(), nullptr);

    SetOverlayImageAction overlay;
    overlay.image = 0x06000040;
    overlay.Execute(*Element());
    EXPECT_NE(Element()->GetOverlayImage(), nullptr);

    PlaySoundAction sound;
    sound.sound = 0x0A000001;
    sound.Execute(*Element());
    ASSERT_EQ(FakeActionEnvironment::sounds.size(), 1u);
    EXPECT_EQ(FakeActionEnvironment::sounds[0], 0x0A000001u);
}

// The step goes by its id when it does not use the name. The id is invalid here too, yet the
// element still gets a main image, which carries the invalid id.
TEST_F(StateActions, aFileNameThatLeavesTheDataFolderShouldFallBackToTheDataId)
{
    SetImageAction image;
    image.fileName = RefString("../../etc/passwd");
    image.image = InvalidDID;
    EXPECT_EQ(image.Execute(*Element()), StateAction::kFinished);
    ASSERT_NE(Element()->GetMainImage(), nullptr);
    EXPECT_EQ(Element()->GetMainImage()->GetImageId(), InvalidDID);
}

// The two obstacles have different results. An element that is not initialised may be ready later,
// so the step asks to run again; one without a movie target ends the step, and a script can go on.
TEST_F(StateActions, aPlayMovieShouldWaitForInitialisationAndFinishWithoutAMovieTarget)
{
    PlayMovieAction movie;
    UIElement element(world.Layout(), MakeDesc(0x54, 14, 0, 0, 10, 10));
    EXPECT_EQ(movie.Execute(element), StateAction::kRunAgain);
    EXPECT_EQ(movie.Execute(*Element()), StateAction::kFinished);
}

// The edges are inclusive pixels, so a screen 1024 wide ends at 1023.
struct MovieFitCase {
    std::uint32_t movieWidth, movieHeight, screenWidth, screenHeight;
    std::int32_t left, top, right, bottom;
};

// The wide movie is scaled by its width: 720 * 1024 / 1280 is 576 rows, and (768 - 576) / 2 leaves
// 96 above, so the last row is 96 + 576 - 1 = 671. The tall one is scaled by its height in the
// same way. A size of zero has no aspect to scale by and needs its own case.
TEST(PlayMovieFit, theMovieFillsTheSideItMeetsFirstAndIsCentredOnTheOther)
{
    const MovieFitCase cases[] = {
        {640, 480, 1024, 768, 0, 0, 1023, 767},   // same aspect: the whole screen
        {1280, 720, 1024, 768, 0, 96, 1023, 671}, // wide: full width, 576 rows centred
        {480, 640, 1024, 768, 224, 0, 799, 767},  // tall: full height, 576 columns centred
        {0, 0, 800, 600, 0, 0, 799, 599},         // no size known yet: the whole screen
    };
    for (const MovieFitCase& c : cases) {
        const IntRect fit = FitMovieToScreen(c.movieWidth, c.movieHeight, c.screenWidth, c.screenHeight);
        EXPECT_EQ(fit.left, c.left) << c.movieWidth << "x" << c.movieHeight;
        EXPECT_EQ(fit.top, c.top) << c.movieWidth << "x" << c.movieHeight;
        EXPECT_EQ(fit.right, c.right) << c.movieWidth << "x" << c.movieHeight;
        EXPECT_EQ(fit.bottom, c.bottom) << c.movieWidth << "x" << c.movieHeight;
    }
}

// Backslashes turn into forward slashes in the folder as well as in the name.
TEST(PlayMoviePath, theFileIsLookedUpInTheDataFolderWithForwardSeparators)
{
    EXPECT_STREQ(UIMovieFilePath(RefString("C:\\data"), RefString("movies\\intro.bik")).CStr(),
                 "C:/data/movies/intro.bik");
    EXPECT_STREQ(UIMovieFilePath(RefString(""), RefString("intro.bik")).CStr(), "intro.bik")
        << "no separator before a name in the working folder";
}

namespace stateaction_test {

// The count changes only when a test sets it, so the test decides whether two Execute calls fall
// within one device frame.
class CountingFrames final : public MovieEnvironment {
public:
    std::uint32_t DeviceFrameCounter() const override { return frame; }
    std::uint32_t frame = 1;
};

class PlayMovie : public StateActions {
protected:
    // The library state is global, so it is replaced with a fresh value; otherwise a setting such
    // as failOpen would carry over into the next test.
    void SetUp() override
    {
        g_bink = FakeBinkState();
        SetMovieEnvironment(&frames);
        m_target = new Surface();
        m_target->Init(4, 4, 21, 0);
    }
    // Runs before the fixture's members are destroyed, so the environment pointer is cleared while
    // frames still exists. The folder is cleared because it names this test's temporary folder.
    void TearDown() override
    {
        SetMovieEnvironment(nullptr);
        SetUIMovieFolder(RefString());
        m_target->Release();
    }
    // The file the action finds in the movie folder.
    PlayMovieAction& FileMovie(const char* name)
    {
        // The file only has to exist. The size and number of frames of the movie are set in
        // g_bink, not read from this text.
        const std::filesystem::path file = std::filesystem::path(home.Root()) / name;
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (out != nullptr) {
            std::fputs("movie", out);
            std::fclose(out);
        }
        SetUIMovieFolder(RefString(home.Root().c_str()));
        action.fileName = RefString(name);
        // Returned by reference, so a field set on the result is set on the action that the test
        // then executes.
        return action;
    }

    // A window: root elements draw into a surface of their own.
    UIElement* Window()
    {
        // Created once, so a movie target set on its surface is still there when a later call asks
        // for the window.
        if (m_window == nullptr)
            m_window = world.Manager().CreateRootElement(world.Layout(), MakeDesc(0x5A, 14, 0, 0, 64, 48));
        return m_window;
    }

    testsupport::TempHome home;
    FakeBinkModule bink;
    CountingFrames frames;
    PlayMovieAction action;
    Surface* m_target = nullptr;
    UIElement* m_window = nullptr;
};

} // namespace stateaction_test

TEST_F(PlayMovie, aMoviePlaysOntoTheElementsSurfaceOneFramePerDeviceFrameAndFinishes)
{
    UISurface* surface = Window()->GetUISurface();
    ASSERT_NE(surface, nullptr);
    surface->SetMovieTarget(m_target);
    g_bink.frames = 2;
    FileMovie("intro.bik").alpha = 0;
    // In frame 5 the first call decodes a frame and the second decodes nothing. Frame 6 brings the
    // second and last picture, and the step finishes in that same call, without waiting for
    // another device frame.
    frames.frame = 5;
    EXPECT_EQ(action.Execute(*Window()), StateAction::kRunAgain);
    ASSERT_EQ(g_bink.copyFlags.size(), 1u) << "the first frame is decoded at once";
    EXPECT_EQ(m_target->GetPixels()[0], 0x5A) << "into the surface's movie target";
    EXPECT_EQ(action.Execute(*Window()), StateAction::kRunAgain);
    EXPECT_EQ(g_bink.copyFlags.size(), 1u) << "no second frame within one device frame";
    frames.frame = 6;
    EXPECT_EQ(action.Execute(*Window()), StateAction::kFinished);
    EXPECT_EQ(g_bink.copyFlags.size(), 2u);
    EXPECT_TRUE(g_bink.closed) << "a finished movie is released";
    EXPECT_FALSE(surface->MovieHasAlpha());
}

TEST_F(PlayMovie, keepAspectFitsTheSurfaceToTheScreen)
{
    UISurface* surface = Window()->GetUISurface();
    ASSERT_NE(surface, nullptr);
    surface->SetMovieTarget(m_target);
    g_bink.width = 4; // twice as wide as high
    g_bink.height = 2;
    // More than one frame, so the movie is still running when its place is checked.
    g_bink.frames = 10;
    FileMovie("wide.bik").keepAspect = true;
    EXPECT_EQ(action.Execute(*Window()), StateAction::kRunAgain);
    const UIElementManager* manager = GetUIElementManager();
    ASSERT_NE(manager, nullptr);
    // The expected place is worked out from the manager's screen size, so the test does not depend
    // on that size. On 800 by 600, a 4 by 2 movie would take 800 by 400 and cover rows 100 to 499.
    const IntRect fit = FitMovieToScreen(4, 2, manager->GetScreenWidth(), manager->GetScreenHeight());
    EXPECT_FLOAT_EQ(surface->GetX(), static_cast<float>(fit.left));
    EXPECT_FLOAT_EQ(surface->GetY(), static_cast<float>(fit.top));
    EXPECT_FLOAT_EQ(surface->GetWidth(), static_cast<float>(fit.right - fit.left + 1));
}

// Each failure ends the step, so a script goes on instead of stopping at a movie it cannot show.
TEST_F(PlayMovie, aMovieThatCannotOpenOrHasNoTargetEndsTheStep)
{
    UISurface* surface = Window()->GetUISurface();
    ASSERT_NE(surface, nullptr);
    FileMovie("intro.bik");
    EXPECT_EQ(action.Execute(*Window()), StateAction::kFinished) << "no movie target";
    surface->SetMovieTarget(m_target);
    g_bink.failOpen = true;
    EXPECT_EQ(action.Execute(*Window()), StateAction::kFinished) << "the library refused it";
    PlayMovieAction missing;
    missing.fileName = RefString("absent.bik");
    // Switched off again, so the absent file is the only reason left for the failure.
    g_bink.failOpen = false;
    EXPECT_EQ(missing.Execute(*Window()), StateAction::kFinished)
        << "a missing file is opened by its (empty) data id, which fails";
    EXPECT_TRUE(g_bink.copyFlags.empty());
}

TEST_F(StateActions, theEndOfAListShouldSendMessage27WhenTheElementAsksForIt)
{
    ElementDesc desc = MakeDesc(0x55, 14, 0, 0, 10, 10);
    auto* wait = new WaitAction();
    wait->minimum = wait->maximum = 1.0f;
    desc.actions = {wait};
    UIElement* element = world.Build(desc);
    MessageCounter counter;
    element->AddObserver(&counter);
    ASSERT_TRUE(element->SetBoolProperty(uiprop::kActionsDoneMessage, true));
    // The wait began while the element was built, so 2 s takes the clock past its 1 s end and a
    // single update finishes the list. The property was set after the build, so it is looked up
    // later than the start of the list.
    FakeActionEnvironment::now += 2.0;
    world.Manager().Update();
    // Calling back() on an empty vector is undefined, so this has to stop the test first.
    ASSERT_FALSE(counter.types.empty());
    EXPECT_EQ(counter.types.back(), uimsg::kActionsDone);
    EXPECT_FALSE(element->GetActionRunner().IsWaiting());
}

#include <gtest/gtest.h>

#include "UITestWorld.h"
#include "engine/client/render/ui/image/UIImage.h"

using namespace uitest;

namespace stateaction_test {

class StateActions : public ::testing::Test {
protected:
    UIWorld world;
    FakeActionEnvironment environment;

    UIElement* Element()
    {
        if (m_element == nullptr) m_element = world.Build(MakeDesc(0x50, 14, 0, 0, 10, 10));
        return m_element;
    }

private:
    UIElement* m_element = nullptr;
};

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
    EXPECT_EQ(fade.startTime, -1.0);
}

TEST_F(StateActions, aZeroLengthFlipbookShouldShowItsFirstFrameAndNeverFinish)
{
    FlipbookAction flip;
    flip.frames = {0x06000001, 0x06000002, 0x06000003};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(flip.Execute(*Element()), StateAction::kRunAgain);
    ASSERT_NE(Element()->GetMainImage(), nullptr);
    EXPECT_EQ(Element()->GetMainImage()->GetImageId(), 0x06000001u);
    EXPECT_EQ(flip.currentFrame, 0);
}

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

TEST_F(StateActions, aFileNameThatLeavesTheDataFolderShouldFallBackToTheDataId)
{
    SetImageAction image;
    image.fileName = RefString("../../etc/passwd");
    image.image = InvalidDID;
    EXPECT_EQ(image.Execute(*Element()), StateAction::kFinished);
    ASSERT_NE(Element()->GetMainImage(), nullptr);
    EXPECT_EQ(Element()->GetMainImage()->GetImageId(), InvalidDID);
}

TEST_F(StateActions, aPlayMovieShouldWaitForInitialisationAndFinishWithoutAMovieTarget)
{
    PlayMovieAction movie;
    UIElement element(world.Layout(), MakeDesc(0x54, 14, 0, 0, 10, 10));
    EXPECT_EQ(movie.Execute(element), StateAction::kRunAgain);
    EXPECT_EQ(movie.Execute(*Element()), StateAction::kFinished);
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
    FakeActionEnvironment::now += 2.0;
    world.Manager().Update();
    ASSERT_FALSE(counter.types.empty());
    EXPECT_EQ(counter.types.back(), uimsg::kActionsDone);
    EXPECT_FALSE(element->GetActionRunner().IsWaiting());
}

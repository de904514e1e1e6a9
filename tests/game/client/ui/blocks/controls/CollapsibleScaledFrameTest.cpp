/*
 * Builds a CollapsibleScaledFrame with its children in a test world and checks its look, its
 * scaling and how it follows a watched element's size. Toggling arrives as a serviced update
 * request, presses and check changes as messages, and scale changes as a notice carrying a group.
 * The frame turns its open, pressed and selected flags into one state, which a following child
 * copies. Property definitions are registered in SetUp, before a test builds its frame.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../entity/EntityUITestWorld.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/controls/frames/CollapsibleScaledFrame.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"

namespace collapsible_frame_test {

using namespace entityuitest;
using F = CollapsibleScaledFrame;

constexpr StateID kClosed = 0x501, kOpen = 0x502, kSelected = 0x503, kPressed = 0x504, kOther = 0x505;
constexpr UIElementID kFrameId = 0xB01, kScaled = 0xB05, kFollower = 0xB06;
constexpr std::uint32_t kGroup = 0x77;

class CollapsibleFrame : public EntityUIWorld {
protected:
    void SetUp() override
    {
        // The base class sets up the UI world first; the definitions below must be in place before
        // Make describes properties of these ids.
        EntityUIWorld::SetUp();
        for (PropertyID id : {F::kClosedState, F::kOpenState, F::kSelectedState, F::kPressedState, F::kWatched,
                              F::kScaledChild, F::kScaleGroup})
            DefineProperty(id, PropertyType::Enum);
        DefineProperty(F::kFollowsStates, PropertyType::Bool);
        DefineProperty(F::kTitle, PropertyType::StringInfo);
        DefineProperty(F::kExtraHeight, PropertyType::Int);
        DefineProperty(gameuiprop::kScale, PropertyType::Float);
        DefineProperty(gameuiprop::kDesignWidth, PropertyType::Int);
        DefineProperty(gameuiprop::kDesignHeight, PropertyType::Int);
    }
    // A frame with its three children, a scaled child of 40 x 20 and a child that follows its
    // states; without the pressed look when asked.
    F* Make(bool withPressedLook = true)
    {
        ElementDesc desc = Desc(kFrameId, F::kClassId, 200, 100);
        // The frame holds every state, and so does the follower further down, because it can only
        // copy states it has itself.
        uitest::AddStates(desc, {kClosed, kOpen, kSelected, kPressed, kOther});
        DescEnum(desc, F::kClosedState, kClosed);
        DescEnum(desc, F::kOpenState, kOpen);
        DescEnum(desc, F::kSelectedState, kSelected);
        // Leaving this out removes only the property that names the pressed look; the frame still
        // has the kPressed state.
        if (withPressedLook) DescEnum(desc, F::kPressedState, kPressed);
        DescEnum(desc, F::kScaledChild, kScaled);
        DescEnum(desc, F::kScaleGroup, kGroup);
        desc.AddChild(Desc(F::kCheckChild, 9, 20, 20));
        desc.AddChild(Desc(F::kFrameChild, 14, 100, 50));
        desc.AddChild(Desc(F::kTitleChild, 16, 100, 20));
        desc.AddChild(Desc(kScaled, 14, 40, 20));
        ElementDesc follower = Desc(kFollower, 14, 10, 10);
        uitest::AddStates(follower, {kClosed, kOpen, kSelected, kPressed, kOther});
        DescBool(follower, F::kFollowsStates, true);
        desc.AddChild(follower);
        return Build<F>(desc, ui->World().Root());
    }
    // Addresses no frame directly: a frame reacts when both the kind and the argument match those
    // it listens for.
    static void Toggle() { GetUIElementManager()->ServiceUpdateRequests(F::kToggleKind, F::kToggleArgument); }
    // Hands the message straight to the frame, with target naming the element it came from: the
    // frame itself for presses, the check child for check changes.
    static void Send(F* frame, std::uint32_t type, UIElement* target, std::uintptr_t param = 0)
    {
        UIMessage message;
        message.type = type;
        message.target = target;
        message.targetId = target->GetElementID();
        message.param1 = param;
        frame->HandleMessage(message);
    }
};

TEST_F(CollapsibleFrame, aFreshFrameIsClosedWithItsChildrenHiddenAndTheClosedLook)
{
    F* frame = Make();
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame->IsA(14), nullptr);
    EXPECT_FALSE(frame->IsOpen());
    ASSERT_NE(frame->GetCheck(), nullptr);
    ASSERT_NE(frame->GetFrame(), nullptr);
    ASSERT_NE(frame->GetTitle(), nullptr);
    // The title has a more specific type, so it is cast to give the list a single element type.
    for (UIElement* child : {frame->GetCheck(), frame->GetFrame(), static_cast<UIElement*>(frame->GetTitle())})
        EXPECT_FALSE(child->IsVisible());
    EXPECT_EQ(frame->GetState(), kClosed);
    EXPECT_EQ(frame->FindDescendant(kFollower)->GetState(), kClosed) << "a following child takes the state";
}

TEST_F(CollapsibleFrame, theLookFollowsOpenPressedAndSelectedAndClosingClearsThem)
{
    F* frame = Make();
    ASSERT_NE(frame, nullptr);
    GetUIElementManager()->ServiceUpdateRequests(F::kToggleKind, 0x1234);
    EXPECT_FALSE(frame->IsOpen()) << "another argument does not toggle";
    Toggle();
    EXPECT_TRUE(frame->IsOpen());
    EXPECT_TRUE(frame->GetFrame()->IsVisible());
    EXPECT_EQ(frame->GetState(), kOpen);
    Send(frame, F::kPressedMessage, frame);
    EXPECT_EQ(frame->GetState(), kPressed);
    // The selection is recorded while the press hides it, and it becomes visible once the release
    // arrives below.
    Send(frame, F::kCheckChangedMessage, frame->GetCheck(), 1);
    EXPECT_EQ(frame->GetState(), kPressed) << "pressed wins over selected";
    Send(frame, F::kReleasedMessage, frame);
    EXPECT_EQ(frame->GetState(), kSelected);
    // Closing drops both flags as well as the look; had selected survived, reopening would show
    // kSelected instead of kOpen.
    Toggle();
    EXPECT_EQ(frame->GetState(), kClosed);
    EXPECT_FALSE(frame->IsPressed());
    EXPECT_FALSE(frame->IsSelected());
    Toggle();
    EXPECT_EQ(frame->GetState(), kOpen) << "reopened, it shows the plain open look";
}

TEST_F(CollapsibleFrame, aLookTheFrameDoesNotHoldLeavesTheStateAsItIs)
{
    F* frame = Make(false);
    ASSERT_NE(frame, nullptr);
    Toggle();
    EXPECT_EQ(frame->GetState(), kOpen);
    Send(frame, F::kPressedMessage, frame);
    // The pressed flag is kept apart from the look, so it is set even though no state can show it.
    EXPECT_TRUE(frame->IsPressed());
    EXPECT_EQ(frame->GetState(), kOpen);
}

TEST_F(CollapsibleFrame, aScaleNoticeForItsGroupRescalesTheChildAtOnceAndAfterEachRelayout)
{
    F* frame = Make();
    ASSERT_NE(frame, nullptr);
    UIElement* scaled = frame->FindDescendant(kScaled);
    ASSERT_NE(scaled, nullptr);
    frame->RecvNotice_10000248(kGroup + 1, 2.0f);
    EXPECT_EQ(scaled->GetWidth(), 40) << "another group's notice";
    frame->RecvNotice_10000248(kGroup, 2.0f);
    EXPECT_FLOAT_EQ(frame->GetScaleFactor(), 2.0f);
    // The factor applies to both sides of the 40 by 20 child, giving 80 by 40.
    EXPECT_EQ(scaled->GetWidth(), 80);
    EXPECT_EQ(scaled->GetHeight(), 40);
    // A relayout that put the child back at its design size gets the factor again.
    scaled->SetSize(40, 20);
    // Gives the frame a scale of its own so that the reset can be seen. It must not multiply into
    // the child: the width ends at 40 * 2 = 80, not 40 * 2 * 1.5 = 120.
    frame->SetFloatProperty(gameuiprop::kScale, 1.5f);
    frame->UpdateLayout();
    EXPECT_EQ(scaled->GetWidth(), 80);
    float scale = 0.0f;
    ASSERT_TRUE(frame->GetFloatProperty(gameuiprop::kScale, scale));
    EXPECT_FLOAT_EQ(scale, 1.0f) << "the frame's own scale is reset";
}

TEST_F(CollapsibleFrame, itFollowsTheSizeOfTheWatchedElementInsideItWithItsExtraHeight)
{
    ElementDesc desc = Desc(kFrameId, F::kClassId, 200, 100);
    // Watches its own child by id. The description is written out here because Make sets neither a
    // watched element nor an extra height.
    DescEnum(desc, F::kWatched, kFollower);
    DescInt(desc, F::kExtraHeight, 6);
    desc.AddChild(Desc(kFollower, 14, 30, 12));
    F* frame = Build<F>(desc, ui->World().Root());
    ASSERT_NE(frame, nullptr);
    UIElement* watched = frame->FindDescendant(kFollower);
    ASSERT_NE(watched, nullptr);
    // A true result means someone was subscribed to the child, which shows that the frame
    // registered itself when it was built.
    ASSERT_TRUE(GetUIElementManager()->NotifySubscribers(kFollower, watched, F::kSizeMessage, 0));
    std::int32_t width = 0, height = 0;
    ASSERT_TRUE(GetElementDesignSize(frame, width, height));
    EXPECT_EQ(width, 30);
    // The child's height of 12 plus the extra 6 gives 18, while the width of 30 is taken over
    // unchanged.
    EXPECT_EQ(height, 18);
}

} // namespace collapsible_frame_test

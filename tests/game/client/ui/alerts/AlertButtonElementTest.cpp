/*
 * Checks the link between an alert button and the element that shows it, in use and at teardown.
 * Messages go into the element's HandleMessage, and their effects are read from the lists of the
 * fake services: a fired notice or a dismissal. The fake hands out elementToShow while
 * CreateAlertButton runs, so that pointer has to be set before a button is created. Either side
 * may be destroyed first, and the survivor must then answer null for the other.
 */
#include "AlertFake.h"

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/alerts/AlertButtonElement.h"
#include "engine/client/ui/uielement/UITestWorld.h"

namespace alerts_test {

namespace {

constexpr UIElementID kButtonElement = 0x10000273;

UIMessage Message(std::uint32_t type, UIElementID from, std::uintptr_t param1 = 0)
{
    UIMessage message;
    message.type = type;
    message.targetId = from;
    message.param1 = param1;
    return message;
}

} // namespace

class AlertButtonElementTest : public AlertTest {
protected:
    AlertButtonElementTest()
    {
        // These two values come back as the words of the fired notice, 0x10000111 and 9, which the
        // click test compares.
        fake.elements[kButtonElement].SetEnum(0x10005AFC, 0x10000111);
        fake.elements[kButtonElement].SetEnum(0x10005AFE, 9);
    }
};

TEST_F(AlertButtonElementTest, ReleasedClickOnTheButtonRunsTheActionAndTheDismissControlOnlyDismisses)
{
    AlertButtonElement element(nullptr, uitest::MakeDesc(kButtonElement, 14, 0, 0, 40, 20));
    fake.elementToShow = &element;
    auto button = CreateAlertButton(13, none, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(element.Attached(), button.get());
    ASSERT_TRUE(button->Bind(none));

    struct Case {
        std::uint32_t type;
        UIElementID from;
        std::uintptr_t param;
        std::size_t fired, dismissed;
    };
    // The counts are running totals, because the fake's lists are not cleared between rows. The
    // dismissal of the fourth row is still counted in the fifth, so 1, 1 there means one new
    // action and no new dismissal.
    const Case cases[] = {
        {30, kButtonElement, 1, 0, 0},          // a press, not the release
        {30, 0x10003605, 86, 0, 0},             // released over the label, not the button
        {53, kButtonElement, 0, 0, 0},          // activation of the button itself
        {53, 0x10003659, 0, 0, 1},              // the dismiss control: no action
        {30, kButtonElement, 86, 1, 1},         // the click: the action, no dismissal (0x10005B00 unset)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 1000 + c.param);
        UIMessage message = Message(c.type, c.from, c.param);
        element.HandleMessage(message);
        EXPECT_EQ(fake.fired.size(), c.fired);
        EXPECT_EQ(fake.dismissed.size(), c.dismissed);
    }
    EXPECT_EQ(fake.fired, (std::vector<Fired>{{0x10000065, {0x10000111, 9}}}));
}

TEST_F(AlertButtonElementTest, WhicheverGoesFirstTheOtherForgetsIt)
{
    {
        AlertButtonElement element(nullptr, uitest::MakeDesc(kButtonElement, 14, 0, 0, 40, 20));
        fake.elementToShow = &element;
        auto button = CreateAlertButton(13, none, nullptr);
        button->Bind(none);
        button.reset(); // the tray dropped it; its element goes later
        EXPECT_EQ(element.Attached(), nullptr);
        UIMessage click = Message(30, kButtonElement, 86);
        element.HandleMessage(click);
        EXPECT_TRUE(fake.fired.empty());
    }
    // The lambda returns the button while its local element dies, which leaves a button that
    // outlives its element.
    auto button = [&] {
        AlertButtonElement element(nullptr, uitest::MakeDesc(kButtonElement, 14, 0, 0, 40, 20));
        fake.elementToShow = &element;
        return CreateAlertButton(13, none, nullptr);
    }();
    // The fake still points at the destroyed element, so the pointer is cleared before anything
    // can use it.
    fake.elementToShow = nullptr;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Element(), nullptr); // the element was destroyed first
}

} // namespace alerts_test

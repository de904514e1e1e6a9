// The message lines: each bound notice reaches its own line, the panel shows exactly while a line
// does, lines that keep only the latest message drop the older one; and the info popup shows the
// player's content until its close button or a close notice.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/messages/gmInfoPopupHandler.h"
#include "game/client/ui/messages/gmMessageLinesHandler.h"
#include "game/client/ui/blocks/controls/timed/AnnouncementTextElement.h"
#include "support/gameui/GameUITestKit.h"

namespace messagelines_test {

using H = gmMessageLinesHandler;

// Plays the framework for both handlers: it answers their layout requests with small trees built
// by hand in the test world, and any other pair of layout and id gets null.
class LinesHost final : public UIMainFramework {
public:
    explicit LinesHost(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey == H::kLayoutKey && id == H::kPanel) {
            ElementDesc panel = uitest::MakeDesc(id, 14, 0, 0, 400, 200);
            // Walks the handler's own kLines list, so a line added there gets an element here
            // without a change to this host.
            for (UIElementID line : H::kLines)
                panel.AddChild(uitest::MakeDesc(line, AnnouncementTextElement::kClassId, 0, 0, 400, 20));
            return m_world.Build(panel);
        }
        if (layoutKey == gmInfoPopupHandler::kLayoutKey && id == gmInfoPopupHandler::kWindow) {
            ElementDesc window = uitest::MakeDesc(id, 14, 0, 0, 200, 200);
            window.AddChild(uitest::MakeDesc(gmInfoPopupHandler::kCloseButton, 9, 0, 0, 20, 20));
            return m_world.Build(window);
        }
        return nullptr;
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Clears only the caller's pointer; the element is not deleted here.
        slot = nullptr;
        return 0;
    }

private:
    // Held by reference, so the world has to outlive the host; both fixtures declare ui above host
    // for that reason.
    uitest::UIWorld& m_world;
};

class MessageLines : public ::testing::Test {
protected:
    MessageLines()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        // The handler asks the host for its panel, whose lines need the factories registered just
        // above.
        handler = std::make_unique<H>(&host);
        ECM_Game02::SendNotice_100000B0(); // display allowed, as after leaving portal space
    }
    AnnouncementTextElement* Line(UIElementID id) { return handler->GetLine(id); }
    // Hands the handler the message for a line whose display has ended, so the tests need not wait
    // for a line to time out. Both the element and its id are filled in.
    void Finish(UIElementID id)
    {
        UIMessage message;
        message.type = H::kDisplayEnded;
        message.target = Line(id);
        message.targetId = id;
        handler->HandleMessage(message);
    }
    class Source final : public GlobalNoticeSource {};
    Source source;
    gameuitest::GameUIElementWorld ui;
    LinesHost host{ui.World()};
    // Declared last and so destroyed first, while the host it points to still exists.
    std::unique_ptr<H> handler;
};

TEST_F(MessageLines, everyLineIsFoundAndThePanelStartsHidden)
{
    ASSERT_NE(handler->GetPanel(), nullptr);
    // Goes on after a missing line and prints its id in hex, so one run lists every line that was
    // not found.
    for (UIElementID id : H::kLines) EXPECT_NE(Line(id), nullptr) << std::hex << id;
    EXPECT_FALSE(handler->GetPanel()->IsVisible());
    EXPECT_FALSE(handler->IsShown());
    // Four lines keep only their latest message; the others queue.
    EXPECT_FALSE(Line(0x10000300)->IsQueueMode());
    EXPECT_FALSE(Line(0x10000301)->IsQueueMode());
    EXPECT_TRUE(Line(0x10000303)->IsQueueMode());
    EXPECT_TRUE(Line(0x10000305)->IsQueueMode());
}

// One row of the table below: firing the notice must put the given token on the given line.
struct Binding {
    const char* name;
    std::function<void()> fire;
    UIElementID line;
    std::uint32_t token; // 0: the notice's own text
};

TEST_F(MessageLines, eachNoticeShowsOnItsOwnLineWithItsText)
{
    // The lambdas capture this by reference and pass its address on, so it has to outlive the loop
    // that fires them.
    StringInfo own;
    own.SetTokenAndTable(0x1234, 0x10000001);
    const Binding bindings[] = {
        {"value", [] { ECM_Game02::SendNotice_1000009A(5); }, 0x10000300, H::kValueToken},
        {"text", [&] { ECM_Game02::SendNotice_10000149(&own); }, 0x10000301, 0},
        {"record", [] { ECM_Game02::SendNotice_10000148(0x07000001); }, 0x10000302, H::kRecordToken},
        {"other value", [] { ECM_Game02::SendNotice_10000134(9); }, 0x100002FF, H::kOtherValueToken},
        {"event text", [&] { ECM_Game02::SendNotice_10000023(&own); }, 0x10000304, 0},
        {"kind 2", [] { ECM_Game02::SendNotice_100000E1(2); }, 0x10000303, 0x07F37679},
        {"chat text", [&] { ECM_Game11::SendNotice_100000D6(&own); }, 0x10000305, 0},
    };
    // The rows share one handler and no line is finished between them, so earlier lines may still
    // be up. Each row names a different line, which keeps the results apart.
    for (const Binding& b : bindings) {
        b.fire();
        AnnouncementTextElement* line = Line(b.line);
        ASSERT_NE(line, nullptr) << b.name;
        EXPECT_TRUE(line->IsVisible()) << b.name;
        // The qualified name selects the base class's GetText. For "text" the row's token is 0, so
        // 0x1234 from own is expected; for "kind 2" it is the row's own 0x07F37679.
        EXPECT_EQ(line->UIElement::GetText().GetToken(), b.token != 0 ? b.token : own.GetToken()) << b.name;
        EXPECT_TRUE(handler->GetPanel()->IsVisible()) << b.name;
    }
}

TEST_F(MessageLines, theInvalidRecordShowsNothingAndAnUnknownKindShowsAnEmptyText)
{
    // Record 0 is dropped before it reaches its line, so the panel stays hidden too. An unknown
    // kind such as 3 is not dropped: its line comes up with token 0.
    ECM_Game02::SendNotice_10000148(0);
    EXPECT_FALSE(Line(0x10000302)->IsVisible());
    EXPECT_FALSE(handler->GetPanel()->IsVisible());
    ECM_Game02::SendNotice_100000E1(3);
    EXPECT_TRUE(Line(0x10000303)->IsVisible());
    EXPECT_EQ(Line(0x10000303)->UIElement::GetText().GetToken(), 0u);
}

TEST_F(MessageLines, thePanelHidesWhenTheLastVisibleLineEndsNotBefore)
{
    ECM_Game02::SendNotice_1000009A(1);
    ECM_Game02::SendNotice_10000134(2);
    // Two lines are up. Ending the first leaves 0x100002FF visible, so the panel has to stay until
    // that one ends as well.
    Finish(0x10000300);
    EXPECT_FALSE(Line(0x10000300)->IsVisible());
    EXPECT_TRUE(handler->GetPanel()->IsVisible());
    Finish(0x100002FF);
    EXPECT_FALSE(handler->GetPanel()->IsVisible());
    EXPECT_FALSE(handler->IsShown());
}

// Escape's close notice (no id) ends the lines on show; a close addressed to another window does not.
TEST_F(MessageLines, theGeneralCloseNoticeEndsEveryLineAndAnotherWindowsLeavesThem)
{
    ECM_Game02::SendNotice_1000009A(1);
    ECM_Game02::SendNotice_10000134(2);
    // This id is not the panel's, so the handler must ignore it; the same notice with id 0 is
    // addressed to everyone and ends both lines.
    ECM_Game06::SendNotice_1000004D(0x1000042A, 0);
    EXPECT_TRUE(handler->GetPanel()->IsVisible());
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(Line(0x10000300)->IsVisible());
    EXPECT_FALSE(Line(0x100002FF)->IsVisible());
    EXPECT_FALSE(handler->GetPanel()->IsVisible());
    EXPECT_FALSE(handler->IsShown());
}

TEST_F(MessageLines, aLineThatKeepsTheLatestShowsOnlyTheSecondOfTwoQuickMessages)
{
    // Blocking comes first so that neither message is on show when the second arrives. This line
    // has queue mode off, so token 2 replaces the waiting token 1 and is what appears once display
    // is allowed again.
    ECM_Game15::SendNotice_10000088(); // display blocked: both messages wait
    StringInfo first, second;
    first.SetTokenAndTable(1, 0x10000001);
    second.SetTokenAndTable(2, 0x10000001);
    ECM_Game02::SendNotice_10000149(&first);
    ECM_Game02::SendNotice_10000149(&second);
    ECM_Game02::SendNotice_100000B0();
    EXPECT_EQ(Line(0x10000301)->UIElement::GetText().GetToken(), 2u);
}

// --- the info popup --------------------------------------------------------------------------

class InfoPopup : public ::testing::Test {
protected:
    InfoPopup()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        // The popup shows the local player's content, so the player is set before the handler
        // exists.
        entities.SetLocalPlayer(player);
        handler = std::make_unique<gmInfoPopupHandler>(&host);
    }
    // Only the message type and the id are filled in, so the handler has to recognise its button
    // by id and not by element pointer.
    void Click(UIElementID id)
    {
        UIMessage message;
        message.type = 53;
        message.targetId = id;
        handler->HandleMessage(message);
    }
    class Source final : public GlobalNoticeSource {};
    Source source;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    // Made from entities in its initialiser, so it must stay declared below it.
    WorldEntity* player = entities.Make(0x0200000000000051ull);
    LinesHost host{ui.World()};
    std::unique_ptr<gmInfoPopupHandler> handler;
};

TEST_F(InfoPopup, theWindowIsMadeOnTheFirstContentAndClosesByItsButtonOrACloseNotice)
{
    EXPECT_EQ(handler->GetWindow(), nullptr);
    // An empty collection is enough to create and open the window.
    PropertyCollection content;
    handler->ShowContent(&content);
    ASSERT_NE(handler->GetWindow(), nullptr);
    EXPECT_TRUE(handler->GetWindow()->IsVisible());
    Click(gmInfoPopupHandler::kCloseButton);
    EXPECT_FALSE(handler->GetWindow()->IsVisible());
    // After the button has closed it, new content shows the popup again. A close for 0x12345 then
    // leaves it open, and id 0 closes it.
    handler->ShowContent(&content);
    ECM_Game06::SendNotice_1000004D(0x12345, 0);
    EXPECT_TRUE(handler->IsShown());
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(handler->IsShown());
}

} // namespace messagelines_test

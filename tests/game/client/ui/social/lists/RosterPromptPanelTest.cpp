// The roster's question panel: it opens on the question with its two texts, the confirm button
// answers once with the confirming script, the dismiss and close buttons decline with the other
// script and 0, and a withdrawn question closes the panel without any script.
#include "game/client/ui/social/lists/RosterPromptPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/social/lists/SocialListScripts.h"

namespace roster_prompt_test {

constexpr InstanceID kPlayerId = 0x0200000000000001ull;

// Records script calls in place of a real host. It installs itself as the global SocialListScripts
// when constructed and clears that pointer when destroyed, so only one should exist at a time.
struct PromptScripts final : SocialListScripts {
    PromptScripts() { SocialListScripts::Set(this); }
    ~PromptScripts() override { SocialListScripts::Set(nullptr); }
    bool Call(std::uint32_t script, const WorldEntity*) override
    {
        // The -1 marks a call that carried no number, which keeps it distinct from CallWithNumber
        // with 0, the form that declining uses.
        calls.push_back({script, -1});
        return true;
    }
    bool CallWithNumber(std::uint32_t script, const WorldEntity*, std::int32_t number) override
    {
        calls.push_back({script, number});
        return true;
    }
    std::vector<std::pair<std::uint32_t, std::int32_t>> calls;
};

class PromptRoot final : public UIMainFramework {
public:
    explicit PromptRoot(gameuitest::GameUIElementWorld& elements) : m_elements(elements) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        // The tree is built only for the prompt's own layout key, and anew on every request. Tests
        // that create several panels in turn therefore never share buttons or texts.
        if (layoutKey != RosterPromptPanel::kLayoutKey) return nullptr;
        UIElement* root = m_elements.Plain(id, 0, 0, 200, 100);
        for (UIElementID button : {RosterPromptPanel::kCloseButton, RosterPromptPanel::kConfirmButton,
                                   RosterPromptPanel::kDismissButton})
            m_elements.Plain(button, 0, 0, 10, 10, root);
        for (UIElementID text : {RosterPromptPanel::kFirstText, RosterPromptPanel::kSecondText})
            m_elements.Text(text, u"", root);
        return root;
    }
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    gameuitest::GameUIElementWorld& m_elements;
};

// The player is set before any test builds a panel. No login notice is sent in these tests, so the
// panel has to be listening to the player by the time its constructor returns.
class RosterPrompt : public ::testing::Test {
protected:
    RosterPrompt()
    {
        gameuitest::AddGameUIProperties();
        root.SetState(true);
        player = entities.Make(kPlayerId);
        entities.SetLocalPlayer(player);
    }
    // Both strings are locals passed by address and are valid only during the send, so the panel
    // must take over the texts before it returns. The panel has to exist first, as the notice is
    // sent only once.
    void Ask(const char16_t* first, const char16_t* second)
    {
        StringInfo a, b;
        a.SetLiteral(RefWString(first), false);
        b.SetLiteral(RefWString(second), false);
        ECM_Game49::SendNoticeToSource_10000163(AsNoticeEntity(player), &a, &b);
    }
    void Click(RosterPromptPanel& panel, UIElementID id)
    {
        UIMessage message;
        message.type = GameUIPanel::kClickMessage;
        message.targetId = id;
        panel.HandleMessage(message);
    }
    static std::u16string Shown(RosterPromptPanel& panel, UIElementID id)
    {
        UIElement* element = panel.GetElement()->FindDescendant(id);
        auto* text = element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
        return text != nullptr ? std::u16string(text->GetText().GetView()) : u"<none>";
    }
    NoticeTestSources sources;
    gameuitest::GameUIElementWorld elements;
    gameuitest::GameUIEntityWorld entities;
    PromptRoot root{elements};
    WorldEntity* player = nullptr;
    PromptScripts scripts;
};

TEST_F(RosterPrompt, theQuestionOpensThePanelWithItsTwoTexts)
{
    RosterPromptPanel panel(&root);
    // Has to be an assertion that stops the test, because Shown follows GetElement without
    // checking it for null.
    ASSERT_NE(panel.GetElement(), nullptr);
    EXPECT_FALSE(panel.IsShown()) << "closed until a question";
    Ask(u"Join the Wardens?", u"Cara asks");
    EXPECT_TRUE(panel.IsShown());
    EXPECT_EQ(Shown(panel, RosterPromptPanel::kFirstText), u"Join the Wardens?");
    EXPECT_EQ(Shown(panel, RosterPromptPanel::kSecondText), u"Cara asks");
}

TEST_F(RosterPrompt, confirmAnswersYesOnceAndDismissAndCloseDecline)
{
    using Calls = std::vector<std::pair<std::uint32_t, std::int32_t>>;
    struct Case {
        UIElementID button;
        Calls expected;
    };
    // Confirming goes through Call and is recorded with -1, while both ways of declining go
    // through CallWithNumber with 0. The close button thus counts as an answer and does not merely
    // hide the panel.
    const Case cases[] = {
        {RosterPromptPanel::kConfirmButton, {{social_scripts::kPromptConfirm, -1}}},
        {RosterPromptPanel::kDismissButton, {{social_scripts::kPromptDecline, 0}}},
        {RosterPromptPanel::kCloseButton, {{social_scripts::kPromptDecline, 0}}},
    };
    for (const Case& c : cases) {
        RosterPromptPanel panel(&root);
        // The recorder belongs to the fixture and outlives each panel, so calls from the previous
        // case would otherwise be counted in this one.
        scripts.calls.clear();
        Ask(u"a", u"b");
        Click(panel, c.button);
        EXPECT_FALSE(panel.IsShown()) << std::hex << c.button;
        // Compares the whole list and not just its first entry. If closing the panel after a
        // confirm also sent the decline script, the extra entry would fail the check.
        EXPECT_EQ(scripts.calls, c.expected) << std::hex << c.button;
    }
}

TEST_F(RosterPrompt, aWithdrawnQuestionClosesThePanelWithoutAnyScript)
{
    RosterPromptPanel panel(&root);
    // Sent before any question has been asked, so the panel must accept a withdrawal with nothing
    // open. The empty call list at the end covers this one and the later withdrawal together.
    ECM_Game49::SendNoticeToSource_10000006(AsNoticeEntity(player));
    EXPECT_FALSE(panel.IsShown()) << "withdrawn while closed: nothing changes";
    Ask(u"a", u"b");
    ECM_Game49::SendNoticeToSource_10000006(AsNoticeEntity(player));
    EXPECT_FALSE(panel.IsShown());
    EXPECT_TRUE(scripts.calls.empty());
}

} // namespace roster_prompt_test

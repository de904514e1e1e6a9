// The item search panel: opening drops the field's first character, typing announces the text,
// closing empties it for every listener, and any number of panels share the one text that the
// item slots read.
#include "game/client/ui/overlays/search/gmItemSearchPanel.h"

#include <gtest/gtest.h>

#include <string>

#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/slots/ItemSlotServices.h"

namespace item_search_test {

using P = gmItemSearchPanel;

// Adds nothing to its base. The fixture needs an object of it, declared as its first member, so
// that a notice source exists before the interface world, the panels and the listener.
class SearchGlobalSource final : public GlobalNoticeSource {};

class SearchRoot final : public UIMainFramework {
public:
    explicit SearchRoot(uitest::UIWorld& world) : m_world(world) {}
    // Answers only for the search panel's own layout key and id. A panel that asks for anything
    // else gets null, which the first test would catch through its null check on the search field.
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != P::kLayoutKey || id != P::kPanel) return nullptr;
        ElementDesc panel = uitest::MakeDesc(id, 14, 0, 0, 200, 40);
        panel.AddChild(uitest::MakeDesc(P::kSearchField, 16, 0, 0, 160, 20));
        panel.AddChild(uitest::MakeDesc(P::kCloseButton, 9, 170, 0, 20, 20));
        return m_world.Build(panel);
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Only the caller's pointer is cleared; nothing is deleted here, since the element was
        // built by the test world.
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

// What the notices announced, in order.
class SearchNotices final : public ECM_Game05 {
public:
    // Subscribing in the constructor means that every later notice is recorded, including those
    // raised while a test is only preparing its field, so a test that compares the whole list
    // clears it first.
    SearchNotices() { ECM_Game05::Subscribe(kId_1000047F, this); }
    void RecvNotice_1000047F(NoticeObject* text) override
    {
        // The cast relies on the notice carrying a StringInfo. The text is copied, so the record
        // doesn't depend on the sender's object, which may be a local variable.
        heard.push_back(std::u16string(static_cast<const StringInfo*>(text)->GetText(false).GetView()));
    }
    std::vector<std::u16string> heard;
};

std::u16string View(const RefWString& text)
{
    return std::u16string(text.GetView());
}

class ItemSearch : public ::testing::Test {
protected:
    ItemSearch()
    {
        // The factories must be registered before a panel builds its elements. The search text
        // belongs to no single panel, so it is reset here to keep one test's typing out of the
        // next.
        RegisterGameUIFactories(&ui.World().Manager());
        P::ResetItemSearchText();
    }
    // Stands in for a keystroke: it sets the field's text, then hands the panel the text-changed
    // message itself, with the id and the pointer both naming the search field.
    void Type(P& panel, const char16_t* text)
    {
        panel.GetSearchField()->SetLiteralText(RefWString(text));
        UIMessage changed;
        changed.type = P::kTextChanged;
        changed.targetId = P::kSearchField;
        changed.target = panel.GetSearchField();
        panel.HandleMessage(changed);
    }
    // Opening takes two steps, the state change and then one update request of the panel's kind.
    // The character is expected to be gone only after both.
    void Open(P& panel)
    {
        panel.SetState(true);
        panel.OnUpdateRequest(P::kUpdateKind, 0);
    }

    SearchGlobalSource global;
    gameuitest::GameUIElementWorld ui;
    SearchRoot root{ui.World()};
    SearchNotices notices;
};

TEST_F(ItemSearch, openingDropsTheFirstCharacterAndAnEmptyFieldChangesNothing)
{
    struct Case {
        const char16_t* held;
        const char16_t* field;
        std::vector<std::u16string> heard;
    };
    // A held "ab" becomes "b" with one notice. A held "x" becomes empty and is still announced, as
    // an empty text. An empty field has nothing to drop, so no notice is expected.
    const Case cases[] = {{u"", u"", {}}, {u"ab", u"b", {u"b"}}, {u"x", u"", {u""}}};
    for (const Case& c : cases) {
        P panel(&root);
        ASSERT_NE(panel.GetSearchField(), nullptr);
        panel.GetSearchField()->SetLiteralText(RefWString(c.held));
        // Cleared after the field is filled, so the list holds only what opening announces.
        notices.heard.clear();
        Open(panel);
        EXPECT_EQ(View(panel.GetSearchField()->GetText()), c.field);
        EXPECT_EQ(notices.heard, c.heard);
        // Without a notice there is no last entry to compare with, and back() on an empty vector
        // is undefined.
        if (!c.heard.empty()) {
            EXPECT_EQ(View(P::GetItemSearchText()), c.heard.back());
        }
        // The cases run in one test body, where the fixture's reset doesn't come between them.
        P::ResetItemSearchText();
    }
}

TEST_F(ItemSearch, closingEmptiesTheTextTheItemSlotsSee)
{
    P panel(&root);
    Open(panel);
    Type(panel, u"sword");
    EXPECT_EQ(View(GetCurrentItemFilterText()), u"sword");
    UIMessage close;
    close.type = P::kClickMessage;
    close.targetId = P::kCloseButton;
    panel.HandleMessage(close);
    EXPECT_FALSE(panel.IsShown());
    EXPECT_EQ(View(panel.GetSearchField()->GetText()), u"");
    EXPECT_EQ(View(GetCurrentItemFilterText()), u"");
    EXPECT_EQ(notices.heard.back(), u"");
}

TEST_F(ItemSearch, twoPanelsShareOneTextAndTheLastNoticeWins)
{
    // The first panel outlives the inner scope, so the check after it reads the text while exactly
    // one of the two is left.
    P first(&root);
    {
        P second(&root);
        Type(first, u"bow");
        EXPECT_EQ(View(P::GetItemSearchText()), u"bow");
        Type(second, u"axe");
        EXPECT_EQ(View(P::GetItemSearchText()), u"axe");
        EXPECT_EQ(View(GetCurrentItemFilterText()), u"axe");
    }
    // The slots keep reading the shared text while one panel lives; a raiser elsewhere moves it too.
    EXPECT_EQ(View(GetCurrentItemFilterText()), u"axe");
    // This notice comes from no panel, yet the slots must see "ring" in place of "axe".
    StringInfo other;
    other.SetLiteral(RefWString(u"ring"), false);
    ECM_Game05::SendNotice_1000047F(&other);
    EXPECT_EQ(View(GetCurrentItemFilterText()), u"ring");
}

TEST_F(ItemSearch, withoutPanelsTheSlotsSeeNoFilter)
{
    {
        // The scope destroys the only panel before the slots are asked, so the typed "helm" must
        // not outlast it.
        P panel(&root);
        Type(panel, u"helm");
    }
    EXPECT_EQ(View(GetCurrentItemFilterText()), u"");
}

} // namespace item_search_test

/*
 * Runs a single options page against a small hand-built window, with fake services and temporary
 * console variables in place of the game's. The fixture builds the window, its search field, the
 * panel and the list before a test constructs its page, because the page takes its list from that
 * panel. Tests then add widgets bound to preferences, call LoadAll, and change values, send dialog
 * notices or set search text, reading the outcome from the page, the variables and the services'
 * records. The last two tests need no page and call the search-text functions directly.
 */
#include <gtest/gtest.h>

#include "engine/shared/namefilter/NameFilterSystem.h"

#include "../../../../engine/client/ui/uicontrol/ControlTestSupport.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/options/gmOptionsPage.h"
#include "game/client/ui/options/widgets/gmOptionCheckBox.h"
#include "OptionsTestServices.h"
#include "../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

using optionstest::FakeOptionsServices;
using optionstest::OptionsTestSettings;

namespace optionspage_test {

// The page finds its list under this panel. The first test passes 0x12345 instead, an id the
// fixture gives to no element, and so gets a page without a list.
constexpr UIElementID kPagePanel = 0x100004D1;

// A window with a page panel holding the page's list, and a search field.
class OptionsPages : public controltest::ControlTest {
protected:
    OptionsPages()
    {
        // The table may already hold these definitions when a test starts, so each is added only
        // if it is absent. Without them the rows' label and world properties would have no known
        // type.
        MasterProperty* table = MasterProperty::Get();
        for (auto [id, type] : {std::pair{gmOptionsPage::kRowLabel, PropertyType::StringInfo},
                                std::pair{gmOptionsPage::kHiddenByWorldProperty, PropertyType::Enum}})
            if (table != nullptr && table->FindDefinition(id) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(id, type));
        window = Plain(400, 400, gmOptionsPage::kWindowId);
        search = m_world.Build(uitest::MakeDesc(gmOptionsPage::kSearchFieldId, 16, 0, 0, 100, 20), window);
        panel = Plain(300, 300, kPagePanel, window);
        Make<UIElement_ListBox>(300, 300, gmOptionsPage::kListId, panel);
    }

    // A row element as the widgets make it: its label in property 0x10003BF7.
    UIElement* Row(UIElementID id, const char16_t* label)
    {
        // A null label leaves the property unset altogether, which is different from an empty
        // label. The filter test uses this for its header row.
        UIElement* row = Plain(100, 20, id);
        if (label != nullptr) {
            StringInfo text;
            text.SetLiteral(RefWString(label), false);
            row->SetStringInfoProperty(gmOptionsPage::kRowLabel, text);
        }
        return row;
    }
    void Search(const char16_t* text)
    {
        StringInfo info;
        info.SetLiteral(RefWString(text), false);
        search->SetText(info);
    }

    // Pages are locals of the test bodies, so they are destroyed before these members. A page with
    // an open question still needs the services at that point to close it.
    NoticeTestSources sources;
    FakeOptionsServices services;
    OptionsTestSettings settings;
    UIMainFramework owner;
    UIElement* window = nullptr;
    UIElement* search = nullptr;
    UIElement* panel = nullptr;
};

} // namespace optionspage_test

using namespace optionspage_test;

TEST_F(OptionsPages, anEmptyPageLoadsRevertsAndResetsAndAWidgetNeedsAList)
{
    gmOptionsPage page(&owner, window, 0x12345, false);
    EXPECT_EQ(page.GetList(), nullptr);
    EXPECT_TRUE(page.LoadAll());
    EXPECT_TRUE(page.ResetAllToDefaults());
    EXPECT_TRUE(page.RevertAll());
    EXPECT_FALSE(page.RefilterList());
    // A refused widget stays with the caller, so the test deletes it. Accepted widgets in the
    // later tests are left to the page.
    auto* box = new gmOptionCheckBox(&page);
    EXPECT_FALSE(page.AddWidget(box));
    delete box;
}

TEST_F(OptionsPages, theButtonsFollowLoadsChangesRevertsAndResets)
{
    // These references point at the storage the console variables use, so the test can see what a
    // revert or reset really wrote.
    bool& glow = settings.AddBool("Render.GlowMapping", true);
    bool& blob = settings.AddBool("Render.BlobShadows", true);
    gmOptionsPage page(&owner, window, kPagePanel, false);
    ASSERT_NE(page.GetList(), nullptr);
    auto* first = new gmOptionCheckBox(&page);
    auto* second = new gmOptionCheckBox(&page);
    first->BindToPreference("Render.GlowMapping");
    second->BindToPreference("Render.BlobShadows");
    // The defaults equal the starting values, so after loading both buttons are off and a single
    // change is enough to turn them on.
    first->SetDefault(true);
    second->SetDefault(true);
    ASSERT_TRUE(page.AddWidget(first));
    ASSERT_TRUE(page.AddWidget(second));

    EXPECT_TRUE(page.LoadAll());
    EXPECT_FALSE(page.IsUndoButtonEnabled());
    EXPECT_FALSE(page.IsDefaultsButtonEnabled());

    first->SetValue(0);
    EXPECT_FALSE(page.IsUntouched());
    EXPECT_TRUE(page.IsUndoButtonEnabled());
    EXPECT_TRUE(page.IsDefaultsButtonEnabled());

    // Not yet prepared: going back to the default leaves the defaults button as it was.
    first->SetValue(1);
    EXPECT_TRUE(page.IsDefaultsButtonEnabled());
    // Prepare works out the defaults button afresh. From here on the button also turns off when
    // the last differing row returns to its default, not just on when one leaves it.
    page.Prepare();
    EXPECT_FALSE(page.IsDefaultsButtonEnabled());
    first->SetValue(0);
    first->SetValue(1);
    EXPECT_FALSE(page.IsDefaultsButtonEnabled()) << "prepared: every row at its default again";

    second->SetValue(0);
    EXPECT_TRUE(page.RevertAll());
    EXPECT_TRUE(glow);
    EXPECT_TRUE(blob);
    EXPECT_TRUE(page.IsUntouched());
    EXPECT_FALSE(page.IsUndoButtonEnabled());

    // The value goes from 1 to 0 and the reset brings it back to 1, which is also the loaded
    // value. Undo stays enabled all the same, because only a load or a revert makes the page
    // untouched again.
    second->SetValue(0);
    EXPECT_TRUE(page.ResetAllToDefaults());
    EXPECT_TRUE(blob);
    EXPECT_TRUE(page.IsAtDefaults());
    EXPECT_FALSE(page.IsDefaultsButtonEnabled());
    EXPECT_FALSE(page.IsUntouched()) << "a reset leaves untouched as it was";
    EXPECT_TRUE(page.IsUndoButtonEnabled());
}

TEST_F(OptionsPages, restoreAsksOnceAndOnlyAYesResets)
{
    // The variable starts at false with a default of true, so a reset shows up as glow turning
    // true.
    bool& glow = settings.AddBool("Render.GlowMapping", false);
    gmOptionsPage page(&owner, window, kPagePanel, false);
    auto* box = new gmOptionCheckBox(&page);
    box->BindToPreference("Render.GlowMapping");
    box->SetDefault(true);
    page.AddWidget(box);
    page.LoadAll();

    page.OpenResetConfirmation();
    ASSERT_EQ(services.dialogs.size(), 1u);
    EXPECT_EQ(services.dialogs[0].kind, 2u);
    EXPECT_EQ(services.dialogs[0].text.GetToken(), gmOptionsPage::kResetQuestionToken);
    // The fake numbers dialogs from 1, so this is 1 here and the foreign answer sent below carries
    // 2.
    const std::uint32_t asked = page.GetConfirmDialog();
    page.OpenResetConfirmation();
    EXPECT_EQ(services.dialogs.size(), 1u) << "a second click while the question is open asks no second one";
    EXPECT_EQ(page.GetConfirmDialog(), asked);
    ECM_Client::SendNotice_00000015(asked + 1, uitest::ClosedDialog(1).Properties()); // not the page's question
    EXPECT_FALSE(glow);
    EXPECT_EQ(page.GetConfirmDialog(), asked);
    // Either answer to the page's own question clears the stored id to 0. That is what lets the
    // next click ask again.
    ECM_Client::SendNotice_00000015(asked, uitest::ClosedDialog(0).Properties());
    EXPECT_FALSE(glow) << "no changes nothing";
    EXPECT_EQ(page.GetConfirmDialog(), 0u);

    page.OpenResetConfirmation();
    ECM_Client::SendNotice_00000015(page.GetConfirmDialog(), uitest::ClosedDialog(1).Properties());
    EXPECT_TRUE(glow);
    EXPECT_FALSE(page.IsDefaultsButtonEnabled());
}

TEST_F(OptionsPages, destroyingThePageClosesItsOpenQuestion)
{
    std::uint32_t asked = 0;
    {
        // The inner scope ends the page's life while its question is still open, so the close
        // request can only come from its destruction.
        gmOptionsPage page(&owner, window, kPagePanel, false);
        page.OpenResetConfirmation();
        asked = page.GetConfirmDialog();
    }
    EXPECT_EQ(services.closed, (std::vector<std::uint32_t>{asked}));
}

TEST_F(OptionsPages, theListFilterHidesRowsByWorldPropertyAndBySearchText)
{
    gmOptionsPage page(&owner, window, kPagePanel, false);
    UIElement_ListBox* list = page.GetList();
    UIElement* shadows = Row(0x7001, u"Blob shadows");
    UIElement* glow = Row(0x7002, u"Glow mapping");
    UIElement* header = Row(0x7003, nullptr);
    UIElement* tied = Row(0x7004, u"Shadow quality");
    // The row stores the number of a world property, not a bool. The row is hidden while property
    // 563 reads true.
    tied->SetEnumProperty(gmOptionsPage::kHiddenByWorldProperty, 563);
    for (UIElement* row : {shadows, glow, header, tied})
        list->AppendItem(row);

    EXPECT_FALSE(gmOptionsPage::HidesRow(shadows));
    EXPECT_FALSE(gmOptionsPage::HidesRow(header)) << "an empty search hides nothing";
    services.world[563] = true;
    EXPECT_TRUE(gmOptionsPage::HidesRow(tied));
    services.world[563] = false;
    EXPECT_FALSE(gmOptionsPage::HidesRow(tied));

    // "SHADOW" is found in "Blob shadows" and "Shadow quality" but not in "Glow mapping". The
    // header has no label to match, so any non-empty search hides it.
    Search(u"SHADOW");
    EXPECT_FALSE(gmOptionsPage::HidesRow(shadows));
    EXPECT_TRUE(gmOptionsPage::HidesRow(glow));
    EXPECT_TRUE(gmOptionsPage::HidesRow(header));
    // RefilterList returns whether a row is left to show. Here two are, since property 563 is
    // false again; with the later text none is.
    EXPECT_TRUE(page.RefilterList());
    services.world[563] = true;
    EXPECT_TRUE(gmOptionsPage::HidesRow(tied)) << "a true world property hides whatever the search";

    Search(u"nothing like it");
    EXPECT_FALSE(page.RefilterList());
}

TEST(OptionSearchText, containmentIgnoresCaseAndTheFieldRefusesBrackets)
{
    EXPECT_TRUE(OptionTextContains(u"Blob Shadows", u"shad"));
    EXPECT_TRUE(OptionTextContains(u"Blob Shadows", u""));
    EXPECT_FALSE(OptionTextContains(u"Blob", u"Blob Shadows"));
    EXPECT_FALSE(IsOptionSearchCharacterAllowed(u'['));
    EXPECT_FALSE(IsOptionSearchCharacterAllowed(u']'));
}

// The field's other characters follow the name filter's search-text class (128): a letter of
// that class passes, a digit of none does not, and without the filter's table nothing passes.
TEST(OptionSearchText, theFieldTakesTheNameFiltersSearchTextCharacters)
{
    EXPECT_FALSE(IsOptionSearchCharacterAllowed(u'a')) << "no name filter table";
    auto* table = new NameFilterTable();
    NameFilterRules rules;
    rules.letterCategories = 128;
    table->SetRules(0, rules);
    NameFilterSystem::SetTableOverride(table);
    EXPECT_TRUE(IsOptionSearchCharacterAllowed(u'a'));
    EXPECT_FALSE(IsOptionSearchCharacterAllowed(u'7'));
    EXPECT_FALSE(IsOptionSearchCharacterAllowed(u'['));
    rules.letterCategories = 64;
    table->SetRules(0, rules);
    EXPECT_FALSE(IsOptionSearchCharacterAllowed(u'a')) << "a letter of another class only";
    // The override is cleared before the release, so the filter is never left pointing at a table
    // that is gone.
    NameFilterSystem::SetTableOverride(nullptr);
    table->Release();
}

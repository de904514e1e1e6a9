// The social window opens and closes by notice and its close button; its grouping page makes
// the two player searches only when the window holds the fellowship search's element.
#include <gtest/gtest.h>

#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/items/currency/panels/CurrencyWalletPage.h"
#include "core/container/List.h"
#include "game/client/ui/social/listing/FellowshipSearchPanel.h"
#include "game/client/ui/social/listing/GroupingFilterMenus.h"
#include "game/client/ui/social/listing/PlayerListingHub.h"
#include "game/client/ui/social/listing/SocialWindowController.h"
#include "game/client/ui/social/listing/WhoListPanel.h"

namespace social_window_test {

using uitest::MakeDesc;
using uitest::UIWorld;

// The in-game root: the social window's layout is a window with the elements asked for.
class SocialRootDouble final : public UIMainFramework {
public:
    // The ids in children become child elements of the window, so each test chooses which parts of
    // the layout exist; an empty list gives a bare window. The world is held by reference and must
    // outlive this root.
    SocialRootDouble(UIWorld& world, std::vector<UIElementID> children) : m_world(world), m_children(std::move(children)) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        // Any other layout gets null, so nothing but the social window can be made from this root.
        if (layoutKey != SocialWindowController::kLayoutKey) return nullptr;
        UIElement* window = m_world.Build(MakeDesc(id, 14, 0, 0, 300, 200));
        for (UIElementID child : m_children)
            m_world.Build(MakeDesc(child, 14, 0, 0, 100, 100), window);
        return window;
    }
    int DestroyElement(UIElement*& slot) override
    {
        // The slot is the caller's own pointer, so clearing it takes the window away from the
        // controller. The element itself is not deleted here; only the count shows that it was
        // handed back.
        ++released;
        slot = nullptr;
        return 0;
    }
    int released = 0;

private:
    UIWorld& m_world;
    std::vector<UIElementID> m_children;
};

// The notice sources and the element world are members, so they exist before the roots and
// controllers a test body makes and are destroyed after them.
class SocialWindows : public ::testing::Test {
protected:
    NoticeTestSources sources;
    UIWorld world;
};

TEST_F(SocialWindows, theWindowStartsClosedOpensOnItsNoticeAndClosesByNoticeAndCloseButton)
{
    SocialRootDouble root(world, {});
    {
        // The inner block ends the controller's life before the root's, so the checks after it see
        // what its destructor did.
        SocialWindowController social(&root);
        ASSERT_NE(social.GetWindow(), nullptr);
        EXPECT_EQ(SocialWindowController::GetInstance(), &social);
        EXPECT_FALSE(social.IsShown());
        EXPECT_FALSE(social.GetWindow()->IsVisible());
        ECM_Game06::SendNotice_10000065(0x10000ABF, 0);
        EXPECT_FALSE(social.IsShown()) << "another window's notice";
        // The notice carries signed numbers, so the window's id is cast. The second number names
        // an element inside the window, and 0 names none.
        ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(SocialWindowController::kWindow), 0);
        EXPECT_TRUE(social.IsShown()) << "element 0 opens the window without a tab";
        EXPECT_TRUE(social.GetWindow()->IsVisible());
        ECM_Game06::SendNotice_1000004D(0, 0);
        EXPECT_FALSE(social.IsShown()) << "window 0 closes every window";
        // The window is opened again first, since the close notice has just shut it and the button
        // would otherwise have nothing to close.
        social.SetState(true);
        UIMessage close;
        close.type = 53;
        // The window was built without children, so no close button element exists; the controller
        // goes by the message's type and target id alone.
        close.targetId = SocialWindowController::kCloseButton;
        social.HandleMessage(close);
        EXPECT_FALSE(social.IsShown());
        EXPECT_FALSE(social.GetWindow()->IsVisible());
    }
    EXPECT_EQ(root.released, 1) << "the window goes back to the root";
    EXPECT_EQ(SocialWindowController::GetInstance(), nullptr) << "the gone window is still reachable";
}

TEST_F(SocialWindows, theGroupingPageMakesThePlayerSearchesOnlyWithTheFellowshipSearchsElement)
{
    // Only the who list's element is present here. The grouping page is still made, but it makes
    // neither search.
    SocialRootDouble without(world, {GroupingPageController::kWhoListElement});
    SocialWindowController alone(&without);
    ASSERT_NE(alone.GetGroupingPage(), nullptr);
    EXPECT_EQ(alone.GetGroupingPage()->GetFellowshipSearch(), nullptr);
    EXPECT_EQ(alone.GetGroupingPage()->GetWhoList(), nullptr) << "the who list needs the fellowship search's element";

    SocialRootDouble both(world, {GroupingPageController::kFellowshipElement, GroupingPageController::kWhoListElement});
    SocialWindowController social(&both);
    ASSERT_NE(social.GetGroupingPage(), nullptr);
    EXPECT_NE(social.GetGroupingPage()->GetFellowshipSearch(), nullptr);
    ASSERT_NE(social.GetGroupingPage()->GetWhoList(), nullptr);
    // Both controllers are alive at this point, and the one hub in the list belongs to the second;
    // the first made no who list and so added no panel.
    EXPECT_EQ(PlayerListingHub::GetPanels().size(), 1u);
}

// The panels check whether they are on screen when the element manager next updates: opening the
// window shows both player searches, closing it hides them.
TEST_F(SocialWindows, openingTheWindowShowsBothPlayerSearchesAtTheManagersNextUpdate)
{
    SocialRootDouble both(world, {GroupingPageController::kFellowshipElement, GroupingPageController::kWhoListElement});
    SocialWindowController social(&both);
    WhoListPanel* who = social.GetGroupingPage()->GetWhoList();
    FellowshipSearchPanel* fellowship = social.GetGroupingPage()->GetFellowshipSearch();
    ASSERT_NE(who, nullptr);
    ASSERT_NE(fellowship, nullptr);
    social.SetState(true);
    // Opening the window doesn't tell the panels by itself. They notice at this update, so without
    // it the two checks below would still see the state from before the opening.
    world.Manager().Update();
    EXPECT_TRUE(who->IsVisible()) << "the who list never checked that it shows";
    EXPECT_TRUE(fellowship->IsVisible()) << "the fellowship search never checked that it shows";
    social.SetState(false);
    // Hiding works the same way round: the panels go on counting as visible until the manager has
    // updated.
    world.Manager().Update();
    EXPECT_FALSE(who->IsVisible());
    EXPECT_FALSE(fellowship->IsVisible());
}

TEST_F(SocialWindows, hiddenWhoListsKeepTheListingsAndMakeNoRows)
{
    SocialRootDouble both(world, {GroupingPageController::kFellowshipElement, GroupingPageController::kWhoListElement});
    SocialWindowController social(&both);
    WhoListPanel* who = social.GetGroupingPage()->GetWhoList();
    ASSERT_NE(who, nullptr);
    EXPECT_EQ(who->GetListKind(), 2u) << "the kind menu lists 2, 1, 3 and takes the first";
    EXPECT_EQ(who->GetSortColumn(), who_columns::kName);
    // The side has to match the listing's word2 of 1 below, because a listing of another side is
    // dropped before it reaches the store.
    who->SetSideForTesting(1);
    PlayerListEntry listing;
    listing.player = 0x0200000000000009ull;
    listing.word2 = 1;
    // The window was never opened, so the panel is hidden. The listing still goes into the shared
    // store, and only the making of its row is left out.
    who->OnListing(listing);
    EXPECT_NE(PlayerListingHub::FindListing(listing.player), nullptr);
    EXPECT_EQ(who->GetRowCount(), 0u) << "rows exist only while the panel is visible";
    FellowshipSearchPanel* fellowship = social.GetGroupingPage()->GetFellowshipSearch();
    FellowshipListing posted;
    posted.player = 0x0200000000000009ull;
    // The fellowship search splits its data in the same way: the stored count rises to 1 while the
    // row count stays at 0.
    fellowship->AddListing(posted);
    EXPECT_EQ(fellowship->GetStoredCount(), 1u);
    EXPECT_EQ(fellowship->GetRowCount(), 0u);
    // Removal goes by player id and works on the stored listings, so it needs neither a row nor a
    // visible panel.
    fellowship->RemoveListing(posted.player);
    EXPECT_EQ(fellowship->GetStoredCount(), 0u);
}

TEST_F(SocialWindows, aPresetNoticeSetsEachPanelsClassFilterToExactlyItsList)
{
    SocialRootDouble both(world, {GroupingPageController::kFellowshipElement, GroupingPageController::kWhoListElement});
    SocialWindowController social(&both);
    WhoListPanel* who = social.GetGroupingPage()->GetWhoList();
    FellowshipSearchPanel* fellowship = social.GetGroupingPage()->GetFellowshipSearch();
    ASSERT_TRUE(who != nullptr && fellowship != nullptr);
    // Each panel has its own candidate list, and a preset can only choose from it. The lists are
    // set here so that the classes picked below are certain to be candidates.
    who->GetClassMenu().Filter().SetCandidates(ClassFilter::WhoListCandidates(1));
    fellowship->GetClassMenu().Filter().SetCandidates(ClassFilter::FellowshipCandidates(1));
    const std::vector<std::uint32_t> whoCandidates = who->GetClassMenu().Filter().Candidates();
    const std::vector<std::uint32_t> fellowshipCandidates = fellowship->GetClassMenu().Filter().Candidates();
    // The lists below read index 2 of the who list's candidates and index 1 of the fellowship
    // search's, so the test stops here if either is too short.
    ASSERT_GE(whoCandidates.size(), 3u);
    ASSERT_GE(fellowshipCandidates.size(), 2u);
    const auto listOf = [](std::initializer_list<std::uint32_t> classes) {
        List<std::uint32_t> list;
        for (const std::uint32_t c : classes)
            list.PushBack(c);
        return list;
    };
    // The notices take their lists as NoticeObjectList pointers, so a list of class numbers is
    // passed by address under that type. The parameter is a plain reference, which keeps
    // temporaries out: each list must be a named variable that lives through the send.
    const auto asNotice = [](List<std::uint32_t>& list) { return reinterpret_cast<NoticeObjectList*>(&list); };

    // The third candidate is put before the first on purpose. The filter must come back as first,
    // third, which shows that it follows the candidates and not the order of the notice.
    List<std::uint32_t> wanted = listOf({whoCandidates[2], whoCandidates[0]});
    List<std::uint32_t> unread;
    // The last argument is what IsPresetApplied reports; the class list in the first argument goes
    // to the filter.
    ECM_Game55::SendNotice_10000033(asNotice(wanted), asNotice(unread), 5, 9, nullptr, true);
    EXPECT_TRUE(who->IsPresetApplied());
    EXPECT_EQ(who->GetClassMenu().Filter().Included(), (std::vector<std::uint32_t>{whoCandidates[0], whoCandidates[2]}))
        << "in candidate order";
    // An empty list means no restriction, not an empty result: the two classes chosen above must
    // give way to the full candidate list.
    List<std::uint32_t> none;
    ECM_Game55::SendNotice_10000033(asNotice(none), asNotice(unread), 5, 9, nullptr, false);
    EXPECT_EQ(who->GetClassMenu().Filter().Included(), whoCandidates) << "an empty list switches every class on";

    // The fellowship search listens to a notice of its own. One class is sent, and exactly that
    // one must stay switched on.
    List<std::uint32_t> sought = listOf({fellowshipCandidates[1]});
    ECM_Game55::SendNotice_10000216(asNotice(sought), 10, 20, nullptr);
    EXPECT_EQ(fellowship->GetClassMenu().Filter().Included(), std::vector<std::uint32_t>{fellowshipCandidates[1]});
    // A null list from a notice reads as no classes, so callers need no null check before they ask
    // for the classes.
    EXPECT_TRUE(NoticeClassList(nullptr).empty());
    EXPECT_TRUE(FormatClassListText({}).IsEmpty()) << "no classes, no text";
}

// The in-game root with the wallet page's frame as an element of its own beside the window.
class WalletRootDouble final : public UIMainFramework {
public:
    explicit WalletRootDouble(UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        // Both frames are built without a parent element, so they end up side by side under the
        // world's root. The window spans 0 to 300 across and the wallet starts at 400, so they
        // don't overlap.
        if (layoutKey == SocialWindowController::kLayoutKey) return m_world.Build(MakeDesc(id, 14, 0, 0, 300, 200));
        if (layoutKey == CurrencyWalletPage::kLayoutKey) return m_world.Build(MakeDesc(id, 14, 400, 0, 300, 180));
        return nullptr;
    }
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    UIWorld& m_world;
};

// The wallet page is a window of its own (the panel manager's row of its root), not one of the
// social window's pages: asked for by its root, it opens by itself and the social window stays
// shut; the social window's close leaves it open, and only one wallet frame exists.
TEST_F(SocialWindows, theWalletPagesRequestOpensOnlyTheWalletAndTheSocialWindowsCloseLeavesIt)
{
    WalletRootDouble root(world);
    // Both controllers take their frames from the same root and listen to the same open and close
    // notices; each must answer only to its own window id.
    SocialWindowController social(&root);
    CurrencyWalletPage wallet(&root);
    ASSERT_NE(wallet.GetRoot(), nullptr);
    EXPECT_FALSE(wallet.GetRoot()->IsVisible());

    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(CurrencyWalletPage::kRoot), 0);
    EXPECT_FALSE(social.IsShown()) << "the social window opens for its own pages only";
    EXPECT_TRUE(wallet.GetRoot()->IsVisible()) << "the page shows";

    // The social window is opened and closed while the wallet is up. The wallet must take no part
    // in either step, which the check on its root confirms.
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(SocialWindowController::kWindow), 0);
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(SocialWindowController::kWindow), 0);
    EXPECT_FALSE(social.IsShown());
    EXPECT_TRUE(wallet.GetRoot()->IsVisible()) << "the social window's close took the wallet";
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(CurrencyWalletPage::kRoot), 0);
    EXPECT_FALSE(wallet.GetRoot()->IsVisible()) << "its own close notice closes it";
    int frames = 0;
    // This root builds a new frame each time the wallet's layout is asked for, so a wallet page
    // made by the social window too would show up here as a second child with the same id.
    for (UIElement* child = world.Root()->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        frames += child->GetElementID() == CurrencyWalletPage::kRoot ? 1 : 0;
    EXPECT_EQ(frames, 1) << "the social window made a wallet page of its own";
}

// The in-game root whose social window holds a tab control (its tab pairs from its layout) with
// two pages, and an element inside the second page.
class SocialTabsRootDouble final : public UIMainFramework {
public:
    static constexpr UIElementID kTabs = 0x10000AC3, kFirstTab = 0x1000A001, kFirstPage = 0x1000A002,
                                 kSecondTab = 0x1000A003, kSecondPage = 0x1000A004, kInside = 0x1000A005;
    explicit SocialTabsRootDouble(UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != SocialWindowController::kLayoutKey) return nullptr;
        UIElement* window = m_world.Build(MakeDesc(id, 14, 0, 0, 300, 200));
        // The class number makes the world build a real tab control instead of a plain element,
        // which works only once the control classes are registered with the manager.
        UIElement* tabs = m_world.Build(MakeDesc(kTabs, UIElement_TabControl::kClassNumber, 0, 0, 300, 200), window);
        PropertyValue pairs(tabprop::kEntries);
        // Each pass builds a tab button and its page as children of the tab control, then an entry
        // that ties the two together by id. The first entry reads 0x1000A001 to 0x1000A002, the
        // second 0x1000A003 to 0x1000A004.
        for (const auto& [tab, page] : {std::pair{kFirstTab, kFirstPage}, std::pair{kSecondTab, kSecondPage}}) {
            m_world.Build(MakeDesc(tab, 14, 0, 0, 20, 20), tabs);
            m_world.Build(MakeDesc(page, 14, 0, 20, 100, 100), tabs);
            PropertyValue entry(tabprop::kEntry), pressed(tabprop::kButton), shown(tabprop::kPage);
            pressed.SetEnum(tab);
            shown.SetEnum(page);
            entry.MakePayloadUnique()->SetMember(tabprop::kButton, pressed);
            entry.MakePayloadUnique()->SetMember(tabprop::kPage, shown);
            pairs.Append(entry);
        }
        // The pairs are handed over once every tab and page exists, so each id in them names a
        // child that can be found.
        tabs->SetProperty(pairs);
        // The inner element hangs under the second page, not directly under the tab control, so
        // finding its tab means going up through its parents.
        m_world.Build(MakeDesc(kInside, 14, 0, 0, 10, 10), tabs->FindDescendant(kSecondPage));
        return window;
    }
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    UIWorld& m_world;
};

// An open request naming an element inside a page selects that page's tab: the page shows, the
// other page hides.
TEST_F(SocialWindows, anOpenRequestForAnElementSelectsTheTabOfItsPage)
{
    using R = SocialTabsRootDouble;
    // This has to come before the controller asks the root for its window, or the tab control's
    // class number would have no class behind it when the layout is built.
    RegisterControlElementClasses(world.Manager());
    MasterProperty* table = MasterProperty::Get();
    for (auto [id, type] : {std::pair{tabprop::kEntries, PropertyType::Array}, std::pair{tabprop::kEntry, PropertyType::Struct},
                            std::pair{tabprop::kButton, PropertyType::Enum}, std::pair{tabprop::kPage, PropertyType::Enum}})
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
    R root(world);
    SocialWindowController social(&root);
    ASSERT_NE(social.GetWindow(), nullptr);
    auto* tabs = static_cast<UIElement_TabControl*>(social.GetWindow()->FindDescendant(R::kTabs));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->GetPairCount(), 2u);
    // The first page is selected to begin with, so that ending on the second one is a real change.
    // The page comes first in the arguments, then its tab.
    tabs->SelectTab(R::kFirstPage, R::kFirstTab);
    social.GetWindow()->SetFlags1(UIElement::kF1TopLevel, true);
    // The request names neither a tab nor a page. Element 0x1000A005 lies in page 0x1000A004, and
    // that page's pair names tab 0x1000A003, which must become the current button.
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(SocialWindowController::kWindow),
                                    static_cast<std::int32_t>(R::kInside));
    EXPECT_TRUE(social.IsShown());
    EXPECT_EQ(world.Manager().GetActiveElement(), social.GetWindow()) << "the element's window comes to the front";
    EXPECT_EQ(tabs->GetCurrentButton(), R::kSecondTab);
    EXPECT_TRUE(social.GetWindow()->FindDescendant(R::kSecondPage)->IsVisible());
    EXPECT_FALSE(social.GetWindow()->FindDescendant(R::kFirstPage)->IsVisible());
}

} // namespace social_window_test

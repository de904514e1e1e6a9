// The root's barter panel: pages over the offers of the chosen category (every offer on one page
// for a page size below 1), the numbered names of unnamed categories, the cost counts (owning
// exactly the required count is enough) and what a count notice changes, and the exchange.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <memory>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/items/barter/gmBarterPanel.h"
#include "support/gameui/GameUITestKit.h"

namespace gm_barter_panel_test {

using P = ::gmBarterPanel;

// Stands in for the UI framework and answers only for the panel's own layout key and element id;
// any other pair gets null. The tree holds just the list, the category menu and the two buttons.
class PanelHost final : public UIMainFramework {
public:
    explicit PanelHost(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != P::kLayoutKey || id != P::kPanel) return nullptr;
        ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 600, 400);
        root.AddChild(uitest::MakeDesc(P::kOfferList, UIElement_ListBox::kClassNumber, 0, 0, 300, 300));
        root.AddChild(uitest::MakeDesc(P::kCategoryMenu, UIElement_Menu::kClassNumber, 0, 0, 100, 20));
        root.AddChild(uitest::MakeDesc(P::kExchangeButton, 9, 0, 0, 60, 20));
        root.AddChild(uitest::MakeDesc(P::kCloseButton, 9, 0, 0, 20, 20));
        UIElement* built = m_world.Build(root);
        // The page size is copied onto the root as it is built, so a changed pageSize reaches only
        // a panel whose root is built afterwards. Tests set it before Make().
        built->SetIntProperty(P::kPageSize, pageSize);
        return built;
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Only the caller's pointer is cleared; the element itself, built through m_world, is not
        // deleted here.
        slot = nullptr;
        return 0;
    }
    std::int32_t pageSize = 10;

private:
    uitest::UIWorld& m_world;
};

constexpr DID kWood = 0x70000002, kStone = 0x70000003;
constexpr DID kNamed = 0x1001, kUnnamedA = 0x1002, kUnnamedB = 0x1003;

// Installs itself as the current gmBarterScripts for its lifetime and takes itself out again on
// destruction. Its answers come from the public containers below, which a test fills before it
// opens the panel.
struct FakeScripts final : gmBarterScripts {
    explicit FakeScripts(uitest::UIWorld& world) : m_world(world) { gmBarterScripts::Set(this); }
    ~FakeScripts() override { gmBarterScripts::Set(nullptr); }
    bool ListOffers(InstanceID, std::vector<DID>& out, std::vector<DID>& categories) override
    {
        // Refused offers are listed too, so the panel learns of a refusal only when ReadOffer
        // fails. The ids are appended in ascending order because offers is a std::map, and the
        // expected row orders rely on that.
        for (const auto& [id, offer] : offers) out.push_back(id);
        categories = categoryOrder;
        return true;
    }
    bool ReadOffer(InstanceID, DID offer, gmBarterOffer& out) override
    {
        const auto it = offers.find(offer);
        // An unknown offer fails just like a refused one, and out is left untouched in both cases.
        if (it == offers.end() || refused.count(offer) != 0) return false;
        out = it->second;
        return true;
    }
    std::uint32_t Count(DID item) override
    {
        // Counting the queries lets a test tell a cached count from a fresh one. An item missing
        // from owned is inserted with 0, so it reads as none owned.
        ++countCalls;
        return owned[item];
    }
    bool CategoryName(DID category, StringInfo& out) override
    {
        // Only kNamed has a name. The failure for any other category is what leads CategoryLabel
        // to a numbered label.
        if (category != kNamed) return false;
        out.SetLiteral(RefWString(u"Named"), false);
        return true;
    }
    bool StateText(std::uint32_t, DID, StringInfo&) override { return false; }
    std::int32_t Exchange(InstanceID vendor, const gmBarterOffer& offer, bool) override
    {
        exchanged.push_back({vendor, offer.offer});
        return 1;
    }
    void PlaySound(std::uint32_t key) override { sounds.push_back(key); }
    bool Allows(std::int32_t) override { return true; }
    PropertyID WatchedProperty(std::int32_t) override { return 0; }
    // Builds a row with the cost slots and cost texts as children, since the panel looks for its
    // cost elements by these ids.
    UIElement* CreateRow() override
    {
        ElementDesc row = uitest::MakeDesc(P::kRow, 14, 0, 0, 200, 30);
        for (UIElementID slot : P::kCostSlots) row.AddChild(uitest::MakeDesc(slot, 14, 0, 0, 20, 20));
        for (UIElementID text : P::kCostTexts) row.AddChild(uitest::MakeDesc(text, 16, 0, 0, 40, 20));
        return m_world.Build(row);
    }

    std::map<DID, gmBarterOffer> offers;
    std::set<DID> refused;
    std::vector<DID> categoryOrder;
    std::map<DID, std::uint32_t> owned;
    std::vector<std::pair<InstanceID, DID>> exchanged;
    std::vector<std::uint32_t> sounds;
    int countCalls = 0;

private:
    uitest::UIWorld& m_world;
};

// The defaults give a price of one wood and nothing else. Offer(3, kNamed, 1, 2) costs 1 wood and
// 2 stone; with stone at 0 the second cost has item 0 as well, and the third cost is empty in both
// cases.
gmBarterOffer Offer(DID id, DID category, std::uint32_t wood = 1, std::uint32_t stone = 0)
{
    gmBarterOffer offer;
    offer.offer = id;
    offer.category = category;
    // Each id gets its own result item, clear of the cost items: offer 1 yields 0x70000101, while
    // wood and stone are 0x70000002 and 0x70000003.
    offer.resultItem = 0x70000100 + id;
    offer.resultQuantity = 1;
    offer.costItem = {kWood, stone != 0 ? kStone : 0, 0};
    offer.costCount = {wood, stone, 0};
    offer.soundKey = 124;
    return offer;
}

class BarterPanelFixture : public ::testing::Test {
protected:
    BarterPanelFixture()
    {
        using D = std::pair<PropertyID, PropertyType>;
        // The property table is reached through a global accessor and can already hold these ids
        // from an earlier test, so only missing definitions are added. They have to be in place
        // before a root or row sets one of these properties.
        for (const D& def : {D{P::kPageSize, PropertyType::Int}, D{P::kMenuCategory, PropertyType::UInt32},
                             D{P::kCostItem[0], PropertyType::UInt32}, D{P::kCostItem[1], PropertyType::UInt32},
                             D{P::kCostItem[2], PropertyType::UInt32}, D{P::kCostNeeded[0], PropertyType::Int},
                             D{P::kCostNeeded[1], PropertyType::Int}, D{P::kCostNeeded[2], PropertyType::Int},
                             D{P::kCostMet[0], PropertyType::Bool}, D{P::kCostMet[1], PropertyType::Bool},
                             D{P::kCostMet[2], PropertyType::Bool}, D{P::kState, PropertyType::Enum},
                             D{P::kSecondId, PropertyType::UInt32}, D{P::kOfferData, PropertyType::UInt32},
                             D{P::kSoundKey, PropertyType::Enum}, D{P::kUnavailable, PropertyType::Bool}})
            if (MasterProperty::Get()->FindDefinition(def.first) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(def.first, def.second));
        RegisterGameUIFactories(&ui.World().Manager());
    }
    // Kept apart from the constructor so that a test can fill the scripts and the host first. On a
    // second call the new panel is constructed before the old one is destroyed, so two exist for a
    // moment.
    void Make() { panel = std::make_unique<P>(&host); }
    // Reads the offer ids back from the row elements in list order, so the tests check what is
    // displayed on the current page and not a list held inside the panel.
    std::vector<DID> ShownOffers() const
    {
        std::vector<DID> shown;
        for (std::int32_t i = 0; i < panel->GetOfferList()->GetItemCount(); ++i) {
            DataID data;
            panel->GetOfferList()->GetItem(i)->GetDataIDProperty(P::kOfferData, data);
            shown.push_back(data.did);
        }
        return shown;
    }
    // In these tests 0 means that every cost of the row is met, and kLacking that at least one is
    // not.
    std::uint32_t StateOf(std::int32_t index) const
    {
        std::uint32_t state = 0;
        panel->GetOfferList()->GetItem(index)->GetEnumProperty(P::kState, state);
        return state;
    }
    static constexpr InstanceID kVendor = 0x0300000000000051ull;
    class Source final : public GlobalNoticeSource {};
    // Members are destroyed in reverse order, so the panel goes first, while the host, the
    // scripts, the UI world and this notice source still exist. Keep panel last.
    Source source;
    gameuitest::GameUIElementWorld ui;
    FakeScripts scripts{ui.World()};
    PanelHost host{ui.World()};
    std::unique_ptr<P> panel;
};

TEST_F(BarterPanelFixture, twentyFiveOffersTenAPageGiveThreePagesAndTheLastShowsTheRest)
{
    for (DID id = 1; id <= 25; ++id) scripts.offers[id] = Offer(id, kNamed);
    scripts.categoryOrder = {kNamed};
    Make();
    panel->Open(kVendor);
    EXPECT_EQ(panel->GetPageCount(), 3u);
    EXPECT_EQ(ShownOffers().size(), 10u);
    // Pages are numbered from 1: with ten a page, page 3 skips 20 offers and begins with offer 21.
    panel->OnPageChanged(3);
    EXPECT_EQ(ShownOffers(), (std::vector<DID>{21, 22, 23, 24, 25}));
}

TEST_F(BarterPanelFixture, aPageSizeBelowOneShowsEveryOfferOnOnePage)
{
    for (DID id = 1; id <= 7; ++id) scripts.offers[id] = Offer(id, kNamed);
    for (std::int32_t size : {0, -2}) {
        host.pageSize = size;
        Make();
        panel->Open(kVendor);
        EXPECT_EQ(panel->GetPageCount(), 1u) << size;
        EXPECT_EQ(ShownOffers().size(), 7u) << size;
    }
}

TEST_F(BarterPanelFixture, unnamedCategoriesAreNumberedInMenuOrderFromOne)
{
    // CategoryLabel takes the number by reference and advances it only when it uses it: kUnnamedA
    // gets 1, kNamed leaves it at 2, and kUnnamedB gets 2.
    std::uint32_t number = 1;
    std::vector<std::uint64_t> numbers;
    for (DID category : {kUnnamedA, kNamed, kUnnamedB}) {
        const StringInfo label = P::CategoryLabel(category, number);
        const auto* variable = dynamic_cast<const UIntVariable*>(label.FindVariable(0x539D));
        if (category == kNamed) {
            EXPECT_EQ(variable, nullptr);
            EXPECT_EQ(std::u16string(label.GetText(false).GetView()), u"Named");
            continue;
        }
        EXPECT_EQ(label.GetToken(), P::kNumberedToken);
        ASSERT_NE(variable, nullptr);
        numbers.push_back(variable->value);
    }
    EXPECT_EQ(numbers, (std::vector<std::uint64_t>{1, 2}));
}

TEST_F(BarterPanelFixture, anOfferTheVendorRefusesIsLeftOutAndACategoryShowsOnlyItsOffers)
{
    scripts.offers[1] = Offer(1, kUnnamedA);
    scripts.offers[2] = Offer(2, kNamed);
    scripts.offers[3] = Offer(3, kUnnamedB);
    scripts.offers[4] = Offer(4, kUnnamedB);
    // Offer 4 is still returned by ListOffers and drops out when it is read. No category is picked
    // after Open, so the page holds the readable offers of all three.
    scripts.refused = {4};
    scripts.categoryOrder = {kUnnamedA, kNamed, kUnnamedB};
    Make();
    panel->Open(kVendor);
    EXPECT_EQ(ShownOffers(), (std::vector<DID>{1, 2, 3}));
    EXPECT_EQ(panel->GetPageCount(), 1u);
}

TEST_F(BarterPanelFixture, owningExactlyTheRequiredCountIsEnoughAndCountNoticesMoveTheRowsOfThatItem)
{
    scripts.offers[1] = Offer(1, kNamed, 5);
    scripts.offers[2] = Offer(2, kNamed, 6);
    scripts.offers[3] = Offer(3, kNamed, 1, 2);
    // With 5 wood and 1 stone, offer 1 (5 wood) is met exactly, offer 2 (6 wood) is one short, and
    // offer 3 has its 1 wood but only one of its 2 stone.
    scripts.owned = {{kWood, 5}, {kStone, 1}};
    Make();
    panel->Open(kVendor);
    EXPECT_EQ(StateOf(0), 0u);
    EXPECT_EQ(StateOf(1), P::kLacking);
    EXPECT_EQ(StateOf(2), P::kLacking) << "stone lacks";
    const int reads = scripts.countCalls;
    // This notice carries the item first and its count second, while the 100001B9 form below has
    // the item third and the count last. Six wood satisfies offer 2; offer 3 still waits for
    // stone.
    ECM_Game08::SendNotice_100003C2(static_cast<std::int32_t>(kWood), 6, 0);
    EXPECT_EQ(StateOf(1), 0u);
    EXPECT_EQ(StateOf(2), P::kLacking);
    ECM_Game04::SendNotice_100001B9(0, 0, kStone, 0, 2);
    EXPECT_EQ(StateOf(2), 0u);
    // The count is a new total and not a change: wood goes from 6 to 4, below the 5 offer 1 needs.
    // Added up it would be 10 and the row would stay met.
    ECM_Game04::SendNotice_100001B9(0, 0, kWood, 0, 4);
    EXPECT_EQ(StateOf(0), P::kLacking);
    EXPECT_EQ(scripts.countCalls, reads) << "notices update the cache without asking the scripts";
    // An item no row uses is not cached and changes nothing.
    ECM_Game04::SendNotice_100001B9(0, 0, 0x70000099, 0, 4);
    EXPECT_FALSE(panel->IsCached(0x70000099));
}

TEST_F(BarterPanelFixture, theSelectedOfferIsExchangedWithItsSoundAndTheCloseButtonForgetsTheCounts)
{
    scripts.offers[1] = Offer(1, kNamed, 1);
    scripts.owned = {{kWood, 3}};
    Make();
    panel->Open(kVendor);
    panel->GetOfferList()->SetCurrentItem(panel->GetOfferList()->GetItem(0), false);
    // The click goes straight to the panel's handler. The same message is used again for the close
    // button, so its id and target have to be replaced together.
    UIMessage click;
    click.type = 53;
    click.targetId = P::kExchangeButton;
    click.target = panel->GetRoot()->FindDescendant(P::kExchangeButton);
    panel->HandleMessage(click);
    EXPECT_EQ(scripts.exchanged, (std::vector<std::pair<InstanceID, DID>>{{kVendor, 1}}));
    EXPECT_EQ(scripts.sounds, std::vector<std::uint32_t>{124});
    click.targetId = P::kCloseButton;
    click.target = panel->GetRoot()->FindDescendant(P::kCloseButton);
    panel->HandleMessage(click);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_FALSE(panel->IsCached(kWood));
}

TEST_F(BarterPanelFixture, theStoreBarsNoticesToggleItByItsElement)
{
    Make();
    // The panel reacts to these notices without Open having been called, and a notice that carries
    // another element's id leaves it hidden.
    ECM_Game06::SendNotice_10000065(0x12345, 0);
    EXPECT_FALSE(panel->IsShown());
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(P::kPanel), 0);
    EXPECT_TRUE(panel->IsShown());
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(P::kPanel), 0);
    EXPECT_FALSE(panel->IsShown());
}

// The store's exchanges have no trader: the local player is the vendor while he exists, and a
// panel the store bar shows lists his offers at once; a vendor Open named stays.
TEST_F(BarterPanelFixture, theLocalPlayerIsTheVendorWhileHeExists)
{
    // WatchRemoval does nothing here, so the test reports the player's arrival and departure to
    // the panel by hand.
    struct Host final : LocalPlayerBinding::PlayerHost {
        WorldEntity* LocalPlayer() override { return player; }
        void WatchRemoval(WorldEntity*, ECM_Physics*) override {}
        WorldEntity* player = nullptr;
    } playerHost;
    // Set before Make() and with a null player, so the panel starts out with no vendor.
    LocalPlayerBinding::SetPlayerHost(&playerHost);
    WorldEntity player;
    player.instanceID = 0x5000000000000001ull;
    scripts.offers[1] = Offer(1, kNamed);
    scripts.categoryOrder = {kNamed};
    Make();
    EXPECT_EQ(panel->GetVendor(), kInvalidEntityInstanceID) << "no player yet";
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(P::kPanel), 0);
    // The fake lists its offers for whatever vendor it is given, so an empty list shows that the
    // panel loads nothing while it has no vendor.
    EXPECT_TRUE(ShownOffers().empty());
    playerHost.player = &player;
    panel->OnEntityAttached(&player);
    EXPECT_EQ(panel->GetVendor(), player.instanceID);
    EXPECT_EQ(ShownOffers(), (std::vector<DID>{1})) << "the shown panel loads the player's offers";
    // The host still returns the player at this point; the detach call alone is enough to drop him
    // as vendor.
    panel->OnEntityDetached(&player);
    EXPECT_EQ(panel->GetVendor(), kInvalidEntityInstanceID);
    panel->Open(kVendor);
    panel->OnEntityAttached(&player);
    EXPECT_EQ(panel->GetVendor(), kVendor) << "an opened vendor is kept";
    // The panel is a fixture member and would outlive the local player and playerHost, so it is
    // destroyed here, before the host is unset and both go out of scope.
    panel.reset();
    LocalPlayerBinding::SetPlayerHost(nullptr);
}

} // namespace gm_barter_panel_test

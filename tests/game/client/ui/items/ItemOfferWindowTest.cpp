// The item offer window: taking closes it and the window 0x10002AE1, an item that cannot be
// taken shows the link instead of the take button, a countdown of 0 or less shows its group
// without starting, and the player's notices re-evaluate the take button.
#include <gtest/gtest.h>

#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/items/npc/ItemOfferWindowController.h"
#include "StoreTestKit.h"

namespace itemoffer_test {

using W = ::ItemOfferWindowController;

bool DescribeOfferWindow(std::uint32_t layoutKey, UIElementID id, ElementDesc& root)
{
    if (layoutKey != W::kLayoutKey || id != W::kWindow) return false;
    root.AddChild(uitest::MakeDesc(W::kTake, 9, 0, 0, 60, 20));
    root.AddChild(uitest::MakeDesc(W::kName, 16, 0, 0, 60, 20));
    ElementDesc list = uitest::MakeDesc(W::kList, 14, 0, 0, 300, 150);
    list.AddChild(uitest::MakeDesc(W::kLink, 9, 0, 0, 60, 20));
    list.AddChild(uitest::MakeDesc(W::kSecondary, 9, 0, 0, 60, 20));
    list.AddChild(uitest::MakeDesc(W::kCountdownGroup, 14, 0, 0, 60, 20));
    root.AddChild(list);
    return true;
}

struct FakeOfferScripts final : ItemOfferScripts {
    FakeOfferScripts() { ItemOfferScripts::Set(this); }
    ~FakeOfferScripts() override { ItemOfferScripts::Set(nullptr); }
    bool LinksInsteadOfTaking() override { return links; }
    bool CanTakeItem(DID, std::uint32_t& link) override
    {
        ++asked;
        link = 7;
        return canTake;
    }
    bool NotTakenText(DID, StringInfo&) override { return false; }
    std::uint32_t TakeObjection(const ItemOfferRecord&) override { return objection; }
    bool ObjectionText(DID, std::uint32_t, StringInfo&) override { return false; }
    std::uint32_t SecondaryObjection(const ItemOfferRecord&) override { return 0; }
    bool ReasonText(std::uint32_t, StringInfo&) override { return false; }
    float Countdown(const ItemOfferRecord&) override { return countdown; }
    void Take(const ItemOfferRecord& offer) override { taken.push_back(offer.item); }
    void Secondary(const ItemOfferRecord&) override {}
    bool ItemName(DID, StringInfo&) override { return false; }
    bool Description(WorldEntity*, DID, StringInfo&) override { return false; }
    bool Progress(const ItemOfferRecord&, std::uint32_t&, std::uint32_t&) override { return false; }
    bool links = false, canTake = true;
    std::uint32_t objection = 0;
    float countdown = 0.0f;
    int asked = 0;
    std::vector<DID> taken;
};

struct ClosedWindows final : ECM_Game06 {
    ClosedWindows() { ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this); }
    void RecvNotice_1000004D(std::int32_t id, std::int32_t) override { ids.push_back(static_cast<UIElementID>(id)); }
    std::vector<UIElementID> ids;
};

class ItemOfferFixture : public ::testing::Test {
protected:
    ItemOfferFixture()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        entities.SetLocalPlayer(entities.Make(0x0200000000000051ull));
    }
    void Click(W& window, UIElementID id)
    {
        UIMessage message;
        message.type = 53;
        message.targetId = id;
        window.HandleMessage(message);
    }
    static ItemOfferRecord Offer(std::uint32_t state = 0)
    {
        ItemOfferRecord offer;
        offer.item = 0x70000042;
        offer.state = state;
        return offer;
    }
    class Source final : public GlobalNoticeSource {};
    Source source;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    FakeOfferScripts scripts;
    storetest::LayoutHost host{ui.World(), &DescribeOfferWindow};
    ClosedWindows closed;
};

TEST_F(ItemOfferFixture, takingClosesThisWindowAndTheOtherOne)
{
    W window(&host);
    window.ShowOffer(Offer());
    EXPECT_TRUE(window.IsShown());
    EXPECT_TRUE(window.IsTakeEnabled());
    closed.ids.clear();
    Click(window, W::kTake);
    EXPECT_EQ(scripts.taken, std::vector<DID>{0x70000042});
    EXPECT_FALSE(window.IsShown());
    EXPECT_EQ(closed.ids, std::vector<UIElementID>{W::kOtherWindow});
}

TEST_F(ItemOfferFixture, anItemThatCannotBeTakenShowsTheLinkInsteadOfTheTakeButton)
{
    scripts.links = true;
    scripts.canTake = false;
    W window(&host);
    window.ShowOffer(Offer());
    EXPECT_FALSE(window.IsTakeShown());
    scripts.canTake = true;
    window.ShowOffer(Offer());
    EXPECT_TRUE(window.IsTakeShown());
}

TEST_F(ItemOfferFixture, aCountdownOfZeroShowsItsGroupWithoutStarting)
{
    W window(&host);
    window.ShowOffer(Offer(2));
    EXPECT_TRUE(window.IsCountdownShown());
    EXPECT_FALSE(window.IsCountdownStarted());
    window.ShowOffer(Offer(1));
    EXPECT_FALSE(window.IsCountdownShown());
}

TEST_F(ItemOfferFixture, thePlayersNoticesReEvaluateTheTakeButton)
{
    W window(&host);
    window.ShowOffer(Offer());
    const int before = scripts.asked;
    scripts.objection = 5;
    ECM_Game02::SendNotice_1000009A(0);
    EXPECT_GT(scripts.asked, before);
    EXPECT_FALSE(window.IsTakeEnabled());
    scripts.objection = 0;
    ECM_Game02::SendNotice_10000148(0);
    EXPECT_TRUE(window.IsTakeEnabled());
}

} // namespace itemoffer_test

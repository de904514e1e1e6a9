// The store bar, the currency display and the currency purchase panel: the amount texts, which
// notices move the display, when Buy is offered and what a purchase hands to the scripts, and
// what the bar's buttons and its feature gate do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../CurrencyTestKit.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/items/currency/CurrencyStoreScripts.h"
#include "game/client/ui/items/currency/gmCurrencyDisplay.h"
#include "game/client/ui/items/currency/panels/gmCurrencyPurchasePanel.h"
#include "game/client/ui/items/currency/panels/gmStoreBar.h"

namespace currencytest {

using Display = ::gmCurrencyDisplay;
using Purchase = ::gmCurrencyPurchasePanel;
using Bar = ::gmStoreBar;

// The fixture maps the display's kAmountTable to this id and files the five store texts under it;
// both uses must name the same id or the token lookups find no text.
inline constexpr DID kStoreTableDid = 0x250000A4;

// Registers itself as the one global CurrencyStoreScripts while it lives and takes the
// registration back at its end, so two of them must not overlap. A test sets its fields before it
// acts and reads purchases and messages afterwards.
struct FakeStoreScripts final : CurrencyStoreScripts {
    FakeStoreScripts() { CurrencyStoreScripts::Set(this); }
    ~FakeStoreScripts() override { CurrencyStoreScripts::Set(nullptr); }
    // Answers two gates: kStoreBarKey reads barAllowed, and any other key counts as the purchase
    // check. The bar starts closed and purchases start open, so a test has to change the one it
    // wants otherwise.
    bool Allows(std::int32_t key) override { return key == kStoreBarKey ? barAllowed : purchaseAllowed; }
    PropertyID WatchedProperty(std::int32_t) override { return 0; }
    std::uint32_t Currency() override { return currency; }
    std::int32_t Amount(std::uint32_t id) override
    {
        ++amountReads;
        return id == currency ? amount : 0;
    }
    std::uint32_t UnitPrice() override { return price; }
    void Buy(std::uint32_t bought) override { purchases.push_back(bought); }
    void RequestMessage(std::uint32_t message) override { messages.push_back(message); }

    bool barAllowed = false, purchaseAllowed = true;
    std::uint32_t currency = kGold, price = 7;
    std::int32_t amount = 0;
    int amountReads = 0;
    std::vector<std::uint32_t> purchases, messages;
};

// The store's notices, in order: (notice, first value).
class StoreNotices final : public ECM_Game62, public ECM_Game06, public ECM_Game23 {
public:
    StoreNotices()
    {
        // Seven ids out of three notice families. A notice whose id is not subscribed here would
        // not reach seen, and the ordered comparison in the bar test would miss it.
        ECM_Game62::Subscribe(kId_1000046E, this);
        ECM_Game62::Subscribe(kId_10000472, this);
        ECM_Game62::Subscribe(kId_100004D2, this);
        ECM_Game62::Subscribe(kId_100004D4, this);
        ECM_Game06::Subscribe(kId_10000065, this);
        ECM_Game06::Subscribe(kId_1000004D, this);
        ECM_Game23::Subscribe(kId_10000471, this);
    }
    void RecvNotice_1000046E(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) override
    {
        seen.push_back({0x1000046E, static_cast<std::int64_t>(x)});
        rect = {x, y, w, h};
    }
    void RecvNotice_10000472() override { seen.push_back({0x10000472, 0}); }
    void RecvNotice_100004D2(std::int32_t value) override { seen.push_back({0x100004D2, value}); }
    void RecvNotice_100004D4(std::int32_t value, NoticeObject*) override { seen.push_back({0x100004D4, value}); }
    void RecvNotice_10000065(std::int32_t id, std::int32_t) override { seen.push_back({0x10000065, id}); }
    void RecvNotice_1000004D(std::int32_t id, std::int32_t) override { seen.push_back({0x1000004D, id}); }
    // Records the second argument and drops the 64-bit first one; the bar test expects the value 2
    // here.
    void RecvNotice_10000471(std::uint64_t, std::int32_t value) override { seen.push_back({0x10000471, value}); }
    // The defaulted comparison lets EXPECT_EQ check a whole vector at once, so a missing, extra or
    // reordered notice fails as well as a wrong value. The 64-bit value holds the unsigned x and
    // the signed 32-bit arguments alike.
    struct Seen {
        std::uint32_t notice;
        std::int64_t value;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    std::vector<std::uint32_t> rect;
};

// The in-game root: the two panels' layouts with the children they look for.
class StoreHost final : public UIMainFramework {
public:
    explicit StoreHost(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        // Layout key and element id must both match. The tree gets just the children listed here,
        // so a panel that starts looking for another child needs it added too, with the class
        // number that yields the right element; 16 gives the edit that Type casts to
        // UIElement_Text.
        if (layoutKey == Purchase::kLayoutKey && id == Purchase::kPanel) {
            ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 300, 200);
            for (UIElementID button : {Purchase::kBuyButton, Purchase::kCloseButton})
                root.AddChild(uitest::MakeDesc(button, 9, 0, 0, 60, 20));
            for (UIElementID text : {Purchase::kAmountEdit, Purchase::kPriceText, Purchase::kTotalText})
                root.AddChild(uitest::MakeDesc(text, 16, 0, 0, 100, 20));
            return m_world.Build(root);
        }
        if (layoutKey == Bar::kLayoutKey && id == Bar::kBar) {
            ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 200, 30);
            for (UIElementID button : {Bar::kPurchaseButton, Bar::kBarterButton, Bar::kOfferButtons[0],
                                       Bar::kOfferButtons[1], Bar::kRequestButtons[0], Bar::kRequestButtons[1],
                                       Bar::kRequestButtons[2]})
                root.AddChild(uitest::MakeDesc(button, 9, 0, 0, 20, 20));
            return m_world.Build(root);
        }
        // The barter panel is matched by id alone, which lets the bar test ask for it with layout
        // key 0.
        if (id == Bar::kBarterPanel) return m_world.Build(uitest::MakeDesc(id, 14, 0, 0, 50, 50));
        return nullptr;
    }
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

class Store : public ::testing::Test {
protected:
    Store()
    {
        // The factories come before the first build, since MakeDisplay relies on Display::kClassId
        // producing a gmCurrencyDisplay.
        RegisterGameUIFactories(&ui.World().Manager());
        DefineProperties({{Bar::kOfferData, PropertyType::UInt32}});
        texts.strings.mapped[Display::kAmountTable] = kStoreTableDid;
        // A text's pieces surround its variables: an empty piece and "k" around 10 read "10k", and
        // "each " and an empty piece around 7 read "each 7". The last text is a single piece
        // without a variable.
        texts.Add(kStoreTableDid, Display::kSmallAmountToken, {u""}, {Display::kAmountVariable});
        texts.Add(kStoreTableDid, Display::kThousandsToken, {u"", u"k"}, {Display::kAmountVariable});
        texts.Add(kStoreTableDid, Display::kPriceToken, {u"each ", u""}, {Display::kAmountVariable});
        texts.Add(kStoreTableDid, Display::kTotalToken, {u"total ", u""}, {Display::kAmountVariable});
        texts.Add(kStoreTableDid, Display::kShortToken, {u"not enough"}, {});
        player = entities.Make(0x0200000000000051ull);
        entities.SetLocalPlayer(player);
    }
    Display* MakeDisplay()
    {
        return dynamic_cast<Display*>(ui.World().Build(uitest::MakeDesc(0x7001, Display::kClassId, 40, 30, 90, 16)));
    }
    void Click(GameUIPanel& panel, UIElementID id, std::uint32_t type = GameUIPanel::kClickMessage)
    {
        // The message goes straight to the panel and not through input routing, so a click arrives
        // whether or not Buy is offered. Type reuses this with kTextChanged.
        UIMessage message;
        message.type = type;
        message.targetId = id;
        message.target = panel.GetElement()->FindDescendant(id);
        panel.HandleMessage(message);
    }
    void Type(Purchase& panel, const char16_t* text)
    {
        auto* edit = dynamic_cast<UIElement_Text*>(panel.GetElement()->FindDescendant(Purchase::kAmountEdit));
        // The text is set before the message goes out, so that the panel finds the new number when
        // it handles kTextChanged.
        edit->SetLiteralText(RefWString(text));
        Click(panel, Purchase::kAmountEdit, Purchase::kTextChanged);
    }
    std::u16string ShownIn(GameUIPanel& panel, UIElementID id) { return Shown(panel.GetElement()->FindDescendant(id)); }

    CurrencyGlobalSource global;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    CurrencyTexts texts;
    FakeStoreScripts scripts;
    StoreNotices notices;
    // Members are made in this order and destroyed in reverse; host takes ui.World(), so it must
    // stay below ui.
    StoreHost host{ui.World()};
    WorldEntity* player = nullptr;
};

TEST_F(Store, amountsUpToFourDigitsShowInFullAndLargerOnesInThousands)
{
    struct Case {
        std::int64_t amount;
        std::uint32_t token;
        const char16_t* shown;
    };
    // 9999 is the largest amount here shown in full and 10000 the smallest in thousands. The limit
    // applies to the signed value: -25000 has five digits and still shows in full.
    const Case cases[] = {
        {0, Display::kSmallAmountToken, u"0"},           {9999, Display::kSmallAmountToken, u"9,999"},
        {10000, Display::kThousandsToken, u"10k"},       {123456, Display::kThousandsToken, u"123k"},
        {-25000, Display::kSmallAmountToken, u"-25,000"},
    };
    for (const Case& c : cases) {
        const StringInfo text = Display::AmountText(c.amount);
        EXPECT_EQ(text.GetToken(), c.token) << c.amount;
        EXPECT_EQ(std::u16string(text.GetText(false).GetView()), c.shown) << c.amount;
    }
}

TEST_F(Store, theDisplayFollowsItsCurrencysNoticesOnlyAndAsksForItsTooltipWhereItStands)
{
    // Set before the display exists, because its first text must already be 420 with no notice
    // sent.
    scripts.amount = 420;
    Display* display = MakeDisplay();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetCurrency(), kGold);
    EXPECT_EQ(Shown(display), u"420");

    ECM_Game08::SendNotice_100003C2(static_cast<std::int32_t>(kMarks), 5, 0);
    EXPECT_EQ(Shown(display), u"420") << "another currency's notice";
    // This notice brings the new amount with it: the scripts still say 420, yet 15000 shows as
    // 15k.
    ECM_Game08::SendNotice_100003C2(static_cast<std::int32_t>(kGold), 15000, 0);
    EXPECT_EQ(Shown(display), u"15k");
    scripts.amount = 77;
    ECM_Game04::SendNotice_100001B9(0, 0, kGold, 0, 0);
    EXPECT_EQ(Shown(display), u"77") << "a count notice of the currency reads the amount again";

    display->ShowTooltip();
    ASSERT_FALSE(notices.seen.empty());
    EXPECT_EQ(notices.seen.back().notice, 0x1000046Eu);
    EXPECT_EQ(notices.rect, (std::vector<std::uint32_t>{static_cast<std::uint32_t>(display->GetScreenX()),
                                                         static_cast<std::uint32_t>(display->GetScreenY()), 90, 16}));
}

TEST_F(Store, buyIsOfferedWhenTheOwnedAmountCoversTheTypedNumberAndOnlyANumberInRangeIsBought)
{
    struct Case {
        const char16_t* typed;
        std::int32_t owned;
        bool canBuy;
        std::vector<std::uint32_t> bought;
        const char16_t* total;
    };
    // Empty text counts as 0, which 100 covers, so Buy is offered but nothing is bought. With 13
    // typed and 12 owned CanBuy is false, yet the click still hands 13 over, because the scripts'
    // gate is open. 4294967295 is the largest 32-bit number, and its total at 7 each,
    // 30,064,771,065, needs 64 bits. One more is out of range: the total falls to 0 and nothing is
    // bought.
    const Case cases[] = {
        {u"", 100, true, {}, u"total 0"},
        {u"12", 12, true, {12}, u"total 84"},
        {u"13", 12, false, {13}, u"total 91"},
        {u"007", 100, true, {7}, u"total 49"},
        {u"4294967295", 0x7FFFFFFF, false, {4294967295u}, u"total 30,064,771,065"},
        {u"4294967296", 0x7FFFFFFF, false, {}, u"total 0"},
    };
    for (const Case& c : cases) {
        scripts.amount = c.owned;
        scripts.purchases.clear();
        Purchase panel(&host);
        panel.SetState(true);
        Type(panel, c.typed);
        EXPECT_EQ(panel.CanBuy(), c.canBuy) << std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed));
        EXPECT_EQ(ShownIn(panel, Purchase::kPriceText), u"each 7");
        EXPECT_EQ(ShownIn(panel, Purchase::kTotalText), c.total);
        Click(panel, Purchase::kBuyButton);
        EXPECT_EQ(scripts.purchases, c.bought);
        EXPECT_FALSE(panel.IsShown());
    }
}

TEST_F(Store, aRefusedPurchaseAsksForTheScriptMessageAndTheCurrencyNoticesMoveTheOwnedAmount)
{
    scripts.amount = 3;
    Purchase panel(&host);
    panel.SetState(true);
    Type(panel, u"5");
    EXPECT_FALSE(panel.CanBuy());
    ECM_Game08::SendNotice_100003C2(static_cast<std::int32_t>(kMarks), 50, 0);
    EXPECT_FALSE(panel.CanBuy()) << "another currency";
    // The owned amount moves from 3 to 5 through the notice alone; scripts.amount stays 3.
    // Equality is enough: 5 typed and 5 owned may be bought.
    ECM_Game08::SendNotice_100003C2(static_cast<std::int32_t>(kGold), 5, 0);
    EXPECT_TRUE(panel.CanBuy());
    EXPECT_EQ(panel.GetOwned(), 5u);

    // The typed 5 is covered by now, so the scripts' refusal is the sole reason that nothing is
    // bought; the panel closes all the same.
    scripts.purchaseAllowed = false;
    Click(panel, Purchase::kBuyButton);
    EXPECT_TRUE(scripts.purchases.empty());
    EXPECT_EQ(scripts.messages, (std::vector<std::uint32_t>{Purchase::kRefusedMessage}));
    EXPECT_FALSE(panel.IsShown());
}

TEST_F(Store, theBarShowsOnlyWhileTheGameAllowsItAndItsButtonsSendTheirRequests)
{
    Bar bar(&host);
    ASSERT_NE(bar.GetElement(), nullptr);
    bar.SetState(true);
    EXPECT_FALSE(bar.IsShown()) << "no store";
    scripts.barAllowed = true;
    bar.SetState(true);
    EXPECT_TRUE(bar.IsShown());

    UIElement* barter = host.CreateElementFromMappedLayout(0, Bar::kBarterPanel);
    barter->SetVisible(false);
    notices.seen.clear();
    Click(bar, Bar::kBarterButton);
    Click(bar, Bar::kPurchaseButton);
    for (UIElementID request : Bar::kRequestButtons)
        Click(bar, request);
    // An offer button without its DataID asks nothing; with one it asks for kind 5.
    Click(bar, Bar::kOfferButtons[0]);
    bar.GetElement()->FindDescendant(Bar::kOfferButtons[1])->SetDataIDProperty(Bar::kOfferData, DataID(0x27000009));
    Click(bar, Bar::kOfferButtons[1]);
    // kOpenCode accounts for {0x10000471, 2} and kRequestCode for {0x10000472, 0}, while the
    // unknown 0x12345 adds nothing. Ten steps thus leave eight notices.
    bar.OnUpdateRequest(Bar::kUpdateKind, Bar::kOpenCode);
    bar.OnUpdateRequest(Bar::kUpdateKind, Bar::kRequestCode);
    bar.OnUpdateRequest(Bar::kUpdateKind, 0x12345);
    using S = StoreNotices::Seen;
    const std::vector<S> expected = {{0x10000065, Bar::kBarterPanel}, {0x10000065, Bar::kPurchasePanel},
                                     {0x100004D2, 8}, {0x100004D2, 9}, {0x100004D2, 11}, {0x100004D4, 5},
                                     {0x10000471, 2}, {0x10000472, 0}};
    EXPECT_EQ(notices.seen, expected);

    bar.SetState(false);
    EXPECT_FALSE(bar.IsShown()) << "hiding always happens";
    // The bar's right edge lands at 600 + 20 and its bottom edge at 500; with the host's 200 by 30
    // layout that is left 420 and top 470.
    bar.PlaceAt(600, 500, 20);
    EXPECT_EQ(bar.GetElement()->GetLayoutRect().left, 600 + 20 - bar.GetElement()->GetWidth());
    EXPECT_EQ(bar.GetElement()->GetLayoutRect().top, 500 - bar.GetElement()->GetHeight());
}

} // namespace currencytest

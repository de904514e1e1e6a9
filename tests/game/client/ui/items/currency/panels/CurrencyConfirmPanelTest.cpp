// The currency confirmation panel: when Confirm is offered (a 64-bit total against the balance,
// no currency after a failed lookup), what the balance notices and the player's properties do,
// and what a confirmation hands back to the scripts.
#include <gtest/gtest.h>

#include "../CurrencyTestKit.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/items/currency/panels/CurrencyConfirmPanel.h"
#include "shell/client/TriggerScheduler.h"

namespace currencytest {

using Confirm = ::CurrencyConfirmPanel;

// The in-game root: the panel's layout is its root with the texts and buttons it looks for.
class ConfirmHost final : public UIMainFramework {
public:
    // Keeps only a reference to the world, so the fixture declares the element world before this
    // host.
    explicit ConfirmHost(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        // Any other layout or element id gives null, so the panel gets an element only when it
        // asks for exactly its own root.
        if (layoutKey != Confirm::kLayoutKey || id != Confirm::kRoot) return nullptr;
        ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 300, 200);
        for (UIElementID button : {Confirm::kShortfall, Confirm::kConfirmButton, Confirm::kCloseButton})
            root.AddChild(uitest::MakeDesc(button, 9, 0, 0, 60, 20));
        for (UIElementID text : {Confirm::kPriceText, Confirm::kAmountText, Confirm::kDescription})
            root.AddChild(uitest::MakeDesc(text, 16, 0, 0, 100, 20));
        return m_world.Build(root);
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Only the caller's pointer is cleared; the element itself isn't deleted here.
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

// Opens the panel against a fake price and balance, then checks what it offers and what makes it
// close. Each test sets the fake's values before opening, because opening is what evaluates them.
class ConfirmPanel : public ::testing::Test {
protected:
    ConfirmPanel()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        DefineProperties({{Confirm::kQuantity, PropertyType::Int}, {Confirm::kTarget, PropertyType::InstanceID},
                          {Confirm::kDescriptionText, PropertyType::StringInfo},
                          {Confirm::kClosingA, PropertyType::Bool}, {Confirm::kClosingB, PropertyType::Bool}});
        player = entities.Make(0x0200000000000051ull);
        entities.SetLocalPlayer(player);
        panel = std::make_unique<Confirm>(&host);
        // Sent only after the local player is set and the panel exists, so that both are in place
        // when the notice goes out.
        ECM_Session::SendNotice_LoginFinished();
    }
    void Open(std::int32_t type, std::int32_t quantity = 1, std::uint64_t target = 0)
    {
        PropertyCollection parameters;
        parameters.SetInt(Confirm::kQuantity, quantity);
        // A target of 0 leaves the parameter out instead of passing a zero id, which is the case
        // of a request without a target.
        if (target != 0) parameters.SetInstanceID(Confirm::kTarget, target);
        panel->OpenWithParameters(type, parameters);
    }
    // Works only for ids that the host put in the layout, since the lookup result is used without
    // a check.
    bool Visible(UIElementID id) { return panel->GetElement()->FindDescendant(id)->IsVisible(); }

    CurrencyGlobalSource global;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    FakeCurrency currency;
    ConfirmHost host{ui.World()};
    WorldEntity* player = nullptr;
    // Declared last so that the panel is destroyed first, while the host, the fake currency
    // service and the element world still exist.
    std::unique_ptr<Confirm> panel;
};

TEST_F(ConfirmPanel, confirmIsOfferedExactlyWhenTheBalanceCoversTheSixtyFourBitTotal)
{
    struct Case {
        std::uint32_t unit;
        std::int32_t quantity;
        std::uint32_t balance;
        bool canPay;
    };
    // 3 x 100 is tried against 300 and 299 to hit the limit from both sides. 3 x 0x60000000 is
    // 0x120000000, more than any 32-bit balance, though its low 32 bits alone would be covered.
    // Quantities of 0 and -1 are refused whatever the balance.
    const Case cases[] = {
        {100, 1, 100, true},  {100, 3, 300, true},         {100, 3, 299, false},
        {0x60000000u, 3, 0xFFFFFFFFu, false}, {100, 0, 0xFFFFFFFFu, false}, {100, -1, 0xFFFFFFFFu, false},
    };
    // The same panel is opened again for each case without closing it, so each opening has to
    // replace the previous total and button visibility.
    for (const Case& c : cases) {
        currency.unitPrice = c.unit;
        currency.balances[kGold] = c.balance;
        Open(kGoldType, c.quantity);
        EXPECT_TRUE(panel->IsShown());
        EXPECT_EQ(panel->CanPay(), c.canPay) << c.unit << " x " << c.quantity;
        EXPECT_EQ(Visible(Confirm::kConfirmButton), c.canPay);
        // The shortfall element is the exact opposite of the confirm button, so one of the two is
        // visible in each case.
        EXPECT_EQ(Visible(Confirm::kShortfall), !c.canPay);
    }
}

TEST_F(ConfirmPanel, aTypeWhoseLookupFailsLeavesNoCurrencyAndNoConfirm)
{
    currency.unitPrice = 10;
    // The balance is far above the price, so a refusal later in the test can't be due to money.
    currency.balances[kGold] = 1000;
    Open(kGoldType);
    EXPECT_TRUE(panel->CanPay());
    panel->Close();
    EXPECT_EQ(panel->GetCurrency(), kGold) << "closing keeps the resolved currency";
    // Type 42 isn't in the fake's map. Gold is still held from the previous opening, so the 0
    // below shows that the failed lookup cleared it and that gold isn't charged for another type.
    Open(42);
    EXPECT_EQ(panel->GetCurrency(), 0u);
    EXPECT_FALSE(panel->CanPay());
    EXPECT_FALSE(Visible(Confirm::kConfirmButton));
    UIMessage click;
    click.type = 53;
    click.targetId = Confirm::kConfirmButton;
    click.target = panel->GetElement()->FindDescendant(Confirm::kConfirmButton);
    // The click is passed to the panel directly although the button is hidden, so the refusal has
    // to come from the panel's own check and not from the button's visibility.
    panel->HandleMessage(click);
    EXPECT_TRUE(currency.confirmed.empty());
}

TEST_F(ConfirmPanel, confirmingHandsTheTypeAndParametersBackAndCloses)
{
    // 4 x 10 is 40, which the balance of 50 covers, so the confirmation goes through.
    currency.unitPrice = 10;
    currency.balances[kMarks] = 50;
    Open(kMarksType, 4);
    UIMessage click;
    click.type = 53;
    click.targetId = Confirm::kConfirmButton;
    click.target = panel->GetElement()->FindDescendant(Confirm::kConfirmButton);
    panel->HandleMessage(click);
    ASSERT_EQ(currency.confirmed.size(), 1u);
    EXPECT_EQ(currency.confirmed[0], std::make_pair(kMarksType, 4));
    EXPECT_FALSE(panel->IsShown());
    // Confirming resets the type and the parameters, unlike the close notice tested further down,
    // which keeps the type.
    EXPECT_EQ(panel->GetCurrencyType(), 0);
    EXPECT_EQ(panel->GetParameters().Count(), 0u);
}

TEST_F(ConfirmPanel, balanceNoticesOfOtherCurrenciesOrWhileHiddenChangeNothing)
{
    currency.unitPrice = 10;
    currency.balances[kGold] = 5;
    Open(kGoldType);
    EXPECT_FALSE(panel->CanPay());
    // The new balance is already in the map when the marks notice arrives, so CanPay staying false
    // shows that a notice of another currency triggers no new evaluation.
    currency.balances[kGold] = 50;
    ECM_Game08::SendNotice_100003C2(static_cast<std::int32_t>(kMarks), 50, 0);
    EXPECT_FALSE(panel->CanPay());
    ECM_Game08::SendNotice_100003C2(static_cast<std::int32_t>(kGold), 50, 0);
    EXPECT_TRUE(panel->CanPay());
    panel->SetState(false);
    // Sampled after hiding, so reads made by the hiding itself don't count. An equal count
    // afterwards means the hidden panel didn't even ask for the balance.
    const int reads = currency.spendableReads;
    ECM_Game08::SendNotice_100003C2(static_cast<std::int32_t>(kGold), 1, 0);
    EXPECT_EQ(currency.spendableReads, reads);
}

TEST_F(ConfirmPanel, theClosingPropertiesAndTheTargetsDepartureCloseAShownPanel)
{
    Open(kGoldType, 1, 0x0300000000000007ull);
    EXPECT_EQ(panel->GetTarget(), 0x0300000000000007ull);
    // The departure of another id, one higher than the target, must leave the panel open.
    ECM_Game15::SendNotice_100001A0(0x0300000000000008ull);
    EXPECT_TRUE(panel->IsShown());
    ECM_Game15::SendNotice_100001A0(0x0300000000000007ull);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(panel->GetTarget(), 0u);

    Open(kGoldType);
    EXPECT_EQ(panel->GetTarget(), 0u) << "no target parameter, no watch";
    // With no target the player's property is what closes the panel here.
    gameuitest::GameUIEntityWorld::SetBool(player, Confirm::kClosingB, true);
    EXPECT_FALSE(panel->IsShown());
    // While hidden the properties are ignored.
    Open(kGoldType);
    panel->SetState(false);
    gameuitest::GameUIEntityWorld::SetBool(player, Confirm::kClosingA, true);
    // The type is still there because hiding alone doesn't clear it and the property change was
    // ignored.
    EXPECT_EQ(panel->GetCurrencyType(), kGoldType);
}

// Opening for a target starts the use-range watch on the scheduler, so that walking away from
// the target raises the notice that closes the panel; closing or a request without a target
// leaves nothing scheduled.
TEST_F(ConfirmPanel, aTargetIsWatchedForRangeWhileThePanelIsOpenForIt)
{
    // The scheduler has to exist before the panel opens, since the watch is registered with it; it
    // is destroyed again at the end so that other tests start without one.
    ASSERT_TRUE(TriggerScheduler::Create());
    Open(kGoldType, 1, 0x0300000000000007ull);
    EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 1u);
    // Opening for a second target without closing first replaces the watch, so the count stays at
    // 1 instead of growing to 2.
    Open(kGoldType, 1, 0x0300000000000009ull);
    EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 1u) << "one watch, on the new target";
    panel->Close();
    EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 0u);
    Open(kGoldType);
    EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 0u) << "no target parameter, no watch";
    TriggerScheduler::Destroy();
}

TEST_F(ConfirmPanel, anOpenNoticeWithTypeZeroIsIgnored)
{
    ECM_Game62::SendNotice_100004D2(0);
    EXPECT_FALSE(panel->IsShown());
    // The notice carries only the type, so this opening has no quantity or target parameters from
    // the test.
    ECM_Game62::SendNotice_100004D2(kGoldType);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(panel->GetCurrency(), kGold);
    ECM_Game62::SendNotice_100004F9();
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(panel->GetCurrencyType(), kGoldType) << "the close notice clears nothing";
}

} // namespace currencytest

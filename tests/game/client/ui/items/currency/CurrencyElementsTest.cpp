// The currency amount, balance and tooltip elements, the purchase total and the notice text
// button: what each shows, which notices move it, and which totals can be paid.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CurrencyTestKit.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/interp/SharedOptionNames.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/items/currency/CurrencyBalanceElement.h"
#include "game/client/ui/items/currency/CurrencyCostElement.h"
#include "game/client/ui/items/currency/CurrencyTooltipElement.h"
#include "game/client/ui/items/currency/CurrencyTypeBalanceElement.h"
#include "game/client/ui/dialogs/offers/NoticeTextButton.h"

namespace currencytest {

using Cost = ::CurrencyCostElement;

// Drives currency elements built from small descriptions, either through their setters or through
// balance notices, and reads back the text, icon and amount they show. The fixture supplies what
// those elements depend on: string tables for the two wordings, a local player, and a fake
// currency service whose maps a test edits before the call that should read them. The tooltip
// fixture further down builds on this one and adds a list with row templates. The price total and
// the notice button are checked on their own, the button through a listener that records what it
// sends.
class CurrencyElements : public ::testing::Test {
protected:
    CurrencyElements()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        // The types match the setters the tests use on these ids: SetUInt for the currency,
        // SetBoolProperty for the wording and SetEnumProperty for the currency type.
        DefineProperties({{Cost::kCurrencyProperty, PropertyType::UInt32},
                          {Cost::kWordedProperty, PropertyType::Bool},
                          {CurrencyTypeBalanceElement::kTypeProperty, PropertyType::Enum}});
        // Pieces and variables alternate, starting with a piece, so the first entry turns 40 into
        // "40 coins" and the second turns "#Gold" and 41 into "#Gold (41)".
        texts.Add(kAmountTableDid, Cost::kPlainToken, {u"", u" coins"}, {ConstNameHash("AMOUNT")});
        texts.Add(kAmountTableDid, Cost::kWordedToken, {u"", u" (", u")"}, {Cost::kWordedVariable, ConstNameHash("AMOUNT")});
        player = entities.Make(0x0200000000000051ull);
        entities.SetLocalPlayer(player);
    }
    // An element of the class with its text and icon children; the currency when given.
    template <class T> T* Make(std::uint32_t classId, std::uint32_t currency = 0)
    {
        // A currency of 0 leaves the property out of the description altogether instead of storing
        // a zero, which is how a test gets an element without a currency.
        ElementDesc desc = uitest::MakeDesc(0x7000, classId, 0, 0, 100, 20);
        if (currency != 0) {
            PropertyValue value(Cost::kCurrencyProperty);
            value.SetUInt(currency);
            desc.properties.Insert(Cost::kCurrencyProperty, value);
        }
        desc.AddChild(uitest::MakeDesc(Cost::kTextChild, UIElement_Text::kClassNumber, 0, 0, 80, 20));
        desc.AddChild(uitest::MakeDesc(Cost::kIconChild, 14, 80, 0, 20, 20));
        auto* element = dynamic_cast<T*>(ui.World().Build(desc));
        // The children are picked up only after the whole tree is built. A class that doesn't
        // match T gives null, so tests assert on the result before they use it.
        if (element != nullptr) element->UpdateChildren();
        return element;
    }

    // Destruction runs in reverse order: the fake currency service and the string tables are
    // withdrawn first, then the element world goes, then the entities and the global notice
    // source.
    CurrencyGlobalSource global;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    CurrencyTexts texts;
    FakeCurrency currency;
    WorldEntity* player = nullptr;
};

TEST_F(CurrencyElements, aCostWithoutCurrencyShowsNothingAndACostWithOneShowsItsAmountInEitherWording)
{
    Cost* bare = Make<Cost>(Cost::kClassId);
    ASSERT_NE(bare, nullptr);
    // An amount alone isn't enough to show text: with no currency the text stays empty, even
    // though 40 was set.
    bare->SetAmount(40);
    EXPECT_EQ(Shown(bare->GetTextChild()), u"");

    Cost* cost = Make<Cost>(Cost::kClassId, kGold);
    cost->SetAmount(40);
    EXPECT_EQ(Shown(cost->GetTextChild()), u"40 coins");
    EXPECT_EQ(ImageOf(cost->FindDescendant(Cost::kIconChild)), kGoldIcon);
    // The wording changes with the next refresh only; the amount is set in both.
    cost->SetBoolProperty(Cost::kWordedProperty, true);
    EXPECT_EQ(Shown(cost->GetTextChild()), u"40 coins");
    cost->SetAmount(41);
    // The "#" is what the fake puts before a name when the amount asked for isn't 2, so it shows
    // that the amount text was used here and not the title text.
    EXPECT_EQ(Shown(cost->GetTextChild()), u"#Gold (41)");
}

TEST_F(CurrencyElements, theBalanceNoticeMovesABalanceOfItsCurrencyOnlyAndNeverACost)
{
    // The balance has to be in the fake's map before ReadBalance below looks for it.
    currency.balances[kGold] = 12;
    auto* balance = Make<CurrencyBalanceElement>(CurrencyBalanceElement::kClassId, kGold);
    Cost* cost = Make<Cost>(Cost::kClassId, kGold);
    ASSERT_NE(balance, nullptr);
    // The cost gets 5, a value that neither the balance nor a notice uses, so any notice that
    // moved the cost would show up at the end.
    cost->SetAmount(5);
    // Made before the currency was known: the player's balance is read once the children are.
    balance->ReadBalance(player);
    EXPECT_EQ(Shown(balance->GetTextChild()), u"12 coins");

    ECM_Game08::SendNotice_100003C2(static_cast<std::int32_t>(kMarks), 99, 0);
    EXPECT_EQ(balance->GetAmount(), 12u);
    // The fake's map still holds 12 at this point, so the 30 that follows can only have come from
    // the notice itself and not from a fresh read.
    ECM_Game08::SendNotice_100003C2(static_cast<std::int32_t>(kGold), 30, 0);
    EXPECT_EQ(balance->GetAmount(), 30u);
    EXPECT_EQ(balance->GetBalance(), 30u);
    EXPECT_EQ(Shown(balance->GetTextChild()), u"30 coins");
    EXPECT_EQ(cost->GetAmount(), 5u);

    // A failed balance read keeps the balance and still shows it.
    currency.balances.erase(kGold);
    balance->ReadBalance(player);
    EXPECT_EQ(balance->GetAmount(), 30u);
}

TEST_F(CurrencyElements, aTypeBalanceTakesItsCurrencyFromTheTypeAndKeepsThePropertyOneForTypeZero)
{
    // Stored before the type is set, so the 7 expected below shows that a change of type also
    // reads the new currency's balance.
    currency.balances[kMarks] = 7;
    auto* element = Make<CurrencyTypeBalanceElement>(CurrencyTypeBalanceElement::kClassId, kGold);
    ASSERT_NE(element, nullptr);
    // No type has been set yet, so the currency given by the property stands, and its icon with
    // it.
    EXPECT_EQ(element->GetCurrency(), kGold);
    EXPECT_EQ(element->GetIconDataID(), kGoldIcon);
    // Type 7 leads to kMarks through the fake's type map and replaces the gold currency that came
    // from the property.
    element->SetEnumProperty(CurrencyTypeBalanceElement::kTypeProperty, kMarksType);
    EXPECT_EQ(element->GetCurrency(), kMarks);
    EXPECT_EQ(element->GetAmount(), 7u);
    EXPECT_TRUE(element->HasTooltip());
    // An unknown type leaves no currency, so nothing of another currency is shown for it.
    element->SetEnumProperty(CurrencyTypeBalanceElement::kTypeProperty, 99);
    // A failed lookup differs from having no type: 99 isn't in the map, and the currency is
    // cleared to 0 instead of falling back to the earlier marks or gold.
    EXPECT_EQ(element->GetCurrency(), 0u);
}

TEST(CurrencyTotal, theTotalIsComputedInSixtyFourBitsAndOnlyTotalsABalanceCanReachArePaid)
{
    struct Case {
        std::uint32_t unit;
        std::int32_t quantity;
        std::uint32_t balance;
        std::uint64_t total;
        bool canPay;
    };
    // The rows sit on the limits: 299 against 300 fails by one, and 0xFFFFFFFF is the largest
    // total a 32-bit balance can still cover. Quantities of 0 and below give kUnpayablePrice,
    // which even the largest balance doesn't reach, while a unit price of 0 with a positive
    // quantity is a real total of 0 and can be paid with nothing.
    const Case cases[] = {
        {100, 1, 100, 100, true},
        {100, 3, 299, 300, false},
        {100, 3, 300, 300, true},
        // 3 x 0x60000000 wraps to 0x20000000 in 32 bits, which this balance would cover.
        {0x60000000u, 3, 0xFFFFFFFFu, 0x120000000ull, false},
        {0xFFFFFFFFu, 1, 0xFFFFFFFFu, 0xFFFFFFFFull, true},
        {50, 0, 0xFFFFFFFFu, kUnpayablePrice, false},
        {50, -2, 0xFFFFFFFFu, kUnpayablePrice, false},
        {0, 5, 0, 0, true},
    };
    for (const Case& c : cases) {
        // The computed total goes straight into the payment check, so the expected canPay depends
        // on the 64-bit value surviving between the two calls.
        const std::uint64_t total = CurrencyTotalPrice(c.unit, c.quantity);
        EXPECT_EQ(total, c.total) << c.unit << " x " << c.quantity;
        EXPECT_EQ(CurrencyCanPay(c.balance, total), c.canPay) << c.unit << " x " << c.quantity;
    }
}

// Adds a tooltip list whose four row kinds are templates, each naming a layout and an element id
// in it. Tests apply properties one at a time and compare the resulting row ids in order.
class TooltipElement : public CurrencyElements {
protected:
    using T = CurrencyTooltipElement;
    static constexpr PropertyID kTemplateEntry = 0x7E00;
    static constexpr DID kRowLayout = 0x21000777;

    TooltipElement()
    {
        DefineProperties({{listprop::kTemplates, PropertyType::Array}, {listprop::kTemplateLayout, PropertyType::UInt32},
                          {listprop::kTemplateId, PropertyType::Enum}, {kTemplateEntry, PropertyType::Struct},
                          {T::kDescription, PropertyType::StringInfo}, {T::kTitleProperty, PropertyType::StringInfo},
                          {T::kAboveCap, PropertyType::Bool}, {T::kFlagged, PropertyType::Bool},
                          {T::kIconProperty, PropertyType::UInt32}});
        // The title and icon are children of the header row, so the title and icon properties fill
        // an existing row, while the other properties add rows.
        ElementDesc header = uitest::MakeDesc(T::kHeaderRow, 14, 0, 0, 100, 20);
        header.AddChild(uitest::MakeDesc(T::kIcon, 14, 0, 0, 20, 20));
        header.AddChild(uitest::MakeDesc(T::kTitle, UIElement_Text::kClassNumber, 20, 0, 80, 20));
        // The row layout is registered before the list is built, because the list already holds
        // its header row when Build returns.
        LayoutDesc* rows = layouts.Add(kRowLayout);
        rows->AddElement(header);
        rows->AddElement(uitest::MakeDesc(T::kDescriptionRow, UIElement_Text::kClassNumber, 0, 0, 100, 20));
        ElementDesc cap = uitest::MakeDesc(T::kCapRow, 14, 0, 0, 100, 20);
        // The cap row declares the state the test later reads back; its default state 0 stands for
        // an amount that isn't above the cap.
        uitest::AddStates(cap, {T::kAboveCapState});
        rows->AddElement(cap);
        rows->AddElement(uitest::MakeDesc(T::kFlagRow, 14, 0, 0, 100, 20));
        ElementDesc list = uitest::MakeDesc(0x7100, T::kClassId, 0, 0, 100, 200);
        PropertyValue templates(listprop::kTemplates);
        // All four entries point at the same layout and differ only in the element id, which
        // selects the row to make from it.
        for (UIElementID id : {T::kHeaderRow, T::kDescriptionRow, T::kCapRow, T::kFlagRow}) {
            PropertyValue entry(kTemplateEntry), layout(listprop::kTemplateLayout), templateId(listprop::kTemplateId);
            layout.SetUInt(kRowLayout);
            templateId.SetEnum(id);
            entry.MakePayloadUnique()->SetMember(listprop::kTemplateLayout, layout);
            entry.MakePayloadUnique()->SetMember(listprop::kTemplateId, templateId);
            templates.Append(entry);
        }
        // The templates belong to the description, so they have to be inserted before Build reads
        // it.
        list.properties.Insert(listprop::kTemplates, templates);
        tooltip = dynamic_cast<T*>(ui.World().Build(list));
    }
    // Creates a value for the id, lets the caller fill it and hands it to the tooltip directly, so
    // each call stands for one property arriving.
    void Apply(PropertyID id, const std::function<void(PropertyValue&)>& fill)
    {
        PropertyValue value(id);
        fill(value);
        tooltip->ApplyProperty(value);
    }
    // Returns the ids in list order, so a comparison checks the sequence and the number of rows as
    // well as their kinds.
    std::vector<UIElementID> Rows() const
    {
        std::vector<UIElementID> ids;
        for (std::int32_t i = 0; i < tooltip->GetItemCount(); ++i) ids.push_back(tooltip->GetItem(i)->GetElementID());
        return ids;
    }
    uitest::LayoutTable layouts;
    T* tooltip = nullptr;
};

TEST_F(TooltipElement, rowsFollowTheAppliedPropertiesInOrderAfterTheHeader)
{
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(Rows(), std::vector<UIElementID>{T::kHeaderRow});
    StringInfo text;
    text.SetLiteral(RefWString(u"Minted coin"), false);
    Apply(T::kTitleProperty, [&](PropertyValue& v) { v.SetStringInfo(text); });
    EXPECT_EQ(Shown(tooltip->FindDescendant(T::kTitle)), u"Minted coin");
    // The same description is applied twice on purpose: each one adds its own row, and nothing is
    // merged or replaced.
    Apply(T::kDescription, [&](PropertyValue& v) { v.SetStringInfo(text); });
    Apply(T::kDescription, [&](PropertyValue& v) { v.SetStringInfo(text); });
    // A false flag adds no row, whereas a false above-cap value below still adds a cap row, left
    // in state 0.
    Apply(T::kFlagged, [](PropertyValue& v) { v.SetBool(false); });
    Apply(T::kAboveCap, [](PropertyValue& v) { v.SetBool(false); });
    // Index 3 is the first cap row: the header is 0 and the two descriptions are 1 and 2.
    EXPECT_EQ(tooltip->GetItem(3)->GetState(), 0u);
    Apply(T::kAboveCap, [](PropertyValue& v) { v.SetBool(true); });
    Apply(T::kFlagged, [](PropertyValue& v) { v.SetBool(true); });
    EXPECT_EQ(Rows(), (std::vector<UIElementID>{T::kHeaderRow, T::kDescriptionRow, T::kDescriptionRow, T::kCapRow,
                                                T::kCapRow, T::kFlagRow}));
    // The second cap row, at index 4, comes from the true value and carries the above-cap state;
    // the flag row follows at index 5.
    EXPECT_EQ(tooltip->GetItem(4)->GetState(), T::kAboveCapState);
    Apply(T::kIconProperty, [](PropertyValue& v) { v.SetUInt(kGoldIcon); });
    EXPECT_EQ(ImageOf(tooltip->FindDescendant(T::kIcon)), kGoldIcon);
}

// Records each type sent with the notice in arrival order, so a test can check both the value and
// how many notices were sent.
class CurrencyTypeListener final : public ECM_Game62 {
public:
    CurrencyTypeListener() { Subscribe(kId_100004D2, this); }
    void RecvNotice_100004D2(std::int32_t type) override { heard.push_back(type); }
    std::vector<std::int32_t> heard;
};

TEST_F(CurrencyElements, theNoticeTextButtonAsksForTypeSevenOnItsOwnClickOnly)
{
    CurrencyTypeListener listener;
    ElementDesc desc = uitest::MakeDesc(0x7200, NoticeTextButton::kClassId, 0, 0, 60, 20);
    desc.AddChild(uitest::MakeDesc(0x7201, 14, 0, 0, 10, 10));
    UIElement* button = ui.World().Build(desc);
    ASSERT_NE(dynamic_cast<NoticeTextButton*>(button), nullptr);
    UIMessage message;
    message.type = 53;
    // Both messages have the same type and go to the same button; only targetId differs. The
    // child's id must not trigger the notice, the button's own id must.
    message.targetId = 0x7201;
    button->HandleMessage(message);
    EXPECT_TRUE(listener.heard.empty());
    message.targetId = 0x7200;
    button->HandleMessage(message);
    // Comparing the whole list also proves that one click sends exactly one notice.
    EXPECT_EQ(listener.heard, std::vector<std::int32_t>{7});
}

} // namespace

// The trade window: the partner's request and its answer, each side's offered items (an item
// once), the accept box while nothing is offered, the amounts the player types, the refusals of
// an offered item, and how each side's close hides the window.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/stringtable/StringTableFixture.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/items/trade/TradeScripts.h"
#include "game/client/ui/items/trade/gmTradeHandler.h"
#include "support/gameui/GameUITestKit.h"
#include "support/gameui/ScopedDefinitions.h"
#include "../../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

namespace tradewindow_test {

using T = ::gmTradeHandler;
// The index ties things together: entry i belongs to currency holder i and money edit i, and the
// scripts below read the amounts by these same ids.
constexpr DID kCurrencies[3] = {0x78000011, 0x78000012, 0x78000013};

// Builds the trade panel in code with a player side and a partner side. An element the window
// looks up must be described here, under the side it belongs to.
class Host final : public UIMainFramework {
public:
    explicit Host(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        // Null for anything but the window's own layout key and panel id.
        if (layoutKey != T::kLayoutKey || id != T::kPanel) return nullptr;
        ElementDesc panel = uitest::MakeDesc(id, 14, 0, 0, 400, 300);
        ElementDesc player = uitest::MakeDesc(T::kPlayerSide, 14, 0, 0, 200, 300);
        for (int i = 0; i < 3; ++i) {
            player.AddChild(uitest::MakeDesc(T::kCurrencyHolders[i], 14, 0, 0, 10, 10));
            player.AddChild(uitest::MakeDesc(T::kMoneyEdits[i], 16, 0, 0, 50, 20));
        }
        // Both lists are cast to UIElement_ListBox by the entry test, which depends on class 7
        // here.
        player.AddChild(uitest::MakeDesc(T::kPlayerList, 7, 0, 0, 200, 200));
        ElementDesc partner = uitest::MakeDesc(T::kPartnerSide, 14, 200, 0, 200, 300);
        partner.AddChild(uitest::MakeDesc(T::kPartnerTitle, 16, 0, 0, 100, 20));
        partner.AddChild(uitest::MakeDesc(T::kPartnerList, 7, 0, 0, 200, 200));
        partner.AddChild(uitest::MakeDesc(T::kPartnerMoney, 0x10000063, 0, 0, 50, 20));
        panel.AddChild(player);
        panel.AddChild(partner);
        for (UIElementID plain : {T::kPlayerState, T::kPartnerState, T::kPanelExtra, T::kAcceptBox, T::kCancel}) {
            ElementDesc element = uitest::MakeDesc(plain, 9, 0, 0, 20, 20);
            // Each of these elements gets both looks, so that the window has a state to switch to
            // whether a side has accepted or not.
            for (StateID look : {T::kAccepted, T::kNotAccepted}) {
                StateDesc state;
                state.stateId = look;
                element.AddState(state);
            }
            panel.AddChild(element);
        }
        UIElement* built = m_world.Build(panel);
        // Properties go on the built elements, so this has to follow Build. The currency on each
        // holder links an edit to its amount: 7 of kCurrencies[1] appears in the second edit.
        for (int i = 0; i < 3; ++i)
            built->FindDescendant(T::kCurrencyHolders[i])->SetDataIDProperty(T::kCurrency, DataID::Raw(kCurrencies[i], 0));
        for (UIElementID list : {T::kPlayerList, T::kPartnerList}) built->FindDescendant(list)->SetEnumProperty(T::kEntryKind, 1);
        return built;
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Clears the caller's pointer without deleting the element.
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

// Records what the window asks of the scripts as text, in order, so a test can compare the whole
// sequence. It is the global scripts object from its construction to its destruction, and its
// answers are fields the tests can change.
class Scripts final : public TradeScripts {
public:
    explicit Scripts(uitest::UIWorld& world) : m_world(world) { TradeScripts::Set(this); }
    ~Scripts() override { TradeScripts::Set(nullptr); }
    void AcceptRequest(WorldEntity*, InstanceID partner) override { calls.push_back("accept request " + std::to_string(partner)); }
    void Cancel(WorldEntity*) override { calls.push_back("cancel"); }
    void Accept(WorldEntity*, bool accepted) override { calls.push_back(accepted ? "accept" : "unaccept"); }
    void OfferItem(WorldEntity*, InstanceID item) override { calls.push_back("offer " + std::to_string(item)); }
    void OfferMoney(WorldEntity*, const CounterTable& amounts) override
    {
        // Both start at zero, so a currency missing from the table is recorded as 0. The third
        // currency is not part of the recorded text.
        std::uint32_t first = 0, second = 0;
        amounts.Find(kCurrencies[0], first);
        amounts.Find(kCurrencies[1], second);
        calls.push_back("money " + std::to_string(first) + " " + std::to_string(second));
    }
    void TakeBack(WorldEntity*, InstanceID item) override { calls.push_back("take back " + std::to_string(item)); }
    bool MayOffer(InstanceID) override { return mayOffer; }
    void ShowGameMessage(std::uint32_t message) override { messages.push_back(message); }
    std::uint32_t Total(const CounterTable& amounts) override
    {
        // The count is added only when Find succeeds; otherwise the value left from the previous
        // currency would be counted again.
        std::uint32_t total = 0, count = 0;
        for (DID currency : kCurrencies)
            if (amounts.Find(currency, count)) total += count;
        // A plain sum without exchange rates: 7 of the first currency and 2 of the second make 9.
        return total;
    }
    std::uint32_t Purse(WorldEntity*) override { return purse; }
    std::uint32_t Availability(WorldEntity*) override { return 0; }
    // The class is read at each call, so a test that wants real item slots has to set entryClass
    // before the first entry is added.
    UIElement* MakeEntry(UIElementID id) override { return m_world.Build(uitest::MakeDesc(id, entryClass, 0, 0, 32, 32)); }
    // The clock stands still until a test moves it, which makes the delayed close repeatable.
    double Now() override { return now; }
    // Incremented before it is returned, so the first dialog is 1 and 0 stays free to mean no
    // dialog.
    std::uint32_t ShowDialog(const PropertyCollection&) override { return ++dialogs; }
    void CloseDialog(std::uint32_t) override {}
    // Gives no answer here; the tests put the answer in the properties of the closing notice
    // instead.
    bool DialogAnswer(std::uint32_t, PropertyCollection&) override { return false; }

    std::vector<std::string> calls;
    std::vector<std::uint32_t> messages;
    bool mayOffer = true;
    std::uint32_t entryClass = 14;
    std::uint32_t purse = 100, dialogs = 0;
    double now = 10.0;

private:
    uitest::UIWorld& m_world;
};

// The window is declared last and so destroyed first, while the host, the scripts and the notice
// sources still exist. New members belong above it.
class TradeFixture : public ::testing::Test {
protected:
    TradeFixture()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        // The types follow the property setters used on the built lists and on dragged elements:
        // enum for the kinds, instance id for item and owner, bool for the flags.
        definitions.Add({{T::kCurrency, PropertyType::UInt32}, {T::kEntryKind, PropertyType::Enum},
                         {T::kDragKind, PropertyType::Enum}, {T::kDragItem, PropertyType::InstanceID},
                         {T::kDragOwner, PropertyType::InstanceID}, {T::kDragBound, PropertyType::Bool},
                         {T::kChecked, PropertyType::Bool}, {T::kDisabled, PropertyType::Bool}});
        player = entities.Make(kPlayer);
        entities.SetLocalPlayer(player);
        // Only the entity's existence matters; the tests refer to it by id.
        entities.Make(kItem);
        trade = std::make_unique<T>(&host);
    }
    Entity* Source() { return AsNoticeEntity(player); }
    // The player's id comes first and the partner's second, which opens the window at once. With
    // the two swapped, the same notice is a request from the partner and raises a question first.
    void PlayerOpens()
    {
        StringInfo name;
        name.SetLiteral(RefWString::FromCString(u"Partner"), false);
        ECM_Game97::SendNoticeToSource_10000170(Source(), kPlayer, kPartner, &name);
    }
    UIElement_Text* Edit(int i)
    {
        return dynamic_cast<UIElement_Text*>(trade->GetPanel()->FindDescendant(T::kMoneyEdits[i]));
    }
    // Losing focus is what makes the window read and send the amounts, so a test sets the text
    // first and then calls this. The message carries both the element and its id.
    void LoseFocus(int i)
    {
        UIMessage message;
        message.type = 9;
        message.param1 = 0;
        message.target = Edit(i);
        message.targetId = T::kMoneyEdits[i];
        trade->HandleMessage(message);
    }
    // Makes an element that carries what a dragged item carries. Owner and bound flag are
    // parameters because the window refuses an offer on either of them.
    UIElement* Dragged(InstanceID owner, bool bound = false)
    {
        UIElement* element = ui.World().Build(uitest::MakeDesc(0x10001A3E, 14, 0, 0, 10, 10));
        element->SetEnumProperty(T::kDragKind, 2);
        element->SetInstanceIDProperty(T::kDragItem, kItem);
        element->SetInstanceIDProperty(T::kDragOwner, owner);
        element->SetBoolProperty(T::kDragBound, bound);
        return element;
    }
    // A drop from outside the window onto the player's list, as the input router delivers it.
    void DropOnList(UIElement* dragged)
    {
        // No source list is passed, which is what marks the drag as coming from outside.
        uitest::DeliverDrop(*trade, dragged, trade->GetPanel()->FindDescendant(T::kPlayerList));
    }

    static constexpr InstanceID kPlayer = 0x0200000000000051ull, kPartner = 0x0200000000000052ull,
                                kItem = 0x0700000000000101ull;
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    gameuitest::ScopedDefinitions definitions;
    Host host{ui.World()};
    Scripts scripts{ui.World()};
    WorldEntity* player = nullptr;
    std::unique_ptr<T> trade;
};

TEST_F(TradeFixture, theRequestAsksThePlayerAndTheAnswerGoesToTheScripts)
{
    StringInfo name;
    // The partner is the one asking, so only a question is raised and the window stays hidden.
    ECM_Game97::SendNoticeToSource_10000170(Source(), kPartner, kPlayer, &name);
    EXPECT_FALSE(trade->IsShown());
    const std::uint32_t request = trade->GetRequestDialog();
    ASSERT_NE(request, 0u);
    // Once per request.
    ECM_Game97::SendNoticeToSource_10000170(Source(), kPartner, kPlayer, &name);
    EXPECT_EQ(trade->GetRequestDialog(), request);
    // Closes the question with answer 1, which the window passes on as an acceptance naming the
    // partner; answer 0 further down becomes a cancel.
    ECM_Client::SendNotice_00000015(request, uitest::ClosedDialog(1).Properties());
    EXPECT_EQ(scripts.calls, (std::vector<std::string>{"accept request " + std::to_string(kPartner)}));
    ECM_Game97::SendNoticeToSource_10000170(Source(), kPartner, kPlayer, &name);
    // The id is read again because the first question is finished and the new request has opened
    // another one.
    ECM_Client::SendNotice_00000015(trade->GetRequestDialog(), uitest::ClosedDialog(0).Properties());
    EXPECT_EQ(scripts.calls.back(), "cancel");
}

TEST_F(TradeFixture, anItemAddedTwiceShowsOnceAndAcceptStaysDisabledWhileNothingIsOffered)
{
    PlayerOpens();
    ASSERT_TRUE(trade->IsShown());
    EXPECT_TRUE(trade->IsAcceptDisabled());
    ECM_Game97::SendNoticeToSource_1000006D(Source(), kPartner, kItem);
    ECM_Game97::SendNoticeToSource_1000006D(Source(), kPartner, kItem);
    // False selects the partner's list.
    EXPECT_EQ(trade->CountEntries(false), 1);
    EXPECT_FALSE(trade->IsAcceptDisabled());
    // One removal is enough although the item was added twice, since the second add left no trace.
    ECM_Game97::SendNoticeToSource_10000042(Source(), kPartner, kItem);
    EXPECT_EQ(trade->CountEntries(false), 0);
    EXPECT_TRUE(trade->IsAcceptDisabled());
    // The player's own amounts, and the partner's money record, count as offers.
    CounterTable amounts;
    amounts.Add(kCurrencies[1], 7);
    // The window takes the player's amounts from the table; a currency that is not in it leaves
    // its edit empty instead of showing "0".
    ECM_Game97::SendNoticeToSource_100001CA(Source(), kPlayer, &amounts, 0);
    EXPECT_EQ(Edit(1)->GetText().GetView(), u"7");
    EXPECT_TRUE(Edit(0)->GetText().IsEmpty());
    EXPECT_FALSE(trade->IsAcceptDisabled());
    CounterTable none;
    // An empty table withdraws the earlier 7, so nothing is offered any more and accepting is
    // disabled again.
    ECM_Game97::SendNoticeToSource_100001CA(Source(), kPlayer, &none, 0);
    EXPECT_TRUE(trade->IsAcceptDisabled());
    // For the partner no table is passed; the record id in the last argument alone counts as an
    // offer.
    ECM_Game97::SendNoticeToSource_100001CA(Source(), kPartner, nullptr, 0x78000011);
    EXPECT_FALSE(trade->IsAcceptDisabled());
}

// Entries are item slots: each shows its item and owner, the player's own side its background,
// and neither side runs the item's action or shows its lock mark.
TEST_F(TradeFixture, anEntryShowsItsItemWithTheBackgroundOnlyOnThePlayersSide)
{
    scripts.entryClass = ItemSlotElement::kClassId;
    PlayerOpens();
    // The same item goes into both lists, and each ends up with one entry, so the check for
    // duplicates works per side.
    ECM_Game97::SendNoticeToSource_1000006D(Source(), kPlayer, kItem);
    ECM_Game97::SendNoticeToSource_1000006D(Source(), kPartner, kItem);
    for (const auto& [list, side] : {std::pair{T::kPlayerList, kPlayer}, std::pair{T::kPartnerList, kPartner}}) {
        auto* entries = dynamic_cast<UIElement_ListBox*>(trade->GetPanel()->FindDescendant(list));
        ASSERT_NE(entries, nullptr);
        ASSERT_EQ(entries->GetItemCount(), 1);
        auto* slot = dynamic_cast<ItemSlotElement*>(entries->GetItem(0));
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->GetItemId(), kItem);
        InstanceID owner = 0;
        EXPECT_TRUE(slot->GetInstanceIDProperty(T::kDragOwner, owner));
        // The owner on the slot is the side whose list it is in, not a property of the item.
        EXPECT_EQ(owner, side);
        // The one flag that differs between the sides; the three checks after it hold for both.
        EXPECT_EQ(slot->GetBackgroundFlag(), side == kPlayer);
        EXPECT_TRUE(slot->GetCooldownWatch());
        EXPECT_TRUE(slot->GetOverlaySuppressFlag());
        EXPECT_TRUE(slot->IsPassive());
    }
}

// The partner's title is the text of the partner's side, not its tooltip: the title's table text
// with the partner's name; a name that does not resolve leaves it empty.
TEST_F(TradeFixture, thePartnersTitleShowsTheNameInTheTitleText)
{
    stringtable_test::FakeServices tables;
    StringTableServices* previous = GetStringTableServices();
    // The services are a global pointer to a local object, so the previous pointer is put back at
    // the end, before tables is destroyed.
    SetStringTableServices(&tables);
    constexpr std::uint32_t kTitleTableDid = 0x25000031;
    tables.mapped[T::kTitleTable] = kTitleTableDid;
    StringTableEntry& entry = tables.Table(kTitleTableDid).AddEntry(T::kTitleToken);
    // The variable's value goes between the two pieces: "Trading with ", then "Partner", then an
    // empty end piece.
    entry.pieces.PushBack(RefWString(u"Trading with "));
    entry.pieces.PushBack(RefWString(u""));
    entry.variableHashes.PushBack(T::kTitleVariable);
    auto* title = dynamic_cast<UIElement_Text*>(trade->GetPanel()->FindDescendant(T::kPartnerTitle));
    ASSERT_NE(title, nullptr);
    PlayerOpens();
    EXPECT_EQ(title->GetText().GetView(), std::u16string_view(u"Trading with Partner"));
    StringInfo nameless;
    // Sent while the old title is still showing, so this proves the text is cleared and not merely
    // left unset.
    ECM_Game97::SendNoticeToSource_10000170(Source(), kPlayer, kPartner, &nameless);
    EXPECT_TRUE(title->GetText().IsEmpty());
    SetStringTableServices(previous);
}

TEST_F(TradeFixture, aPartnersCloseHidesAtTheNextUpdateThePlayersOwnAtOnce)
{
    PlayerOpens();
    // The partner's close only sets a flag; the window hides in a later update.
    ECM_Game97::SendNoticeToSource_1000006E(Source(), kPartner, 0);
    EXPECT_TRUE(trade->IsShown());
    EXPECT_TRUE(trade->IsCloseRequested());
    // The clock has not moved since the close, and equal times are not enough: the update must
    // come strictly later.
    trade->OnUpdateRequest(7, 0);
    EXPECT_TRUE(trade->IsShown()) << "not past the close time yet";
    // From 10.0 to 10.1, which is past the close time, so the next update hides the window and
    // clears the flag.
    scripts.now += 0.1;
    trade->OnUpdateRequest(7, 0);
    EXPECT_FALSE(trade->IsShown());
    EXPECT_FALSE(trade->IsCloseRequested());

    PlayerOpens();
    // The player's own close needs no update.
    ECM_Game97::SendNoticeToSource_1000006E(Source(), kPlayer, 0);
    EXPECT_FALSE(trade->IsShown());
    // Neither close may send a cancel to the scripts, since the notice already reports that the
    // trade has ended.
    EXPECT_TRUE(std::find(scripts.calls.begin(), scripts.calls.end(), "cancel") == scripts.calls.end());
}

TEST_F(TradeFixture, typedAmountsAreCheckedAgainstThePurseBeforeTheyAreSent)
{
    PlayerOpens();
    struct Case {
        const char16_t* typed;
        bool sent;
    };
    // With a purse of 100, "007" parses to 7 and is sent, while 101 is one too many. 4294967296
    // does not fit in 32 bits and is refused as well. An empty field is not an error and is still
    // sent.
    for (const Case& c : {Case{u"007", true}, Case{u"4294967296", false}, Case{u"101", false}, Case{u"", true}}) {
        // Emptied for each case, so that a call left from an earlier one cannot pass for this one.
        scripts.calls.clear();
        Edit(0)->SetLiteralText(RefWString::FromCString(c.typed));
        LoseFocus(0);
        EXPECT_EQ(!scripts.calls.empty(), c.sent);
        if (!c.sent) {
            EXPECT_TRUE(Edit(0)->GetText().IsEmpty()) << "a refused amount is cleared";
        }
    }
    Edit(0)->SetLiteralText(RefWString::FromCString(u"007"));
    Edit(1)->SetLiteralText(RefWString::FromCString(u"2"));
    LoseFocus(1);
    // Only the second edit lost focus, yet both amounts are sent: each send carries the complete
    // offer, not just the edit that changed.
    EXPECT_EQ(scripts.calls.back(), "money 7 2");
}

TEST_F(TradeFixture, anOfferedItemMustBeThePlayersUnboundAndAllowed)
{
    PlayerOpens();
    DropOnList(Dragged(kPartner));
    DropOnList(Dragged(kPlayer, true));
    scripts.mayOffer = false;
    DropOnList(Dragged(kPlayer));
    // One message per refused drop, in the order of the drops: the partner's item, the bound item,
    // then the one the scripts do not allow.
    EXPECT_EQ(scripts.messages, (std::vector<std::uint32_t>{T::kNotOwnMessage, T::kBoundMessage, T::kRefusedMessage}));
    EXPECT_TRUE(scripts.calls.empty());
    scripts.mayOffer = true;
    // The same drag as the one just refused; only the scripts' answer has changed.
    DropOnList(Dragged(kPlayer));
    EXPECT_EQ(scripts.calls, (std::vector<std::string>{"offer " + std::to_string(kItem)}));
    // Nothing stays pending once the offer has gone to the scripts.
    EXPECT_EQ(trade->GetPendingItem(), kInvalidEntityInstanceID);
}

TEST_F(TradeFixture, anItemDraggedOutOfThePlayersListToNoTargetIsTakenBackAndOneMovedInsideIsNot)
{
    PlayerOpens();
    UIElement* list = trade->GetPanel()->FindDescendant(T::kPlayerList);
    ASSERT_NE(list, nullptr);
    // The last argument is the list the drag started from. Here it is also the target, so the drop
    // is a move within the list and is ignored.
    uitest::DeliverDrop(*trade, Dragged(kPlayer), list, list);
    EXPECT_TRUE(scripts.calls.empty()) << "a drag within the list offers nothing again";
    // Null stands for a drop on no element; together with the player's list as the source, it
    // means the item is taken back.
    uitest::DeliverDrop(*trade, Dragged(kPlayer), nullptr, list);
    EXPECT_EQ(scripts.calls, (std::vector<std::string>{"take back " + std::to_string(kItem)}));
}

} // namespace tradewindow_test

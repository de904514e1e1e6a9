/*
 * Drives a set of item panels, record texts, countdowns and toggle buttons through a small UI
 * world and entity world, checking visibility, text, state and script calls. The fixtures build on
 * EntityUIWorld: SetUp defines the property types, a maker method assembles a layout desc in code,
 * and Build puts the element under the root. The tests then change the player's properties, send
 * notices or call the element directly, and look at the result. PlayerEnters also plays the login,
 * so whether it runs before or after the element is built is part of what is tested. Several tests
 * for other elements run on the DualSlotPanel fixture but use only what its base offers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "EntityUITestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/social/MailMessage.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "core/time/Clock.h"
#include "game/client/ui/items/panels/DualSlotPanelElement.h"
#include "game/client/ui/items/panels/MessageReadPanel.h"
#include "game/client/ui/items/panels/NoticeGatedPanel.h"
#include "game/client/ui/items/panels/PlayerPropertyIndicator.h"
#include "game/client/ui/items/panels/PlayerStateCountdown.h"
#include "game/client/ui/items/panels/PlayerWatchPanel.h"
#include "game/client/ui/items/panels/RecordCountText.h"
#include "game/client/ui/items/panels/ScriptRecordText.h"
#include "game/client/ui/items/panels/ScriptToggleButton.h"
#include "game/client/ui/mounts/MountAppearancePicker.h"
#include "support/script/ScriptStubProbe.h"

namespace item_panels_test {

using namespace entityuitest;

// Shared by the tests that bring a player in. The watch panel test also compares against it
// directly, so the id must differ from kInvalidEntityInstanceID.
constexpr InstanceID kPlayerId = 0x02000000000000B1ull;

class DualSlotPanel : public EntityUIWorld {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the properties are defined, and both come before a
        // test builds its panel, so the types are known by the time the panel deals with these
        // properties.
        EntityUIWorld::SetUp();
        DefineProperty(DualSlotPanelElement::kAllowed, PropertyType::Bool);
        DefineProperty(DualSlotPanelElement::kShown, PropertyType::Bool);
        DefineProperty(DualSlotPanelElement::kRecordKind, PropertyType::Enum);
        // Defined as a UInt32, yet the notice test reads it back through GetDataIDProperty: the
        // slot's record id is held as a plain number.
        DefineProperty(DualSlotPanelElement::kSlotData, PropertyType::UInt32);
    }
    // The children carry the ids the panel looks them up by, so GetView and GetItemSlot give
    // something only when both are in the desc. The two slots have the same size because one takes
    // the other's place, depending on the record shown.
    DualSlotPanelElement* MakePanel()
    {
        ElementDesc desc = Desc(0xB00, DualSlotPanelElement::kClassId, 100, 40);
        desc.AddChild(Desc(DualSlotPanelElement::kView, ShortcutSlotElement::kClassId, 32, 32));
        desc.AddChild(Desc(DualSlotPanelElement::kItemSlot, ItemSlotElement::kClassId, 32, 32));
        desc.AddChild(Desc(DualSlotPanelElement::kBar, 17, 100, 4));
        desc.AddChild(Desc(DualSlotPanelElement::kClose, 14, 8, 8));
        // Building under the root lets tests reach the bar and the close button with a search from
        // the root instead of through accessors on the panel.
        return Build<DualSlotPanelElement>(desc, ui->World().Root());
    }
    DID Record(std::uint32_t n, std::uint32_t kind)
    {
        // Test records sit at the type's base id plus 0x200 plus n, so n = 1 gives base + 0x201. A
        // test keeps n different for each record, and below 0xFF, because base + 0x2FF is used as
        // an id with no data behind it.
        const DID did = DataTypeRegistry::GetBaseDID(50) + 0x200 + n;
        PropertyCollection values;
        // The kind is the only property stored, so nothing else in the data object can decide
        // where the record goes.
        values.SetEnum(DualSlotPanelElement::kRecordKind, kind);
        entities->PutDataObject(did, values);
        return did;
    }
};

TEST_F(DualSlotPanel, onlyARecordWithBothSpecialBitsGoesToTheViewAndTheRestToTheItemSlot)
{
    DualSlotPanelElement* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetItemSlot(), nullptr);
    ASSERT_NE(panel->GetView(), nullptr);
    // The kinds tell a test of both bits from looser or stricter ones. 0x81 has 0x80 and 0x01 and
    // nothing else, 0x80 and 0x01 alone have one each, and 0xFF has both among others. A check for
    // either bit would fail on the second and third rows, an equality check on the fourth. The
    // last row has no data object stored and must count as an ordinary record.
    struct Case {
        DID record;
        bool special;
    } cases[] = {{Record(1, 0x81), true},
                 {Record(2, 0x80), false},
                 {Record(3, 0x01), false},
                 {Record(4, 0xFF), true},
                 {DataTypeRegistry::GetBaseDID(50) + 0x2FF, false}};
    // Raised before use, so the five cases get the pending ids 11 to 15 and the variable ends at
    // 15, the id of the last record shown.
    std::uint32_t pending = 10;
    for (const Case& c : cases) {
        EXPECT_EQ(DualSlotPanelElement::IsSpecialRecord(c.record), c.special) << std::hex << c.record;
        panel->ShowRecord(c.record, ++pending);
        // One panel is used for all cases, in the order special, plain, plain, special, plain.
        // Each switch therefore has to show one slot and also hide the other, in both directions.
        EXPECT_EQ(panel->GetView()->IsVisible(), c.special) << std::hex << c.record;
        EXPECT_EQ(panel->GetItemSlot()->IsVisible(), !c.special) << std::hex << c.record;
    }
    EXPECT_EQ(panel->GetPendingId(), pending);
    // With 15 pending, clearing 16 must change nothing and clearing 15 must bring the id to 0,
    // which stands for nothing pending.
    panel->ClearRecord(pending + 1);
    EXPECT_EQ(panel->GetPendingId(), pending) << "another record's notice";
    panel->ClearRecord(pending);
    EXPECT_EQ(panel->GetPendingId(), 0u);
}

TEST_F(DualSlotPanel, thePanelShowsWhileThePlayerAllowsItAndHidesWhenItsShownSwitchGoesOff)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    DualSlotPanelElement* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsVisible()) << "0x10000C6E is missing";
    // Nothing is called on the panel here: the change of the player's property alone has to reach
    // it. The two switches differ when absent, as kAllowed then counts as off and kShown as on.
    gameuitest::GameUIEntityWorld::SetBool(player, DualSlotPanelElement::kAllowed, true);
    EXPECT_TRUE(panel->IsVisible()) << "0x100016DA defaults to true";
    // The message is handed straight to the panel with the close child as its target, since the
    // panel tells its children's clicks apart by target. The other fields stay zero from the
    // braces.
    UIMessage press{};
    press.type = DualSlotPanelElement::kClickMessage;
    press.target = ui->World().Root()->FindDescendant(DualSlotPanelElement::kClose);
    panel->HandleMessage(press);
    // The player's scripts answer the request with the property.
    gameuitest::GameUIEntityWorld::SetBool(player, DualSlotPanelElement::kShown, false);
    EXPECT_FALSE(panel->IsVisible());
}

// The player's notices hand the panel its record and countdown and take the record back by its id;
// another entity's change nothing. Its item slot only shows, and hears the player's target.
TEST_F(DualSlotPanel, thePlayersNoticesHandItTheRecordAndTheCountdownAndTakeTheRecordBack)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    // A second entity with a neighbouring id serves as the wrong sender. It sends the same notices
    // with matching values, so only the sender can make the panel ignore them.
    WorldEntity* other = entities->Make(0x02000000000000B2ull);
    DualSlotPanelElement* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    ItemSlotElement* slot = panel->GetItemSlot();
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->IsPassive());
    // Kind 0x80 lacks one of the two bits, so this record goes to the item slot, where the test
    // can read it back.
    const DID plain = Record(5, 0x80);
    // The notice carries the record as a signed 32-bit number. The conversion must survive the
    // round trip, which the comparison of shown.did with plain confirms.
    const auto record = static_cast<std::int32_t>(plain);
    ECM_Game13::SendNoticeToSource_100000B5(AsNoticeEntity(other), record, 0, 21);
    EXPECT_EQ(panel->GetPendingId(), 0u) << "another entity's record";
    ECM_Game13::SendNoticeToSource_100000B5(AsNoticeEntity(player), record, 0, 21);
    EXPECT_EQ(panel->GetPendingId(), 21u);
    // The bar's two values are defined here and not in SetUp, as no other test uses them. They
    // have to be known before the countdown notice is sent, because that notice is what fills them
    // in.
    for (PropertyID id : {DualSlotPanelElement::kFill, DualSlotPanelElement::kLeft})
        DefineProperty(id, PropertyType::Float);
    DataID shown;
    EXPECT_TRUE(slot->GetDataIDProperty(DualSlotPanelElement::kSlotData, shown));
    EXPECT_EQ(shown.did, plain);

    UIElement* bar = ui->World().Root()->FindDescendant(DualSlotPanelElement::kBar);
    // The end lies five seconds after the frame time and the length is also five, so the whole
    // countdown is still ahead and the fill is 1.0. The time left is only required to be above
    // 4.0, which leaves room for the clock to move on a little.
    ECM_Game13::SendNoticeToSource_100000D3(AsNoticeEntity(player), Clock::ReadyFrameTime() + 5.0, 5.0f);
    float fill = 0.0f;
    EXPECT_TRUE(bar->GetFloatProperty(DualSlotPanelElement::kFill, fill));
    EXPECT_EQ(fill, 1.0f) << "the countdown starts full";
    float left = 0.0f;
    EXPECT_TRUE(bar->GetFloatProperty(DualSlotPanelElement::kLeft, left));
    EXPECT_GT(left, 4.0f);

    // The unary plus turns each lambda into a plain function pointer. Without it the three lambdas
    // would have three different types and the braced list could not be given one element type.
    for (const auto& clear : {+[](Entity* e, std::int32_t id) { ECM_Game02::SendNoticeToSource_1000005C(e, id); },
                              +[](Entity* e, std::int32_t id) { ECM_Game13::SendNoticeToSource_1000013A(e, id); },
                              +[](Entity* e, std::int32_t id) { ECM_Game13::SendNoticeToSource_100000B4(e, id); }}) {
        // Each round ends with the record cleared, so it is handed over again at the start of the
        // next, once per kind of clearing notice.
        ECM_Game13::SendNoticeToSource_100000B5(AsNoticeEntity(player), record, 0, 21);
        // The two wrong notices come first, each with just one thing wrong: id 22 from the player,
        // then id 21 from another entity. The matching one must be last, as after it there is
        // nothing left to clear.
        clear(AsNoticeEntity(player), 22);
        EXPECT_EQ(panel->GetPendingId(), 21u) << "another id";
        clear(AsNoticeEntity(other), 21);
        EXPECT_EQ(panel->GetPendingId(), 21u) << "another entity";
        clear(AsNoticeEntity(player), 21);
        EXPECT_EQ(panel->GetPendingId(), 0u);
    }
}

// The interface option of the panel's shown switch tells the panels with its notice; the panel
// looks at the player's switches again whatever it showed before.
TEST_F(DualSlotPanel, theInterfaceOptionsNoticeHasThePanelLookAtThePlayersSwitchesAgain)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    DualSlotPanelElement* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    gameuitest::GameUIEntityWorld::SetBool(player, DualSlotPanelElement::kAllowed, true);
    ASSERT_TRUE(panel->IsVisible());
    // Hides the panel without touching the player's properties, so the two now disagree. Only a
    // fresh look at the properties can show it again.
    panel->SetVisible(false);
    ECM_Game15::SendNotice_10000238();
    EXPECT_TRUE(panel->IsVisible());
    gameuitest::GameUIEntityWorld::SetBool(player, DualSlotPanelElement::kAllowed, false);
    // The same check the other way round: the panel is forced visible while kAllowed is off, and
    // the notice must hide it. A notice that merely showed the panel, or toggled it from some
    // remembered state, would not pass both halves.
    panel->SetVisible(true);
    ECM_Game15::SendNotice_10000238();
    EXPECT_FALSE(panel->IsVisible());
}

class MessageRead : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        // The attachment's item id lives on the list slots, while the other four properties belong
        // to the mail message itself.
        DefineProperty(MessageReadPanel::kAttachmentItem, PropertyType::InstanceID);
        DefineProperty(MailMessage::kMailId, PropertyType::InstanceID);
        DefineProperty(MailMessage::kSenderId, PropertyType::InstanceID);
        DefineProperty(MailMessage::kMoney, PropertyType::Int);
        DefineProperty(MailMessage::kCashOnDelivery, PropertyType::Int);
    }
    MessageReadPanel* MakePanel()
    {
        ElementDesc desc = Desc(0xC00, MessageReadPanel::kClassId, 200, 200);
        desc.AddChild(Desc(MessageReadPanel::kAttachmentList, 7, 200, 100));
        desc.AddChild(Desc(MessageReadPanel::kMoneyMarker, 14, 8, 8));
        desc.AddChild(Desc(MessageReadPanel::kCodMarker, 14, 8, 8));
        // This child has to be a RecordViewElement, because the money test casts it to that type
        // to read the amount shown.
        desc.AddChild(Desc(MessageReadPanel::kAmountView, RecordViewElement::kClassId, 80, 16));
        ElementDesc state = Desc(MessageReadPanel::kState, 14, 8, 8);
        // The element needs both states in its desc before it is built, since the change notice is
        // expected to move it to kUsable.
        uitest::AddStates(state, {MessageReadPanel::kUsable, MessageReadPanel::kUnusable});
        desc.AddChild(state);
        return Build<MessageReadPanel>(desc, ui->World().Root());
    }
    // Adds an attachment by hand, in place of the panel filling its own list. The slot is built
    // without a parent, given its item id, and then appended; that id is what an attachment notice
    // is matched against, so two slots may share one.
    UIElement* Slot(MessageReadPanel& panel, UIElementID id, InstanceID item)
    {
        UIElement* slot = ui->World().Build(Desc(id, ItemSlotElement::kClassId, 32, 32));
        slot->SetInstanceIDProperty(MessageReadPanel::kAttachmentItem, item);
        panel.GetAttachmentList()->AppendItem(slot);
        return slot;
    }
};

TEST_F(MessageRead, anAttachmentNoticeRemovesOneMatchingSlotOfTheShownMessageOnly)
{
    MessageReadPanel* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetAttachmentList(), nullptr);
    MailMessage message;
    message.SetMailID(0x0400000000000001ull);
    // Showing the message is what gives the panel its message id. The notices below are compared
    // with it, so they would have nothing to match if this came later.
    panel->ShowMessage(nullptr, message);
    EXPECT_EQ(panel->GetMessageId(), 0x0400000000000001ull);
    // Two slots hold the same item and a third holds another. The first pointer is only kept to
    // name the slot that should go; it must not be used once the notice has removed it.
    UIElement* first = Slot(*panel, 0xC10, 0x0500000000000001ull);
    UIElement* twin = Slot(*panel, 0xC11, 0x0500000000000001ull);
    Slot(*panel, 0xC12, 0x0500000000000002ull);
    // The notice names the item first and the message second. The item is in the list but the
    // message id ends in 9 and not in 1, so all three slots stay.
    ECM_Game59::SendNotice_100000AA(0x0500000000000001ull, 0x0400000000000009ull);
    EXPECT_EQ(panel->GetAttachmentList()->GetItemCount(), 3) << "another message's attachment";
    ECM_Game59::SendNotice_100000AA(0x0500000000000001ull, 0x0400000000000001ull);
    ASSERT_EQ(panel->GetAttachmentList()->GetItemCount(), 2) << "one slot a notice";
    // Of the two equal slots the one nearer the front is taken out, so the twin moves up from
    // index 1 to index 0.
    EXPECT_EQ(panel->GetAttachmentList()->GetItem(0), twin);
    (void)first;

    // A change of another message leaves the state; one of the shown message marks it.
    UIElement* state = panel->FindDescendant(MessageReadPanel::kState);
    ASSERT_NE(state, nullptr);
    // The starting state is read and not assumed, so the check after the unrelated notice holds
    // whichever state the element is built in.
    const StateID before = state->GetState();
    ECM_Game59::SendNotice_1000012D(0x0400000000000009ull);
    EXPECT_EQ(state->GetState(), before);
    ECM_Game59::SendNotice_1000012D(0x0400000000000001ull);
    EXPECT_EQ(state->GetState(), MessageReadPanel::kUsable);
}

TEST_F(MessageRead, moneyWithoutAnAmountOwedShowsItsMarkerAndTheViewShowsTheMoney)
{
    MessageReadPanel* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    UIElement* money = ui->World().Root()->FindDescendant(MessageReadPanel::kMoneyMarker);
    UIElement* cod = ui->World().Root()->FindDescendant(MessageReadPanel::kCodMarker);
    MailMessage empty;
    // UpdateActions works from the message it is given, so this test never shows a message first.
    // The same panel takes three messages in turn, and each call must also undo the markers left
    // by the one before.
    panel->UpdateActions(empty);
    EXPECT_FALSE(money->IsVisible()) << "no money and nothing owed";
    EXPECT_FALSE(cod->IsVisible());
    MailMessage paid;
    paid.SetMoney(250);
    panel->UpdateActions(paid);
    EXPECT_TRUE(money->IsVisible());
    auto* view = dynamic_cast<RecordViewElement*>(ui->World().Root()->FindDescendant(MessageReadPanel::kAmountView));
    ASSERT_NE(view, nullptr);
    // The view's record id carries the amount as a plain number.
    EXPECT_EQ(view->GetRecordId(), 250u) << "without cash on delivery the view shows the money";
    // The amounts differ so that the view reveals which was chosen: 250 for the money, 40 for the
    // sum owed. Money is still set here, so the money marker must go out because of the cash on
    // delivery and not for lack of money.
    MailMessage owed;
    owed.SetMoney(250);
    owed.SetCODAmount(40);
    owed.SetFlag(MailMessage::kFlagCashOnDelivery, true);
    panel->UpdateActions(owed);
    EXPECT_FALSE(money->IsVisible());
    EXPECT_TRUE(cod->IsVisible());
    EXPECT_EQ(view->GetRecordId(), 40u);
}

class PropertyIndicator : public EntityUIWorld {
protected:
    // Ids used by this fixture alone to wire up the indicator: kRank supplies the value to look
    // up, kMode is the property the condition tests, and kRecord wraps one row of the state table.
    static constexpr PropertyID kRank = 0x10009501, kMode = 0x10009502, kRecord = 0x10009503;
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(PlayerPropertyIndicator::kStateTable, PropertyType::Array);
        DefineProperty(kRecord, PropertyType::Struct);
        DefineProperty(PlayerPropertyIndicator::kTableValue, PropertyType::Int);
        DefineProperty(PlayerPropertyIndicator::kTableState, PropertyType::Enum);
        DefineProperty(PlayerPropertyIndicator::kConditionProperty, PropertyType::Enum);
        DefineProperty(PlayerPropertyIndicator::kConditionValue, PropertyType::Enum);
        DefineProperty(PlayerPropertyIndicator::kTooltipList, PropertyType::Array);
        DefineProperty(PlayerPropertyIndicator::kTooltipText, PropertyType::StringInfo);
        DefineProperty(PlayerPropertyIndicator::kTooltipName, PropertyType::StringInfo);
        DefineProperty(kRank, PropertyType::Int);
        DefineProperty(kMode, PropertyType::Enum);
        DefineProperty(PlayerPropertyIndicator::kMappedDataId, PropertyType::UInt32);
        // The player is in before an indicator is built, so the tests change the player's
        // properties without a login of their own.
        player = PlayerEnters(kPlayerId);
    }
    // Values 1 and 3 show states 0x61 and 0x63; the value is the player's kRank.
    PlayerPropertyIndicator* Make(std::uint32_t conditionValue)
    {
        ElementDesc desc = Desc(0xD00, PlayerPropertyIndicator::kClassId, 20, 20);
        uitest::AddStates(desc, {0x61, 0x63});
        // The table is an array of structs, each pairing one value with one state. Both states
        // must also exist on the element, which is why the same two numbers were added to the desc
        // above.
        PropertyValue table(PlayerPropertyIndicator::kStateTable);
        for (auto [value, state] : {std::pair{1, 0x61u}, std::pair{3, 0x63u}}) {
            PropertyValue record(kRecord), number(PlayerPropertyIndicator::kTableValue),
                shown(PlayerPropertyIndicator::kTableState);
            number.SetInt(value);
            shown.SetEnum(state);
            // The two members are written through the record's own payload, and the record is
            // appended only once it is complete.
            PropertyPayload* members = record.MakePayloadUnique();
            members->SetMember(PlayerPropertyIndicator::kTableValue, number);
            members->SetMember(PlayerPropertyIndicator::kTableState, shown);
            table.Append(record);
        }
        desc.properties.Set(PlayerPropertyIndicator::kStateTable, table);
        DescEnum(desc, PlayerPropertyIndicator::kConditionProperty, kMode);
        // The condition holds when the player's kMode equals conditionValue. With conditionValue
        // 2, a mode of 2 lets the indicator show and a mode of 5 hides it.
        DescEnum(desc, PlayerPropertyIndicator::kConditionValue, conditionValue);
        auto* indicator = Build<PlayerPropertyIndicator>(desc, ui->World().Root());
        // The value property is not part of the layout and has to be set after the build. The null
        // check leaves a failed build to be reported by the test's own assertion.
        if (indicator != nullptr) indicator->SetValueProperty(kRank);
        return indicator;
    }
    WorldEntity* player = nullptr;
};

TEST_F(PropertyIndicator, theValueSelectsTheStateAndAnUnlistedValueOrAnUnmetConditionHides)
{
    PlayerPropertyIndicator* indicator = Make(2);
    ASSERT_NE(indicator, nullptr);
    // Taken from the table alone, as the larger of 1 and 3. The player has no kRank yet.
    EXPECT_EQ(indicator->GetTooltipArgument(), 3) << "the largest value listed";
    gameuitest::GameUIEntityWorld::SetInt(player, kRank, 3);
    gameuitest::GameUIEntityWorld::SetEnum(player, kMode, 2);
    // Each stage changes the player first and then calls Update, so a single pass sees the new
    // rank together with the new mode.
    indicator->Update();
    EXPECT_EQ(indicator->GetState(), 0x63u);
    EXPECT_TRUE(indicator->IsVisible());
    EXPECT_TRUE(indicator->WantsTooltip());
    // The mode stays at 2, so the condition still holds and only the unlisted value can hide the
    // indicator.
    gameuitest::GameUIEntityWorld::SetInt(player, kRank, 2);
    indicator->Update();
    EXPECT_FALSE(indicator->IsVisible()) << "2 is not listed";
    // Now the reverse: 1 is in the table, so only the failed condition, mode 5 against 2, is left
    // as a reason to hide.
    gameuitest::GameUIEntityWorld::SetInt(player, kRank, 1);
    gameuitest::GameUIEntityWorld::SetEnum(player, kMode, 5);
    indicator->Update();
    EXPECT_FALSE(indicator->IsVisible()) << "the condition does not hold";
}

TEST_F(PropertyIndicator, itIsMadeHiddenWithItsMappedDataObjectAndTakesRestMessages)
{
    PlayerPropertyIndicator* indicator = Make(2);
    ASSERT_NE(indicator, nullptr);
    EXPECT_FALSE(indicator->IsVisible()) << "nothing picked a state yet";
    EXPECT_NE(indicator->GetFlags1() & UIElement::kF1RestMessages, 0u);
    DataID mapped;
    // Only the presence of the property is checked; the id it holds is not compared with anything.
    EXPECT_TRUE(indicator->GetDataIDProperty(PlayerPropertyIndicator::kMappedDataId, mapped));
}

TEST_F(PropertyIndicator, aConditionValueOfZeroIsNeverMet)
{
    PlayerPropertyIndicator* indicator = Make(0);
    ASSERT_NE(indicator, nullptr);
    // Rank 1 is a listed value, so the indicator would show if the condition were met. A plain
    // comparison would meet it, because a missing kMode reads as 0 and the condition value is also
    // 0. The second half stores the 0 explicitly and must end the same way.
    gameuitest::GameUIEntityWorld::SetInt(player, kRank, 1);
    indicator->Update();
    EXPECT_FALSE(indicator->IsVisible()) << "the player lacks the condition property: 0";
    gameuitest::GameUIEntityWorld::SetEnum(player, kMode, 0);
    indicator->Update();
    EXPECT_FALSE(indicator->IsVisible());
}

TEST_F(DualSlotPanel, aToggleButtonOffItsScriptPathOpensOnlyAValidRecord)
{
    // The recorder is handed to nothing here: while it exists, it counts the script calls the
    // button makes and keeps the id of the latest.
    ScriptCallRecorder recorder;
    auto* button = Build<ScriptToggleButton>(Desc(0xE00, ScriptToggleButton::kClassId, 40, 20), ui->World().Root());
    ASSERT_NE(button, nullptr);
    button->SetUseScriptPath(false);
    UIMessage action{};
    // The press is an ordinary action message aimed at the button itself. The same message is sent
    // twice, so only the record set in between can explain the different outcome.
    action.type = ScriptToggleButton::kActionMessage;
    action.target = button;
    EXPECT_EQ(button->HandleMessage(action), 0);
    EXPECT_EQ(recorder.calls, 0u) << "no record, no script path: nothing";
    button->SetRecordId(0x79000042);
    button->HandleMessage(action);
    EXPECT_EQ(recorder.calls, 1u);
    EXPECT_EQ(recorder.calledId, 0x09E8000Du);
}

// Inside the mount appearance picker a pointed-at toggle button has the player's script show its
// own values, and the picker's value when the pointer leaves; its press hands the picker its value.
// The button still takes the pointer's mark (a release over it is its click). Outside a picker, or
// without a player, pointing runs nothing.
TEST_F(DualSlotPanel, aToggleButtonInAPickerShowsItsValuesWhilePointedAtAndThePickersValueAfter)
{
    ScriptCallRecorder recorder;
    // This button sits directly under the root, with no picker above it, and serves as the
    // counterexample further down.
    auto* loose = Build<ScriptToggleButton>(Desc(0xE01, ScriptToggleButton::kClassId, 40, 20), ui->World().Root());
    ASSERT_NE(loose, nullptr);
    ElementDesc desc = Desc(0xE02, MountAppearancePicker::kClassId, 100, 40);
    desc.AddChild(Desc(0xE03, ScriptToggleButton::kClassId, 40, 20));
    auto* picker = Build<MountAppearancePicker>(desc, ui->World().Root());
    ASSERT_NE(picker, nullptr);
    auto* button = dynamic_cast<ScriptToggleButton*>(picker->FindDescendant(0xE03));
    ASSERT_NE(button, nullptr);
    // The two values differ from each other and from the picker's later 5, so each number seen in
    // a script call can be traced to its source.
    button->SetValues(7, 3);
    button->SetHovered(true);
    EXPECT_EQ(recorder.calls, 0u) << "no player yet";

    WorldEntity* player = PlayerEnters(kPlayerId);
    // The game component the player came with is swapped for a fake one whose script runtime is
    // the recorder's. The old one is detached first, and the test gives up its own reference once
    // the player has the new one; host is not used after that.
    auto* host = new FakeScriptHost;
    host->runtime = recorder.Runtime();
    player->DetachComponent(kGameComponentType);
    ASSERT_TRUE(player->AttachComponent(host));
    host->Release();
    loose->SetHovered(true);
    EXPECT_EQ(recorder.calls, 0u) << "a button outside a picker only takes the mark";
    // The call's two values (a script's first argument is the last pushed before the player's
    // script handle, which tops the stack).
    const auto lastTwo = [&] {
        // A call pushes the second value, then the first, then the player's handle. If 3, 7 and
        // the handle were pushed, n is 3 and the pair is {7, 3}. With fewer than three pushes the
        // indices would run below zero, so a pair of 0xFFFFFFFF comes back, which equals none of
        // the expected values.
        const std::size_t n = recorder.pushed.size();
        return n < 3 ? std::pair<std::uint32_t, std::uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu}
                     : std::pair<std::uint32_t, std::uint32_t>{static_cast<std::uint32_t>(recorder.pushed[n - 2].value),
                                                               static_cast<std::uint32_t>(recorder.pushed[n - 3].value)};
    };
    picker->SetValue(5);
    // The button was already marked as hovered before the player came and has not been released
    // since. Setting the mark again must still run the script.
    button->SetHovered(true);
    EXPECT_TRUE((button->GetFlags2() & UIElement::kF2Hovered) != 0) << "the button keeps the pointer's mark";
    ASSERT_EQ(recorder.calls, 1u);
    EXPECT_EQ(recorder.calledId, 0x0D8E0019u);
    EXPECT_EQ(lastTwo(), (std::pair<std::uint32_t, std::uint32_t>{7u, 3u}));
    // On leaving, only the first value changes: 5 comes from the picker, while 3 is still the
    // button's own second value.
    button->SetHovered(false);
    ASSERT_EQ(recorder.calls, 2u);
    EXPECT_EQ(lastTwo(), (std::pair<std::uint32_t, std::uint32_t>{5u, 3u})) << "the picker's own value comes back";
    button->Activate();
    EXPECT_EQ(picker->GetValue(), 7) << "a press hands the picker the button's value";
}

TEST_F(DualSlotPanel, aRecordTextShowsTheScriptsNumberBlankForZeroAndHearsOnlyItsOwnRecord)
{
    DefineProperty(ScriptRecordText::kTextChild, PropertyType::Enum);
    ElementDesc desc = Desc(0xE10, ScriptRecordText::kClassId, 60, 20);
    // The desc names the text child by id through a property, so this number must match the child
    // added below it.
    DescEnum(desc, ScriptRecordText::kTextChild, 0xE11);
    desc.AddChild(Desc(0xE11, 16, 60, 20));
    auto* text = Build<ScriptRecordText>(desc, ui->World().Root());
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetText(), nullptr);
    ScriptCallRecorder recorder;
    // Sets the answer for the coming script call. It is negative to show that the number is
    // written with its sign and that only 0 gives a blank.
    recorder.results = {InterpValue::MakeInt(-7)};
    text->SetRecord(0x79000050);
    EXPECT_EQ(recorder.calledId, 0x092E0007u);
    EXPECT_EQ(Shown(text->GetText()), u"-7");
    recorder.results = {InterpValue::MakeInt(0)};
    text->OnRecordNotice(0x79000051);
    // Still the one call made by SetRecord: a notice about another record must not even ask the
    // script, let alone change the text.
    EXPECT_EQ(recorder.calls, 1u) << "another record's notice is not this text's";
    text->OnRecordNotice(0x79000050);
    EXPECT_EQ(Shown(text->GetText()), u"") << "a count of 0 shows nothing, not \"0\"";
    recorder.results = {InterpValue::MakeInt(3)};
    text->OnSessionNotice();
    EXPECT_EQ(Shown(text->GetText()), u"3");
    text->SetRecord(InvalidDID);
    text->OnSessionNotice();
    // The three calls are the one from SetRecord, the one from the matching notice and the one
    // from the session notice. Binding InvalidDID and the session notice after it add none.
    EXPECT_EQ(recorder.calls, 3u) << "no record bound: the scripts are not asked";
    EXPECT_EQ(Shown(text->GetText()), u"");
}

// The notices reach the text from the notice sources: the inventory's item notices name the
// item's record in their own argument places, and the login writes the number again.
TEST_F(DualSlotPanel, aRecordTextHearsTheItemNoticesOfItsRecordAndTheLogin)
{
    DefineProperty(ScriptRecordText::kTextChild, PropertyType::Enum);
    ElementDesc desc = Desc(0xE18, ScriptRecordText::kClassId, 60, 20);
    DescEnum(desc, ScriptRecordText::kTextChild, 0xE19);
    desc.AddChild(Desc(0xE19, 16, 60, 20));
    auto* text = Build<ScriptRecordText>(desc, ui->World().Root());
    ASSERT_NE(text, nullptr);
    ScriptCallRecorder recorder;
    // The scripted answer is raised before each notice that should be heard, from 2 up to 7. The
    // text can then show the new number only if the notice made it ask again.
    recorder.results = {InterpValue::MakeInt(2)};
    text->SetRecord(0x79000050);
    ASSERT_EQ(recorder.calls, 1u);
    // These are variables and not constants because two of the notices take the record by address.
    DID record = 0x79000050, other = 0x79000051;
    std::uint32_t info = 0;
    // This notice carries the record by value as its third argument. The wrong record comes first,
    // so the call count shows that it was passed over.
    ECM_Game04::SendNotice_100001B9(0x0100000000000F01ull, 1, other, 1, 0);
    EXPECT_EQ(recorder.calls, 1u) << "another record's item";
    recorder.results = {InterpValue::MakeInt(4)};
    ECM_Game04::SendNotice_100001B9(0x0100000000000F01ull, 1, record, 1, 0);
    EXPECT_EQ(Shown(text->GetText()), u"4");
    recorder.results = {InterpValue::MakeInt(5)};
    ECM_Game04::SendNotice_10000184(0x0100000000000F01ull, &record, 1, &info);
    EXPECT_EQ(Shown(text->GetText()), u"5");
    recorder.results = {InterpValue::MakeInt(6)};
    ECM_Game04::SendNotice_100000AF(0x0100000000000F01ull, &record, 1, 2, &info);
    EXPECT_EQ(Shown(text->GetText()), u"6");
    recorder.results = {InterpValue::MakeInt(7)};
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(Shown(text->GetText()), u"7");
}

TEST_F(DualSlotPanel, aStateCountdownShowsItsParentOnlyInStatesFourAndFiveAndOtherStatesLeaveItRunning)
{
    DefineProperty(PlayerStateCountdown::kStateProperty, PropertyType::Enum);
    DefineProperty(CountdownTextElement::kLength, PropertyType::Float);
    // The countdown needs a parent of its own, since it shows and hides that parent and not only
    // itself.
    ElementDesc desc = Desc(0xE20, 14, 80, 20);
    desc.AddChild(Desc(0xE21, PlayerStateCountdown::kClassId, 80, 20));
    UIElement* frame = ui->World().Build(desc, ui->World().Root());
    ASSERT_NE(frame, nullptr);
    auto* countdown = dynamic_cast<PlayerStateCountdown*>(frame->FindDescendant(0xE21));
    ASSERT_NE(countdown, nullptr);
    EXPECT_FALSE(frame->IsVisible()) << "hidden once its children are built";
    EXPECT_FLOAT_EQ(countdown->GetDurationA(), 10.0f) << "no lengths record: the defaults";
    EXPECT_FLOAT_EQ(countdown->GetDurationB(), 600.0f);
    WorldEntity* player = PlayerEnters(kPlayerId);
    // The countdown was built before the login, so it can only have begun listening when the
    // player entered.
    ASSERT_TRUE(EntityProperties::IsListening(player, countdown, PlayerStateCountdown::kStateProperty));
    // ASSERT_TRUE returns from the function it stands in, which here is the lambda. A failed write
    // is reported, but the test goes on.
    const auto setState = [&](std::uint32_t state) {
        PropertyValue value(PlayerStateCountdown::kStateProperty);
        value.SetEnum(state);
        ASSERT_TRUE(EntityProperties::Set(player, value));
    };
    setState(5);
    EXPECT_TRUE(frame->IsVisible());
    EXPECT_TRUE(countdown->IsRunning());
    float length = 0.0f;
    countdown->GetFloatProperty(CountdownTextElement::kLength, length);
    // State 5 takes the second duration, 600 seconds by default, and not the 10 seconds of the
    // first.
    EXPECT_FLOAT_EQ(length, 600.0f);
    // The end time is kept so that the next check can tell a countdown left alone from one that
    // was restarted: both would be running, but a restart would move the end.
    const double end = countdown->GetEndTime();
    setState(3);
    EXPECT_FALSE(frame->IsVisible());
    EXPECT_TRUE(countdown->IsRunning()) << "another state leaves the countdown as it is";
    EXPECT_DOUBLE_EQ(countdown->GetEndTime(), end);
    EntityProperties::Remove(player, PlayerStateCountdown::kStateProperty);
    EXPECT_TRUE(countdown->IsRunning()) << "the state going away stops nothing";
    PlayerGoes(player);
    // Checked while the player still exists, as IsListening needs the entity. It is destroyed only
    // after that.
    EXPECT_FALSE(EntityProperties::IsListening(player, countdown, PlayerStateCountdown::kStateProperty));
    entities->Destroy(player);
}

TEST_F(DualSlotPanel, aStateCountdownMadeAfterTheLoginWatchesThePlayerAtOnceAndShowsItsParentInStateFour)
{
    DefineProperty(PlayerStateCountdown::kStateProperty, PropertyType::Enum);
    DefineProperty(CountdownTextElement::kLength, PropertyType::Float);
    // The order is turned round from the test before: the player is in and has its state before
    // the countdown is built, so no login or property change is left to start it.
    WorldEntity* player = PlayerEnters(kPlayerId);
    PropertyValue state(PlayerStateCountdown::kStateProperty);
    state.SetEnum(PlayerStateCountdown::kStateA);
    ASSERT_TRUE(EntityProperties::Set(player, state));
    ElementDesc desc = Desc(0xE22, 14, 80, 20);
    desc.AddChild(Desc(0xE23, PlayerStateCountdown::kClassId, 80, 20));
    UIElement* frame = ui->World().Build(desc, ui->World().Root());
    ASSERT_NE(frame, nullptr);
    auto* countdown = dynamic_cast<PlayerStateCountdown*>(frame->FindDescendant(0xE23));
    ASSERT_NE(countdown, nullptr);
    EXPECT_TRUE(EntityProperties::IsListening(player, countdown, PlayerStateCountdown::kStateProperty));
    EXPECT_TRUE(frame->IsVisible()) << "the player is in state 4 as the countdown is made";
    EXPECT_TRUE(countdown->IsRunning());
    // A later login leaves it watching once: the state's leaving still hides the parent.
    ECM_Session::SendNotice_LoginFinished();
    // The same PropertyValue is reused with a new number. Since this follows a second login, one
    // change to state 3 must hide the parent, and one PlayerGoes must end the listening.
    state.SetEnum(3);
    ASSERT_TRUE(EntityProperties::Set(player, state));
    EXPECT_FALSE(frame->IsVisible());
    PlayerGoes(player);
    EXPECT_FALSE(EntityProperties::IsListening(player, countdown, PlayerStateCountdown::kStateProperty));
    entities->Destroy(player);
}

TEST_F(DualSlotPanel, aPlayerWatchPanelWatchesThePlayerFromLoginUntilItIsRemoved)
{
    auto* panel = Build<PlayerWatchPanel>(Desc(0xE30, PlayerWatchPanel::kClassId), ui->World().Root());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetWatched(), kInvalidEntityInstanceID);
    WorldEntity* player = PlayerEnters(kPlayerId);
    EXPECT_EQ(panel->GetWatched(), kPlayerId);
    // The player pointer is not used after this; the panel's watched id is all that is checked.
    PlayerLeaves(player);
    EXPECT_EQ(panel->GetWatched(), kInvalidEntityInstanceID) << "the removed player is let go";
}

class RecordCount : public EntityUIWorld {
protected:
    // The id given to the single entries of the player's list, which are plain UInt32 record ids.
    static constexpr PropertyID kRecordElement = 0x1000A6B1;
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(RecordCountText::kPlayerRecords, PropertyType::Array);
        DefineProperty(kRecordElement, PropertyType::UInt32);
        // The two texts are words, so they cannot be mistaken for a count, which is shown in
        // digits.
        AddGeneralText(RecordCountText::kFoundToken, {u"known"}, {});
        AddGeneralText(RecordCountText::kNoneToken, {u"none"}, {});
    }
    RecordCountText* Make()
    {
        ElementDesc desc = Desc(0xE40, RecordCountText::kClassId, 80, 20);
        desc.AddChild(Desc(RecordCountText::kTextChild, 16, 80, 20));
        return Build<RecordCountText>(desc, ui->World().Root());
    }
    // Builds a value of the player's list as a property change would deliver it. An empty list of
    // ids gives an empty array, used below as the old value.
    static PropertyValue Records(std::initializer_list<std::uint32_t> dids)
    {
        PropertyValue list(RecordCountText::kPlayerRecords);
        for (std::uint32_t did : dids) {
            PropertyValue element(kRecordElement);
            element.SetUInt(did);
            list.Append(element);
        }
        return list;
    }
};

TEST_F(RecordCount, aRecordInThePlayersListShowsFoundWhateverTheCountAndTheScriptsHearOfEachRecord)
{
    // The player is in before the record is set, so SetRecord itself can begin listening.
    WorldEntity* player = PlayerEnters(kPlayerId);
    RecordCountText* text = Make();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetText(), nullptr);
    ScriptCallRecorder recorder;
    text->SetRecord(0x79000060);
    EXPECT_EQ(recorder.calledId, 0x0786000Fu);
    EXPECT_TRUE(EntityProperties::IsListening(player, text, RecordCountText::kPlayerRecords));
    EXPECT_EQ(Shown(text->GetText()), u"none");
    text->SetCount(4);
    EXPECT_EQ(Shown(text->GetText()), u"4");
    // The change is handed to the text directly with its old and new values; the player's stored
    // property is not touched. The record is the second entry, so the whole list has to be
    // searched and not just its front.
    text->OnPropertyChanged(player, Records({}), Records({0x79000001, 0x79000060}));
    EXPECT_TRUE(text->IsFound());
    EXPECT_EQ(Shown(text->GetText()), u"known") << "found wins over a count";
    text->OnPropertyChanged(player, Records({}), Records({0x79000001}));
    EXPECT_FALSE(text->IsFound());
    // The count of 4 was kept while the record counted as found and returns when it leaves the
    // list. The text is chosen in the order found, then a count above 0, then none.
    EXPECT_EQ(Shown(text->GetText()), u"4");
    text->ClearRecord();
    EXPECT_EQ(recorder.calledId, 0x07860010u) << "the record let go is told to the scripts";
    // One call for taking the record and one for letting it go. Neither the count nor the two list
    // changes made any.
    EXPECT_EQ(recorder.calls, 2u);
    EXPECT_FALSE(EntityProperties::IsListening(player, text, RecordCountText::kPlayerRecords));
    EXPECT_EQ(Shown(text->GetText()), u"") << "no record: no text";
}

// The game's notice 0x1000024F tells a record's count: the watched record takes its own and no
// other's, keeps the record, and a record watched anew starts without the old one's count.
TEST_F(RecordCount, theGamesNoticeGivesTheWatchedRecordsCountOnly)
{
    RecordCountText* text = Make();
    ASSERT_NE(text, nullptr);
    ScriptCallRecorder recorder;
    // No player enters in this test, so counts have to reach the text through the notice without
    // one.
    text->SetRecord(0x79000061);
    ASSERT_EQ(text->GetRecord(), 0x79000061u);
    ECM_Game87::SendNotice_1000024F(0x79000062, 9);
    EXPECT_EQ(text->GetCount(), 0u) << "another record's count was taken";
    EXPECT_EQ(Shown(text->GetText()), u"none");
    ECM_Game87::SendNotice_1000024F(0x79000061, 5);
    EXPECT_EQ(text->GetRecord(), 0x79000061u) << "the notice let the record go";
    EXPECT_EQ(text->GetCount(), 5u);
    EXPECT_EQ(Shown(text->GetText()), u"5");
    // The count of 9 sent earlier for this record was dropped when it arrived and not stored, so
    // watching the record now begins at 0.
    text->SetRecord(0x79000062);
    EXPECT_EQ(text->GetCount(), 0u) << "the old record's count stayed";
    EXPECT_EQ(Shown(text->GetText()), u"none");
    text->ClearRecord();
    ECM_Game87::SendNotice_1000024F(0x79000062, 3);
    EXPECT_EQ(text->GetCount(), 0u) << "a text watching nothing took a count";
    EXPECT_EQ(Shown(text->GetText()), u"");
}

// A record watched before the player is in takes the player's list at login; once the player
// goes the text stops listening to it.
TEST_F(RecordCount, aRecordWatchedBeforeLoginTakesThePlayersListAtLoginAndLetsAGonePlayerGo)
{
    RecordCountText* text = Make();
    ASSERT_NE(text, nullptr);
    ScriptCallRecorder recorder;
    // There is no player to listen to yet, so the text has to remember the record until the login.
    text->SetRecord(0x79000062);
    // The player's entering ends with the login notice.
    WorldEntity* player = PlayerEnters(kPlayerId);
    EXPECT_TRUE(EntityProperties::IsListening(player, text, RecordCountText::kPlayerRecords)) << "taken at login";
    // Sent from the player entity itself. It must end the listening but not the watching, as the
    // record is needed again if a player enters later.
    EXPECT_TRUE(ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(player), 0));
    EXPECT_FALSE(EntityProperties::IsListening(player, text, RecordCountText::kPlayerRecords)) << "the player went";
    EXPECT_EQ(text->GetRecord(), 0x79000062u) << "the record stays watched";
}

// The notice-gated panel with its busy child, text and list, and its reply rows' layout mapped.
class GatedPanel : public EntityUIWorld {
protected:
    // The id under which the row layout is registered. The panel asks for its key, the key maps to
    // this id, and the layout there holds the element to make for a row.
    static constexpr DID kRowLayout = 0x21000B51;
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(NoticeGatedPanel::kRowValues, PropertyType::Struct);
        DefineProperty(0x10009501, PropertyType::Int);
        // Both steps are needed before a reply can fill the list: the key has to lead to the
        // layout, and the layout has to contain kRowElement. Using an item slot for that element
        // is what makes the rows item slots.
        entities->MapLayoutKeys({{NoticeGatedPanel::kRowLayoutKey, kRowLayout}});
        layouts.Add(kRowLayout)->AddElement(Desc(NoticeGatedPanel::kRowElement, ItemSlotElement::kClassId, 32, 32));
    }
    void TearDown() override
    {
        // The UI world is taken down first, while the layout table and the rest of the base
        // fixture still exist.
        ui.reset();
        EntityUIWorld::TearDown();
    }
    NoticeGatedPanel* Make(bool withList)
    {
        ElementDesc desc = Desc(0xC00, NoticeGatedPanel::kClassId, 200, 100);
        desc.AddChild(Desc(NoticeGatedPanel::kGatedChild, 14, 10, 10));
        desc.AddChild(Desc(NoticeGatedPanel::kTextChild, 16, 100, 10));
        // The list child is optional because the panel hears the flag notice only when it has one.
        if (withList) desc.AddChild(Desc(NoticeGatedPanel::kListChild, UIElement_ListBox::kClassNumber, 200, 80));
        return Build<NoticeGatedPanel>(desc, ui->World().Root());
    }
    // A reply's collection: one row per value, listed by property id, each row's fields in it.
    static PropertyCollection Rows(std::initializer_list<std::int32_t> values)
    {
        PropertyCollection rows;
        // Ids are handed out downwards from kRowIds plus the number of values. For {6, 5, 4} that
        // starts at 0x10009513, and the decrement before use gives 6 the id 0x10009512, 5 the id
        // 0x10009511 and 4 the id 0x10009510. The lowest id always goes to the last value.
        PropertyID id = kRowIds + static_cast<PropertyID>(values.size());
        for (std::int32_t v : values) {
            PropertyValue row(--id);
            row.GetWritableSubCollection()->SetInt(0x10009501, v);
            rows.Set(row);
        }
        return rows;
    }
    static constexpr PropertyID kRowIds = 0x10009510;
    uitest::LayoutTable layouts;
};

// The game's reply about the panel's own instance hides the busy child, clears the text and lists
// one item slot per row holding its row; a reply about another instance changes nothing. The flag
// notice is heard only with the list child, and only for the panel's instance.
TEST_F(GatedPanel, theReplyForItsInstanceFillsTheListAndTheFlagNoticeSetsTheFlag)
{
    // Covers the three row ids of the longest reply below. A longer reply would use ids beyond
    // these, so the limit has to grow with it.
    for (PropertyID id = kRowIds; id < kRowIds + 3; ++id)
        DefineProperty(id, PropertyType::Struct);
    NoticeGatedPanel* panel = Make(true);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetList(), nullptr);
    constexpr InstanceID kOffer = 0x0300000000000C01ull;
    panel->SetInstanceId(kOffer);
    UIElement* busy = panel->FindDescendant(NoticeGatedPanel::kGatedChild);
    // Shown by hand first, so that its hiding can be put down to the reply.
    busy->SetVisible(true);
    PropertyCollection rows = Rows({6, 5, 4});
    ECM_Game44::SendNotice_10000201(kOffer + 1, 0, &rows);
    EXPECT_TRUE(busy->IsVisible()) << "another instance's reply";
    EXPECT_EQ(panel->GetList()->GetItemCount(), 0);
    ECM_Game44::SendNotice_10000201(kOffer, 0, &rows);
    EXPECT_FALSE(busy->IsVisible());
    ASSERT_EQ(panel->GetList()->GetItemCount(), 3);
    // The middle row has the id 0x10009511 and holds 5.
    UIElement* second = panel->GetList()->GetItem(1);
    ASSERT_NE(second->IsA(ItemSlotElement::kClassId), nullptr);
    PropertyValue held;
    // A slot keeps its row as a struct under kRowValues, so the number is reached in two steps:
    // the property, then the field in its sub-collection.
    ASSERT_TRUE(second->GetProperty(NoticeGatedPanel::kRowValues, held));
    std::int32_t value = 0;
    ASSERT_NE(held.GetSubCollection(), nullptr);
    EXPECT_TRUE(held.GetSubCollection()->GetInt(0x10009501, value));
    EXPECT_EQ(value, 5);
    // One row after three tells replacing from adding: the list must end with 1 entry and not 4.
    PropertyCollection fewer = Rows({7});
    ECM_Game44::SendNotice_10000201(kOffer, 0, &fewer);
    EXPECT_EQ(panel->GetList()->GetItemCount(), 1) << "a reply replaces the rows";

    ECM_Game44::SendNotice_100000C7(kOffer + 1, 1);
    EXPECT_FALSE(panel->GetNoticeFlag());
    ECM_Game44::SendNotice_100000C7(kOffer, 1);
    EXPECT_TRUE(panel->GetNoticeFlag());
    // This second panel has the same instance id as the first, so the missing list child is the
    // only difference that can keep the flag from it.
    NoticeGatedPanel* plain = Make(false);
    ASSERT_NE(plain, nullptr);
    plain->SetInstanceId(kOffer);
    ECM_Game44::SendNotice_100000C7(kOffer, 1);
    EXPECT_FALSE(plain->GetNoticeFlag()) << "without the list child the flag notice is not heard";
}

// Shown with its flag set, the panel brings its gated child up, unless its layout keeps the panel
// hidden; without the flag, or when hiding, the child is left as it is.
TEST_F(GatedPanel, showingBringsUpTheGatedChildOnlyWithTheFlagAndNotWhenTheLayoutHidesThePanel)
{
    struct Case {
        const char* what;
        bool flag, layoutHidden, shown, childShown;
    };
    // The first row is the one that brings the child up. Each of the others changes one thing in
    // it: the layout bit, the flag or the direction.
    const Case cases[] = {
        {"flag set, shown", true, false, true, true},
        {"flag set, hidden by its layout", true, true, true, false},
        {"flag clear", false, false, true, false},
        {"flag set, being hidden", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NoticeGatedPanel* panel = Make(false);
        ASSERT_NE(panel, nullptr);
        // Searched from the panel and not from the root: the loop does not remove earlier panels,
        // and they hold children with the same id.
        UIElement* gated = panel->FindDescendant(NoticeGatedPanel::kGatedChild);
        ASSERT_NE(gated, nullptr);
        gated->SetVisible(false);
        // The flag and the layout bit must be in place before SetVisible, as that call decides
        // about the child. The child was hidden above, so finding it visible means that this call
        // showed it.
        panel->SetNoticeFlag(c.flag);
        panel->SetFlags2(NoticeGatedPanel::kF2LayoutHidden, c.layoutHidden);
        panel->SetVisible(c.shown);
        EXPECT_EQ(gated->IsVisible(), c.childShown);
        // The layout bit holds back only the child: in the second case the panel itself still
        // reports visible.
        EXPECT_EQ(panel->IsVisible(), c.shown);
    }
}

} // namespace item_panels_test

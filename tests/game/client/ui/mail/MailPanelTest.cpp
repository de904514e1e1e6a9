// The mailbox window: the letter list's order, copies and new-mail signal, the letter windows'
// limit, deleting and reporting with their dialogs, expiry texts, the range watch, and the
// composer's money fields, attachments, guild and COD options and the one send in flight.
#include <gtest/gtest.h>

#include <memory>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/services/element/GameUIComparators.h"
#include "support/gameui/MailPanelWorld.h"

namespace mailpanel_test {

using namespace mailtest;

// Hears the indicator and information notices the window fires.
struct Indicators final : ECM_Game20, ECM_Game15 {
    Indicators()
    {
        // Each notice ID needs its own subscription; an override whose ID is not subscribed here
        // would not be called.
        ECM_Game20::Subscribe(ECM_Game20::kId_10000214, this);
        ECM_Game20::Subscribe(ECM_Game20::kId_10000077, this);
        ECM_Game15::Subscribe(ECM_Game15::kId_10000040, this);
    }
    // Indicators are kept in order of arrival, so a test can compare the whole sequence and notice
    // a signal sent twice.
    void RecvNotice_10000214(std::int32_t indicator, NoticeObject*) override { shown.push_back(indicator); }
    void RecvNotice_10000077(std::int32_t indicator) override { cleared.push_back(indicator); }
    // Only the number of information texts is kept, not what they say.
    void RecvNotice_10000040(NoticeObject*, bool) override { ++texts; }
    std::vector<std::int32_t> shown, cleared;
    int texts = 0;
};

// Starts each test with a local player and a mail window already open at kMailbox. The helpers
// send the window the messages that input would produce, and the tests then read the window, the
// recorded script calls and the indicators.
class MailFixture : public ::testing::Test {
protected:
    MailFixture()
    {
        // The element factories and property definitions have to be in place before the window is
        // made, since its elements and letters are built from them.
        RegisterGameUIFactories(&ui.World().Manager());
        DefineMailProperties(definitions);
        entities.SetLocalPlayer(entities.Make(kPlayer));
        mail = std::make_unique<M>(&host);
        mail->OpenMailbox(kMailbox);
    }
    // Sends a click on the element with this ID, looked up in the whole window or below the given
    // element. The root is compared first because it is not its own descendant. The message goes
    // straight to the window, so it arrives even when the button is disabled.
    void Click(UIElementID id, UIElement* within = nullptr)
    {
        UIMessage message;
        message.type = 53;
        message.targetId = id;
        UIElement* root = within != nullptr ? within : mail->GetRoot();
        message.target = root->GetElementID() == id ? root : root->FindDescendant(id);
        mail->HandleMessage(message);
    }
    // Sends the double-click message for a letter's row, which opens the letter or brings its
    // window forward. The letter has to be listed already, or there is no row to target.
    void DoubleClick(InstanceID letter)
    {
        UIMessage message;
        message.type = 50;
        message.param1 = 76;
        message.target = mail->FindRow(letter);
        message.targetId = M::kItem;
        mail->HandleMessage(message);
    }
    // Replaces the whole letter list. The container inside is written with a leading :: because
    // this method's name hides the global template of the same name.
    void List(std::initializer_list<MailMessage> letters)
    {
        ::List<MailMessage> list;
        for (const MailMessage& letter : letters) list.PushBack(letter);
        mail->SetLetters(list);
    }
    // Reads the IDs off the rows as shown, not off the stored letters, so it checks the display
    // order itself. A row without the ID property would appear as 0.
    std::vector<InstanceID> RowOrder()
    {
        std::vector<InstanceID> order;
        UIElement_ListBox* list = mail->GetList();
        for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
            std::uint64_t id = 0;
            list->GetItem(i)->GetInstanceIDProperty(M::kRowMailId, id);
            order.push_back(id);
        }
        return order;
    }
    void Select(InstanceID letter) { mail->SelectRow(mail->FindRow(letter)); }
    UIElement* InComposer(UIElementID id) { return mail->GetComposer()->FindDescendant(id); }
    // Changes the text without sending the window a message. A test that depends on the window
    // noticing has to send the edit message or call UpdateSendState itself. The composer must be
    // open and the ID must name a text element.
    void Type(UIElementID id, const char16_t* text)
    {
        dynamic_cast<UIElement_Text*>(InComposer(id))->SetLiteralText(RefWString::FromCString(text));
    }
    // Makes an element carrying a dragged item. Kind 2 is accepted as an item; the attachment test
    // passes 8 to get something that is not one.
    UIElement* Dragged(InstanceID item, std::uint32_t kind = 2)
    {
        UIElement* element = ui.World().Build(uitest::MakeDesc(0x10001A3F, 14, 0, 0, 10, 10));
        element->SetEnumProperty(M::kDragKind, kind);
        element->SetInstanceIDProperty(M::kDragItem, item);
        return element;
    }
    // A drop from outside the window as the input router delivers it: its drop record, to the
    // composer's element as the drop's target.
    void Drop(UIElement* dragged, UIElementID target) { uitest::DeliverDrop(*mail, dragged, InComposer(target)); }
    // The proxy the router drags out of a composer slot: a copy of the slot, with its item.
    UIElement* SlotProxy(UIElementID slot)
    {
        UIElement* proxy = Dragged(InstanceID{});
        // Stays invalid when the slot holds no item, so the proxy of an empty slot names none.
        InstanceID item = kInvalidEntityInstanceID;
        InComposer(slot)->GetInstanceIDProperty(M::kSlotItem, item);
        proxy->SetInstanceIDProperty(M::kSlotItem, item);
        return proxy;
    }

    static constexpr InstanceID kPlayer = 0x0200000000000051ull, kMailbox = 0x0300000000000077ull;
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    gameuitest::ScopedDefinitions definitions;
    MailHost host{ui.World()};
    FakeMailScripts scripts{ui.World()};
    Indicators indicators;
    // Declared last, so the window is destroyed first, while the host, scripts, indicators and
    // notice sources it uses still exist. It is created in the constructor body, after all the
    // other members.
    std::unique_ptr<M> mail;
};

TEST_F(MailFixture, lettersAreListedNewestFirstByUnsignedIdOneRowPerId)
{
    MailMessage second = Letter(0x10, MailMessage::kFlagRead, u"Second copy");
    // The ID 0x8000000000000001 has its top bit set. Compared as signed it would be negative and
    // come last; as unsigned it is the largest and comes first.
    List({Letter(0x10, MailMessage::kFlagRead), Letter(0x8000000000000001ull, MailMessage::kFlagRead),
          Letter(0x30, MailMessage::kFlagRead), second});
    EXPECT_EQ(RowOrder(), (std::vector<InstanceID>{0x8000000000000001ull, 0x30, 0x10}));
    // Four letters were passed in, but ID 0x10 came twice and counts once.
    EXPECT_EQ(mail->GetLetterCount(), 3u);
    // The first copy of a repeated id stays.
    EXPECT_EQ(mail->FindLetter(0x10)->GetText(MailMessage::kSenderName).GetText(false).GetView(), u"Sender");
    // Every letter is read: no new-mail signal.
    EXPECT_TRUE(indicators.shown.empty());
}

// A row's amount is its text element's text (not its tooltip); a row without money hides it.
TEST_F(MailFixture, aRowShowsItsLettersMoneyAsItsText)
{
    MailMessage paid = Letter(0x20, MailMessage::kFlagRead);
    paid.SetMoney(250);
    List({paid, Letter(0x10, MailMessage::kFlagRead)});
    // The cast to a text element is part of the check: the amount must be the element's own text.
    auto* money = dynamic_cast<UIElement_Text*>(mail->FindRow(0x20)->FindDescendant(M::kMoney));
    ASSERT_NE(money, nullptr);
    EXPECT_TRUE(money->IsVisible());
    EXPECT_EQ(money->GetText().GetView(), std::u16string_view(u"250"));
    EXPECT_FALSE(mail->FindRow(0x10)->FindDescendant(M::kMoney)->IsVisible());
}

TEST_F(MailFixture, onlyALetterNeitherReadNorSpamSignalsNewMail)
{
    struct Case {
        std::uint32_t flags;
        bool signals;
    };
    for (const Case& c : {Case{0, true}, Case{MailMessage::kFlagRead, false}, Case{MailMessage::kFlagSpam, false},
                          Case{MailMessage::kFlagRead | MailMessage::kFlagSpam, false}}) {
        // Both records are cleared before each case, so a signal left over from an earlier case
        // cannot pass for a new one.
        indicators.shown.clear();
        scripts.calls.clear();
        List({Letter(1, c.flags)});
        EXPECT_EQ(!indicators.shown.empty(), c.signals) << c.flags;
        // The indicator and the script signal must agree: flags 0 raises both, and a read or spam
        // flag, or the two together, raises neither.
        const bool signal = std::find(scripts.calls.begin(), scripts.calls.end(), "signal 116") != scripts.calls.end();
        EXPECT_EQ(signal, c.signals) << c.flags;
    }
}

TEST_F(MailFixture, updateAddsOrRefreshesOneLetterAndRemovalClearsTheIndicatorWhenNoneIsUnread)
{
    List({Letter(1, MailMessage::kFlagRead)});
    // Letter 2 is new and unread, so it raises the indicator, and its higher ID puts it above
    // letter 1.
    mail->UpdateLetter(Letter(2));
    EXPECT_EQ(RowOrder(), (std::vector<InstanceID>{2, 1}));
    EXPECT_EQ(indicators.shown, (std::vector<std::int32_t>{14}));
    // The same ID again updates the row in place: there are still two rows, in the same order.
    mail->UpdateLetter(Letter(2, MailMessage::kFlagRead));
    EXPECT_EQ(RowOrder(), (std::vector<InstanceID>{2, 1}));
    mail->RemoveLetter(2);
    EXPECT_EQ(RowOrder(), (std::vector<InstanceID>{1}));
    // The refresh and the removal together clear the indicator exactly once.
    EXPECT_EQ(indicators.cleared, (std::vector<std::int32_t>{14}));
}

TEST_F(MailFixture, aRowShowsTheOnlyAttachmentOrTheSeveralMarkerAndNoNegativeMoney)
{
    struct Case {
        int attachments;
        std::int32_t money;
        bool single, several, moneyShown;
    };
    // One attachment shows its own element and two or more show only the marker for several. Money
    // shows for 25 but not for 0 or -5.
    for (const Case& c : {Case{0, 0, false, false, false}, Case{1, 25, true, false, true},
                          Case{2, -5, false, true, false}, Case{5, 0, false, true, false}}) {
        MailMessage letter = Letter(1, MailMessage::kFlagRead);
        for (int i = 0; i < c.attachments; ++i)
            letter.AddAttachment(0x0700000000000001ull + static_cast<InstanceID>(i), PropertyValue());
        // The amount is written as a plain property, so that -5 reaches the row as it is.
        letter.properties.SetInt(MailMessage::kMoney, c.money);
        List({letter});
        UIElement* row = mail->FindRow(1);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->FindDescendant(M::kAttachment)->IsVisible(), c.single) << c.attachments;
        EXPECT_EQ(row->FindDescendant(M::kAttachments)->IsVisible(), c.several) << c.attachments;
        EXPECT_EQ(row->FindDescendant(M::kMoney)->IsVisible(), c.moneyShown) << c.money;
    }
}

TEST_F(MailFixture, atMostFourLetterWindowsOpenAndAnOpenLetterIsOnlyBroughtForward)
{
    List({Letter(1), Letter(2), Letter(3), Letter(4), Letter(5)});
    // Four windows reach the limit; letter 5 stays unread and closed.
    for (InstanceID id : {1, 2, 3, 4}) DoubleClick(id);
    EXPECT_EQ(mail->GetOpenLetterCount(), 4u);
    DoubleClick(5);
    EXPECT_FALSE(mail->IsLetterOpen(5));
    // Letter 2 is open already, so no fifth window is made and the script is not told a second
    // time that it was read.
    DoubleClick(2);
    EXPECT_EQ(mail->GetOpenLetterCount(), 4u);
    EXPECT_EQ(host.lettersMade, 4);
    EXPECT_EQ(std::count(scripts.calls.begin(), scripts.calls.end(), "read 2"), 1);
    // Opening marks the letter read; the last unread one read clears the indicator.
    EXPECT_TRUE(mail->FindLetter(2)->IsRead());
    // Closing one window makes room, and letter 5 can now open.
    mail->CloseLetterWindow(1);
    DoubleClick(5);
    EXPECT_TRUE(mail->IsLetterOpen(5));
    // Letter 5 was the last unread letter, so the indicator is cleared only now, and only once.
    EXPECT_EQ(indicators.cleared, (std::vector<std::int32_t>{14}));
}

// A letter window is the message read panel: opening a letter shows it there (its texts, its
// id, whether its items can be taken) and waits for the player's read report while it is unread;
// a refresh after the letter changed updates the panel.
TEST_F(MailFixture, anOpenedLetterIsShownByItsWindowsMessageReadPanelUntilThePlayerReportsItRead)
{
    // Unread, with an empty sender, so that the panel has to supply a name through its sender
    // variable.
    MailMessage withItem = Letter(7, 0, u"");
    withItem.AddAttachment(0x0700000000000001ull, PropertyValue());
    List({withItem, Letter(8, MailMessage::kFlagRead)});
    DoubleClick(7);
    ASSERT_TRUE(mail->IsLetterOpen(7));
    auto* reader = dynamic_cast<MessageReadPanel*>(mail->GetLetterWindow(7)->GetElement());
    ASSERT_NE(reader, nullptr) << "the window's element is the factory's message read panel";
    EXPECT_EQ(reader->GetMessageId(), InstanceID{7});
    EXPECT_EQ(reader->GetFirstText().GetToken(), MessageReadPanel::kFirstToken);
    EXPECT_NE(reader->GetFirstText().FindVariable(MessageReadPanel::kFirstVariable), nullptr);
    EXPECT_EQ(reader->GetSenderText().GetToken(), MessageReadPanel::kSenderToken);
    EXPECT_NE(reader->GetSenderText().FindVariable(MessageReadPanel::kSenderVariable), nullptr)
        << "an empty sender is named by the player";
    EXPECT_EQ(reader->GetThirdText().GetToken(), MessageReadPanel::kThirdToken);
    UIElement* take = reader->FindDescendant(RecordRowTexts::kStateChild);
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->GetState(), static_cast<StateID>(RecordRowTexts::kOpenState)) << "its item can be taken";
    ASSERT_NE(reader->GetAttachmentList(), nullptr);
    EXPECT_TRUE(reader->IsWaitingForRead());
    // The report comes from the local player's entity and names letter 7, the one the panel is
    // waiting for.
    ECM_Game07::SendNoticeToSource_100000F7(AsNoticeEntity(GetLocalPlayerEntity()), 7);
    EXPECT_FALSE(reader->IsWaitingForRead()) << "one read report is all it waits for";

    // This is a copy. Removing the attachment from it leaves the window's own letter alone until
    // UpdateLetter stores the change.
    MailMessage taken = *mail->FindLetter(7);
    taken.RemoveAttachment(0x0700000000000001ull);
    mail->UpdateLetter(taken);
    // The letter is stored first and the window refreshed second, so the panel is drawn from the
    // letter without its item.
    mail->GetLetterWindow(7)->Refresh();
    EXPECT_EQ(take->GetState(), static_cast<StateID>(RecordRowTexts::kClosedState)) << "nothing is left to take";

    DoubleClick(8);
    auto* read = dynamic_cast<MessageReadPanel*>(mail->GetLetterWindow(8)->GetElement());
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->IsWaitingForRead()) << "a letter read before waits for nothing";
}

TEST_F(MailFixture, aLetterHoldingItemsOrMoneyCannotBeDeleted)
{
    MailMessage withMoney = Letter(1, MailMessage::kFlagRead);
    withMoney.SetMoney(50);
    MailMessage withItem = Letter(2, MailMessage::kFlagRead);
    withItem.AddAttachment(0x0700000000000001ull, PropertyValue());
    List({withMoney, withItem, Letter(3, MailMessage::kFlagRead)});
    // One letter holds only money and the other only an item; either is enough to block deletion.
    for (InstanceID id : {1, 2}) {
        Select(id);
        Click(M::kDelete);
    }
    // Each refused attempt gives one information text and opens no dialog.
    EXPECT_EQ(indicators.texts, 2);
    EXPECT_TRUE(scripts.dialogs.empty());
    Select(3);
    Click(M::kDelete);
    ASSERT_EQ(scripts.dialogs.size(), 1u);
    // The answer has to carry the number of the dialog it belongs to, so the number is read while
    // the question is still pending.
    const std::uint32_t request = mail->GetPendingDelete();
    mail->OnDialogResult(request, true);
    EXPECT_EQ(RowOrder(), (std::vector<InstanceID>{2, 1}));
    EXPECT_NE(std::find(scripts.calls.begin(), scripts.calls.end(), "delete 3"), scripts.calls.end());
}

TEST_F(MailFixture, eachDialogAnswerClearsOnlyItsOwnNumberAndSpamReportsTheLetterAskedAbout)
{
    List({Letter(1, MailMessage::kFlagRead, u"Spammer"), Letter(2, MailMessage::kFlagRead, u"Friend")});
    // Two questions are open at once, spam for letter 1 and deletion for letter 2, each with its
    // own number. Zero means that none is pending.
    Select(1);
    Click(M::kReportSpam);
    Select(2);
    Click(M::kDelete);
    const std::uint32_t spam = mail->GetPendingSpam(), del = mail->GetPendingDelete();
    ASSERT_NE(spam, 0u);
    ASSERT_NE(del, 0u);
    // The spam answer comes while the other letter is selected: the letter asked about is reported.
    mail->OnDialogResult(spam, true);
    EXPECT_EQ(scripts.reported, (std::vector<std::u16string>{u"Spammer"}));
    EXPECT_TRUE(mail->FindLetter(1)->HasFlag(MailMessage::kFlagSpam));
    EXPECT_EQ(mail->GetPendingDelete(), del) << "the delete dialog still waits";
    // A refusal clears the pending number too, but both letters stay.
    mail->OnDialogResult(del, false);
    EXPECT_EQ(mail->GetPendingDelete(), 0u);
    EXPECT_EQ(mail->GetLetterCount(), 2u) << "declined";
}

TEST_F(MailFixture, aCodLetterAsksBeforeItsItemsAreTaken)
{
    MailMessage cod = Letter(1, MailMessage::kFlagRead | MailMessage::kFlagCashOnDelivery);
    cod.SetCODAmount(30);
    cod.AddAttachment(0x0700000000000001ull, PropertyValue());
    List({cod});
    DoubleClick(1);
    LetterWindow* window = mail->GetLetterWindow(1);
    ASSERT_NE(window, nullptr);
    Click(LetterWindow::kTakeAttachments, window->GetElement());
    // The click only asks; nothing is taken until the dialog is accepted.
    EXPECT_EQ(std::count(scripts.calls.begin(), scripts.calls.end(), "take items 1"), 0);
    ASSERT_NE(mail->GetPendingCod(), 0u);
    // Accepting takes the items once and plays one sound.
    mail->OnDialogResult(mail->GetPendingCod(), true);
    EXPECT_EQ(std::count(scripts.calls.begin(), scripts.calls.end(), "take items 1"), 1);
    EXPECT_EQ(scripts.sounds, (std::vector<std::uint64_t>{124}));
}

TEST_F(MailFixture, theExpiryShowsWholeHoursUnderADayAndWholeDaysBeyond)
{
    struct Case {
        double left;
        std::int32_t shown;
    };
    // Times round up to the next whole unit: 3601 seconds become two hours, 7200, and 25 hours
    // become two days, 172800. 59 minutes and a time already past both give the smallest value,
    // one hour. 1e300 is far beyond a 32-bit result and gives one hour as well.
    for (const Case& c : {Case{59 * 60.0, 3600}, Case{-5.0, 3600}, Case{3600.0, 3600}, Case{3601.0, 7200},
                          Case{25 * 3600.0, 2 * 86400}, Case{86400.0, 86400}, Case{1e300, 3600}}) {
        EXPECT_EQ(M::ExpirySeconds(c.left), c.shown) << c.left;
    }
}

TEST_F(MailFixture, leavingTheMailboxsRangeClosesTheWindowItsDialogsLettersAndComposer)
{
    List({Letter(1, MailMessage::kFlagRead), Letter(2, MailMessage::kFlagRead)});
    DoubleClick(1);
    Select(2);
    Click(M::kDelete);
    Click(M::kReportSpam);
    Click(M::kNewLetter);
    ASSERT_NE(mail->GetComposer(), nullptr);
    // The numbers are saved first because leaving the range resets them to 0, and the closed
    // dialogs are looked up by number below.
    const std::uint32_t del = mail->GetPendingDelete(), spam = mail->GetPendingSpam();
    // Another object's report changes nothing.
    ECM_Game15::SendNotice_100001A0(0x0300000000000078ull);
    EXPECT_TRUE(mail->IsShown());
    // The report names this window's own mailbox, so everything that hangs on it closes, and the
    // mailbox ID becomes invalid.
    ECM_Game15::SendNotice_100001A0(kMailbox);
    EXPECT_FALSE(mail->IsShown());
    EXPECT_FALSE(mail->GetRoot()->IsVisible());
    EXPECT_EQ(mail->GetOpenLetterCount(), 0u);
    EXPECT_EQ(mail->GetComposer(), nullptr);
    EXPECT_EQ(mail->GetPendingDelete(), 0u);
    EXPECT_EQ(mail->GetPendingSpam(), 0u);
    EXPECT_NE(std::find(scripts.closedDialogs.begin(), scripts.closedDialogs.end(), del), scripts.closedDialogs.end());
    EXPECT_NE(std::find(scripts.closedDialogs.begin(), scripts.closedDialogs.end(), spam), scripts.closedDialogs.end());
    EXPECT_EQ(mail->GetMailboxId(), kInvalidEntityInstanceID);
}

TEST_F(MailFixture, theMoneyFieldsReadAsDecimalNumbers)
{
    // The money fields belong to the composer, so it has to be open before anything can be typed
    // into them.
    Click(M::kNewLetter);
    struct Case {
        const char16_t* copper;
        const char16_t* silver;
        const char16_t* gold;
        std::uint32_t total;
    };
    // A silver is worth 100 copper and a gold 10000. "007" is 7, not octal; spaces around a number
    // are ignored, so " 5 " with 1 silver gives 105. "abc" counts as 0, and so does 4294967296,
    // which is one more than 32 bits can hold, leaving only the gold: 10000.
    for (const Case& c : {Case{u"", u"", u"", 0}, Case{u"007", u"", u"", 7}, Case{u" 5 ", u"1", u"", 105},
                          Case{u"abc", u"2", u"", 200}, Case{u"4294967296", u"", u"1", 10000}}) {
        Type(M::kMoneyFields[0], c.copper);
        Type(M::kMoneyFields[1], c.silver);
        Type(M::kMoneyFields[2], c.gold);
        EXPECT_EQ(mail->ReadMoneyFields(), c.total);
    }
}

TEST_F(MailFixture, attachingReplacesAFullSlotsItemOnceAndTheUntouchedSubjectFollowsTheCount)
{
    Click(M::kNewLetter);
    Drop(Dragged(0x0700000000000001ull), kComposerSlots[0]);
    Drop(Dragged(0x0700000000000001ull), kComposerSlots[1]);
    EXPECT_EQ(mail->GetAttachedItems().size(), 1u) << "the same item twice attaches once";
    // The second slot is still empty, because the repeated drop of item 1 did not fill it; item 2
    // is added and nothing is replaced.
    Drop(Dragged(0x0700000000000002ull), kComposerSlots[1]);
    // Nobody typed a subject, so the window wrote one of its own that contains the automatic
    // variable.
    EXPECT_EQ(mail->GetWrittenSubject().FindVariable(M::kAutoSubjectVariable) != nullptr, true);
    // Onto the first slot, which shows item 1: item 3 takes its place.
    Drop(Dragged(0x0700000000000003ull), kComposerSlots[0]);
    std::vector<InstanceID> attached = mail->GetAttachedItems();
    // Sorted because the check is about which items are attached, not about their order.
    std::sort(attached.begin(), attached.end());
    EXPECT_EQ(attached, (std::vector<InstanceID>{0x0700000000000002ull, 0x0700000000000003ull}));
    // Not an item, and an item the scripts refuse, are reported.
    Drop(Dragged(0x0700000000000004ull, 8), M::kBody);
    // Set only now, so the earlier attachments went through and item 5 alone meets the refusal.
    scripts.refuseAttach = 0x10000777;
    Drop(Dragged(0x0700000000000005ull), M::kBody);
    EXPECT_EQ(scripts.messages, (std::vector<std::uint32_t>{M::kNotAnItemMessage, 0x10000777}));
    EXPECT_EQ(mail->GetAttachedItems().size(), 2u);
    // The attach sound played for items 1, 2 and 3 only; the repeated item and both refused drops
    // made none.
    EXPECT_EQ(std::count(scripts.sounds.begin(), scripts.sounds.end(), 125u), 3);
}

TEST_F(MailFixture, aSlotDraggedOutOfTheComposerDetachesItsItemOnceAtTheDragsSource)
{
    Click(M::kNewLetter);
    Drop(Dragged(0x0700000000000001ull), kComposerSlots[0]);
    Drop(Dragged(0x0700000000000002ull), kComposerSlots[1]);
    ASSERT_EQ(mail->GetAttachedItems().size(), 2u);
    // The slot's parent stands for the place the drag began, which is told of the drop even when
    // there is no target.
    UIElement* source = InComposer(kComposerSlots[0])->GetParent();
    // Dropped outside the window: only the drag's source, in the composer, hears of it.
    uitest::DeliverDrop(*mail, SlotProxy(kComposerSlots[0]), nullptr, source);
    EXPECT_EQ(mail->GetAttachedItems(), std::vector<InstanceID>{0x0700000000000002ull});
    // One detach sound per removed item; a second one here would mean the drop was handled twice.
    EXPECT_EQ(std::count(scripts.sounds.begin(), scripts.sounds.end(), 127u), 1);
    // Dropped onto another slot of the composer: the slot's item goes, once, and is not attached again.
    uitest::DeliverDrop(*mail, SlotProxy(kComposerSlots[1]), InComposer(kComposerSlots[0]), source);
    // Slot 1's item was dropped on a slot, which would attach an ordinary dragged item, so the
    // empty list shows that a proxy from the composer only detaches.
    EXPECT_TRUE(mail->GetAttachedItems().empty());
    EXPECT_EQ(std::count(scripts.sounds.begin(), scripts.sounds.end(), 127u), 2);
}

TEST_F(MailFixture, aTypedSubjectIsKeptWhenItemsChange)
{
    Click(M::kNewLetter);
    Type(M::kSubjectLine, u"Hello");
    UIMessage typed;
    // Setting the text sends no message, so the edit is reported by hand. This is how the window
    // learns that the subject is the player's own and must not be replaced.
    typed.type = 40;
    typed.targetId = M::kSubjectLine;
    typed.target = InComposer(M::kSubjectLine);
    mail->HandleMessage(typed);
    Drop(Dragged(0x0700000000000001ull), kComposerSlots[0]);
    EXPECT_EQ(dynamic_cast<UIElement_Text*>(InComposer(M::kSubjectLine))->GetText().GetView(), u"Hello");
}

TEST_F(MailFixture, removingTheLastAttachmentLeavesCodModeAndEmptiesTheMoneyFields)
{
    Click(M::kNewLetter);
    Drop(Dragged(0x0700000000000001ull), kComposerSlots[0]);
    Click(M::kCodOption, mail->GetComposer());
    EXPECT_TRUE(mail->IsCodMode());
    Type(M::kMoneyFields[0], u"25");
    // This was the only attachment, and without one there is nothing to collect payment for: the
    // mode falls back to plain money and the typed 25 is dropped.
    mail->DetachItem(0x0700000000000001ull);
    EXPECT_FALSE(mail->IsCodMode());
    EXPECT_TRUE(dynamic_cast<UIElement_Text*>(InComposer(M::kMoneyFields[0]))->GetText().IsEmpty());
    // The mode is also read from the element's property, so the display is checked along with the
    // window's own state.
    std::uint32_t mode = 0;
    ASSERT_TRUE(InComposer(M::kMoneyMode)->GetEnumProperty(M::kMoneyModeValue, mode));
    EXPECT_EQ(mode, M::kMoneyOption);
}

TEST_F(MailFixture, theGuildOptionEmptiesAndHidesTheMoneyFieldsAndTakesNoItems)
{
    Click(M::kNewLetter);
    Drop(Dragged(0x0700000000000001ull), kComposerSlots[0]);
    Type(M::kMoneyFields[1], u"3");
    // The click helper only sends a message and does not toggle the box, so the checked state is
    // set before it.
    InComposer(M::kGuildOption)->SetState(M::kChecked);
    Click(M::kGuildOption, mail->GetComposer());
    EXPECT_TRUE(mail->GetAttachedItems().empty());
    EXPECT_TRUE(dynamic_cast<UIElement_Text*>(InComposer(M::kMoneyFields[1]))->GetText().IsEmpty());
    EXPECT_FALSE(InComposer(M::kMoneyFields[1])->IsVisible());
    EXPECT_EQ(InComposer(kComposerSlots[0])->GetState(), M::kDisabled);
    // The drop is sent to the composer although the slots are disabled, and it is answered with a
    // message and attaches nothing.
    Drop(Dragged(0x0700000000000002ull), kComposerSlots[1]);
    EXPECT_EQ(scripts.messages, (std::vector<std::uint32_t>{M::kGuildNoItemsMessage}));
    EXPECT_TRUE(mail->GetAttachedItems().empty());
}

TEST_F(MailFixture, aCodPriceWithoutAttachmentsIsRefusedBeforeAnythingIsSent)
{
    Click(M::kNewLetter);
    Type(M::kRecipient, u"Friend");
    Type(M::kSubjectLine, u"Hi");
    // COD mode can be switched on without an item; the refusal comes only when the letter is sent.
    Click(M::kCodOption, mail->GetComposer());
    Type(M::kMoneyFields[0], u"9");
    Click(M::kSend, mail->GetComposer());
    EXPECT_EQ(scripts.messages, (std::vector<std::uint32_t>{M::kCodNeedsItemMessage}));
    // Searching backwards from position 0 tests whether the recorded call begins with "send",
    // whatever its arguments are.
    EXPECT_EQ(std::count_if(scripts.calls.begin(), scripts.calls.end(),
                            [](const std::string& call) { return call.rfind("send", 0) == 0; }),
              0);
}

TEST_F(MailFixture, aSecondSendWaitsForTheFirstOnesResult)
{
    Click(M::kNewLetter);
    Type(M::kRecipient, u"Friend");
    Type(M::kSubjectLine, u"Hi");
    Type(M::kMoneyFields[0], u"12");
    Drop(Dragged(0x0700000000000001ull), kComposerSlots[0]);
    Click(M::kSend, mail->GetComposer());
    // The button is disabled by now, but the message still arrives, so it is the pending state
    // that stops a second letter.
    Click(M::kSend, mail->GetComposer());
    EXPECT_EQ(scripts.calls.back(), "send 12 0 1");
    EXPECT_EQ(std::count_if(scripts.calls.begin(), scripts.calls.end(),
                            [](const std::string& call) { return call.rfind("send", 0) == 0; }),
              1);
    EXPECT_TRUE(mail->IsSendPending());
    EXPECT_FALSE(mail->IsSendEnabled());
    // A failed send lets the player try again; a sent one closes the composer.
    ECM_Game59::SendNotice_10000191(false);
    EXPECT_FALSE(mail->IsSendPending());
    EXPECT_TRUE(mail->IsSendEnabled());
    // After the failure the composer is still open with its fields filled in, so the same letter
    // can be sent again without typing.
    Click(M::kSend, mail->GetComposer());
    ECM_Game59::SendNotice_10000191(true);
    EXPECT_EQ(mail->GetComposer(), nullptr);
    // Closing the composer also releases the button that opened it.
    EXPECT_EQ(mail->GetRoot()->FindDescendant(M::kNewLetter)->GetState(), M::kNormal);
}

TEST_F(MailFixture, theSendButtonNamesWhatIsMissing)
{
    Click(M::kNewLetter);
    EXPECT_FALSE(mail->IsSendEnabled());
    Type(M::kRecipient, u"Friend");
    // The recipient is filled in and the subject holds only spaces, which counts as no subject.
    Type(M::kSubjectLine, u"  ");
    // Typing through the helper does not tell the window, so the state is worked out again by hand
    // here and after each change below.
    mail->UpdateSendState();
    EXPECT_EQ(mail->GetSendReason().GetToken(), M::kNoSubjectToken);
    Type(M::kSubjectLine, u"Hi");
    mail->UpdateSendState();
    EXPECT_TRUE(mail->IsSendEnabled());
    // Every field is filled in, yet the scripts' refusal alone is enough to give a reason.
    scripts.mayPost = false;
    mail->UpdateSendState();
    EXPECT_EQ(mail->GetSendReason().GetToken(), M::kNotAllowedToken);
}

// The Tab key moves the focus along the composer's fields: recipient, subject, body, then the
// money fields from gold down to copper, and from copper round to the recipient.
TEST_F(MailFixture, theTabKeyMovesTheFocusAlongTheComposersFieldsAndRoundAgain)
{
    Click(M::kNewLetter);
    // Static so that the lambda can reach it without capturing anything.
    static UIElement* focused = nullptr;
    TabOrder::SetFocusTaker([](UIElement& element) {
        focused = &element;
        return true;
    });
    // The recipient stands at both ends, so seven entries make six steps and the last one checks
    // the way round.
    const UIElementID order[] = {M::kRecipient, M::kSubjectLine, M::kBody, M::kMoneyFields[2], M::kMoneyFields[1],
                                 M::kMoneyFields[0], M::kRecipient};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        UIMessage tab;
        tab.type = 63;
        // 9 is the code of the Tab key.
        tab.param1 = 9;
        tab.targetId = order[i];
        tab.target = InComposer(order[i]);
        ASSERT_NE(tab.target, nullptr) << std::hex << order[i];
        // Reset before each step, so an element focused by the step before cannot pass for this
        // one.
        focused = nullptr;
        mail->HandleMessage(tab);
        ASSERT_NE(focused, nullptr) << "from " << std::hex << order[i];
        EXPECT_EQ(focused->GetElementID(), order[i + 1]) << "from " << std::hex << order[i];
    }
    // The focus taker is global and would otherwise stay installed for the tests that run
    // afterwards.
    TabOrder::SetFocusTaker(nullptr);
}

} // namespace mailpanel_test

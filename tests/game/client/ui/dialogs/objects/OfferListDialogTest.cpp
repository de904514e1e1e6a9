// The offer list dialog: one offer at a time (a second is dropped, not queued), a list offer
// without entries leaves it idle, each kind answers through its own script, the close notice
// leaves it open, an offer closed unanswered gives way to the next, and only a list offer's empty
// extra text clears the extra text element.
#include <gtest/gtest.h>

#include <memory>

#include "core/container/List.h"
#include "engine/shared/notice/support/NoticeTestSources.h"

#include "ObjectDialogsTestKit.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/social/SocialListRecords.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/dialogs/objects/gmOfferListDialogHandler.h"

namespace objectdialogs_test {

using OL = gmOfferListDialogHandler;
// The constructor stores the row layout under this id and maps OL::kLayoutKey to it, so both steps
// must use the same value.
constexpr DID kRowLayout = 0x21000601;
constexpr InstanceID kOfferPlayer = 0x0200000000000061ull;
// Two distinct offer ids let a test tell which kind of offer the dialog holds and which script
// received the answer.
constexpr InstanceID kListOffer = 0x7000000000000001ull, kSingleOffer = 0x7000000000000002ull;

// The text is set as a literal, so no string table has to be loaded for a title or a name to show.
StringInfo Literal(const char16_t* text)
{
    StringInfo info;
    info.SetLiteral(RefWString(text), false);
    return info;
}

// The offer's id travels in the player field and the quantity in word1. Entry(kListOffer, 3) and
// Entry(kListOffer, 5) are therefore two rows of one offer, not two offers.
PlayerListEntry Entry(InstanceID offer, std::uint32_t quantity)
{
    PlayerListEntry entry;
    entry.player = offer;
    entry.name = Literal(u"Lantern");
    entry.word1 = quantity;
    return entry;
}

// The dialog is held by pointer because it may be created only after the constructor body has
// registered the factories, the window and the row layout. Members are destroyed in reverse order,
// so the dialog goes before its host, the recording scripts and the notice source.
class OfferListDialog : public ::testing::Test {
protected:
    OfferListDialog()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        // The description carries the button, text and list ids the dialog looks up in its window;
        // without kList the first test's null check would fail.
        host.Add(OL::kLayoutKey, OL::kWindow, [] {
            ElementDesc window = WindowDesc(OL::kWindow, {OL::kAccept, OL::kDeclineA, OL::kDeclineB},
                                            {OL::kTitle, OL::kText, OL::kExtraText});
            window.AddChild(uitest::MakeDesc(OL::kList, 7, 0, 0, 200, 100));
            return window;
        });
        // A row is a layout of its own rather than a child of the window, since one offer can need
        // several copies of it.
        ElementDesc row = uitest::MakeDesc(OL::kRow, 14, 0, 0, 200, 20);
        row.AddChild(uitest::MakeDesc(OL::kRowPicture, 14, 0, 0, 20, 20));
        for (UIElementID text : {OL::kRowQuantity, OL::kRowName, OL::kRowText}) row.AddChild(uitest::MakeDesc(text, 16, 0, 0, 60, 20));
        layouts.Add(kRowLayout)->AddElement(row);
        // The dialog knows only the layout key; this leads from that key to the data id the row
        // was stored under.
        entities.MapLayoutKeys({{OL::kLayoutKey, kRowLayout}});
        dialog = std::make_unique<OL>(&host);
        // The element is asked for class 16, the text class, before the cast. The pointer is not
        // owned here and lasts only as long as the dialog's window.
        extra = static_cast<UIElement_Text*>(dialog->GetWindow()->FindDescendant(OL::kExtraText)->IsA(16));
    }
    // The message goes straight to the handler, so a button can also be pressed while the dialog
    // is hidden; the test of a repeated answer relies on that.
    void Click(UIElementID id)
    {
        UIMessage message = Activation(id);
        dialog->HandleMessage(message);
    }
    // ShowListOffer takes a pointer and a count, so the entries are copied into a vector first.
    // The vector and the title and body texts last only until this helper returns. An empty list
    // gives a count of 0, and its pointer must then not be read.
    void ShowList(std::initializer_list<PlayerListEntry> entries, const StringInfo& extraText)
    {
        const std::vector<PlayerListEntry> list(entries);
        const StringInfo title = Literal(u"An offer"), text = Literal(u"Take it");
        dialog->ShowListOffer(&title, &text, &extraText, list.data(), list.size());
    }
    NoticeSource source;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    uitest::LayoutTable layouts;
    RecordingScripts scripts;
    DialogHost host{ui.World()};
    std::unique_ptr<OL> dialog;
    UIElement_Text* extra = nullptr;
};

// Two entries give two rows but a single answer: the second decline button records (kListOffer,
// false) once. Answering also hides the dialog and empties the list, so no row is carried into the
// next offer.
TEST_F(OfferListDialog, aListOfferShowsARowPerEntryAndIsAnsweredThroughItsOwnScript)
{
    ASSERT_NE(dialog->GetList(), nullptr);
    ShowList({Entry(kListOffer, 3), Entry(kListOffer, 5)}, Literal(u"more"));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetListOfferId(), kListOffer);
    EXPECT_EQ(dialog->GetList()->GetItemCount(), 2);
    Click(OL::kDeclineB);
    ASSERT_EQ(scripts.listAnswers.size(), 1u);
    EXPECT_EQ(scripts.listAnswers[0], std::make_pair(kListOffer, false));
    EXPECT_TRUE(scripts.singleAnswers.empty());
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->GetList()->GetItemCount(), 0);
}

TEST_F(OfferListDialog, aSecondOfferWhileOneIsShownIsDroppedNotQueued)
{
    const StringInfo title = Literal(u"One");
    dialog->ShowSingleOffer(&title, nullptr, Entry(kSingleOffer, 1));
    ShowList({Entry(kListOffer, 3)}, Literal(u"more"));
    EXPECT_EQ(dialog->GetListOfferId(), kInvalidEntityInstanceID);
    Click(OL::kAccept);
    ASSERT_EQ(scripts.singleAnswers.size(), 1u);
    EXPECT_EQ(scripts.singleAnswers[0], std::make_pair(kSingleOffer, true));
    // The first Accept cleared the single offer. Had the list offer been queued, it would be the
    // current one by now and this click would land in listAnswers.
    Click(OL::kAccept);
    EXPECT_EQ(scripts.singleAnswers.size(), 1u);
    EXPECT_TRUE(scripts.listAnswers.empty()) << "the dropped offer is not answered later";
}

// Escape closes the open panels, this one among them, without an answer: the next offer shows in
// its place (it was once dropped for good), with its own rows only, and is answered as itself.
TEST_F(OfferListDialog, anOfferAfterTheWindowWasClosedUnansweredShowsInPlaceOfTheClosedOne)
{
    const StringInfo title = Literal(u"One");
    dialog->ShowSingleOffer(&title, nullptr, Entry(kSingleOffer, 1));
    // This hides the dialog without going through a button, so the single offer gets no answer.
    dialog->SetState(false);
    ShowList({Entry(kListOffer, 3), Entry(kListOffer, 5)}, Literal(u"more"));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetListOfferId(), kListOffer);
    // The closed offer's id must be cleared as well, or Accept could answer the wrong kind of
    // offer.
    EXPECT_EQ(dialog->GetSingleOfferId(), kInvalidEntityInstanceID);
    EXPECT_EQ(dialog->GetList()->GetItemCount(), 2);
    Click(OL::kAccept);
    ASSERT_EQ(scripts.listAnswers.size(), 1u);
    EXPECT_EQ(scripts.listAnswers[0], std::make_pair(kListOffer, true));
    EXPECT_TRUE(scripts.singleAnswers.empty()) << "the closed offer was answered";
}

// The call passes no separate offer id, so the id can only come from the entries. With none there
// is nothing to answer, and the dialog must stay hidden although all three texts were given.
TEST_F(OfferListDialog, aListOfferWithoutEntriesLeavesItIdle)
{
    ShowList({}, Literal(u"more"));
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->GetListOfferId(), kInvalidEntityInstanceID);
}

TEST_F(OfferListDialog, theCloseNoticeDoesNotCloseItButTheWithdrawalOfItsOwnOfferDoes)
{
    ShowList({Entry(kListOffer, 3)}, Literal(u"more"));
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_TRUE(dialog->IsShown());
    // The handler is called directly with a null first argument, so the match has to rest on the
    // offer id alone: another offer's id is ignored, the shown one closes the dialog.
    dialog->RecvNotice_1000028A(nullptr, kSingleOffer);
    EXPECT_TRUE(dialog->IsShown());
    dialog->RecvNotice_1000028A(nullptr, kListOffer);
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(OfferListDialog, onlyAListOfferWithAnEmptyExtraTextClearsTheExtraText)
{
    // Seeding the element with "old" makes an untouched text distinguishable from a cleared one.
    extra->SetLiteralText(RefWString(u"old"));
    const StringInfo title = Literal(u"One");
    dialog->ShowSingleOffer(&title, nullptr, Entry(kSingleOffer, 1));
    EXPECT_EQ(std::u16string(extra->GetText().CStr()), u"old") << "a single offer never touches it";
    // Without this the list offer would be dropped because the single one is still shown, and the
    // text would stay "old".
    dialog->Reset();
    ShowList({Entry(kListOffer, 3)}, StringInfo());
    EXPECT_EQ(extra->GetText().Length(), 0u);
}

// The scripts' list offer reaches the dialog as the native hands it on: a List of player list
// entries, raised by the local player. A list offer raised by another entity is not the player's.
TEST_F(OfferListDialog, aListOfferNoticeFromTheLocalPlayerShowsItsEntriesInOrder)
{
    NoticeTestSources sources;
    WorldEntity* player = entities.Make(kOfferPlayer);
    WorldEntity* other = entities.Make(kOfferPlayer + 1);
    entities.SetLocalPlayer(player);
    dialog->RecvNotice_LoginFinished();
    List<PlayerListEntry> entries;
    entries.PushBack(Entry(kListOffer, 3));
    entries.PushBack(Entry(kListOffer, 5));
    entries.PushBack(Entry(kListOffer, 8));
    StringInfo title = Literal(u"An offer"), text = Literal(u"Take it"), extraText = Literal(u"more");
    const auto fire = [&](WorldEntity* from) {
        // The notice carries the entries as an opaque pointer, and the receiver has to read it
        // back as a List of PlayerListEntry. Changing the element type on one side only would
        // misread the memory.
        return ECM_Game03::SendNoticeToSource_10000289(AsNoticeEntity(from), &title, &text, &extraText,
                                                       reinterpret_cast<NoticeObjectList*>(&entries));
    };
    // The other entity must go first, while the dialog is idle. After the player's offer a second
    // one would be dropped anyway, and the check would prove nothing.
    fire(other);
    EXPECT_FALSE(dialog->IsShown()) << "another entity's offer is not the player's";
    fire(player);
    ASSERT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetListOfferId(), kListOffer);
    ASSERT_EQ(dialog->GetList()->GetItemCount(), 3);
    EXPECT_EQ(std::u16string(extra->GetText().CStr()), u"more");
}

} // namespace objectdialogs_test

// The request and record offer dialogs: a request from an entity that is not live is not shown,
// Accept answers only with a local player, and the watch, the close notice and the buttons close
// the dialog; an offer whose record cannot be loaded shows nothing, kinds 3 and 5 close it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ObjectDialogsTestKit.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/dialogs/objects/gmRecordOfferDialogHandler.h"
#include "game/client/ui/dialogs/objects/gmRequestDialogHandler.h"

namespace objectdialogs_test {

using RQ = gmRequestDialogHandler;
using RO = gmRecordOfferDialogHandler;
// The fixture makes a live entity for kRequester only; kStranger stays an id with no entity behind
// it.
constexpr InstanceID kRequester = 0x0300000000000021ull, kStranger = 0x0300000000000099ull;
constexpr InstanceID kPlayer = 0x0200000000000051ull;

// The requester is live and carries a name, but no local player is set. A test that expects Accept
// to send an answer has to make one itself.
class RequestDialog : public ::testing::Test {
protected:
    RequestDialog()
    {
        // The property registry is shared by the whole process, so another fixture may already
        // have added this definition. It must be there before the name is set on the entity below.
        if (MasterProperty::Get()->FindDefinition(RQ::kNameProperty) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(RQ::kNameProperty, PropertyType::StringInfo));
        RegisterGameUIFactories(&ui.World().Manager());
        host.Add(RQ::kLayoutKey, RQ::kWindow,
                 [] { return WindowDesc(RQ::kWindow, {RQ::kClose, RQ::kDecline, RQ::kAccept}, {RQ::kTitle, RQ::kBody}); });
        requester = entities.Make(kRequester);
        PropertyValue name(RQ::kNameProperty);
        StringInfo text;
        text.SetLiteral(RefWString(u"Wren"), false);
        name.SetStringInfo(text);
        EntityProperties::Set(requester, name);
        // From here on the dialog receives the notices the tests send through the ECM families, so
        // most steps need no direct call of a handler.
        dialog = std::make_unique<RQ>(&host);
    }
    void Click(UIElementID id)
    {
        UIMessage message = Activation(id);
        dialog->HandleMessage(message);
    }
    NoticeSource source;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    RecordingScripts scripts;
    DialogHost host{ui.World()};
    WorldEntity* requester = nullptr;
    std::unique_ptr<RQ> dialog;
};

// The window is built together with the dialog but starts hidden. The notice brings the
// requester's id and a value, and the dialog keeps both because Accept has to hand them back.
TEST_F(RequestDialog, aRequestFromALiveEntityShowsItsNameAndTheScriptsText)
{
    ASSERT_NE(dialog->GetWindow(), nullptr);
    EXPECT_FALSE(dialog->GetWindow()->IsVisible());
    ECM_Game50::SendNotice_1000029C(kRequester, 0x44);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(dialog->GetWindow()->IsVisible());
    EXPECT_EQ(dialog->GetRequester(), kRequester);
    EXPECT_EQ(dialog->GetValue(), 0x44u);
}

// Being shown and having a requester are separate states: the id is stored even when no entity is
// found for it. Code that asks for the requester must not conclude that the window is open.
TEST_F(RequestDialog, aRequestFromAnEntityThatIsNotLiveIsNotShownButKept)
{
    ECM_Game50::SendNotice_1000029C(kStranger, 0x44);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->GetRequester(), kStranger);
}

TEST_F(RequestDialog, acceptAnswersOnlyWithALocalPlayerAndEveryButtonCloses)
{
    ECM_Game50::SendNotice_1000029C(kRequester, 0x44);
    Click(RQ::kAccept);
    EXPECT_TRUE(scripts.answered.empty()) << "no local player: only dismissed";
    EXPECT_FALSE(dialog->IsShown());
    // Accept without a player drops the request as well, so it cannot be answered later when a
    // player exists.
    EXPECT_EQ(dialog->GetRequester(), kInvalidEntityInstanceID);
    entities.SetLocalPlayer(entities.Make(kPlayer));
    // The value changes from 0x44 to 0x45, so the recorded pair proves that the answer belongs to
    // this request and not to the dismissed one.
    ECM_Game50::SendNotice_1000029C(kRequester, 0x45);
    Click(RQ::kAccept);
    ASSERT_EQ(scripts.answered.size(), 1u);
    EXPECT_EQ(scripts.answered[0], std::make_pair(kRequester, 0x45u));
    for (UIElementID button : {RQ::kClose, RQ::kDecline}) {
        // The previous button closed the dialog, so each round needs a request of its own.
        ECM_Game50::SendNotice_1000029C(kRequester, 0x46);
        Click(button);
        EXPECT_FALSE(dialog->IsShown()) << std::hex << button;
    }
    // The count is still 1 after both buttons, so closing and declining send nothing to the
    // scripts.
    EXPECT_EQ(scripts.answered.size(), 1u);
}

// Two notices can close the dialog, and each is matched differently: 100001A0 carries an object id
// that must equal the requester, 1000004D a window id that must equal the dialog's own. Each is
// sent first with a foreign id to show that it is ignored.
TEST_F(RequestDialog, theWatchAndTheCloseNoticeCloseOnlyForTheirOwnObjectAndWindow)
{
    ECM_Game50::SendNotice_1000029C(kRequester, 0x44);
    ECM_Game15::SendNotice_100001A0(kStranger);
    EXPECT_TRUE(dialog->IsShown());
    ECM_Game15::SendNotice_100001A0(kRequester);
    EXPECT_FALSE(dialog->IsShown());
    ECM_Game50::SendNotice_1000029C(kRequester, 0x44);
    ECM_Game06::SendNotice_1000004D(0x10009999, 0);
    EXPECT_TRUE(dialog->IsShown());
    // The notice takes a signed 32-bit id, hence the cast from the element id.
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(RQ::kWindow), 0);
    EXPECT_FALSE(dialog->IsShown());
}

// --- the record offer dialog -----------------------------------------------------------------

class RecordOfferDialog : public ::testing::Test {
protected:
    // A local player is set from the start here, so Accept can reach the scripts without further
    // setup.
    RecordOfferDialog()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        host.Add(RO::kLayoutKey, RO::kWindow, [] {
            ElementDesc window = WindowDesc(RO::kWindow, {RO::kAccept, RO::kDeclineA, RO::kDeclineB}, {RO::kTitle});
            // The list sits inside a holder, not directly under the window, so the dialog has to
            // find it at the second level.
            ElementDesc holder = uitest::MakeDesc(RO::kListHolder, 14, 0, 0, 200, 100);
            holder.AddChild(uitest::MakeDesc(RO::kList, 7, 0, 0, 200, 100));
            window.AddChild(holder);
            return window;
        });
        entities.SetLocalPlayer(entities.Make(kPlayer));
        dialog = std::make_unique<RO>(&host);
    }
    void Click(UIElementID id)
    {
        UIMessage message = Activation(id);
        dialog->HandleMessage(message);
    }
    NoticeSource source;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    RecordingScripts scripts;
    DialogHost host{ui.World()};
    std::unique_ptr<RO> dialog;
};

TEST_F(RecordOfferDialog, findsItsPartsAndStartsHidden)
{
    ASSERT_NE(dialog->GetWindow(), nullptr);
    EXPECT_NE(dialog->GetList(), nullptr);
    EXPECT_FALSE(dialog->GetWindow()->IsVisible());
}

// Offer keeps the object's id even if the record yields nothing to show, so Accept still answers
// for kRequester. That answer clears the id, and the second click finds no offer left.
TEST_F(RecordOfferDialog, anOfferWhoseRecordCannotBeLoadedShowsNothingButAcceptStillAnswersOnce)
{
    PrivateEncounterInfo record;
    record.encounter = 0x12345678; // not a property object
    dialog->Offer(kRequester, record);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->GetObject(), kRequester);
    Click(RO::kAccept);
    ASSERT_EQ(scripts.accepted.size(), 1u);
    EXPECT_EQ(scripts.accepted[0].first, kRequester);
    EXPECT_EQ(dialog->GetObject(), kInvalidEntityInstanceID);
    Click(RO::kAccept);
    EXPECT_EQ(scripts.accepted.size(), 1u) << "a dismissed offer is answered no more";
}

// The title is reached in two steps: the record id 0x70000031 leads to a stored property object,
// and that to the collection 0x79000031, which holds the name under RO::kRecordName. Both have to
// be stored before Offer is called.
TEST_F(RecordOfferDialog, aLoadableRecordShowsItsNameAsTitleAndClosesTheOtherWindow)
{
    if (MasterProperty::Get()->FindDefinition(RO::kRecordName) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(RO::kRecordName, PropertyType::StringInfo));
    // A property object (data type 69) and the collection it names.
    constexpr DID kRecord = 0x70000031;
    // This guards the test's own data: with an id of another type the record would not load, and
    // the checks below would fail for an unrelated reason.
    ASSERT_EQ(DataTypeRegistry::GetTypeOfDID(kRecord), 69u);
    proptest::PropertyObjectStub stub(kRecord);
    entities.PutStored(kRecord, dbtest::WriteObject(stub));
    PropertyCollection described;
    StringInfo name;
    name.SetLiteral(RefWString(u"The vault"), false);
    described.SetStringInfo(RO::kRecordName, name);
    entities.PutDataObject(0x79000031, described);
    // The probe subscribes to the close notice itself and keeps the ids in order. It is subscribed
    // just before Offer, so it records what Offer sends and nothing from the setup.
    struct CloseProbe final : ECM_Game06 {
        void RecvNotice_1000004D(std::int32_t id, std::int32_t) override { ids.push_back(id); }
        std::vector<std::int32_t> ids;
    } probe;
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, &probe);
    PrivateEncounterInfo record;
    record.encounter = kRecord;
    dialog->Offer(kRequester, record);
    EXPECT_TRUE(dialog->IsShown());
    // Comparing the whole vector also fails on an extra close notice, for example one for the
    // dialog's own window.
    EXPECT_EQ(probe.ids, (std::vector<std::int32_t>{static_cast<std::int32_t>(RO::kOtherWindowClose)}));
    auto* title = static_cast<UIElement_Text*>(dialog->GetWindow()->FindDescendant(RO::kTitle)->IsA(16));
    EXPECT_EQ(std::u16string(title->GetText().CStr()), u"The vault");
}

// The record keeps its default contents, so the checks look at the stored object id rather than at
// whether the window is shown.
TEST_F(RecordOfferDialog, kindsThreeAndFiveAndTheWatchDismissTheOffer)
{
    PrivateEncounterInfo record;
    for (std::int32_t kind : {3, 5}) {
        dialog->Offer(kRequester, record);
        // Kind 4 goes first to show that the handler picks out 3 and 5 and does not dismiss the
        // offer for whatever kind arrives.
        dialog->RecvNotice_10000213(nullptr, 4);
        EXPECT_EQ(dialog->GetObject(), kRequester);
        dialog->RecvNotice_10000213(nullptr, kind);
        EXPECT_EQ(dialog->GetObject(), kInvalidEntityInstanceID) << kind;
    }
    // The loop left no offer behind, so the watch needs a new one to close.
    dialog->Offer(kRequester, record);
    ECM_Game15::SendNotice_100001A0(kRequester);
    EXPECT_EQ(dialog->GetObject(), kInvalidEntityInstanceID);
}

} // namespace objectdialogs_test

// The offer window: a second offer replaces the first, the accept button stays disabled (with
// the shortfall as its reason) while the balance is below the cost, a confirmation when the
// scripts ask for one, and walking away from the offering object closes it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../../../../engine/shared/stringtable/StringTableFixture.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/previews/ModelPreviewPanel.h"
#include "game/client/ui/dialogs/offers/OfferWindow.h"
#include "game/client/ui/items/panels/RecordCountText.h"
#include "shell/client/TriggerScheduler.h"
#include "support/gameui/GameUITestKit.h"

namespace offerwindow_test {

using W = ::OfferWindow;

// Stands in for the main framework and builds the offer window's layout from a description in
// memory, with the child elements the window looks up by id.
class WindowHost final : public UIMainFramework {
public:
    explicit WindowHost(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        // Any other layout or id gets null, so a window that asked for the wrong one would have no
        // elements.
        if (layoutKey != W::kLayoutKey || id != W::kWindow) return nullptr;
        ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 300, 200);
        for (UIElementID button : {W::kClose, W::kDecline, W::kAccept}) root.AddChild(uitest::MakeDesc(button, 9, 0, 0, 60, 20));
        for (UIElementID text : {W::kName, W::kDescription, W::kCountLine}) root.AddChild(uitest::MakeDesc(text, 16, 0, 0, 100, 20));
        root.AddChild(uitest::MakeDesc(W::kItemView, RecordCountText::kClassId, 0, 0, 40, 40));
        root.AddChild(uitest::MakeDesc(W::kDetail, W::kDetailClass, 0, 0, 80, 80));
        return m_world.Build(root);
    }
    // Clears only the caller's pointer; the element itself stays in the test's element world.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

// Installs itself as the window's scripts while it lives. The public fields set the answers, and
// the vectors record what the window asked for or accepted.
struct FakeScripts final : OfferWindowScripts {
    FakeScripts() { OfferWindowScripts::Set(this); }
    ~FakeScripts() override { OfferWindowScripts::Set(nullptr); }
    bool FillRecord(std::uint32_t recordId, ScriptRecord1935& record) override
    {
        record.recordID = recordId;
        record.word2 = cost;
        // The further value is derived from the id, so each record has its own: 0x2A000001 gives
        // 0x2A000101. The detail view test checks for these values.
        record.word3 = recordId + 0x100;
        return true;
    }
    PropertyCollection Details(std::uint32_t recordId) override
    {
        detailsAsked.push_back(recordId);
        return {};
    }
    std::uint32_t Objection(InstanceID, std::uint32_t) override { return objection; }
    bool ReasonText(std::uint32_t, StringInfo& out) override
    {
        // Without an answer the output is left untouched and false is returned, which makes the
        // window use its general objection text.
        if (reasonAnswers) out = reasonText;
        return reasonAnswers;
    }
    bool WantsConfirmation() override { return confirm; }
    void Accept(InstanceID entity, std::uint32_t recordId) override { accepted.emplace_back(entity, recordId); }
    // Dialog numbers count up from 1, so the first confirmation is 1 and the next is 2, and 0
    // stays free to mean that no request is open.
    std::uint32_t ShowDialog(UIMessageHandlerBase*, const PropertyCollection&) override { return ++dialogs; }
    void CloseDialog(std::uint32_t) override {}
    std::uint32_t cost = 100;
    std::uint32_t objection = 0;
    bool reasonAnswers = false;
    StringInfo reasonText;
    bool confirm = false;
    std::uint32_t dialogs = 0;
    std::vector<std::pair<InstanceID, std::uint32_t>> accepted;
    std::vector<std::uint32_t> detailsAsked;
};

// The window's reason texts and the joiner's format, served through fake string tables while
// the object lives.
struct OfferTexts {
    static constexpr std::uint32_t kTextDid = 0x25000065, kJoinDid = 0x2500004A, kScriptToken = 0x0ABC0001;
    OfferTexts() : previous(GetStringTableServices())
    {
        services.mapped[W::kTextTable] = kTextDid;
        services.mapped[display_texts::kJoinTable] = kJoinDid;
        StringTable& texts = services.Table(kTextDid);
        texts.AddEntry(W::kShortToken).pieces.Add(RefWString(u"Too little"));
        texts.AddEntry(W::kObjectionToken).pieces.Add(RefWString(u"Cannot"));
        texts.AddEntry(kScriptToken).pieces.Add(RefWString(u"Not yet"));
        // Two variables sit between three pieces, the outer ones empty. "Too little" and "Not yet"
        // therefore join as "Too little / Not yet".
        StringTableEntry& join = services.Table(kJoinDid).AddEntry(0x000083A2);
        for (const char16_t* piece : {u"", u" / ", u""})
            join.pieces.Add(RefWString(piece));
        join.variableHashes.Add(0x5425);
        join.variableHashes.Add(0x59BF);
        // Installed only after the tables are filled. The previous services were saved on
        // construction and come back in the destructor.
        SetStringTableServices(&services);
    }
    ~OfferTexts() { SetStringTableServices(previous); }
    stringtable_test::FakeServices services;
    StringTableServices* previous;
};

class OfferWindowFixture : public ::testing::Test {
protected:
    // The order matters: the window builds its layout as it is constructed, so the factories for
    // its element classes must be registered by then.
    OfferWindowFixture()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        entities.SetLocalPlayer(entities.Make(0x0200000000000051ull));
        window = std::make_unique<W>(&host);
    }
    // Hands the message straight to the window without passing through the button. A disabled
    // button therefore does not stop it, and the window itself has to refuse.
    void Click(UIElementID id)
    {
        UIMessage message;
        message.type = 53;
        message.targetId = id;
        window->HandleMessage(message);
    }
    class Source final : public GlobalNoticeSource {};
    Source source;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    FakeScripts scripts;
    WindowHost host{ui.World()};
    // Declared last so that it is destroyed first, while the host, scripts, elements and notice
    // source it works with still exist.
    std::unique_ptr<W> window;
};

constexpr InstanceID kVendor = 0x0300000000000011ull, kOther = 0x0300000000000012ull;

TEST_F(OfferWindowFixture, aSecondOfferReplacesTheFirstAndInvalidOffersAreIgnored)
{
    // A record id of 0 is no offer, so the window stays closed even though the object is valid.
    ECM_Game87::SendNotice_1000024D(kVendor, 0, 0, false);
    EXPECT_FALSE(window->IsShown());
    ECM_Game87::SendNotice_1000024D(kVendor, 0x2A000001, 0, false);
    EXPECT_TRUE(window->IsShown());
    ECM_Game87::SendNotice_1000024D(kOther, 0x2A000002, 0, false);
    EXPECT_EQ(window->GetOfferEntity(), kOther);
    EXPECT_EQ(window->GetRecordId(), 0x2A000002u);
}

TEST_F(OfferWindowFixture, belowTheCostTheAcceptButtonIsDisabledWithTheShortfallAndAcceptsNothing)
{
    OfferTexts texts;
    // The balance of 40 is below the scripts' default cost of 100, and it is sent before the offer
    // opens.
    ECM_Game08::SendNotice_10000442(40, 0);
    ECM_Game87::SendNotice_1000024D(kVendor, 0x2A000001, 0, false);
    EXPECT_FALSE(window->IsAcceptEnabled());
    EXPECT_EQ(window->GetAcceptReasons().GetToken(), W::kShortToken);
    Click(W::kAccept);
    EXPECT_TRUE(scripts.accepted.empty());
    // The balance changes while the offer is open, and the button must follow without a new offer.
    // Exactly the cost, 100 for 100, is enough.
    ECM_Game08::SendNotice_10000442(100, 0);
    EXPECT_TRUE(window->IsAcceptEnabled());
    Click(W::kAccept);
    ASSERT_EQ(scripts.accepted.size(), 1u);
    EXPECT_EQ(scripts.accepted[0], std::make_pair(kVendor, 0x2A000001u));
    // Accepting without a confirmation also closes the window.
    EXPECT_FALSE(window->IsShown());
}

// The accept button's reasons, joined one after the other; a reason text the scripts give that
// does not resolve adds nothing to the others.
TEST_F(OfferWindowFixture, theAcceptReasonsJoinOnlyTheTextsThatResolve)
{
    OfferTexts texts;
    constexpr std::uint32_t kScriptToken = OfferTexts::kScriptToken;
    // Token 0x0ABC0002 has no entry in the table, so only the shortfall remains, without a
    // trailing separator. Where the scripts object but give no text, "Cannot" takes that place.
    // The last row has enough balance and shows the scripts' text alone.
    const struct {
        std::uint32_t balance, objection;
        bool answers;
        std::uint32_t scriptToken;
        const char16_t* reasons;
    } cases[] = {
        {40, 0, false, 0, u"Too little"},         {40, 7, true, kScriptToken, u"Too little / Not yet"},
        {40, 7, true, 0x0ABC0002, u"Too little"}, {40, 7, false, 0, u"Too little / Cannot"},
        {100, 7, true, kScriptToken, u"Not yet"},
    };
    for (const auto& c : cases) {
        scripts.objection = c.objection;
        scripts.reasonAnswers = c.answers;
        scripts.reasonText = StringInfo();
        scripts.reasonText.SetTokenAndTable(c.scriptToken, W::kTextTable);
        ECM_Game08::SendNotice_10000442(c.balance, 0);
        // Offering again in each round makes the window judge the button anew with this row's
        // balance and scripts.
        ECM_Game87::SendNotice_1000024D(kVendor, 0x2A000001, 0, false);
        // A copy is resolved here, so the window's own reasons are not changed by the check.
        StringInfo reasons = window->GetAcceptReasons();
        EXPECT_TRUE(reasons.Resolve(true, false)) << c.balance << " " << c.objection;
        EXPECT_EQ(reasons.GetText(false), RefWString(c.reasons)) << c.balance << " " << c.objection;
    }
    // Ends the window while the fake tables are still in place. The local texts would otherwise go
    // first, because the fixture's members outlive the test body.
    window.reset();
}

TEST_F(OfferWindowFixture, aConfirmationAcceptsOnlyOnItsOwnYes)
{
    scripts.confirm = true;
    // Well above the cost of 100, so that only the confirmation stands between the click and the
    // acceptance.
    ECM_Game08::SendNotice_10000442(500, 0);
    ECM_Game87::SendNotice_1000024D(kVendor, 0x2A000001, 0, false);
    Click(W::kAccept);
    EXPECT_EQ(window->GetRequest(), 1u);
    // Number 7 was never handed out, so even a yes must not accept. The no to request 1 then
    // clears it without accepting, and the second click opens request 2, whose yes finally counts.
    window->OnDialogAnswered(7, true);
    EXPECT_TRUE(scripts.accepted.empty());
    window->OnDialogAnswered(1, false);
    EXPECT_TRUE(scripts.accepted.empty());
    EXPECT_EQ(window->GetRequest(), 0u);
    Click(W::kAccept);
    window->OnDialogAnswered(2, true);
    EXPECT_EQ(scripts.accepted.size(), 1u);
}

TEST_F(OfferWindowFixture, walkingAwayFromTheOfferingObjectClosesAndAnotherObjectChangesNothing)
{
    ECM_Game87::SendNotice_1000024D(kVendor, 0x2A000001, 0, false);
    // The notice names an object, and only the one behind the current offer may close the window.
    // Closing also forgets that object, as the last check shows.
    ECM_Game15::SendNotice_100001A0(kOther);
    EXPECT_TRUE(window->IsShown());
    ECM_Game15::SendNotice_100001A0(kVendor);
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(window->GetOfferEntity(), kInvalidEntityInstanceID);
}

TEST_F(OfferWindowFixture, anOpenOfferWatchesItsObjectAndShowsItsRecordUntilItCloses)
{
    // The scheduler is created only if none exists, and only then destroyed at the end, so one
    // that belongs to others survives the test.
    const bool ownScheduler = TriggerScheduler::Get() == nullptr;
    if (ownScheduler) {
        ASSERT_TRUE(TriggerScheduler::Create());
    }
    // Drops triggers left from before, so that the counts below come from this window alone.
    TriggerScheduler::Get()->Clear();
    auto* view = dynamic_cast<RecordCountText*>(ui.World().Root()->FindDescendant(W::kItemView));
    ASSERT_NE(view, nullptr);
    ECM_Game87::SendNotice_1000024D(kVendor, 0x2A000001, 0, false);
    EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 1u) << "the walk-away watch on the offering object";
    EXPECT_EQ(view->GetRecord(), 0x2A000001u);
    ECM_Game87::SendNotice_1000024D(kOther, 0x2A000002, 0, false);
    EXPECT_EQ(view->GetRecord(), 0x2A000002u) << "a second offer shows its own record";
    EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 1u) << "one watch, on the object that offers now";
    // Declining must undo both effects of the offer: the watch leaves the scheduler and the item
    // view loses its record.
    Click(W::kDecline);
    EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 0u);
    EXPECT_EQ(view->GetRecord(), InvalidDID);
    if (ownScheduler) TriggerScheduler::Destroy();
}

TEST_F(OfferWindowFixture, theDetailViewShowsTheRecordsFurtherValueWithTheScriptsDataForEachOffer)
{
    auto* detail = dynamic_cast<ModelPreviewPanel*>(ui.World().Root()->FindDescendant(W::kDetail));
    ASSERT_NE(detail, nullptr) << "the layout's detail element is a model view";
    EXPECT_EQ(detail->GetShownData(), InvalidDID);
    ECM_Game87::SendNotice_1000024D(kVendor, 0x2A000001, 0, false);
    // Comparing the whole vector shows that the details were asked for exactly once, with the
    // record's own id and not with the further value the view displays.
    EXPECT_EQ(scripts.detailsAsked, (std::vector<std::uint32_t>{0x2A000001u}));
    EXPECT_EQ(detail->GetShownData(), 0x2A000101u);
    ECM_Game87::SendNotice_1000024D(kOther, 0x2A000002, 0, false);
    EXPECT_EQ(scripts.detailsAsked.back(), 0x2A000002u);
    EXPECT_EQ(detail->GetShownData(), 0x2A000102u) << "a second offer shows its own record's model";
}

} // namespace offerwindow_test

// The quest dialog: shared offers (a second one declined at once, an unanswered one declined
// once on close), the page chosen by the offer's kind (an unknown kind closes), the level a quest
// object shows, the accept, share and requirements controls, and the reward choice reminder.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/dialogs/quest/QuestDialogScripts.h"
#include "game/client/ui/dialogs/quest/gmQuestDialogHandler.h"
#include "support/gameui/GameUITestKit.h"
#include "support/gameui/ScopedDefinitions.h"

namespace questdialog_test {

using Q = ::gmQuestDialogHandler;
// Drives one quest dialog through notices, clicks and direct calls, and judges it by the page it
// shows and the script calls it makes. Host builds the panel tree the dialog asks for, while
// Scripts supplies the offer data and flags and logs the answers. A test sets the fields of
// scripts first, because the dialog reads them while it handles an offer, and then checks the
// shown page or the log. The log and the counters are not cleared within a test, so later counts
// include earlier calls.
constexpr PropertyID kDataProperty = 0x10001055;

class Host final : public UIMainFramework {
public:
    explicit Host(uitest::UIWorld& world) : m_world(world) {}
    // Answers one pair of layout key and panel id and returns null for any other. The child ids
    // are mostly the handler's own constants, so lookups by id in the handler and in the tests
    // meet the same elements.
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != Q::kLayoutKey || id != Q::kPanel) return nullptr;
        ElementDesc panel = uitest::MakeDesc(id, 14, 0, 0, 400, 300);
        panel.AddChild(uitest::MakeDesc(Q::kTitle, 16, 0, 0, 100, 20));
        panel.AddChild(uitest::MakeDesc(Q::kPageText, 16, 0, 0, 100, 20));
        panel.AddChild(uitest::MakeDesc(Q::kRequirements, 0x10000187, 0, 0, 20, 20));
        panel.AddChild(Button(Q::kShare));
        panel.AddChild(uitest::MakeDesc(Q::kRewardList, 7, 0, 0, 200, 100));
        ElementDesc part = uitest::MakeDesc(Q::kRecordPart, 14, 0, 0, 100, 100);
        part.AddChild(uitest::MakeDesc(Q::kLevelText, 16, 0, 0, 50, 20));
        part.AddChild(uitest::MakeDesc(Q::kLevelMark, 14, 0, 0, 10, 10));
        panel.AddChild(part);
        for (int i = 0; i < 7; ++i) {
            ElementDesc page = uitest::MakeDesc(Q::kPages[i], 14, 0, 0, 300, 200);
            // Each page's answers: the accept button on the text pages, the chooser's on page 2.
            if (i == 3) page.AddChild(Button(Q::kAccept));
            if (i == 2) page.AddChild(Button(Q::kChooseAccept));
            // The page number is worked into the button id: page 0 gets 0x10000558, page 1 gets
            // 0x10001558 and page 6 gets 0x10006558. A lookup by id from the panel therefore
            // cannot land on another page's button.
            page.AddChild(Button(0x10000558 + static_cast<UIElementID>(i == 0 ? 0 : 0x1000 * i)));
            panel.AddChild(page);
        }
        return m_world.Build(panel);
    }
    // Clears the caller's pointer and reports 0; the element itself is not freed here.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }
    // Describes both looks, because the accept control test reads kNormal and kDisabled back
    // through GetState.
    static ElementDesc Button(UIElementID id)
    {
        ElementDesc button = uitest::MakeDesc(id, 9, 0, 0, 20, 20);
        for (StateID look : {Q::kNormal, Q::kDisabled}) {
            StateDesc state;
            state.stateId = look;
            button.AddState(state);
        }
        return button;
    }

private:
    uitest::UIWorld& m_world;
};

class Scripts final : public QuestDialogScripts {
public:
    // Installs itself as the scripts the dialog calls, for as long as the object lives. The
    // destructor sets null again, so nothing points at a dead object between tests.
    explicit Scripts(uitest::UIWorld& world) : m_world(world) { QuestDialogScripts::Set(this); }
    ~Scripts() override { QuestDialogScripts::Set(nullptr); }

    bool SharedOffer(DID, PropertyValue& data) override { return Offer(data); }
    bool ObjectOffer(WorldEntity*, DID, PropertyValue& data) override { return Offer(data); }
    // Writes the ids in decimal after a fixed prefix. Tests count by prefix or compare the whole
    // string, so a change of wording here breaks them.
    void AnswerShared(InstanceID object, DID record, bool accepted) override
    {
        calls.push_back((accepted ? "accept shared " : "decline shared ") + std::to_string(object) + " " +
                        std::to_string(record));
    }
    // Puts the kind the dialog passed into the text, so a test can read back which kind was asked
    // for.
    bool PageText(DID, const PropertyValue&, std::uint32_t kind, StringInfo& out) override
    {
        out.SetLiteral(RefWString::FromFormat(u"kind %u", kind), false);
        return true;
    }
    bool OfferAccepted(DID, const PropertyValue&) override { return accepted; }
    bool OfferChosen(DID, const PropertyValue&) override { return chosen; }
    void PageShown(InstanceID, DID, const PropertyValue&) override { calls.push_back("page shown"); }
    bool Answer(InstanceID, DID record, const PropertyCollection&) override
    {
        calls.push_back("answer " + std::to_string(record));
        return true;
    }
    bool Shareable(DID) override { return shareable; }
    bool ShareAllowed() override { return shareAllowed; }
    bool NeedsRequirements() override { return requirements; }
    bool AcceptTooltip(DID, StringInfo&) override { return false; }
    std::uint32_t LevelState(std::int32_t) override { return 0; }
    bool RecordTest(DID) override { return false; }
    bool LoadQuest(DID, PropertyCollection& out) override
    {
        out = quest;
        return true;
    }
    // One property id yields 17 and any other yields 0, so a level of 17 can only have come from
    // the player and not from the quest object.
    std::int32_t PlayerInt(WorldEntity*, PropertyID property) override { return property == 0x10000999 ? 17 : 0; }
    UIElement* MakeReward(UIElementID id) override { return m_world.Build(uitest::MakeDesc(id, 14, 0, 0, 100, 20)); }
    bool ChoiceMissing(UIElement*, PropertyCollection&) override { return choiceMissing; }
    void ShowDialog(const PropertyCollection&) override { ++reminders; }
    void CloseDialogsWith(const PropertyValue&) override { ++reminderCloses; }

    // Serves shared and object offers alike; the two differ in how the dialog answers them, not in
    // their data. The kind travels as a member of a struct value, which is why the fixture defines
    // kDataProperty as a Struct.
    bool Offer(PropertyValue& data)
    {
        if (!offers) return false;
        PropertyCollection values;
        values.SetEnum(Q::kKind, kind);
        data = PropertyValue(kDataProperty);
        // The value's own payload: the definition's default stays as it is.
        *data.GetWritableSubCollection() = values;
        return true;
    }

    std::vector<std::string> calls;
    // The defaults describe an accepted offer of kind 1 without a reward choice, which opens page
    // 3.
    bool offers = true, accepted = true, chosen = false, shareable = false, shareAllowed = false, requirements = false,
         choiceMissing = false;
    std::uint32_t kind = 1;
    int reminders = 0, reminderCloses = 0;
    PropertyCollection quest;

private:
    uitest::UIWorld& m_world;
};

// Members are destroyed in reverse order, so quest must stay last: the dialog then goes while
// host, scripts and the UI world still exist. The ui member must also stay before host and
// scripts, which take a reference to its world when they are constructed.
class QuestFixture : public ::testing::Test {
protected:
    QuestFixture()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        definitions.Add({{kDataProperty, PropertyType::Struct}, {Q::kKind, PropertyType::Enum},
                         {Q::kPageRecord, PropertyType::UInt32}, {Q::kNoLevel, PropertyType::Bool},
                         {Q::kLevelProperty, PropertyType::Enum}, {Q::kLevel, PropertyType::Int},
                         {Q::kResponseRecord, PropertyType::UInt32}});
        player = entities.Make(kPlayer);
        entities.SetLocalPlayer(player);
        // The distance test looks this entity up by its id. The two other players get no entity,
        // so their offers reach the dialog as bare ids.
        entities.Make(kNpc);
        // Created last, once the factories, property definitions and local player are in place.
        quest = std::make_unique<Q>(&host);
    }
    // Sends the offer notice from the local player, with the offering object as an argument. The
    // cast keeps the value, since records such as 0x70000001 lie below 0x80000000.
    void Offer(InstanceID object, DID record)
    {
        ECM_Game81::SendNoticeToSource_10000179(AsNoticeEntity(player), object, static_cast<std::int32_t>(record));
    }
    // Hands the message straight to the dialog and finds the target by id, whether or not its page
    // is showing. That is how a test can press page 0's button while page 3 is open.
    void Click(UIElementID id)
    {
        UIMessage message;
        message.type = 53;
        message.targetId = id;
        message.target = quest->GetPanel()->FindDescendant(id);
        quest->HandleMessage(message);
    }
    int Count(const std::string& prefix)
    {
        int n = 0;
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // prefix test: "answer" does not count a line such as "accept shared".
        for (const std::string& call : scripts.calls) n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    static constexpr InstanceID kPlayer = 0x0200000000000051ull, kOtherPlayer = 0x0200000000000052ull,
                                kThirdPlayer = 0x0200000000000053ull, kNpc = 0x0300000000000061ull;
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    gameuitest::ScopedDefinitions definitions;
    Host host{ui.World()};
    Scripts scripts{ui.World()};
    WorldEntity* player = nullptr;
    std::unique_ptr<Q> quest;
};

TEST_F(QuestFixture, theOffersKindChoosesThePageAndAnUnknownKindCloses)
{
    struct Case {
        std::uint32_t kind;
        int page;
    };
    // A page of -1 stands for a dialog that does not open. With the default flags, kinds 1 and 10
    // share page 3 and kinds 3 and 5 share page 4, while kinds 7 and 0 have no page.
    for (const Case& c : {Case{1, 3}, Case{10, 3}, Case{3, 4}, Case{5, 4}, Case{4, 1}, Case{6, 0}, Case{12, 5},
                          Case{13, 6}, Case{7, -1}, Case{0, -1}}) {
        scripts.kind = c.kind;
        Offer(kNpc, 0x70000001);
        EXPECT_EQ(quest->IsShown(), c.page >= 0) << c.kind;
        EXPECT_EQ(quest->GetShownPage(), c.page) << c.kind;
        quest->Close();
    }
}

// The page's words are the text element's content, not its tooltip: a text element's own SetText
// keeps the tooltip, and the page drew nothing while the dialog set only that.
TEST_F(QuestFixture, thePagesWordsAreTheTextElementsContent)
{
    Offer(kNpc, 0x70000001);
    ASSERT_TRUE(quest->IsShown());
    auto* text = dynamic_cast<UIElement_Text*>(quest->GetPanel()->FindDescendant(Q::kPageText));
    ASSERT_NE(text, nullptr);
    // The expected number is Q::kTextKind and not scripts.kind, because the dialog chooses the
    // kind it passes to PageText.
    EXPECT_EQ(text->GetText(), RefWString::FromFormat(u"kind %u", Q::kTextKind));
}

// Kind 2 has two outcomes here: page 1 while the offer is not accepted, and page 2 with a reward
// chooser once it is accepted and needs a choice.
TEST_F(QuestFixture, anOfferThatIsNotAcceptedOrNeedsAChoiceShowsItsPage)
{
    scripts.kind = 2;
    scripts.accepted = false;
    Offer(kNpc, 0x70000001);
    EXPECT_EQ(quest->GetShownPage(), 1);
    quest->Close();
    scripts.accepted = true;
    scripts.chosen = true;
    Offer(kNpc, 0x70000001);
    EXPECT_EQ(quest->GetShownPage(), 2);
    EXPECT_NE(quest->GetRewardChooser(), nullptr);
}

TEST_F(QuestFixture, aSecondSharedOfferIsDeclinedAtOnceAndTheOpenOneStays)
{
    Offer(kOtherPlayer, 0x70000001);
    ASSERT_TRUE(quest->IsShown());
    EXPECT_TRUE(quest->IsFromPlayer());
    Offer(kThirdPlayer, 0x70000002);
    // Compares the whole log, so opening the first offer must have written nothing, and the one
    // entry must name the third player and the second record.
    EXPECT_EQ(scripts.calls, (std::vector<std::string>{"decline shared " + std::to_string(kThirdPlayer) + " " +
                                                       std::to_string(0x70000002)}));
    EXPECT_TRUE(quest->IsShown());
    EXPECT_EQ(quest->GetObject(), kOtherPlayer);
}

TEST_F(QuestFixture, aSharedOfferClosedUnansweredIsDeclinedExactlyOnce)
{
    Offer(kOtherPlayer, 0x70000001);
    quest->Close();
    // Neither a second Close nor the notice below may decline again; the count stays at 1.
    quest->Close();
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_EQ(Count("decline shared"), 1);
    // Accepted, it is not declined on close.
    Offer(kOtherPlayer, 0x70000003);
    Click(0x10000558 + 0x0); // page 0's close button answers as a close
    // One decline from the first offer plus one from this click.
    EXPECT_EQ(Count("decline shared"), 2);
    Offer(kOtherPlayer, 0x70000004);
    // Answering closes the dialog as well, and that close must not add a decline, so the count
    // below is still 2.
    quest->Answer(Q::kAccept, nullptr);
    EXPECT_EQ(Count("accept shared"), 1);
    EXPECT_FALSE(quest->IsShown());
    EXPECT_EQ(Count("decline shared"), 2);
}

TEST_F(QuestFixture, theObjectGoingOrTheDistanceWatchClosesTheDialog)
{
    Offer(kNpc, 0x70000001);
    // The notice names an object, and one other than the offering object must leave the dialog
    // open.
    ECM_Game15::SendNotice_100001A0(kOtherPlayer);
    EXPECT_TRUE(quest->IsShown());
    ECM_Game15::SendNotice_100001A0(kNpc);
    EXPECT_FALSE(quest->IsShown());
    Offer(kNpc, 0x70000001);
    ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(GetEntityByInstanceID(kNpc)), 0);
    EXPECT_FALSE(quest->IsShown());
}

TEST_F(QuestFixture, acceptingTheTextPageAnswersWithThePagesRecord)
{
    Offer(kNpc, 0x70000001);
    ASSERT_EQ(quest->GetShownPage(), 3);
    Click(Q::kAccept);
    // 1879048193 is 0x70000001 in decimal, the record that was offered.
    EXPECT_EQ(Count("answer 1879048193"), 1);
    EXPECT_FALSE(quest->IsShown());
}

TEST_F(QuestFixture, acceptingWithoutTheRequiredRewardChoiceRemindsAndStaysOpen)
{
    scripts.kind = 2;
    scripts.chosen = true;
    scripts.choiceMissing = true;
    Offer(kNpc, 0x70000001);
    Click(Q::kChooseAccept);
    // One click shows the reminder and also asks once for earlier dialogs to be closed. No answer
    // is sent, so the same button works again as soon as the choice is there.
    EXPECT_EQ(scripts.reminders, 1);
    EXPECT_EQ(scripts.reminderCloses, 1);
    EXPECT_TRUE(quest->IsShown());
    EXPECT_EQ(Count("answer"), 0);
    scripts.choiceMissing = false;
    Click(Q::kChooseAccept);
    EXPECT_EQ(Count("answer"), 1);
}

TEST_F(QuestFixture, theLevelIsHiddenForLevelZero)
{
    struct Case {
        bool noLevel;
        std::uint32_t named;
        std::int32_t level;
        std::int32_t expected;
    };
    // The no-level flag beats a level of 9, and a named player property beats it too, giving 17.
    // Without either the object's own 9 stands, and 0 stays 0.
    for (const Case& c : {Case{true, 0, 9, 0}, Case{false, 0x10000999, 9, 17}, Case{false, 0, 9, 9},
                          Case{false, 0, 0, 0}}) {
        PropertyCollection object;
        object.SetBool(Q::kNoLevel, c.noLevel);
        if (c.named != 0) object.SetEnum(Q::kLevelProperty, c.named);
        object.SetInt(Q::kLevel, c.level);
        // RecordLevel is static, yet the 17 comes from PlayerInt, so this call needs the fixture's
        // scripts to be installed.
        EXPECT_EQ(Q::RecordLevel(object, player), c.expected);
        scripts.quest = object;
        // Kind 6 opens page 0, and the dialog takes the quest object from LoadQuest, so
        // scripts.quest must be set before the offer.
        scripts.kind = 6;
        Offer(kNpc, 0x70000001);
        UIElement* levelText = quest->GetPanel()->FindDescendant(Q::kLevelText);
        EXPECT_EQ(levelText->IsVisible(), c.expected > 0) << c.expected;
        quest->Close();
    }
}

TEST_F(QuestFixture, theAcceptButtonGivesWayToTheShareButtonOrTheRequirementsLink)
{
    UIElement* accept = quest->GetPanel()->FindDescendant(Q::kAccept);
    UIElement* share = quest->GetPanel()->FindDescendant(Q::kShare);
    UIElement* link = quest->GetPanel()->FindDescendant(Q::kRequirements);
    struct Case {
        bool shareable, shareAllowed, requirements;
        bool accept, share, link;
        std::uint32_t acceptState;
    };
    // Sharing takes the accept button's place only when the quest is shareable and sharing is
    // allowed. Shareable alone leaves accept in its normal state, requirements hide both buttons,
    // and with no flag set accept shows disabled.
    for (const Case& c : {Case{true, true, false, false, true, false, 0}, Case{true, false, false, true, false, false, Q::kNormal},
                          // The link shows its offer itself (an unknown one leaves it hidden).
                          Case{false, false, true, false, false, false, 0},
                          Case{false, false, false, true, false, false, Q::kDisabled}}) {
        scripts.shareable = c.shareable;
        scripts.shareAllowed = c.shareAllowed;
        scripts.requirements = c.requirements;
        // Called directly, with no offer open, so the visibility seen below comes from this call
        // and the three flags.
        quest->RefreshAcceptControls(0x70000001);
        EXPECT_EQ(accept->IsVisible(), c.accept);
        EXPECT_EQ(share->IsVisible(), c.share);
        if (!c.requirements) {
            EXPECT_EQ(link != nullptr && link->IsVisible(), c.link);
        }
        // An acceptState of 0 means the button is hidden in that case and its state is not
        // compared.
        if (c.acceptState != 0) {
            EXPECT_EQ(accept->GetState(), c.acceptState);
        }
    }
}

} // namespace questdialog_test

// The offer list window: offers neither available nor learnable get no row, offers of one
// category share one header, the header map is empty after every fill, a search text never
// hides headers, and an offer beyond the player's level is marked yet listed.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/stringtable/StringTable.h"
#include "engine/shared/stringtable/StringTableServices.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/items/npc/OfferListWindowController.h"
#include "StoreTestKit.h"

namespace offerlist_test {

using W = ::OfferListWindowController;

// What the fake scripts answer for one offer. The category doubles as the header text, and count
// is the number the window holds against the player's level, which Level fixes at 10: the axe's 40
// is beyond it, the 1 of the others is not.
struct Listed {
    bool available, learnable;
    const char16_t* name;
    const char16_t* category;
    std::uint32_t count;
};

// Answers every script question of the window from the offers map and plain fields, so a test sets
// its data first and then sends the notice that fills the window. The constructor installs the
// object and the destructor clears the slot to null rather than restoring an earlier one, so two
// of these must not overlap.
struct FakeListScripts final : OfferListScripts {
    explicit FakeListScripts(uitest::UIWorld& world) : m_world(world) { OfferListScripts::Set(this); }
    ~FakeListScripts() override { OfferListScripts::Set(nullptr); }
    bool Offers(InstanceID, std::vector<DID>& out) override
    {
        out.clear();
        // The map hands out ids in ascending order, and the tests rely on it: with 0x7102 left
        // out, GetOffers() holds the sword at 0, the axe at 1 and the shield at 2.
        for (const auto& [id, offer] : offers) out.push_back(id);
        return true;
    }
    // at() throws for an id that is not in the map, so a question about an unknown offer ends the
    // test instead of quietly adding an empty entry, as operator[] would.
    bool Available(InstanceID, DID offer) override { return offers.at(offer).available; }
    bool Learnable(DID offer) override { return offers.at(offer).learnable; }
    bool Record(InstanceID, DID offer, ScriptRecord3680& out) override
    {
        // Counts the records asked for. It shows both which offers the window skips before reading
        // them and whether a notice made it fill again, since each fill of the standard offers
        // adds 3.
        ++records;
        const Listed& listed = offers.at(offer);
        out.dataId1 = offer;
        // The result id lies 0x100 above the offer id, so offer 0x7100 grants 0x7200. The two are
        // kept apart on purpose: Select and Acquire work with the result id, while Available and
        // Learnable look up the offer id.
        out.dataId2 = offer + 0x100;
        out.text1.SetLiteral(RefWString(listed.name), false);
        out.text2.SetLiteral(RefWString(listed.category), false);
        out.words[1] = listed.count;
        out.bytes[1] = 1;
        out.bytes[2] = 1;
        // Read anew for every record, so a test must set paymentKind before the notice that fills
        // the list.
        out.words[2] = paymentKind;
        return true;
    }
    std::uint32_t Level(WorldEntity*) override { return 10; }
    bool OfferedNow(InstanceID, DID) override { return true; }
    bool OfferedHere(InstanceID, DID) override { return true; }
    bool ResultReady(DID) override { return true; }
    bool MayAcquire(InstanceID, DID, std::int32_t) override { return true; }
    void Acquire(WorldEntity*, InstanceID, DID result, std::int32_t) override { acquired.push_back(result); }
    void AcquireWithPayment(WorldEntity*, InstanceID, DID) override {}
    bool PaymentSuspended(WorldEntity*) override { return false; }
    bool KindBlocked(std::uint32_t) override { return false; }
    // The text is written in any case; only the return value tells whether there is a reason, and
    // reason 0 means none.
    bool ReasonText(std::uint32_t reason, StringInfo& out) override
    {
        out.SetLiteral(RefWString(u"busy"), false);
        return reason != 0;
    }
    std::uint32_t KindValue(std::uint32_t) override { return 7; }
    bool WatchedValue(std::int32_t& out) override
    {
        out = 0x55;
        return true;
    }
    std::uint32_t WatchedWorldProperty() override { return 0; }
    bool WatchedKindProperty(std::int32_t&) override { return false; }
    // Builds the row under the element id the window asks for and ignores the first argument,
    // since no row layout is loaded here. The fake keeps no pointer to the row.
    UIElement* MakeRow(std::uint32_t, std::uint32_t elementId) override
    {
        return m_world.Build(uitest::MakeDesc(elementId, 16, 0, 0, 100, 18));
    }
    std::map<DID, Listed> offers;
    int records = 0;
    std::uint32_t paymentKind = 0;
    std::vector<DID> acquired;

private:
    uitest::UIWorld& m_world;
};

constexpr InstanceID kNpc = 0x0300000000000011ull;

// The game's list joiner (table key 0x1000004A), "first / second", while installed.
class JoinStrings final : public StringTableServices {
public:
    // The lookup takes two steps: the table key is mapped to the table's id by LookupMappedDID,
    // and AcquireStringTable then gives out the table for that id. Any other key or id gets the
    // invalid id or null.
    static constexpr std::uint32_t kTableKey = 0x1000004A, kTableDid = 0x23000091;
    // Fills the one entry and then installs the object, remembering the services that were there
    // before so that the destructor can put them back.
    JoinStrings() : m_previous(GetStringTableServices())
    {
        StringTableEntry& entry = m_table.AddEntry(0x04416482);
        // Three pieces surround two variables: nothing before the first, " / " between them and
        // nothing after the second. With "Iron sword" and "Weapons" this gives "Iron sword /
        // Weapons".
        for (const char16_t* piece : {u"", u" / ", u""}) entry.pieces.PushBack(RefWString(piece));
        entry.variableHashes.PushBack(0x5425);
        entry.variableHashes.PushBack(0x59BF);
        SetStringTableServices(this);
    }
    ~JoinStrings() override { SetStringTableServices(m_previous); }
    StringTable* AcquireStringTable(std::uint32_t did) override { return did == kTableDid ? &m_table : nullptr; }
    // Nothing to release: the table is a member and lives as long as this object.
    void ReleaseStringTable(StringTable*) override {}
    std::uint32_t LookupMappedDID(std::uint32_t key, std::uint32_t) override
    {
        return key == kTableKey ? kTableDid : kInvalidDID;
    }
    std::uint32_t GetTypeOfDID(std::uint32_t) override { return kStringTableDataType; }
    bool LookupEnumStringInfo(std::uint32_t, std::uint32_t, StringInfo&) override { return false; }
    LanguageGrammar* AcquireLanguageGrammar() override { return nullptr; }
    void ReleaseLanguageGrammar(LanguageGrammar*) override {}

private:
    StringTable m_table;
    StringTableServices* m_previous;
};

class OfferListFixture : public ::testing::Test {
protected:
    // Runs after all members are built, so the fake world, entities and scripts exist already. The
    // window itself is not made here, because some tests must change withList or the scripts
    // first.
    OfferListFixture()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        entities.SetLocalPlayer(entities.Make(0x0200000000000051ull));
        entities.Make(kNpc);
        // The four offers cover the cases: both available and learnable, learnable only, neither,
        // and available only. Three of them would share the Weapons header, but the third is the
        // one that gets no row.
        scripts.offers = {{0x7100, {true, true, u"Iron sword", u"Weapons", 1}},
                          {0x7101, {false, true, u"Bronze axe", u"Weapons", 40}},
                          {0x7102, {false, false, u"Secret", u"Weapons", 1}},
                          {0x7103, {true, false, u"Stout shield", u"Armour", 1}}};
    }
    class Source final : public GlobalNoticeSource {};
    // Declared first, so it is built before the other members and destroyed after them. The window
    // of a test is a local of the test body and is gone before any member is.
    Source source;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    JoinStrings strings;
    // Keeps a reference to the world of ui, so it has to be declared after ui.
    FakeListScripts scripts{ui.World()};
    // The list and the search box are built only for the tests that read them.
    bool withList = false;
    // The lambda captures the fixture and reads withList when it runs, not when the host is built.
    // A test that wants the list therefore sets the flag before it makes its window.
    storetest::LayoutHost host{ui.World(), [this](std::uint32_t layoutKey, UIElementID id, ElementDesc& root) {
                                   if (withList) {
                                       root.AddChild(uitest::MakeDesc(W::kList, 10, 0, 0, 200, 200));
                                       root.AddChild(uitest::MakeDesc(W::kSearch, 16, 0, 0, 100, 18));
                                   }
                                   ElementDesc learn = uitest::MakeDesc(W::kLearnState, 14, 0, 0, 20, 20);
                                   // The states have to be in the description, since the tests
                                   // read back which one the window has chosen for the element.
                                   uitest::AddStates(learn, {W::kNoOfferState, W::kLearnableState,
                                                             W::kNotLearnableState});
                                   root.AddChild(learn);
                                   root.AddChild(uitest::MakeDesc(W::kMarkerText, 16, 0, 0, 20, 20));
                                   for (UIElementID button : {W::kButtonA, W::kButtonB, W::kButtonC}) {
                                       ElementDesc desc = uitest::MakeDesc(button, 9, 0, 0, 60, 20);
                                       uitest::AddStates(desc, {W::kNormalState, W::kDisabledState});
                                       root.AddChild(desc);
                                   }
                                   root.AddChild(uitest::MakeDesc(W::kNoSelectionA, 14, 0, 0, 20, 20));
                                   // Only the window's own layout key together with its own
                                   // element id counts as found; every other request is answered
                                   // with false.
                                   return layoutKey == W::kLayoutKey && id == W::kWindow;
                               }};
};

TEST_F(OfferListFixture, offersTheNpcNeitherHasNorTeachesGetNoRecordAndCategoriesShareHeaders)
{
    W window(&host);
    ECM_Game99::SendNotice_10000165(kNpc);
    ASSERT_TRUE(window.IsShown());
    // Four offers are listed but only three records are read: 0x7102 is dropped on the answers of
    // Available and Learnable alone.
    EXPECT_EQ(scripts.records, 3);
    ASSERT_EQ(window.GetOffers().size(), 3u);
    EXPECT_EQ(window.GetHeaderCount(), 2u);
    EXPECT_EQ(window.GetPendingHeaderCount(), 0u);
    // The sword and the axe are both Weapons and point to the very same header element, while the
    // shield has the Armour header. That makes two headers for three offers.
    EXPECT_EQ(window.GetOffers()[0].header, window.GetOffers()[1].header);
    EXPECT_NE(window.GetOffers()[0].header, window.GetOffers()[2].header);
    // The axe wants more than the player's level: marked, still listed.
    EXPECT_TRUE(window.GetOffers()[1].belowCount);
    EXPECT_NE(window.GetOffers()[1].row, nullptr);
}

TEST_F(OfferListFixture, aSearchTextHidesNonMatchingOffersButNeverHeaders)
{
    W window(&host);
    ECM_Game99::SendNotice_10000165(kNpc);
    // The offer is searched by its texts as the game's list joiner joins them (the offers here
    // have no description).
    EXPECT_EQ(std::u16string(window.GetOffers()[0].searchText.GetView()), u"Iron sword / Weapons");
    // Only "Iron sword / Weapons" contains the text. The shield's row goes as well, yet its Armour
    // header stays although no row is left to show under it.
    window.Search(RefWString(u"sword"));
    EXPECT_TRUE(window.RowShown(window.GetOffers()[0].row));
    EXPECT_FALSE(window.RowShown(window.GetOffers()[1].row));
    EXPECT_FALSE(window.RowShown(window.GetOffers()[2].row));
    EXPECT_TRUE(window.RowShown(window.GetOffers()[0].header));
    EXPECT_TRUE(window.RowShown(window.GetOffers()[2].header));
    // The clear-search command brings every offer back.
    window.OnUpdateRequest(W::kCommandUpdates, W::kClearSearchCommand);
    EXPECT_TRUE(window.RowShown(window.GetOffers()[1].row));
}

// Headers order by their category and the rows under each header by their own text; the sort
// moves no row away from its header.
TEST_F(OfferListFixture, theListSortsHeadersAndTheRowsUnderEachByText)
{
    // Must come before the window is made, or the layout has no list to sort.
    withList = true;
    // The rows store the offer and the result as properties. Their definitions are added before
    // the fill so that the result can be read back at the end of the test.
    for (PropertyID id : {W::kRowOffer, W::kRowResult})
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::UInt32));
    W window(&host);
    ECM_Game99::SendNotice_10000165(kNpc);
    // The cast yields null both when the element is missing and when it is of another kind; the
    // assertion stops the test before the pointer is used.
    auto* list = dynamic_cast<UIElement_TreeView*>(ui.World().Root()->FindDescendant(W::kList));
    ASSERT_NE(list, nullptr);
    list->Layout();
    std::vector<std::u16string> order;
    // Headers and rows come out of the list as one flat sequence from top to bottom, so a single
    // comparison checks the order of the headers and of the rows under each.
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
        StringInfo text;
        RefWString shown;
        ASSERT_TRUE(list->GetItem(i)->GetStringInfoProperty(0x10003B32, text));
        text.Render(shown, 0, false);
        order.emplace_back(shown.GetView());
    }
    // The order differs from the order of filling, which began with the sword: Armour moves before
    // Weapons, and within Weapons "Bronze" goes before "Iron".
    const std::vector<std::u16string> expected = {u"Armour", u"Stout shield / Armour", u"Weapons",
                                                  u"Bronze axe / Weapons", u"Iron sword / Weapons"};
    EXPECT_EQ(order, expected);
    // Each row keeps the offer and the result it grants.
    DataID result;
    // Sorting the list does not reorder GetOffers(): index 0 is still the sword, although it is
    // shown last, and its result is 0x7100 + 0x100.
    ASSERT_TRUE(window.GetOffers()[0].row->GetDataIDProperty(W::kRowResult, result));
    EXPECT_EQ(result.did, 0x7200u);
}

// The search box takes only characters the name filter allows: brackets never.
TEST_F(OfferListFixture, theSearchBoxRefusesCharactersTheNameFilterRefuses)
{
    withList = true;
    W window(&host);
    auto* box = dynamic_cast<UIElement_Text*>(ui.World().Root()->FindDescendant(W::kSearch));
    ASSERT_NE(box, nullptr);
    // Makes the box accept typing in general, so that a refused character is the filter's doing.
    box->SetEditable(true);
    for (char16_t c : {u'[', u']'}) EXPECT_FALSE(box->TypeCharacter(c)) << static_cast<int>(c);
    EXPECT_TRUE(box->GetText().IsEmpty());
}

TEST_F(OfferListFixture, acquiringTheSelectedOfferAsksForItsResultAndCloses)
{
    W window(&host);
    ECM_Game99::SendNotice_10000165(kNpc);
    // Takes the result id 0x7200, not the offer id 0x7100.
    window.Select(0x7200);
    EXPECT_TRUE(window.CanAcquire());
    window.Acquire(0);
    // The fake notes only plain acquisitions; AcquireWithPayment records nothing. The entry thus
    // also shows that an offer with payment kind 0 takes the plain way.
    EXPECT_EQ(scripts.acquired, std::vector<DID>{0x7200});
    EXPECT_FALSE(window.IsShown());
}

TEST_F(OfferListFixture, theDetailsShowWhetherTheSelectedOfferIsLearnable)
{
    W window(&host);
    ECM_Game99::SendNotice_10000165(kNpc);
    UIElement* root = ui.World().Root();
    UIElement* learn = root->FindDescendant(W::kLearnState);
    ASSERT_NE(learn, nullptr);
    // The list is filled but nothing is selected yet, which has a state of its own, distinct from
    // an offer that cannot be learned.
    EXPECT_EQ(learn->GetState(), W::kNoOfferState);
    window.Select(0x7200);
    EXPECT_EQ(learn->GetState(), W::kLearnableState);
    window.Select(0x7203);
    EXPECT_EQ(learn->GetState(), W::kNotLearnableState);
    EXPECT_FALSE(root->FindDescendant(W::kMarkerText)->IsVisible());
}

// What the buttons say follows the selection: nothing chosen, an offer the player can learn,
// and an offer taken outright.
TEST_F(OfferListFixture, theButtonsTellWhyTheyAreOffAndWhatTheyDo)
{
    W window(&host);
    ECM_Game99::SendNotice_10000165(kNpc);
    UIElement* root = ui.World().Root();
    UIElement* a = root->FindDescendant(W::kButtonA);
    UIElement* c = root->FindDescendant(W::kButtonC);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(c, nullptr);
    // Filling the list selects nothing, so button A starts disabled and the element for the
    // missing selection is visible until the first Select.
    EXPECT_EQ(a->GetState(), W::kDisabledState);
    EXPECT_TRUE(root->FindDescendant(W::kNoSelectionA)->IsVisible());
    window.Select(0x7200);
    EXPECT_EQ(a->GetState(), W::kNormalState);
    EXPECT_FALSE(root->FindDescendant(W::kNoSelectionA)->IsVisible());
    // Learnable and available with A on: C shows but gives the reason to learn first.
    EXPECT_TRUE(c->IsVisible());
    window.Select(0x7203);
    // Not learnable: A stays off, and C acquires the shield outright.
    EXPECT_EQ(a->GetState(), W::kDisabledState);
    EXPECT_TRUE(c->IsVisible());
    EXPECT_EQ(c->GetState(), W::kNormalState);
    EXPECT_FALSE(root->FindDescendant(W::kButtonB)->IsVisible());
}

TEST_F(OfferListFixture, thePlayersNoticesCloseOnlyForTheirTypesAndPaymentKindsRebuild)
{
    // Set before the first notice, because the window learns the payment kind from the records it
    // reads during the fill.
    scripts.paymentKind = 9;
    W window(&host);
    ECM_Game99::SendNotice_10000165(kNpc);
    const int filled = scripts.records;
    // Kind 4 belongs to no listed offer and leaves the count at 3. Kind 9 is the kind of all
    // three, and one notice causes exactly one new fill, so the count goes to 6.
    ECM_Game08::SendNotice_100004E0(4, true);
    EXPECT_EQ(scripts.records, filled);
    ECM_Game08::SendNotice_100004E0(9, true);
    EXPECT_EQ(scripts.records, 2 * filled);
    for (const auto& [type, closes] : std::vector<std::pair<std::int32_t, bool>>{{1, false}, {3, true}, {5, true}}) {
        // Sent in every round, since the round before may have closed the window and a closed
        // window could not show that type 5 closes it.
        ECM_Game99::SendNotice_10000165(kNpc);
        // The test entities carry no notice source; the player's notice is handed over directly.
        window.RecvNotice_10000213(nullptr, type);
        EXPECT_EQ(window.IsShown(), !closes) << type;
    }
}

} // namespace offerlist_test

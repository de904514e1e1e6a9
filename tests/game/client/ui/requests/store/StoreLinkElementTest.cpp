// Store links: hidden while the store is unavailable, hidden by the store's answer for a flagged
// offer, the page a click opens, and pointing a link at an offer.
#include "game/client/ui/requests/store/StoreLinkElement.h"
#include "game/client/ui/requests/store/StoreLinkButton.h"
#include "game/client/ui/requests/store/PersistentWebViewElement.h"
#include "game/client/ui/requests/store/WebViewLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "support/script/ScriptStubProbe.h"

namespace store_link_test {

// Ids of the script functions the store elements call. The tests set an answer for some of them
// and count the calls to others.
constexpr std::uint32_t kStoreShown = 0x09E7000C, kHideLink = 0x09E70011, kOfferFlagged = 0x09E7002E,
                        kOfferDisabled = 0x09E80054, kOpenOffer = 0x09E8000D, kOpenCategory = 0x09E8000E,
                        kOpenFrontPage = 0x09E80007;

// Builds store links against a scripted store. Each script call is logged by function id and
// answered from a map, so a test first sets its answers, then builds or clicks links, and finally
// checks their visibility or the calls made.
class StoreLinks : public ::testing::Test {
protected:
    StoreLinks()
    {
        // The links read these properties from their descriptions and from data objects, so each
        // id needs a definition of the right type. Ids that are already defined are left alone.
        MasterProperty* table = MasterProperty::Get();
        for (auto [id, type] : {std::pair{StoreLinkElement::kOffer, PropertyType::UInt32},
                                std::pair{StoreLinkElement::kOfferCategory, PropertyType::Enum},
                                std::pair{StoreLinkElement::kFlaggedOnly, PropertyType::Bool},
                                std::pair{StoreLinkElement::kNoStoreOnClick, PropertyType::Bool},
                                std::pair{PropertyID{gameuiprop::kDisabled}, PropertyType::Bool},
                                std::pair{StoreLinkButton::kStoreId, PropertyType::UInt32}})
            if (table != nullptr && table->FindDefinition(id) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterGameUIFactories(&kit.World().Manager());
        recorder.duringCall = [this] {
            scripts.called.push_back(recorder.calledId);
            // A function without a set answer returns 0. For kStoreShown that means the store is
            // unavailable, so a test that wants visible links has to answer it with 1.
            const auto it = scripts.answers.find(recorder.calledId);
            recorder.results = {InterpValue::Make(it != scripts.answers.end() ? it->second : 0u, InterpTag::Int)};
        };
        // The local player's script host answers the recorder too (the store's per-player calls).
        WorldEntity* player = entities.Make(0x0200000000000001ull);
        auto* host = new FakeScriptHost;
        host->runtime = recorder.Runtime();
        // The player's existing game component is detached first, so that the fake host takes its
        // place and calls made through the player end in the same recorder.
        player->DetachComponent(kGameComponentType);
        // A constructor cannot use the ASSERT macros, since they return from the function, so a
        // failed attach is reported with EXPECT.
        EXPECT_TRUE(player->AttachComponent(host));
        host->Release();
        entities.SetLocalPlayer(player);
    }
    // A link with an offer (0: none), a category (0: none), flagged or not.
    StoreLinkElement* Link(UIElementID id, DID offer, std::uint32_t category = 0, bool flagged = false,
                           bool noStoreOnClick = false, std::uint32_t classId = StoreLinkElement::kClassId)
    {
        ElementDesc desc = uitest::MakeDesc(id, classId, 0, 0, 40, 10);
        // Zero leaves the property out of the description altogether, which tests a link that
        // never had an offer rather than one whose offer is 0. The category below works the same
        // way.
        if (offer != 0) {
            PropertyValue value(StoreLinkElement::kOffer);
            value.SetUInt(offer);
            desc.properties.Set(value);
        }
        if (category != 0) {
            PropertyValue value(StoreLinkElement::kOfferCategory);
            value.SetEnum(category);
            desc.properties.Set(value);
        }
        // Unlike the other properties, this flag is always written, even when false.
        PropertyValue flag(StoreLinkElement::kFlaggedOnly);
        flag.SetBool(flagged);
        desc.properties.Set(flag);
        if (noStoreOnClick) {
            PropertyValue value(StoreLinkElement::kNoStoreOnClick);
            value.SetBool(true);
            desc.properties.Set(value);
        }
        UIElement* made = kit.World().Build(desc);
        // A failed build gives null, and the casts below keep null, so callers can check the
        // returned pointer.
        UIElement* link = made != nullptr ? made->IsA(classId) : nullptr;
        return classId == StoreLinkButton::kClassId ? static_cast<StoreLinkButton*>(link)
                                                    : static_cast<StoreLinkElement*>(link);
    }
    void Click(StoreLinkElement* link)
    {
        UIMessage message;
        message.type = StoreLinkElement::kClickedMessage;
        message.target = link;
        message.targetId = link->GetElementID();
        // The message goes straight to the link without any hit test, so a hidden link can be
        // clicked as well.
        link->HandleMessage(message);
    }
    // Counts the calls to one function since the fixture was made or since the test last cleared
    // the list.
    int Calls(std::uint32_t id) const
    {
        return static_cast<int>(std::count(scripts.called.begin(), scripts.called.end(), id));
    }

    NoticeTestSources sources;
    gameuitest::GameUIElementWorld kit;
    gameuitest::GameUIEntityWorld entities;
    struct Answers {
        // A second answer for the same id replaces the first, which lets a test close the store
        // halfway through.
        void Answer(std::uint32_t id, std::uint32_t word) { answers[id] = word; }
        std::map<std::uint32_t, std::uint32_t> answers;
        std::vector<std::uint32_t> called;
    } scripts;
    ScriptCallRecorder recorder;
};

TEST_F(StoreLinks, whileTheStoreIsUnavailableNoLinkShowsWhateverItsOffer)
{
    scripts.Answer(kStoreShown, 0);
    for (DID offer : {DID{0}, DID{0x70000001}}) {
        // The remainder keeps the element ids apart: offer 0 gives 0x901, and 0x70000001 leaves 1
        // when divided by 7, giving 0x902.
        StoreLinkElement* link = Link(0x901 + offer % 7, offer);
        ASSERT_NE(link, nullptr);
        EXPECT_FALSE(link->IsVisible());
        link->SetVisible(true);
        EXPECT_FALSE(link->IsVisible()) << "a show becomes a hide";
        // Clicked while hidden: the link itself must refuse to open a page, not merely be out of
        // reach.
        Click(link);
    }
    EXPECT_EQ(Calls(kOpenOffer) + Calls(kOpenFrontPage), 0) << "no click opens the store";
}

TEST_F(StoreLinks, aFlaggedLinkTheStoreHidesStaysHiddenWhileItsUnflaggedSiblingShows)
{
    scripts.Answer(kStoreShown, 1);
    scripts.Answer(kOfferFlagged, 1);
    scripts.Answer(kHideLink, 1);
    StoreLinkElement* flagged = Link(0x910, 0x70000002, 0, true);
    // Taken after the flagged link is built and before its sibling, so any further hide question
    // would have to come from the unflagged link. Both links get the same script answers and
    // differ in the flag property.
    const int asked = Calls(kHideLink);
    StoreLinkElement* plain = Link(0x911, 0x70000003, 0, false);
    ASSERT_NE(flagged, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_GT(asked, 0);
    EXPECT_EQ(Calls(kHideLink), asked) << "an unflagged link never asks the store to hide it";
    EXPECT_TRUE(flagged->IsHiddenByScript());
    EXPECT_FALSE(flagged->IsVisible());
    EXPECT_FALSE(plain->IsHiddenByScript());
    EXPECT_TRUE(plain->IsVisible());
    // The explicit show is followed by a refresh, which must bring back the hidden state from the
    // store's answer.
    flagged->SetVisible(true);
    flagged->Refresh();
    EXPECT_FALSE(flagged->IsVisible()) << "a refresh asks again";
}

TEST_F(StoreLinks, aClickOpensTheOfferTheCategoryOrTheFrontPage)
{
    struct Case {
        const char* what;
        DID offer;
        std::uint32_t category;
        bool noStoreOnClick;
        std::uint32_t opens;    // 0: nothing opens
    };
    // The first row sets both an offer and a category, so it also fixes the order of choice: the
    // offer wins. The last row has an offer but opens nothing, because its own property forbids
    // it.
    const Case cases[] = {
        {"an offer", 0x70000004, 7, false, kOpenOffer},
        {"a category", 0, 7, false, kOpenCategory},
        {"neither", 0, 0, false, kOpenFrontPage},
        {"a link that keeps the store shut", 0x70000004, 0, true, 0},
    };
    scripts.Answer(kStoreShown, 1);
    UIElementID id = 0x920;
    for (const Case& c : cases) {
        StoreLinkElement* link = Link(id++, c.offer, c.category, false, c.noStoreOnClick);
        ASSERT_NE(link, nullptr) << c.what;
        // Building a link already calls the scripts. Clearing here leaves only the calls caused by
        // the click.
        scripts.called.clear();
        Click(link);
        // All three pages are checked for each case, so a click that opened the right page and
        // another one besides would fail. With opens at 0 no page matches, and each count must be
        // 0.
        for (std::uint32_t page : {kOpenOffer, kOpenCategory, kOpenFrontPage})
            EXPECT_EQ(Calls(page), page == c.opens ? 1 : 0) << c.what << " " << std::hex << page;
    }
}

TEST_F(StoreLinks, pointingALinkAtAnOfferSetsItAndItsDisabledState)
{
    scripts.Answer(kStoreShown, 1);
    // The disabled answer is 1 from the start, so the enabled state checked below comes from the
    // missing offer and not from the store.
    scripts.Answer(kOfferDisabled, 1);
    StoreLinkElement* link = Link(0x930, 0);
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->GetOffer().IsValid());
    EXPECT_FALSE(IsElementDisabled(link)) << "no offer, no disabled state";
    ASSERT_TRUE(ApplyStoreLinkOffer(link, DataID(0x70000005)));
    EXPECT_EQ(link->GetOffer().did, 0x70000005u);
    EXPECT_TRUE(IsElementDisabled(link));
    // An element that is not a store link is turned down with false, and so is null, so callers
    // need not check the kind of element first.
    UIElement* plain = kit.Plain(0x931, 0, 0, 10, 10);
    EXPECT_FALSE(ApplyStoreLinkOffer(plain, DataID(0x70000005)));
    EXPECT_FALSE(ApplyStoreLinkOffer(nullptr, DataID(0x70000005)));
}

} // namespace store_link_test

namespace store_link_test {

constexpr std::uint32_t kStoreIdShown = 0x01270005;

// The button follows its offer's store id: the store's answer when the player is there, then
// the store's notices for that id alone.
TEST_F(StoreLinks, aButtonShowsAsTheStoreSaysForItsOffersStoreIdAndIgnoresOtherIds)
{
    // The id is built from the base of data type 50, so that it falls in that type's range when
    // the offer is looked up as a data object.
    const DID kOffer = DataTypeRegistry::GetBaseDID(50) + 0x10;
    PropertyCollection offer;
    PropertyValue storeId(StoreLinkButton::kStoreId);
    storeId.SetUInt(42);
    offer.Set(storeId);
    // The offer object must be in place before the link is built, because the button already has
    // its store id when Build returns.
    entities.PutDataObject(kOffer, offer);
    scripts.Answer(kStoreShown, 1);
    // With the store available, a 0 for this id alone has to hide the button at first.
    scripts.Answer(kStoreIdShown, 0);
    StoreLinkElement* link = Link(0x940, kOffer, 0, false, false, StoreLinkButton::kClassId);
    ASSERT_NE(link, nullptr);
    auto* button = static_cast<StoreLinkButton*>(link);
    EXPECT_TRUE(button->HasStoreId());
    EXPECT_EQ(button->GetStoreId(), 42);
    EXPECT_FALSE(button->IsVisible()) << "the store's answer for id 42";
    // Would show the button if the id in the notice were not compared with its own 42.
    ECM_Game37::SendNotice_100004DD(43, true);
    EXPECT_FALSE(button->IsVisible()) << "another id";
    ECM_Game37::SendNotice_100004DD(42, true);
    EXPECT_TRUE(button->IsVisible());
    ECM_Game37::SendNotice_100004DD(42, false);
    EXPECT_FALSE(button->IsVisible());
    // With the store closed no notice shows it.
    scripts.Answer(kStoreShown, 0);
    // The same notice showed the button a moment ago. Now the store's availability overrides it.
    ECM_Game37::SendNotice_100004DD(42, true);
    EXPECT_FALSE(button->IsVisible());
}

} // namespace store_link_test

namespace store_link_test {

// The web view label is a store link: it shows the player's value only while the store is there.
TEST_F(StoreLinks, theWebViewLabelHidesForZeroShowsOtherValuesAndNeverShowsWithoutTheStore)
{
    if (MasterProperty* table = MasterProperty::Get(); table->FindDefinition(WebViewLabel::kShownValue) == nullptr)
        table->AddDefinition(proptest::MakeDefinition(WebViewLabel::kShownValue, PropertyType::Int));
    WorldEntity* player = GetLocalPlayerEntity();
    // The second pass builds a new label under another id. The first pass leaves the player's
    // value at 0, so the second label starts out hidden too.
    for (bool storeShown : {true, false}) {
        scripts.Answer(kStoreShown, storeShown ? 1 : 0);
        StoreLinkElement* link = Link(storeShown ? 0x950 : 0x951, 0, 0, false, false, WebViewLabel::kClassId);
        ASSERT_NE(link, nullptr);
        auto* label = static_cast<WebViewLabel*>(link);
        EXPECT_FALSE(label->IsVisible()) << "an absent value reads 0";
        // Nothing refreshes the label here: the change of the property itself must reach it. The
        // value 3 shows it in the first pass, while in the second the closed store keeps it
        // hidden.
        gameuitest::GameUIEntityWorld::SetInt(player, WebViewLabel::kShownValue, 3);
        EXPECT_EQ(label->IsVisible(), storeShown);
        gameuitest::GameUIEntityWorld::SetInt(player, WebViewLabel::kShownValue, 0);
        EXPECT_FALSE(label->IsVisible());
        // Listeners are looked up by their observer base. Converting the pointer first gives the
        // address of that base, which can differ from the label's own.
        PropertyObserver* observer = label;
        EXPECT_TRUE(EntityProperties::IsListening(player, observer, WebViewLabel::kShownValue));
        // Detaching must end the listening, or the player would keep a pointer to a label that no
        // longer follows it.
        label->DetachFromEntity();
        EXPECT_FALSE(EntityProperties::IsListening(player, observer, WebViewLabel::kShownValue));
    }
}

TEST_F(StoreLinks, theAlwaysShownWebViewIsVisibleWhereAPlainLinkHides)
{
    scripts.Answer(kStoreShown, 0);
    StoreLinkElement* plain = Link(0x960, 0x70000006);
    // Both links have the same offer and the same closed store, so the difference in visibility
    // comes from the class alone.
    StoreLinkElement* always = Link(0x961, 0x70000006, 0, false, false, PersistentWebViewElement::kClassId);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(always, nullptr);
    EXPECT_FALSE(plain->IsVisible());
    EXPECT_TRUE(always->IsAlwaysShown());
    EXPECT_TRUE(always->IsVisible());
}

TEST_F(StoreLinks, anOfferFromDataIsTheStoresAnswerForTheObjectsStoreId)
{
    const DID kObject = DataTypeRegistry::GetBaseDID(50) + 0x11;
    PropertyCollection object;
    PropertyValue storeId(StoreLinkElement::kStoreIdOfData);
    storeId.SetUInt(42);
    object.Set(storeId);
    entities.PutDataObject(kObject, object);
    // This is the function behind kStoreIdShown, but its result is used here as an offer id rather
    // than as yes or no. Store id 42 from the object thus leads to offer 0x70000007.
    scripts.Answer(0x01270005, 0x70000007);
    DataID offer;
    ASSERT_TRUE(StoreLinkElement::OfferFromData(DataID(kObject), offer));
    EXPECT_EQ(offer.did, 0x70000007u);
    // Starts with a recognisable value to check that a failed lookup leaves the output as it was.
    // The two failures are an id with no object put under it and an invalid id.
    DataID untouched(0x1234);
    EXPECT_FALSE(StoreLinkElement::OfferFromData(DataID(kObject + 1), untouched)) << "no store id";
    EXPECT_FALSE(StoreLinkElement::OfferFromData(DataID(), untouched));
    EXPECT_EQ(untouched.did, 0x1234u);
}

TEST_F(StoreLinks, aDataLinkPointsTheLinkAtAnOfferOrACategory)
{
    scripts.Answer(kStoreShown, 1);
    scripts.Answer(kOfferDisabled, 1);
    StoreLinkElement* link = Link(0x970, 0);
    ASSERT_NE(link, nullptr);
    // Called through the base interface, as a data link would do without knowing that its target
    // is a store link.
    DataLinkTarget* target = link;
    // The linked id becomes the offer, and the disabled state is updated along with it, as the
    // answer of 1 shows.
    target->ApplyStatTreeLink(0x70000008);
    EXPECT_EQ(link->GetOffer().did, 0x70000008u);
    EXPECT_TRUE(IsElementDisabled(link));
    StoreLinkElement* other = Link(0x971, 0);
    // An enumeration link sets the category instead of the offer. The 9 is read back from the
    // element's property, the same one a description would set.
    static_cast<DataLinkTarget*>(other)->ApplyEnumerationLink(9);
    std::uint32_t category = 0;
    EXPECT_TRUE(other->GetEnumProperty(StoreLinkElement::kOfferCategory, category));
    EXPECT_EQ(category, 9u);
}

} // namespace store_link_test

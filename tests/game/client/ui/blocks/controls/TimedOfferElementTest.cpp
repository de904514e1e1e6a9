// The timed offer: its quantity from the server's counts and the slider (nothing left means
// nothing to buy or claim), what the amounts, dates and action button show, and what a press
// asks the scripts for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../engine/shared/stringtable/StringTableFixture.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/client/ui/uitext/element/UIElement_ScrollBar.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/blocks/controls/TimedOfferElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"

namespace timed_offer_test {

// The value only has to be the same where the table is mapped and where its entries are added.
constexpr DID kOfferTableDid = 0x25000071;

// Adds nothing to its base. The fixture holds one as its first member, so it exists before the
// offer is built and is destroyed last.
class OfferGlobalSource final : public GlobalNoticeSource {};

// Answers the offer's questions with fixed results and records purchases. It installs itself on
// construction and clears the pointer on destruction, so the offer reaches it without being handed
// a reference.
class FakeOfferScripts final : public TimedOfferScripts {
public:
    FakeOfferScripts() { SetTimedOfferScripts(this); }
    ~FakeOfferScripts() override { SetTimedOfferScripts(nullptr); }
    bool GetClaimCount(std::int32_t, std::int32_t& count) override
    {
        // The lookup always succeeds, so a blocked claim in these tests comes from the number
        // itself and not from a count that could not be read.
        count = claimCount;
        return true;
    }
    // The game's own check runs when asked; otherwise every offer passes.
    bool CheckOffer(std::uint32_t offerId, std::uint32_t offerSecond) override
    {
        // The qualified name runs the base class's own check, which calls into the script runtime.
        // An unqualified call would come back to this override and recurse without end.
        return gameCheck ? TimedOfferScripts::CheckOffer(offerId, offerSecond) : true;
    }
    std::uint32_t GetClaimAmount(std::uint32_t quantity, const PropertyCollection&) override { return quantity * 10; }
    std::uint32_t GetTimeStep(std::uint32_t) override { return 0; }
    bool IsFeatureOn(std::int32_t) override { return false; }
    void RefreshOffer(std::uint32_t) override {}
    void Purchase(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t quantity) override
    {
        // The quantity alone is kept, since the tests ask whether a purchase was made at all.
        purchases.push_back(quantity);
    }
    void RequestOfferRefresh(std::uint64_t, std::uint32_t, std::uint32_t) override {}
    bool gameCheck = false;
    std::int32_t claimCount = 0;
    std::vector<std::uint32_t> purchases;
};

// Sets up the property definitions, the string table and the local player, and only then builds
// the offer with its children, because the offer may read any of them while it binds and
// refreshes.
struct TimedOfferFixture : ::testing::Test {
    TimedOfferFixture()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        const std::pair<PropertyID, PropertyType> defs[] = {{TimedOfferElement::kSliderValue, PropertyType::Float},
                                                            {TimedOfferElement::kSliderMaximum, PropertyType::Int},
                                                            {TimedOfferElement::kSliderStep, PropertyType::Int}};
        // Definitions can survive from an earlier test, so each one is added only when it is
        // absent.
        for (const auto& [id, type] : defs)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        stringtable_test::FillEnglish(english);
        // The services and the installed grammar hold the address of a fixture member, so both
        // registrations must be undone before that member is destroyed.
        services.grammar = &english;
        services.mapped[TimedOfferElement::kOfferTable] = kOfferTableDid;
        SetStringTableServices(&services);
        LanguageGrammar::Install(&english);
        const std::pair<std::uint32_t, const char16_t*> texts[] = {{TimedOfferElement::kBuyLabel, u"Buy"},
                                                                   {TimedOfferElement::kBuyTooltip, u"Buy it"},
                                                                   {TimedOfferElement::kSoldOutTooltip, u"Sold out"},
                                                                   {TimedOfferElement::kClaimLabel, u"Claim"}};
        // Each token gets a single piece of text, which lets the tests compare labels and tooltips
        // with plain strings.
        for (const auto& [token, text] : texts)
            services.Table(kOfferTableDid).AddEntry(token).pieces.Add(RefWString(text));
        entities.SetLocalPlayer(entities.Make(0x0200000000000051ull));
        Build();
    }
    // The body runs before the members are destroyed, so the global pointers to the grammar and
    // the services are gone before their targets. The elements are destroyed after that, with no
    // string services installed.
    ~TimedOfferFixture() override
    {
        LanguageGrammar::Uninstall();
        SetStringTableServices(nullptr);
    }
    UIElement* Child(UIElementID id, std::uint32_t classNumber, UIElement* parent)
    {
        return ui.World().Build(uitest::MakeDesc(id, classNumber, 0, 0, 20, 10), parent);
    }
    // A method of its own because ASSERT_NE returns from the function it is in, which a
    // constructor does not allow. If the offer can't be built, the child pointers stay null.
    void Build()
    {
        using T = TimedOfferElement;
        offer = dynamic_cast<T*>(ui.World().Build(uitest::MakeDesc(0x7000, T::kClassId, 0, 0, 300, 200)));
        ASSERT_NE(offer, nullptr);
        UIElement* panel = Child(T::kQuantityPanel, UIElement_Type14::kClassNumber, offer);
        slider = Child(T::kQuantitySlider, UIElement_ScrollBar::kClassNumber, panel);
        Child(T::kQuantityText, UIElement_Text::kClassNumber, panel);
        Child(T::kTitle, UIElement_Text::kClassNumber, offer);
        Child(T::kCountdown, CountdownTextElement::kClassId, offer);
        for (UIElementID id : {T::kOfferShown, T::kClaimShown, T::kOwnedShown, T::kSingleRow, T::kClaimRow})
            Child(id, UIElement_Type14::kClassNumber, offer);
        frame = Child(T::kBlockFrame, UIElement_Type14::kClassNumber, offer);
        // The button is a child of the block frame, yet the tests expect it visible while the
        // frame is hidden and the other way round. IsVisible therefore answers for the element's
        // own state and not for its parent's.
        action = Child(T::kActionButton, UIElement_Button::kClassNumber, frame);
        Child(T::kBuyButton, UIElement_Button::kClassNumber, offer);
        Child(T::kEndDate, UIElement_Text::kClassNumber, offer);
        // Must follow the last Child call, so that the offer finds all of its parts when it binds
        // them.
        offer->UpdateChildren();
    }
    // Puts the offer into a known state: the record's counts first, then the slider, then a
    // refresh, so that everything shown is worked out from the slider position given in this call.
    void Apply(std::uint32_t used, std::uint32_t limit, bool claim = false, float sliderAt = 0.0f)
    {
        TimedOfferRecord record;
        record.used = used;
        record.limit = limit;
        record.claimMode = claim;
        // The third value is the count a claim requires. With 2 here, a claimCount of 1 blocks the
        // claim and 2 allows it.
        record.values = {0, 0, 2};
        offer->ApplyRecord(record, false);
        slider->SetFloatProperty(TimedOfferElement::kSliderValue, sliderAt);
        offer->RefreshState();
    }
    // Dereferences the result without a check, so it may be used only for ids that Build creates.
    bool Shown(UIElementID id) { return FindChildElement(offer, id)->IsVisible(); }

    OfferGlobalSource global;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    LanguageGrammar english;
    stringtable_test::FakeServices services;
    FakeOfferScripts scripts;
    TimedOfferElement* offer = nullptr;
    UIElement* slider = nullptr;
    UIElement* frame = nullptr;
    UIElement* action = nullptr;
};

} // namespace timed_offer_test

using namespace timed_offer_test;

TEST_F(TimedOfferFixture, theQuantityFollowsTheSliderAndIsZeroWhenNothingIsLeft)
{
    struct Case {
        std::uint32_t used, limit;
        bool claim;
        float slider;
        std::uint32_t quantity;
    };
    // The expected quantities fit 1 + slider * (left - 1): with 5 left, 0.5 gives 1 + 0.5 * 4 = 3,
    // and with 3 left it gives 1 + 0.5 * 2 = 2. For 9 used of 5, an unsigned 5 - 9 would wrap to
    // 4294967292, half of which is the two billion the case rules out.
    const Case cases[] = {
        {0, 5, false, 0.5f, 3}, {0, 5, false, 0.0f, 1}, {0, 5, false, 1.0f, 5}, {2, 5, false, 0.5f, 2},
        {0, 5, true, 1.0f, 1},  // claim mode: always one
        {5, 5, false, 0.5f, 0}, // used = limit
        {9, 5, false, 0.5f, 0}, // used > limit: never about two billion
        {9, 5, true, 0.5f, 0},  {0, 1, false, 1.0f, 1},
    };
    // One offer goes through all the cases, so each also shows that nothing carries over from the
    // counts before it.
    for (const Case& c : cases) {
        Apply(c.used, c.limit, c.claim, c.slider);
        EXPECT_EQ(offer->GetQuantity(), c.quantity) << c.used << "/" << c.limit << " " << c.claim << " " << c.slider;
    }
}

TEST_F(TimedOfferFixture, nothingLeftDisablesBuyAndClaimAndAPressBuysNothing)
{
    for (const bool claim : {false, true}) {
        // Both edges are tried: exactly used up, 5 of 5, and one past it, where an unsigned
        // subtraction would wrap.
        for (const std::uint32_t used : {5u, 6u}) {
            // Above the required 2, so the claim itself is allowed and the disabled state can only
            // come from the counts.
            scripts.claimCount = 3;
            Apply(used, 5, claim, 0.5f);
            EXPECT_TRUE(IsElementDisabled(action)) << used << " " << claim;
            EXPECT_TRUE(IsElementDisabled(FindChildElement(offer, TimedOfferElement::kBuyButton)));
            EXPECT_FALSE(Shown(TimedOfferElement::kClaimRow)) << "the claim row goes with the disabled button";
            UIMessage press;
            press.type = TimedOfferElement::kActivated;
            press.targetId = TimedOfferElement::kBuyButton;
            // The message goes to the offer directly and skips the disabled button, so the offer's
            // own handler has to refuse it.
            offer->HandleMessage(press);
            EXPECT_TRUE(scripts.purchases.empty());
        }
    }
}

TEST_F(TimedOfferFixture, soldOutKeepsTheBuyLabelAndNamesItInTheTooltip)
{
    Apply(1, 5);
    EXPECT_FALSE(IsElementDisabled(action));
    // The action button is also a text element, and its label is read through that base. The same
    // pointer serves after the second Apply, because the offer changes the element in place.
    auto* label = dynamic_cast<UIElement_Text*>(action);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::u16string(label->GetText().GetView()), u"Buy");
    EXPECT_EQ(std::u16string(action->GetTooltipText().GetText().GetView()), u"Buy it");
    Apply(5, 5);
    EXPECT_TRUE(IsElementDisabled(action));
    EXPECT_EQ(std::u16string(label->GetText().GetView()), u"Buy");
    EXPECT_EQ(std::u16string(action->GetTooltipText().GetText().GetView()), u"Sold out");
}

TEST_F(TimedOfferFixture, theAmountsShowThePanelOnlyWhenThereIsAChoice)
{
    struct Case {
        std::uint32_t used, limit;
        bool panel, singleRow, endDate;
    };
    // Left over are 0, 1 and 5. With none, all three parts are hidden; with one, the single row
    // replaces the panel because there is no amount to choose; with more, the panel appears. The
    // end date stays as long as something is left.
    const Case cases[] = {{5, 5, false, false, false}, {4, 5, false, true, true}, {0, 5, true, false, true}};
    for (const Case& c : cases) {
        Apply(c.used, c.limit);
        EXPECT_EQ(Shown(TimedOfferElement::kQuantityPanel), c.panel) << c.used;
        EXPECT_EQ(Shown(TimedOfferElement::kSingleRow), c.singleRow) << c.used;
        EXPECT_EQ(Shown(TimedOfferElement::kEndDate), c.endDate) << c.used;
    }
    // Read after the last case, which leaves 5 of 5, so the slider's maximum is the number still
    // available.
    std::int32_t maximum = 0;
    ASSERT_TRUE(slider->GetIntProperty(TimedOfferElement::kSliderMaximum, maximum));
    EXPECT_EQ(maximum, 5);
}

TEST_F(TimedOfferFixture, aClaimIsBlockedUntilThePlayersCountReachesTheRequiredOne)
{
    scripts.claimCount = 1;
    // Five are left, so the counts allow the claim. It is the player's 1 against the required 2
    // that shows the frame and hides the button.
    Apply(0, 5, true);
    EXPECT_TRUE(frame->IsVisible());
    EXPECT_FALSE(action->IsVisible());
    scripts.claimCount = 2;
    // No new record is applied: the refresh has to ask the scripts for the count again to notice
    // the change from 1 to 2.
    offer->RefreshState();
    EXPECT_FALSE(frame->IsVisible());
    EXPECT_TRUE(action->IsVisible());
    EXPECT_FALSE(IsElementDisabled(action));
    EXPECT_EQ(std::u16string(dynamic_cast<UIElement_Text*>(action)->GetText().GetView()), u"Claim");
    EXPECT_TRUE(Shown(TimedOfferElement::kClaimRow));
}

// The offer's notice from the scripts carries no record (none of theirs is the offer's): for the
// offer's own ids it refreshes the state and keeps the record it holds, for a record it is given
// it takes that record's counts.
TEST_F(TimedOfferFixture, theOffersNoticeWithoutARecordRefreshesAndKeepsTheCounts)
{
    // The pair 41 and 7 identifies the offer, and the notices below must carry the same pair to be
    // taken as its own.
    offer->ShowOffer(0, 41, 7);
    Apply(2, 5, false, 0.5f);
    ASSERT_EQ(offer->GetAvailable(), 3);
    // Disabled by hand to make the refresh visible: with 3 left, a refresh has to enable the
    // button again, while a notice that was ignored would leave it disabled.
    SetElementDisabled(action, true);
    offer->RecvNotice_10000261(41, 7, nullptr, true);
    EXPECT_EQ(offer->GetAvailable(), 3) << "a notice without a record changed the counts";
    EXPECT_FALSE(IsElementDisabled(action)) << "the notice did not refresh the state";
    TimedOfferRecord record;
    record.used = 5;
    record.limit = 5;
    offer->RecvNotice_10000261(41, 7, &record, false);
    EXPECT_EQ(offer->GetAvailable(), 0);
    EXPECT_TRUE(IsElementDisabled(action));
}

// Buying waits on the game's check of the offer: its two words go to the check as one 64-bit
// value, the first word low, with an empty text; a check that fails, or no script runtime at all,
// blocks the offer, and one that runs to its end leaves the action button to the counts.
TEST_F(TimedOfferFixture, theGamesCheckOfTheOfferDecidesWhetherBuyingIsBlocked)
{
    // Switches the fake over to the base class's check, so the outcome depends on the recorder's
    // runtime and status.
    scripts.gameCheck = true;
    // The two words are chosen to be easy to find again among the values pushed for the script
    // call.
    offer->ShowOffer(0, 0x41, 0x7);
    struct Case {
        bool runtime;
        RunStatus status;
        bool blocked;
    };
    // Without a runtime nothing can run, so the last case is blocked even though its status says
    // Finished.
    const Case cases[] = {{true, RunStatus::Finished, false},
                          {true, RunStatus::Failed, true},
                          {false, RunStatus::Finished, true}};
    for (const Case& c : cases) {
        // A fresh recorder for each case, in place before Apply, because the refresh inside Apply
        // is what runs the check.
        ScriptCallRecorder recorder;
        recorder.hasRuntime = c.runtime;
        recorder.status = c.status;
        Apply(0, 5);
        EXPECT_EQ(frame->IsVisible(), c.blocked) << static_cast<int>(c.status) << " runtime " << c.runtime;
        EXPECT_EQ(action->IsVisible(), !c.blocked) << static_cast<int>(c.status) << " runtime " << c.runtime;
        // No call reaches the recorder without a runtime, so there is no id and there are no
        // pushed words to compare.
        if (!c.runtime) continue;
        EXPECT_EQ(recorder.calledId, 0x01190003u);
        std::vector<std::uint32_t> words;
        for (const InterpValue& slot : recorder.pushed) words.push_back(slot.value);
        const std::vector<std::uint32_t> offerWords = {0x41, 0x7};
        // The search wants 0x41 directly followed by 0x7, at whatever position, so the other
        // arguments of the call don't matter. Together they form the 64-bit value
        // 0x0000000700000041.
        EXPECT_NE(std::search(words.begin(), words.end(), offerWords.begin(), offerWords.end()), words.end())
            << "the offer's words, first low, were not handed to the check";
    }
}

// The quantity prompt: the quick-set buttons, corrections of what the player typed, the
// remembered quantity per NPC, the OK button's look, and answers carrying the request id.
#include <gtest/gtest.h>

#include <memory>

#include "StoreTestKit.h"

namespace quantityprompt_test {

using Q = ::QuantityPromptController;

// Listens for the prompt's answers in place of the page that asked. The item arrives signed and is
// stored unsigned, so that request, item and quantity fit one array and compare directly with
// kItem.
struct Answer final : ECM_Game15 {
    Answer() { ECM_Game15::Subscribe(ECM_Game15::kId_10000335, this); }
    void RecvNotice_10000335(std::uint32_t request, std::int32_t item, std::uint32_t quantity) override
    {
        answers.push_back({request, static_cast<std::uint32_t>(item), quantity});
    }
    std::vector<std::array<std::uint32_t, 3>> answers;
};

class QuantityPromptFixture : public ::testing::Test {
protected:
    QuantityPromptFixture()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        entities.SetLocalPlayer(entities.Make(0x0200000000000051ull));
        // Made last, after the factories and the local player are in place. The member is also
        // declared after the host and the scripts, so it is destroyed before them.
        prompt = std::make_unique<Q>(&host);
    }
    // Hands the message straight to the prompt, so no button element has to be found or hit.
    void Click(UIElementID id)
    {
        UIMessage message;
        message.type = 53;
        message.targetId = id;
        prompt->HandleMessage(message);
    }
    void OpenFor(std::uint32_t request, InstanceID npc, std::uint32_t maximum)
    {
        // The notice carries the 64-bit id as two halves, the low one first: kNpcA goes out as
        // 0x00000011 and 0x03000000.
        ECM_Game15::SendNotice_10000336(request, kItem, static_cast<std::uint32_t>(npc),
                                        static_cast<std::uint32_t>(npc >> 32), maximum);
    }
    static constexpr DID kItem = 0x70000123;
    static constexpr InstanceID kNpcA = 0x0300000000000011ull, kNpcB = 0x0300000000000012ull;
    class Source final : public GlobalNoticeSource {};
    Source source;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    storetest::FakeStoreScripts scripts{ui.World()};
    storetest::StoreHost host{ui.World()};
    std::unique_ptr<Q> prompt;
    Answer answer;
};

TEST_F(QuantityPromptFixture, theQuickButtonsSetHalfMaximumAndOneNeverBelowOne)
{
    scripts.wallet = 1000;
    OpenFor(1, kNpcA, 7);
    EXPECT_EQ(prompt->GetQuantity(), 7u);
    Click(Q::kHalf);
    // Half is rounded down, 7 / 2 = 3. With a maximum of 1 the division gives 0, which the prompt
    // raises to 1, as the end of the test checks.
    EXPECT_EQ(prompt->GetQuantity(), 3u);
    Click(Q::kOne);
    EXPECT_EQ(prompt->GetQuantity(), 1u);
    Click(Q::kLess);
    EXPECT_EQ(prompt->GetQuantity(), 1u);
    Click(Q::kMore);
    EXPECT_EQ(prompt->GetQuantity(), 2u);
    Click(Q::kMaximum);
    EXPECT_EQ(prompt->GetQuantity(), 7u);
    OpenFor(2, kNpcA, 1);
    Click(Q::kHalf);
    EXPECT_EQ(prompt->GetQuantity(), 1u);
}

TEST_F(QuantityPromptFixture, typedZeroOrTooManyIsRewrittenAndTheAnswerCarriesTheRequest)
{
    scripts.wallet = 1000;
    OpenFor(41, kNpcA, 20);
    // Text outside the range is replaced in the box itself: 0 becomes 1, and 999 becomes the
    // maximum of 20. A value in between stays as typed.
    prompt->TypeText(RefWString::FromCString(u"0"));
    EXPECT_TRUE(prompt->IsShown());
    EXPECT_EQ(prompt->GetText().GetView(), u"1");
    prompt->TypeText(RefWString::FromCString(u"999"));
    EXPECT_EQ(prompt->GetText().GetView(), u"20");
    prompt->TypeText(RefWString::FromCString(u"5"));
    Click(Q::kOk);
    ASSERT_EQ(answer.answers.size(), 1u);
    EXPECT_EQ(answer.answers[0], (std::array<std::uint32_t, 3>{41, kItem, 5}));
    EXPECT_FALSE(prompt->IsShown());
}

TEST_F(QuantityPromptFixture, theConfirmedQuantityIsOfferedAgainOnlyForTheSameNpc)
{
    scripts.wallet = 1000;
    OpenFor(1, kNpcA, 20);
    prompt->TypeText(RefWString::FromCString(u"5"));
    Click(Q::kOk);
    OpenFor(2, kNpcA, 20);
    EXPECT_EQ(prompt->GetQuantity(), 5u);
    // Nothing is remembered for the second NPC, so the prompt starts at that request's maximum, 9,
    // and not at the 5 confirmed before.
    OpenFor(3, kNpcB, 9);
    EXPECT_EQ(prompt->GetQuantity(), 9u);
}

TEST_F(QuantityPromptFixture, okIsDisabledWhenEmptyOrShortAndCancelMatchesItsRequest)
{
    scripts.wallet = 50;
    OpenFor(7, kNpcA, 20);
    EXPECT_FALSE(prompt->IsOkEnabled()); // 20 x 10 is beyond 50
    Click(Q::kOne);
    EXPECT_TRUE(prompt->IsOkEnabled());
    prompt->TypeText(RefWString());
    EXPECT_FALSE(prompt->IsOkEnabled());
    // Empty text still counts as quantity 1, so the quantity alone does not tell whether OK may be
    // pressed. The click that follows is swallowed and sends no answer.
    EXPECT_EQ(prompt->GetQuantity(), 1u);
    Click(Q::kOk);
    EXPECT_TRUE(answer.answers.empty());
    // A cancellation for another request leaves the prompt open; only its own number, 7, closes it
    // and resets the request to 0.
    ECM_Game15::SendNotice_10000337(8);
    EXPECT_TRUE(prompt->IsShown());
    ECM_Game15::SendNotice_10000337(7);
    EXPECT_FALSE(prompt->IsShown());
    EXPECT_EQ(prompt->GetRequest(), 0u);
}

} // namespace quantityprompt_test

// The notice countdown: shown only for a positive end time with its countdown child, hidden by
// the countdown's end, by the player's kind-4 notice and by end times that are not above 0.
#include "../blocks/stats/StatViewsFixture.h"

#include <cmath>
#include <limits>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/hud/NoticeCountdownElement.h"

namespace statviews_test {

// Builds the countdown element with a child of choice and a local player. The tests then drive it
// through notices alone, so what shows or hides it is the element's own handling of them.
class NoticeCountdownTest : public StatViews {
protected:
    // A class of 0 leaves the child out. Another class puts an element with the right id but the
    // wrong type in its place.
    NoticeCountdownElement* Make(std::uint32_t childClass = CountdownTextElement::kClassId)
    {
        ElementDesc desc = MakeDesc(0x7E00, NoticeCountdownElement::kClassId, 0, 0, 100, 20);
        if (childClass != 0) desc.AddChild(MakeDesc(NoticeCountdownElement::kCountdown, childClass, 0, 0, 100, 20));
        return dynamic_cast<NoticeCountdownElement*>(world.Build(desc));
    }
    WorldEntity* Player()
    {
        WorldEntity* player = entities.Make(0x0200000000000071ull);
        entities.SetLocalPlayer(player);
        return player;
    }
};

TEST_F(NoticeCountdownTest, onlyAPositiveEndTimeShowsTheElement)
{
    Player();
    NoticeCountdownElement* element = Make();
    ASSERT_NE(element, nullptr);
    EXPECT_FALSE(element->IsVisible());
    // NaN is the telling case: it is neither above 0 nor at or below it, so hiding it requires
    // asking whether the time is positive, not whether it is 0 or less.
    const double cases[] = {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()};
    for (double endTime : cases) {
        // Shown again before each case, so the hiding is a real change and not left over from the
        // last round.
        ECM_Game02::SendNotice_1000044C(30.0);
        EXPECT_TRUE(element->IsVisible());
        ASSERT_NE(element->GetCountdown(), nullptr);
        EXPECT_TRUE(element->GetCountdown()->IsRunning());
        ECM_Game02::SendNotice_1000044C(endTime);
        EXPECT_FALSE(element->IsVisible()) << endTime;
    }
}

TEST_F(NoticeCountdownTest, withoutItsCountdownChildTheElementNeverShows)
{
    Player();
    // First no child at all, then one with the expected id that is not a countdown; both must keep
    // the element hidden.
    for (std::uint32_t childClass : {0u, 16u}) {
        NoticeCountdownElement* element = Make(childClass);
        ECM_Game02::SendNotice_1000044C(30.0);
        EXPECT_FALSE(element->IsVisible()) << childClass;
    }
}

TEST_F(NoticeCountdownTest, theCountdownsEndAndThePlayersKindFourNoticeHideIt)
{
    WorldEntity* player = Player();
    NoticeCountdownElement* element = Make();
    ECM_Game02::SendNotice_1000044C(30.0);
    // Kind 3 comes from the same player and must change nothing, so the kind is what decides
    // below.
    ECM_Game02::SendNoticeToSource_10000213(AsNoticeEntity(player), 3);
    EXPECT_TRUE(element->IsVisible());
    ECM_Game02::SendNoticeToSource_10000213(AsNoticeEntity(player), NoticeCountdownElement::kHideKind);
    EXPECT_FALSE(element->IsVisible());
    ECM_Game02::SendNotice_1000044C(30.0);
    // The end message is handed over directly, with the countdown child as its target, so the test
    // need not wait for the time to run out.
    UIMessage ended;
    ended.type = CountdownTextElement::kTimeUpMessage;
    ended.targetId = NoticeCountdownElement::kCountdown;
    element->HandleMessage(ended);
    EXPECT_FALSE(element->IsVisible());
}

TEST_F(NoticeCountdownTest, anElementMadeBeforeThePlayerWaitsForIt)
{
    NoticeCountdownElement* element = Make();
    // There is no local player yet, so this notice does not show the element.
    ECM_Game02::SendNotice_1000044C(30.0);
    EXPECT_FALSE(element->IsVisible());
    Player();
    // The login notice has to come after the player exists, as this is when the element can find
    // it.
    ECM_Session::SendNotice_LoginFinished();
    ECM_Game02::SendNotice_1000044C(30.0);
    EXPECT_TRUE(element->IsVisible());
}

} // namespace statviews_test

// The game's text links: which class a tag makes, what their payloads accept, and which script
// calls their actions and their end make.
#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "engine/client/render/core/texture/SurfaceRegion.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/records/plain/LinkedObjectRecord.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/ui/blocks/services/link/GameTextTagHandler.h"
#include "game/client/ui/blocks/services/link/gmDataTextLink.h"
#include "game/client/ui/blocks/services/link/gmItemInstanceTextLink.h"
#include "game/client/ui/blocks/services/link/gmItemTextLink.h"
#include "support/gameui/GameUITestKit.h"

namespace game_text_links_test {

// In these tests kActionScript answers a click, press or hover, kReadScript a parsed instance
// payload, and kReleaseScript the end of an instance link.
constexpr std::uint32_t kActionScript = 0x0CB80004, kReleaseScript = 0x084A0080, kReadScript = 0x084A0081;

// Builds a payload with the game's own encoder, so the links are tested against real text. EXPECT
// is used because ASSERT cannot return from a function with a result; a failed encoding is
// reported and the test goes on.
std::u16string ItemText(std::uint64_t item, std::uint32_t data)
{
    display_texts::ItemLinkData record;
    record.item = item;
    record.itemData = data;
    RefWString text;
    EXPECT_TRUE(display_texts::ItemLinkDataText(record, text));
    return std::u16string(text.GetView());
}

std::u16string InstanceText(std::uint64_t item, std::uint32_t data)
{
    LinkedObjectRecord record;
    record.object = item;
    record.word1 = data;
    RefWString text;
    EXPECT_TRUE(display_texts::RecordLinkDataText(record, text));
    return std::u16string(text.GetView());
}

// The script calls made; the last word the last call pushed is the action's mode.
class LinkScripts {
public:
    LinkScripts()
    {
        // The callback captures this, so a LinkScripts must not be copied or moved while the
        // recorder can still call it.
        recorder.duringCall = [this] { ids.push_back(recorder.calledId); };
    }
    // With nothing pushed the result is 0xFFFFFFFF, which matches none of the modes 1 to 4. A mode
    // stays readable after its call, so the tests also count ids to prove that a new call was
    // made.
    std::uint32_t LastMode() const { return recorder.pushed.empty() ? 0xFFFFFFFFu : recorder.pushed.back().value; }
    std::vector<std::uint32_t> ids;
    ScriptCallRecorder recorder;
};

class GameTextLinks : public ::testing::Test {
protected:
    // The returned reference takes over the new link. A pair that makes no link gives a reference
    // that tests false.
    static TextLinkRef Make(std::uint32_t linkClass, std::uint32_t type)
    {
        return TextLinkRef::Adopt(CreateGameTextLink(linkClass, type));
    }
    // Runs the queued update requests, which is where a waiting primary action is carried out.
    static void Frame() { GetUIElementManager()->ServiceUpdateRequests(7, 0); }

    gameuitest::GameUIElementWorld ui;
    gameuitest::GameUIEntityWorld entities;
    LinkScripts scripts;
};

TEST_F(GameTextLinks, eachPairMakesItsClassAndOtherPairsTheBuiltInFormats)
{
    EXPECT_NE(dynamic_cast<gmDataTextLink*>(Make(0x10000004, 4).Get()), nullptr);
    // A dynamic_cast to a base class succeeds too, so this second check on the same pair rules out
    // the more specific class.
    EXPECT_EQ(dynamic_cast<gmItemTextLink*>(Make(0x10000004, 4).Get()), nullptr);
    EXPECT_NE(dynamic_cast<gmItemTextLink*>(Make(0x10000009, 0x1000000B).Get()), nullptr);
    EXPECT_EQ(dynamic_cast<gmItemInstanceTextLink*>(Make(0x10000009, 0x1000000B).Get()), nullptr);
    EXPECT_NE(dynamic_cast<gmItemInstanceTextLink*>(Make(0x10000007, 0x10000006).Get()), nullptr);
    EXPECT_NE(dynamic_cast<TextLink_DataID*>(Make(0x12345678, 3).Get()), nullptr) << "the class is ignored";
    // Type 4 needs class 0x10000004 to become a gmDataTextLink; with another class it still makes
    // a link, but a built-in one.
    const TextLinkRef plainFour = Make(0x10000009, 4);
    EXPECT_NE(plainFour.Get(), nullptr);
    EXPECT_EQ(dynamic_cast<gmDataTextLink*>(plainFour.Get()), nullptr);
    EXPECT_FALSE(Make(0x10000004, 9));
}

TEST_F(GameTextLinks, aSecondaryActionInTheSameFrameCancelsThePrimaryOne)
{
    const TextLinkRef link = Make(0x10000009, 0x1000000B);
    ASSERT_TRUE(link->ParsePayload(ItemText(0, 0x41)));
    const StringInfo context;
    EXPECT_TRUE(link->OnClick(0, context));
    EXPECT_TRUE(scripts.ids.empty()) << "the primary action waits for the next frame";
    // The alternate argument gives mode 4, while the argument 7 further down gives mode 2. The
    // click queued above must be dropped here, or Frame would add a second call with mode 1.
    EXPECT_TRUE(link->OnPress(gmItemTextLink::kAlternatePressArgument, context));
    Frame();
    EXPECT_EQ(scripts.ids, (std::vector<std::uint32_t>{kActionScript}));
    EXPECT_EQ(scripts.LastMode(), 4u);

    // Alone, the primary action runs at the next frame, once.
    EXPECT_TRUE(link->OnClick(0, context));
    Frame();
    EXPECT_EQ(scripts.LastMode(), 1u);
    Frame();
    // Two calls so far: the alternate press and one click. The second Frame added none, so the
    // request was used up.
    EXPECT_EQ(scripts.ids.size(), 2u);
    EXPECT_TRUE(link->OnPress(7, context));
    EXPECT_EQ(scripts.LastMode(), 2u);
    EXPECT_TRUE(link->OnHover(0, context));
    EXPECT_EQ(scripts.LastMode(), 3u);
    EXPECT_EQ(scripts.ids.size(), 4u);
    EXPECT_FALSE(static_cast<gmDataTextLink*>(link.Get())->HasPendingPrimaryAction());
    FloatColour colour;
    EXPECT_TRUE(link->LinkColour(colour));
    EXPECT_TRUE(link->WantsHoverNotices());
}

TEST_F(GameTextLinks, theItemLinksAcceptWhatTheirIdsAllow)
{
    // An item link needs an item or data, one being enough; an instance link needs both. Item 0
    // with data 0x41 therefore passes the first and fails the second.
    const struct {
        std::uint64_t item;
        std::uint32_t data;
        bool item_ok, instance_ok;
    } cases[] = {
        {0, 0x41, true, false},
        {0x0300000000000009ull, 0, true, false},
        {0x0300000000000009ull, 0x41, true, true},
        {0, 0, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Make(0x10000009, 0x1000000B)->ParsePayload(ItemText(c.item, c.data)), c.item_ok)
            << std::hex << c.item << " " << c.data;
        EXPECT_EQ(Make(0x10000007, 0x10000006)->ParsePayload(InstanceText(c.item, c.data)), c.instance_ok)
            << std::hex << c.item << " " << c.data;
    }
}

TEST_F(GameTextLinks, payloadsFromOtherPlayersThatDoNotDecodeAreRefused)
{
    std::u16string whole = ItemText(0x0300000000000009ull, 0x41);
    // The cut text ends after six characters, while the foreign one keeps its full length and
    // differs in a single character.
    const std::u16string cut = whole.substr(0, 6);
    std::u16string foreign = whole;
    foreign[2] = u'A';
    for (const std::u16string& text : {cut, foreign, std::u16string(), std::u16string(u"0x1:0x2")}) {
        EXPECT_FALSE(Make(0x10000009, 0x1000000B)->ParsePayload(text));
        EXPECT_FALSE(Make(0x10000007, 0x10000006)->ParsePayload(text));
    }
    // The refused links were temporaries and are already destroyed, so the empty list covers their
    // end as well as their parsing.
    EXPECT_TRUE(scripts.ids.empty()) << "a refused instance is not announced";
}

TEST_F(GameTextLinks, anInstanceLinkIsAnnouncedAndReleasedOnlyWithAPlayerAndAValidId)
{
    {
        const TextLinkRef link = Make(0x10000007, 0x10000006);
        ASSERT_TRUE(link->ParsePayload(InstanceText(0x0300000000000009ull, 0x41)));
        EXPECT_EQ(scripts.ids, (std::vector<std::uint32_t>{kReadScript}));
    }
    EXPECT_EQ(scripts.ids.size(), 1u) << "no local player: nothing released";
    {
        // This link never parses a payload, so its id stays invalid. The player is set while it
        // lives, which leaves the id as the one condition missing when the block ends.
        const TextLinkRef unread = Make(0x10000007, 0x10000006);
        entities.SetLocalPlayer(entities.Make(0x0200000000000001ull));
    }
    EXPECT_EQ(scripts.ids.size(), 1u) << "an invalid id: nothing released";
    {
        // The player set in the block above is still there, so both conditions hold and the end of
        // this block adds the release.
        const TextLinkRef link = Make(0x10000007, 0x10000006);
        ASSERT_TRUE(link->ParsePayload(InstanceText(0x0300000000000009ull, 0x41)));
    }
    EXPECT_EQ(scripts.ids, (std::vector<std::uint32_t>{kReadScript, kReadScript, kReleaseScript}));
}

} // namespace game_text_links_test

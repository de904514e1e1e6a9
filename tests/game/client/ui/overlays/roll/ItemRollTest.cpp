// The item roll windows: the strip's rows and where the result stands, the cascade and the
// on-screen rule of new windows, the seedable order, the spin's end (and its stop at once for a
// period, factor or duration that could never end it), the acknowledgement once per roll, and
// what hiding a window reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "../../../../../support/gameui/GameUITestKit.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/notice/NoticeDecoder.h"
#include "engine/shared/notice/NoticeDecoderRegistry.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/overlays/roll/ItemRollManager.h"
#include "game/client/ui/overlays/roll/ItemRollScripts.h"

namespace item_roll_test {

using W = gmItemRollWindow;

// Replaces the roll scripts for the length of a test: the constructor installs this object through
// ItemRollScripts::Set and the destructor takes it out again, so no window may call the scripts
// after it is gone. Calls that matter to the tests are recorded in the vectors, and the clock is a
// plain field.
struct FakeRollScripts final : ItemRollScripts {
    explicit FakeRollScripts(uitest::UIWorld& world) : m_world(world) { ItemRollScripts::Set(this); }
    ~FakeRollScripts() override { ItemRollScripts::Set(nullptr); }
    std::int32_t Count(DID) override { return 0; }
    void Acknowledge(DID result, std::uint32_t quantity) override { acknowledged.push_back({result, quantity}); }
    void ReleasePending(InstanceID source) override { released.push_back(source); }
    bool Allows(std::int32_t) override { return allows; }
    PropertyID WatchedProperty(std::int32_t) override { return 0; }
    void Choose(DID) override {}
    bool SourceHasStock(InstanceID) override { return true; }
    // Maps rarity 1 to state 0x501 and rarity 2 to 0x502. Candidates() uses rarity 1 and kResult
    // rarity 2, so a row's state tells a candidate from the result.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> RarityStates() override { return {{1, 0x501}, {2, 0x502}}; }
    UIElement* CreateRowElement(std::uint32_t layoutKey, UIElementID rowId) override
    {
        if (layoutKey != W::kLayoutKey) return nullptr;
        // Ids are recorded in the order the rows are requested, so an index into made is also a
        // row index, provided the vector is cleared before each new strip.
        made.push_back(rowId);
        ElementDesc row = uitest::MakeDesc(rowId, 14, 0, 0, 100, 20);
        // The row declares the states the rarity map can name as well as the one for a rarity
        // missing from the map.
        for (StateID id : {0x501u, 0x502u, W::kMissingRarityState}) {
            StateDesc state;
            state.stateId = id;
            row.AddState(state);
        }
        row.AddChild(uitest::MakeDesc(W::kRowSlot, ItemSlotElement::kClassId, 0, 0, 20, 20));
        return m_world.Build(row);
    }
    double Now() override { return now; }

    std::vector<std::pair<DID, std::uint32_t>> acknowledged;
    std::vector<InstanceID> released;
    std::vector<UIElementID> made;
    bool allows = true;
    // Time moves only when a test changes this value, which makes the spin's steps exact and
    // independent of the machine's speed.
    double now = 100.0;

private:
    uitest::UIWorld& m_world;
};

// The in-game root: the window's layout, with its spin given by the test.
class RollRoot final : public UIMainFramework {
public:
    explicit RollRoot(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != W::kLayoutKey || id != W::kWindow) return nullptr;
        ElementDesc window = uitest::MakeDesc(id, 14, x, y, 200, 150);
        // The spin's settings travel as float properties of the window. They are read from these
        // fields when the layout is created, so a test must change the fields before its manager
        // makes the window.
        window.properties.SetFloat(W::kPeriod, period);
        window.properties.SetFloat(W::kPeriodFactor, factor);
        window.properties.SetFloat(W::kDuration, duration);
        window.AddChild(uitest::MakeDesc(W::kRowList, UIElement_ListBox::kClassNumber, 0, 0, 100, 140));
        window.AddChild(uitest::MakeDesc(W::kChooseFrame, 14, 0, 0, 50, 50));
        window.AddChild(uitest::MakeDesc(W::kCloseButton, 9, 180, 0, 20, 20));
        return m_world.Build(window);
    }
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }
    // With these values the period starts at 0.1 and doubles at a step, to 0.2 and then 0.4, until
    // the duration of 1.0 is used up.
    float period = 0.1f, factor = 2.0f, duration = 1.0f;
    std::int32_t x = 100, y = 80;

private:
    uitest::UIWorld& m_world;
};

// Records what a window reports when it hides. It listens on the local player's entity, so it
// hears a report only if that entity is the notice's source.
class RollNotices final : public ECM_Game84 {
public:
    void Listen(Entity* player)
    {
        ECM_Game84::SubscribeToSource(player, kId_100004A1, this);
        ECM_Game84::SubscribeToSource(player, kId_1000049F, this);
    }
    void RecvNotice_100004A1(Entity*, std::uint32_t roll) override { gameRolls.push_back(roll); }
    void RecvNotice_1000049F(Entity*, std::uint64_t source) override { sources.push_back(source); }
    std::vector<std::uint32_t> gameRolls;
    std::vector<std::uint64_t> sources;
};

// The ids are distinct and ascending, 0x27000100 to 0x27000102 for n = 3, so a shuffled strip can
// be checked by sorting it.
std::vector<ItemRollEntry> Candidates(std::size_t n)
{
    std::vector<ItemRollEntry> entries;
    for (std::size_t i = 0; i < n; ++i) entries.push_back({static_cast<DID>(0x27000100 + i), 1, 1});
    return entries;
}

// The item id lies outside the range Candidates() produces in these tests, so the result can't be
// mistaken for a candidate. Quantity 3 and rarity 2 also differ from a candidate's 1 and 1.
constexpr ItemRollEntry kResult{0x27000999, 3, 2};
constexpr InstanceID kSource = 0x0200000000000777ull;

class ItemRoll : public ::testing::Test {
protected:
    ItemRoll()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        // Float definitions for the three spin settings are added only where the shared table
        // lacks them, as it may after the first test has run.
        for (PropertyID id : {W::kPeriod, W::kPeriodFactor, W::kDuration})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Float));
        WorldEntity* player = entities.Make(0x0200000000000051ull);
        // The player is made local before the listener subscribes to it, and both happen before a
        // test creates a manager.
        entities.SetLocalPlayer(player);
        notices.Listen(AsNoticeEntity(player));
        UIElementAnimator::Create();
    }
    ~ItemRoll() override { UIElementAnimator::Destroy(); }
    // Runs the spin on until it ends (bounded).
    void Spin(W& window, double step)
    {
        // The limit of 1000 rounds turns a spin that fails to end into a failed expectation
        // instead of a hanging test.
        for (int i = 0; i < 1000 && window.IsSpinning(); ++i) {
            // The clock moves first, since the update measures the time passed from Now().
            scripts.now += step;
            window.OnUpdateRequest(W::kSpinUpdate, 0);
        }
    }

    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    RollNotices notices;
    // Must stay ahead of scripts and root, whose initializers call ui.World(). Reverse destruction
    // also removes those two before the world they refer to.
    gameuitest::GameUIElementWorld ui;
    FakeRollScripts scripts{ui.World()};
    RollRoot root{ui.World()};
};

TEST_F(ItemRoll, theStripHoldsOneRowMoreThanTheCandidatesWithTheResultInTheMiddleRow)
{
    struct Case {
        std::size_t candidates, rows, result;
    };
    // There are n + 1 rows and the result stands at index n / 2, rounded down: 4 candidates give
    // index 2 of 5 rows, 3 give index 1 of 4, and a single candidate gives index 0 of 2.
    for (const Case c : {Case{4, 5, 2}, Case{3, 4, 1}, Case{1, 2, 0}, Case{20, 21, 10}}) {
        ItemRollManager manager(&root, 7);
        // The scripts object is shared by all cases, so old ids must go or made[c.result] would
        // point into an earlier strip.
        scripts.made.clear();
        manager.OnRoll(1, kSource, 0x2A000001, kResult, kInvalidEntityInstanceID, Candidates(c.candidates));
        W& window = *manager.FindWindow(kSource);
        ASSERT_EQ(window.GetRows().size(), c.rows) << c.candidates;
        EXPECT_EQ(window.GetRows()[c.result].item, kResult.item) << c.candidates;
        ASSERT_EQ(window.GetRowList()->GetItemCount(), static_cast<std::int32_t>(c.rows));
        // The result's row gets the id kMainRow, and the count below shows that no other row
        // shares it.
        EXPECT_EQ(scripts.made[c.result], W::kMainRow);
        EXPECT_EQ(std::count(scripts.made.begin(), scripts.made.end(), W::kMainRow), 1);
        ASSERT_NE(window.GetResultSlot(), nullptr);
        EXPECT_EQ(window.GetResultSlot()->GetDataId(), kResult.item);
        // Every candidate is drawn exactly once.
        std::vector<DID> drawn;
        for (const ItemRollEntry& row : window.GetRows()) drawn.push_back(row.item);
        // The result is removed by position, then the rest is sorted, because the seed decides the
        // candidates' order. A candidate missing or drawn twice would make the lists differ.
        drawn.erase(drawn.begin() + static_cast<std::ptrdiff_t>(c.result));
        std::sort(drawn.begin(), drawn.end());
        std::vector<DID> expected;
        for (const ItemRollEntry& e : Candidates(c.candidates)) expected.push_back(e.item);
        EXPECT_EQ(drawn, expected);
    }
}

TEST_F(ItemRoll, withoutCandidatesTheStripStaysEmptyAndTheResultIsNotShown)
{
    ItemRollManager manager(&root);
    // A game roll has no source, so it goes to the manager's default window. The window is still
    // created when the candidate list is empty, but neither a strip nor a result slot is built,
    // although a result was passed.
    manager.OnGameRoll(1, 0x2A000001, kResult, kInvalidEntityInstanceID, {});
    W* window = manager.GetDefaultWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->GetRows().empty());
    EXPECT_EQ(window->GetRowList()->GetItemCount(), 0);
    EXPECT_EQ(window->GetResultSlot(), nullptr);
}

TEST_F(ItemRoll, managersWithOneSeedDrawOneOrderAndEachSourceKeepsItsOwnWindow)
{
    // The seed is the manager's second argument. Both managers get the same calls, so their first
    // strips must match row for row.
    ItemRollManager a(&root, 42), b(&root, 42);
    a.OnRoll(1, kSource, 1, kResult, kInvalidEntityInstanceID, Candidates(12));
    b.OnRoll(1, kSource, 1, kResult, kInvalidEntityInstanceID, Candidates(12));
    std::vector<DID> first, second;
    for (const auto& row : a.FindWindow(kSource)->GetRows()) first.push_back(row.item);
    for (const auto& row : b.FindWindow(kSource)->GetRows()) second.push_back(row.item);
    EXPECT_EQ(first, second);

    W* window = a.FindWindow(kSource);
    // The roll id and the number of candidates change but the source doesn't, and the window is
    // looked up by source alone.
    a.OnRoll(1, kSource, 2, kResult, kInvalidEntityInstanceID, Candidates(2));
    EXPECT_EQ(a.FindWindow(kSource), window) << "the same source reuses its window";
    a.OnRoll(1, kSource + 1, 3, kResult, kInvalidEntityInstanceID, Candidates(2));
    EXPECT_EQ(a.GetWindowCount(), 2u);
    EXPECT_EQ(a.GetOpenCount(), 2u);
}

TEST_F(ItemRoll, newWindowsCascadeByFiftyPixelsAndStayOnScreen)
{
    ItemRollManager manager(&root);
    const UIElement* screen = ui.World().Root();
    W& first = manager.WindowFor(1);
    W& second = manager.WindowFor(2);
    // The offset is 50 pixels per window made, starting with the first: with the layout at x = 100
    // and y = 80, the first window stands at x = 150 and the second at x = 200, y = 180.
    EXPECT_EQ(first.GetElement()->GetLayoutRect().left, root.x + 50);
    EXPECT_EQ(second.GetElement()->GetLayoutRect().left, root.x + 100);
    EXPECT_EQ(second.GetElement()->GetLayoutRect().top, root.y + 100);
    EXPECT_EQ(second.GetSequence(), 2u);
    // Sequence numbers follow the order of creation, so the window made last holds the top number.
    EXPECT_EQ(manager.GetTopSequence(), 2u);

    const std::int32_t width = first.GetElement()->GetWidth(), height = first.GetElement()->GetHeight();
    // The greatest left position that keeps the whole window on screen; it must be accepted
    // unchanged.
    first.MoveTo(screen->GetWidth() - width, 10);
    EXPECT_EQ(first.GetElement()->GetLayoutRect().left, screen->GetWidth() - width) << "just fits";
    // One pixel too far right and a full screen height too low: both coordinates are pulled back
    // independently, until the window's right and bottom edges meet the screen's.
    first.MoveTo(screen->GetWidth() - width + 1, screen->GetHeight());
    EXPECT_EQ(first.GetElement()->GetLayoutRect().left, screen->GetWidth() - width);
    EXPECT_EQ(first.GetElement()->GetLayoutRect().top, screen->GetHeight() - height);
}

TEST_F(ItemRoll, theSpinSlowsDownEndsAfterItsDurationAndAcknowledgesOnce)
{
    ItemRollManager manager(&root);
    manager.OnRoll(1, kSource, 0x2A000001, kResult, kInvalidEntityInstanceID, Candidates(4));
    W& window = *manager.FindWindow(kSource);
    EXPECT_TRUE(window.IsSpinning());
    EXPECT_FALSE(window.IsAcknowledged());
    // Four candidates put the result at index 2, and its rarity 2 maps to 0x502 before the first
    // spin step.
    EXPECT_EQ(window.GetRowList()->GetItem(2)->GetState(), 0x502u) << "rows start in their rarity's state";
    // 0.05 is less than the period of 0.1, so no step is due yet.
    scripts.now += 0.05;
    window.OnUpdateRequest(W::kSpinUpdate, 0);
    EXPECT_NEAR(window.GetPeriod(), 0.1, 1e-6) << "a frame below the period changes nothing";
    // This frame alone is shorter than the period too. The step is taken because the earlier 0.05
    // still counts: 0.05 + 0.06 = 0.11 passes 0.1, and the period becomes 0.1 * 2 = 0.2.
    scripts.now += 0.06;
    window.OnUpdateRequest(W::kSpinUpdate, 0);
    EXPECT_NEAR(window.GetPeriod(), 0.2, 1e-6);
    Spin(window, 0.05);
    EXPECT_FALSE(window.IsSpinning());
    // The tolerance allows for rounding in the summed time steps.
    EXPECT_GE(window.GetElapsed(), 1.0 - 1e-6);
    // The rows take their rarity's state; a rarity the table lacks gets state 0.
    EXPECT_EQ(window.GetRowList()->GetItem(2)->GetState(), 0x502u);
    EXPECT_EQ(window.GetRowList()->GetItem(0)->GetState(), 0x501u);
    // The end of the spin has already acknowledged the result with its quantity, so hiding the
    // window afterwards must find the roll settled.
    ASSERT_EQ(scripts.acknowledged.size(), 1u);
    EXPECT_EQ(scripts.acknowledged[0], (std::pair<DID, std::uint32_t>{kResult.item, kResult.quantity}));
    window.SetState(false);
    EXPECT_EQ(scripts.acknowledged.size(), 1u) << "hiding does not acknowledge again";
}

TEST_F(ItemRoll, aSpinThatCouldNeverEndStopsAtOnce)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float period, factor, duration;
    };
    // Each case spoils one setting and keeps the other two usable: zero, negative or NaN for the
    // period, zero or infinity for the factor, zero or NaN for the duration. NaN needs its own
    // cases because each ordered comparison with it is false, so a plain check for values at or
    // below zero lets it through.
    for (const Case c : {Case{0, 2, 1}, Case{0.1f, 0, 1}, Case{0.1f, 2, 0}, Case{-1, 2, 1}, Case{nan, 2, 1},
                         Case{0.1f, inf, 1}, Case{0.1f, 2, nan}}) {
        root.period = c.period;
        root.factor = c.factor;
        root.duration = c.duration;
        scripts.acknowledged.clear();
        // A new manager per case makes the window read the settings just put into root.
        ItemRollManager manager(&root);
        manager.OnRoll(1, kSource, 1, kResult, kInvalidEntityInstanceID, Candidates(3));
        W& window = *manager.FindWindow(kSource);
        // 0.01 is far below the usual period of 0.1, so an ordinary spin would carry on here; a
        // spin that has ended was stopped by the check on its settings.
        scripts.now += 0.01;
        window.OnUpdateRequest(W::kSpinUpdate, 0);
        EXPECT_FALSE(window.IsSpinning()) << c.period << " " << c.factor << " " << c.duration;
        // Stopping early still acknowledges the result, and does so once.
        EXPECT_EQ(scripts.acknowledged.size(), 1u);
    }
}

TEST_F(ItemRoll, hidingReportsTheSourceOrTheGameRollAndReleasesTheSourcesRoll)
{
    ItemRollManager manager(&root);
    EXPECT_FALSE(manager.GetShownByte());
    manager.OnRoll(1, kSource, 0x2A000001, kResult, kInvalidEntityInstanceID, Candidates(2));
    EXPECT_TRUE(manager.GetShownByte()) << "Escape sees an open roll window";
    W& window = *manager.FindWindow(kSource);
    UIMessage close;
    close.type = W::kClickMessage;
    close.targetId = W::kCloseButton;
    // The click carries the button element as well as its id.
    close.target = window.GetElement()->FindDescendant(W::kCloseButton);
    window.HandleMessage(close);
    EXPECT_FALSE(window.IsShown());
    EXPECT_FALSE(manager.GetShownByte());
    // The report names the source, and the pending roll of that source is released. The window
    // then forgets the source, so its next hiding has nothing left to report for it.
    EXPECT_EQ(notices.sources, (std::vector<std::uint64_t>{kSource}));
    EXPECT_EQ(scripts.released, (std::vector<InstanceID>{kSource}));
    EXPECT_EQ(window.GetSource(), kInvalidEntityInstanceID);

    manager.OnGameRoll(1, 0x2A000002, kResult, kInvalidEntityInstanceID, Candidates(2));
    manager.GetDefaultWindow()->SetState(false);
    // The game-roll window reports its roll id instead of a source. Comparing the whole vector
    // also shows that hiding the source's window earlier sent no game-roll report.
    EXPECT_EQ(notices.gameRolls, (std::vector<std::uint32_t>{0x2A000002}));

    // The toggle key shows the game-roll window empty with its choices, then hides it.
    manager.OnUpdateRequest(ItemRollManager::kUpdateKind, ItemRollManager::kToggleCode);
    EXPECT_TRUE(manager.GetDefaultWindow()->IsShown());
    EXPECT_TRUE(manager.GetDefaultWindow()->GetElement()->FindDescendant(W::kChooseFrame)->IsVisible());
    // The strip of the game roll just hidden has been cleared, so the toggle doesn't bring old
    // rows back.
    EXPECT_EQ(manager.GetDefaultWindow()->GetRowList()->GetItemCount(), 0);
    manager.OnUpdateRequest(ItemRollManager::kUpdateKind, ItemRollManager::kToggleCode);
    EXPECT_FALSE(manager.GetDefaultWindow()->IsShown());
}

TEST_F(ItemRoll, theRollNoticesTheStartUpTableNamesReachTheManagerUntilItGoes)
{
    // Arbitrary ids: the role table alone says which notices are the rolls.
    TradeRoleIds ids;
    ids[TradeNoticeRole::ItemRoll] = 0x7E510011;
    ids[TradeNoticeRole::GameRoll] = 0x7E510012;
    // The table is filled before the manager is made, so that the manager can listen for these ids
    // from its construction.
    ASSERT_TRUE(SetTradeRoleIds(ids));
    TradeNoticeArguments roll;
    roll.kind = 1;
    roll.source = kSource;
    roll.roll = 0x2A000001;
    roll.result = kResult;
    roll.candidates = Candidates(4);
    {
        ItemRollManager manager(&root, 7);
        EXPECT_TRUE(FireTradeNotice(TradeNoticeRole::ItemRoll, roll));
        ASSERT_NE(manager.FindWindow(kSource), nullptr);
        EXPECT_EQ(manager.FindWindow(kSource)->GetRows().size(), 5u);
        // An item roll opens a window for its source and leaves the default window unmade.
        EXPECT_EQ(manager.GetDefaultWindow(), nullptr);

        roll.candidates = Candidates(2);
        EXPECT_TRUE(FireTradeNotice(TradeNoticeRole::GameRoll, roll));
        ASSERT_NE(manager.GetDefaultWindow(), nullptr);
        EXPECT_EQ(manager.GetDefaultWindow()->GetRows().size(), 3u);
        // The default window is not part of the count, which covers the windows kept by source.
        EXPECT_EQ(manager.GetWindowCount(), 1u);
    }
    // The manager ended with the inner scope, so the notice finds no listener and firing returns
    // false.
    EXPECT_FALSE(FireTradeNotice(TradeNoticeRole::ItemRoll, roll));
    SetTradeRoleIds(TradeRoleIds{});
}

// The block as the server packs it (the compact form the notice message carries).
std::vector<std::uint8_t> PackedRoll(TradeNoticeRole role, TradeNoticeArguments arguments)
{
    MemoryArchive writer;
    writer.InitForWrite();
    // The flag has to match the one RaiseFromServer sets for reading, or the two sides would
    // disagree about the layout of the block.
    writer.SetFlags(Archive::kFlagCompact);
    // EXPECT is used because ASSERT returns without a value and so can't stand in a function that
    // returns a vector.
    EXPECT_TRUE(SerializeTradeNotice(writer, role, arguments));
    const BufferSlice written = writer.GetWrittenSlice();
    // The bytes are copied out because the writer, whose memory the slice refers to, ends with
    // this function.
    return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
}

// What the notice message does with a block: the id's decoder reads it; true when it fired.
bool RaiseFromServer(std::uint32_t noticeId, const std::vector<std::uint8_t>& block)
{
    const NoticeDecoderFactory factory = FindNoticeDecoder(noticeId);
    // An id with no registered decoder counts as not fired, the same answer a failed decode gives.
    if (factory == nullptr) return false;
    std::unique_ptr<NoticeDecoder> decoder(factory());
    // An empty block is passed as a null pointer with length 0, so reading must fail on the length
    // before touching the data.
    MemoryArchive archive(BufferSlice(block.empty() ? nullptr : block.data(), static_cast<std::uint32_t>(block.size())));
    archive.SetFlags(Archive::kFlagCompact);
    return decoder->Decode(nullptr, archive);
}

TEST_F(ItemRoll, theServersRollNoticesReachTheManagerByTheTablesIdsAndABadBlockFiresNothing)
{
    // Decoders registered by earlier tests would make the next expectation fail, so the registry
    // starts empty.
    ResetNoticeDecodersForTests();
    constexpr std::uint32_t kServerRoll = 0x7E510021, kServerGameRoll = 0x7E510022;
    EXPECT_EQ(FindNoticeDecoder(kServerRoll), nullptr);
    TradeRoleIds ids;
    ids[TradeNoticeRole::ItemRoll] = kServerRoll;
    ids[TradeNoticeRole::GameRoll] = kServerGameRoll;
    // Setting the role ids is also what registers the decoders: the same lookup gives null before
    // this call and a factory after it.
    ASSERT_TRUE(SetTradeRoleIds(ids));
    ASSERT_NE(FindNoticeDecoder(kServerRoll), nullptr);
    ASSERT_NE(FindNoticeDecoder(kServerGameRoll), nullptr);

    TradeNoticeArguments roll;
    roll.kind = 1;
    roll.source = kSource;
    roll.roll = 0x2A000001;
    roll.result = kResult;
    roll.candidates = Candidates(4);
    // Packed before the candidates are replaced, since both blocks are made from the same argument
    // object.
    const std::vector<std::uint8_t> itemRoll = PackedRoll(TradeNoticeRole::ItemRoll, roll);
    roll.candidates = Candidates(2);
    const std::vector<std::uint8_t> gameRoll = PackedRoll(TradeNoticeRole::GameRoll, roll);
    {
        ItemRollManager manager(&root, 7);
        ASSERT_TRUE(RaiseFromServer(kServerRoll, itemRoll));
        ASSERT_NE(manager.FindWindow(kSource), nullptr);
        EXPECT_EQ(manager.FindWindow(kSource)->GetRows().size(), 5u);
        ASSERT_TRUE(RaiseFromServer(kServerGameRoll, gameRoll));
        ASSERT_NE(manager.GetDefaultWindow(), nullptr);
        EXPECT_EQ(manager.GetDefaultWindow()->GetRows().size(), 3u);

        // Damaged blocks: each fails, nothing is fired and the windows keep their strips.
        std::vector<std::uint8_t> hugeCount = itemRoll;
        // The block ends with the candidates, 12 bytes each for four of them, and the count's 4
        // bytes stand just before: 48 + 4 = 52 bytes from the end.
        const std::size_t countAt = itemRoll.size() - 4 * 12 - 4; // the candidate count's word
        // Read low byte first, the four bytes give 0x0FFFFFFF, about 268 million candidates where
        // the block holds four. The decoder has to compare the count with the bytes left instead
        // of relying on it.
        hugeCount[countAt] = 0xFF;
        hugeCount[countAt + 1] = 0xFF;
        hugeCount[countAt + 2] = 0xFF;
        hugeCount[countAt + 3] = 0x0F;
        struct Case {
            const char* what;
            std::uint32_t id;
            std::vector<std::uint8_t> block;
        };
        // The cuts fall at different depths. Dropping one byte leaves three whole candidates and
        // most of a fourth, and dropping five from the game roll leaves 7 of its last candidate's
        // 12 bytes; even then the complete part must not be delivered.
        const Case cases[] = {
            {"an empty block", kServerRoll, {}},
            {"a block cut inside the source", kServerRoll, std::vector<std::uint8_t>(itemRoll.begin(), itemRoll.begin() + 10)},
            {"a block cut inside the last candidate", kServerRoll, std::vector<std::uint8_t>(itemRoll.begin(), itemRoll.end() - 1)},
            {"a count beyond the bytes", kServerRoll, hugeCount},
            {"a game roll cut short", kServerGameRoll, std::vector<std::uint8_t>(gameRoll.begin(), gameRoll.end() - 5)},
        };
        for (const Case& c : cases) {
            EXPECT_FALSE(RaiseFromServer(c.id, c.block)) << c.what;
            // Rows are checked as well as the return value, because a roll delivered in part would
            // rebuild the strip with a different number of rows.
            EXPECT_EQ(manager.FindWindow(kSource)->GetRows().size(), 5u) << c.what;
            EXPECT_EQ(manager.GetDefaultWindow()->GetRows().size(), 3u) << c.what;
            EXPECT_EQ(manager.GetWindowCount(), 1u) << c.what;
        }
    }
    SetTradeRoleIds(TradeRoleIds{});
    // The registry is shared too, and emptying the role table is followed by an explicit reset so
    // that later tests start without these decoders.
    ResetNoticeDecodersForTests();
}

// The rarity map comes from the local player's list of (rarity, visual state) pairs; a pair
// missing either word is passed over, and without a player or a list there is none.
TEST_F(ItemRoll, theRaritiesAreThePlayersListOfPairs)
{
    constexpr PropertyID kPair = 0x0E0000C1;
    using S = ItemRollScripts;
    for (auto [id, type] : {std::pair{S::kRarityList, PropertyType::Array}, std::pair{kPair, PropertyType::Struct},
                            std::pair{S::kRarityKey, PropertyType::Enum}, std::pair{S::kRarityState, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    // The scripts' own class is called directly here, because the fixture's fake overrides
    // RarityStates with a fixed map.
    ItemRollScripts own;
    EXPECT_TRUE(own.RarityStates().empty()) << "a player without the list";
    PropertyValue list(S::kRarityList);
    // A state of 0 marks the pair whose state member is left out below; the value 0 itself is
    // never stored.
    for (auto [rarity, state] : {std::pair{3u, 0x503u}, std::pair{4u, 0u}, std::pair{5u, 0x505u}}) {
        PropertyValue pair(kPair);
        PropertyValueNested::SetObjectEnum(pair, S::kRarityKey, rarity);
        if (state != 0) PropertyValueNested::SetObjectEnum(pair, S::kRarityState, state);
        list.Append(pair);
    }
    ASSERT_TRUE(EntityProperties::Set(GetLocalPlayerEntity(), list));
    const auto pairs = own.RarityStates();
    // Three pairs go in and two come out, in list order: rarity 4 has no state and is skipped
    // without ending the walk, so rarity 5 behind it is still read.
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0], (std::pair<std::uint32_t, std::uint32_t>{3, 0x503}));
    EXPECT_EQ(pairs[1], (std::pair<std::uint32_t, std::uint32_t>{5, 0x505}));
    // The list stays on the entity, so the empty answer comes from the lack of a local player.
    entities.SetLocalPlayer(nullptr);
    EXPECT_TRUE(own.RarityStates().empty()) << "no player";
}

} // namespace item_roll_test

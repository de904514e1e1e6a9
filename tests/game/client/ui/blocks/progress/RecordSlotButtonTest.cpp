// The record slot button: the key from its layout bag, the five states, the use counter text, the
// record notices for its key and block, and the use request only while enabled and below the
// limit.
#include "../../entities/EntityWindowFixture.h"

#include <vector>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/ui/blocks/progress/ComponentUnitScripts.h"
#include "game/client/ui/blocks/progress/RecordSlotButton.h"

namespace entity_window_test {

// Takes the place of the game's scripts. A test sets the answer beforehand, and the fake logs what
// the button asked for and what it asked to use.
class FakeSlotScripts final : public ComponentUnitScripts {
public:
    // Handed back unchanged by every fill. The state table switches its enabled flag to reach the
    // disabled state.
    RecordSlotFill fill{true, true, 0, 0};
    GameInfoBlock block;
    std::vector<RecordSlotKey> keys;
    std::vector<DID> used;
    RecordSlotFill FillRecordSlot(WorldEntity*, const RecordSlotKey& key, GameInfoBlock& out) override
    {
        // One entry per question, so the length of the list also tells how often the button asked.
        // The login test counts on that.
        keys.push_back(key);
        out = block;
        return fill;
    }
    void UseRecord(DID record) override { used.push_back(record); }
};

// Installs the fake scripts and builds buttons from a layout. The player is not made here, because
// one test needs a button that exists before its player.
class RecordSlotButtonTest : public EntityWindowFixture {
protected:
    using T = RecordSlotButton;
    static constexpr UIElementID kCounter = 0x7E21;
    static constexpr PropertyID kWatched = 0x7E22;
    static constexpr DID kRecord = 0x70007E23;

    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        // A property is defined only when the master table has no definition for it yet, so ids
        // that are already known keep theirs.
        for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
                 {T::kKeyBag, PropertyType::Struct},
                 {T::kKeyValue, PropertyType::Enum},
                 {T::kKeyIndex, PropertyType::Int},
                 {T::kSlotChild, PropertyType::Enum},
                 {T::kCounterChild, PropertyType::Enum},
                 {T::kWatchedProperty, PropertyType::Enum},
                 {kWatched, PropertyType::Int}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) Define({{id, type}});
        // Has to happen before a button is made, since a button asks for its record while it is
        // being built if a player is there.
        SetComponentUnitScripts(&scripts);
        scripts.block.dataId1 = kRecord;
        // These two words are the use count and the limit. With 1 of 3 uses, a button built on the
        // defaults comes out ready and usable.
        scripts.block.words1[3] = 1;
        scripts.block.words1[4] = 3;
    }
    // The fake is a member and dies with the fixture, so the pointer to it must be withdrawn
    // first.
    void TearDown() override { SetComponentUnitScripts(nullptr); }
    void MakePlayer()
    {
        player = entities.Make(0x0200000000000081ull);
        entities.SetLocalPlayer(player);
    }
    // The index is the layout's own, counted from one. Without withIndex the bag holds just the
    // key value and the index argument is ignored.
    T* Make(bool withIndex = true, std::int32_t index = 1, bool watched = false)
    {
        ElementDesc desc = MakeDesc(0x7E20, T::kClassId, 0, 0, 40, 40);
        AddStates(desc, {T::kNoRecord, T::kNotEnabled, T::kLimitReached, T::kWatchedAbove, T::kReady});
        PropertyValue key = withIndex ? Bag(T::kKeyBag, {Value(T::kKeyValue, &PropertyValue::SetEnum, 0x44u),
                                                         Value(T::kKeyIndex, &PropertyValue::SetInt, index)})
                                      : Bag(T::kKeyBag, {Value(T::kKeyValue, &PropertyValue::SetEnum, 0x44u)});
        desc.properties.Set(key);
        desc.properties.Set(Value(T::kCounterChild, &PropertyValue::SetEnum, static_cast<std::uint32_t>(kCounter)));
        // The value is the id of a property on the player, not a threshold. Left out, the button
        // has nothing to watch and ends at the ready state.
        if (watched) desc.properties.Set(Value(T::kWatchedProperty, &PropertyValue::SetEnum, kWatched));
        desc.AddChild(MakeDesc(kCounter, 16, 0, 0, 40, 12));
        // Gives null if the registry built some other class for the id, which is why the tests
        // assert on the result before they use it.
        return dynamic_cast<T*>(world.Build(desc));
    }
    // Hands the use message straight to the button, so the outcome depends on the button's own
    // checks and not on input routing.
    static void Use(T* button, std::uintptr_t parameter = T::kUseParameter)
    {
        UIMessage message;
        message.type = T::kUseMessage;
        message.target = button;
        message.param1 = parameter;
        button->HandleMessage(message);
    }

    gameuitest::GameUIEntityWorld entities;
    WorldEntity* player = nullptr;
    FakeSlotScripts scripts;
};

TEST_F(RecordSlotButtonTest, theKeyComesFromTheLayoutBagWithItsIndexCountedFromOne)
{
    MakePlayer();
    struct Case {
        bool withIndex;
        std::int32_t index, expected;
    };
    // Layout index 1 becomes 0 and 4 becomes 3. A bag without an index gives -1, which keeps "no
    // index" apart from the first slot.
    for (const Case c : {Case{true, 1, 0}, Case{true, 4, 3}, Case{false, 0, -1}}) {
        // Cleared so that the last logged key surely belongs to the button built in this round.
        scripts.keys.clear();
        T* button = Make(c.withIndex, c.index);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetKey().value, 0x44u);
        EXPECT_EQ(button->GetKey().index, c.expected);
        ASSERT_FALSE(scripts.keys.empty());
        EXPECT_EQ(scripts.keys.back().index, c.expected);
        button->DestroyLater();
    }
}

TEST_F(RecordSlotButtonTest, theStateFollowsEnabledRecordUsesAndTheWatchedProperty)
{
    MakePlayer();
    gameuitest::GameUIEntityWorld::SetInt(player, kWatched, 0);
    struct Case {
        const char* name;
        bool enabled;
        DID record;
        std::uint32_t count, limit;
        bool watched;
        std::int32_t watchedValue;
        StateID state;
    };
    // The rows fix the order of the checks. Disabled wins although a record is there, a missing
    // record comes next, then 3 uses of 3 count as reached. The watched value matters only after
    // those: 2 gives the watched state, while 0 leaves the button ready.
    const std::vector<Case> cases = {
        {"disabled with a record", false, kRecord, 0, 3, false, 0, T::kNotEnabled},
        {"no record", true, InvalidDID, 0, 3, false, 0, T::kNoRecord},
        {"limit reached", true, kRecord, 3, 3, false, 0, T::kLimitReached},
        {"ready", true, kRecord, 1, 3, false, 0, T::kReady},
        {"watched above zero", true, kRecord, 1, 3, true, 2, T::kWatchedAbove},
        {"watched at zero", true, kRecord, 1, 3, true, 0, T::kReady},
    };
    for (const Case& c : cases) {
        // The player's value and the scripts' answer must be in place before the button is built,
        // because the expected state is the one it reaches during the build.
        gameuitest::GameUIEntityWorld::SetInt(player, kWatched, c.watchedValue);
        scripts.fill.enabled = c.enabled;
        scripts.block.dataId1 = c.record;
        scripts.block.words1[3] = c.count;
        scripts.block.words1[4] = c.limit;
        T* button = Make(true, 1, c.watched);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetState(), c.state) << c.name;
        scripts.used.clear();
        Use(button);
        // The watched state does not appear in this condition. A button in it, with 1 use of 3,
        // still sends its request.
        const bool usable = c.enabled && c.record != InvalidDID && c.count < c.limit;
        EXPECT_EQ(scripts.used.size(), usable ? 1u : 0u) << c.name;
        button->DestroyLater();
    }
}

TEST_F(RecordSlotButtonTest, aWatchedPropertyChangeRecomputesTheState)
{
    MakePlayer();
    gameuitest::GameUIEntityWorld::SetInt(player, kWatched, 0);
    T* button = Make(true, 1, true);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetState(), T::kReady);
    // Nothing is refilled or shown again here. The change of the player's property alone has to
    // reach the button and move it from ready to the watched state.
    gameuitest::GameUIEntityWorld::SetInt(player, kWatched, 5);
    EXPECT_EQ(button->GetState(), T::kWatchedAbove);
}

TEST_F(RecordSlotButtonTest, theCounterShowsTheUseCountOnlyForAnEnabledRecord)
{
    MakePlayer();
    T* button = Make();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetCounterChild(), nullptr);
    EXPECT_FALSE(button->GetCounterChild()->GetText().GetView().empty());
    // A block left at its defaults stands for a slot without a record.
    GameInfoBlock none;
    // Goes past the scripts, whose block still holds the record. The emptied counter therefore
    // comes from the block passed in.
    button->ShowBlock(none);
    EXPECT_TRUE(button->GetCounterChild()->GetText().GetView().empty());
    EXPECT_EQ(button->GetState(), T::kNoRecord);
}

TEST_F(RecordSlotButtonTest, recordNoticesForAnotherKeyOrBlockAreIgnored)
{
    MakePlayer();
    // Layout index 2 becomes key index 1, which is what word3 of the matching notice carries.
    T* button = Make(true, 2);
    ASSERT_NE(button, nullptr);
    Entity* source = AsNoticeEntity(player);
    ScriptRecord459 mine, other;
    mine.word1 = 0x44;
    mine.word3 = 1;
    other.word1 = 0x44;
    other.word3 = 5;
    // Same record, now with 3 uses of 3. If the button takes this block it must turn to the limit
    // state, so a state that stays ready proves the notice was passed over.
    GameInfoBlock used = scripts.block;
    used.words1[3] = 3;
    // The key value 0x44 matches but index 5 does not, so both parts of the key are compared.
    ECM_Game14::SendNoticeToSource_1000009D(source, &used, &other);
    EXPECT_EQ(button->GetState(), T::kReady);
    ECM_Game14::SendNoticeToSource_1000009D(source, &used, &mine);
    EXPECT_EQ(button->GetState(), T::kLimitReached);
    // The block notice for the shown record brings its new counts.
    GameInfoBlock again = scripts.block;
    again.words1[3] = 0;
    // This notice brings no key, so the button can match it only by the record id in the block.
    // With 0 uses of 3 it is ready again.
    ECM_Game14::SendNoticeToSource_1000020B(source, &again);
    EXPECT_EQ(button->GetState(), T::kReady);
    GameInfoBlock stranger = again;
    // Another record id with 9 uses of 3. Were it taken, the state would change to the limit.
    stranger.dataId1 = kRecord + 1;
    stranger.words1[3] = 9;
    ECM_Game14::SendNoticeToSource_1000020B(source, &stranger);
    EXPECT_EQ(button->GetState(), T::kReady);
    ECM_Game14::SendNoticeToSource_1000019C(source, nullptr, &other);
    EXPECT_EQ(button->GetState(), T::kReady);
    // The block is null here: for the matching key this notice empties the slot, and the button
    // falls back to the state without a record.
    ECM_Game14::SendNoticeToSource_1000019C(source, nullptr, &mine);
    EXPECT_EQ(button->GetState(), T::kNoRecord);
}

TEST_F(RecordSlotButtonTest, aButtonMadeBeforeThePlayerFillsItsRecordWhenThePlayerIsCreated)
{
    T* button = Make();
    ASSERT_NE(button, nullptr);
    // Without a player there is nobody to fill the record for, so the scripts must not be asked
    // yet.
    EXPECT_TRUE(scripts.keys.empty());
    MakePlayer();
    // Making the player is followed by the login notice, and after both exactly one question has
    // been asked.
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(scripts.keys.size(), 1u);
    EXPECT_EQ(button->GetState(), T::kReady);
    // A repeated login notice must not fill the slot again, so the count stays at 1.
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(scripts.keys.size(), 1u);
}

} // namespace entity_window_test

// Game info blocks filled field by field and table by table through their natives.
#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/scriptnatives/GameNativeFixture.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"

// Named, not anonymous: the script natives tests compile in batches with the rest of the
// area, where another source's helpers of the same names would meet these.
namespace game_info_block_natives_test {

using namespace game_native_test;

// In hexadecimal these are 0x01CA and 0x01C9, the upper halves of the native ids of the block and
// of the entry.
constexpr std::uint32_t kBlock = 458, kEntry = 457;

// The tests pass script values to the natives and then inspect the payload of the block or entry.
// The two helpers build the argument objects, text and word maps, that those natives take by
// handle.
class GameInfoBlockNatives : public GameNativeFixture {
public:
    void RegisterNatives() override { ASSERT_EQ(0u, RegisterGameRecordNatives()); }
    // Wraps a literal text in a new script value and returns its handle.
    static ScriptHandle Info(const char16_t* text)
    {
        StringInfo info;
        info.SetLiteral(RefWString(text), false);
        return NewValue(interp_natives::kStringInfoType, info);
    }
    // Builds a word map as a script value. An empty list gives an empty map, which a test uses to
    // clear a table.
    static ScriptHandle WordMap(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> entries)
    {
        InterpHashMap11 map(23);
        for (const auto& [k, v] : entries) map.Set(k, v);
        return NewValue(11, map);
    }
};

TEST_F(GameInfoBlockNatives, wordFlagAndTextSettersReachTheirOwnField)
{
    struct Case {
        NativeId id;
        // A plain function pointer is enough because the lambdas below capture nothing. Flags are
        // widened to 32 bits so that they fit the same signature.
        std::uint32_t (*field)(const GameInfoBlock&);
    };
    // Native numbers do not follow field order: 0x01CA0002 fills words1[0], but 0x01CA0011 fills
    // words1[1] and 0x01CA0003 fills words1[3]. Keep id and field paired row by row when editing.
    const Case cases[] = {
        {0x01CA0002, [](const GameInfoBlock& b) { return b.words1[0]; }},
        {0x01CA0011, [](const GameInfoBlock& b) { return b.words1[1]; }},
        {0x01CA0013, [](const GameInfoBlock& b) { return b.words1[2]; }},
        {0x01CA0003, [](const GameInfoBlock& b) { return b.words1[3]; }},
        {0x01CA0014, [](const GameInfoBlock& b) { return b.words1[4]; }},
        {0x01CA0004, [](const GameInfoBlock& b) { return b.words1[5]; }},
        {0x01CA0008, [](const GameInfoBlock& b) { return b.dataId3; }},
        {0x01CA000A, [](const GameInfoBlock& b) { return b.words2[0]; }},
        {0x01CA000B, [](const GameInfoBlock& b) { return b.words2[1]; }},
        {0x01CA000C, [](const GameInfoBlock& b) { return b.words2[2]; }},
        {0x01CA000D, [](const GameInfoBlock& b) { return b.words2[3]; }},
        {0x01CA000E, [](const GameInfoBlock& b) { return b.words2[4]; }},
        {0x01CA0015, [](const GameInfoBlock& b) { return b.dataId4; }},
        {0x01CA0016, [](const GameInfoBlock& b) { return b.dataId5; }},
        {0x01CA0019, [](const GameInfoBlock& b) { return b.word3; }},
        {0x01CA001F, [](const GameInfoBlock& b) { return b.word4; }},
        {0x01CA0020, [](const GameInfoBlock& b) { return b.dataId6; }},
        {0x01CA0021, [](const GameInfoBlock& b) { return b.words5[0]; }},
        {0x01CA0022, [](const GameInfoBlock& b) { return b.words5[1]; }},
        {0x01CA0009, [](const GameInfoBlock& b) { return std::uint32_t{b.flag1}; }},
        {0x01CA001E, [](const GameInfoBlock& b) { return std::uint32_t{b.flag2}; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.id);
        // A fresh block per row, so a value found in the field can only come from this row's
        // native.
        const ScriptHandle h = NewEmpty(kBlock);
        // 2 tells words and flags apart: a word keeps 2, while a flag becomes true and reads as 1.
        Run(k.id, {Handle(h), Int(2)});
        const bool isFlag = k.id == 0x01CA0009 || k.id == 0x01CA001E;
        EXPECT_EQ(isFlag ? 1u : 2u, k.field(Payload<GameInfoBlock>(h))) << "flags store true for any non-zero";
        // An entry handed over in place of the block is refused, and the arguments stay on the
        // frame.
        EXPECT_EQ(NativeStatus::Error, Call(k.id, {Handle(NewEmpty(kEntry)), Int(2)}));
        EXPECT_TRUE(FrameUntouched());
    }
    const ScriptHandle h = NewEmpty(kBlock);
    Run(0x01CA0006, {Handle(h), Handle(Info(u"middle"))});
    EXPECT_EQ(u"middle", std::u16string(Payload<GameInfoBlock>(h).text2.GetRawLiteral().GetView()));
    // The other text still equals a default one, so the native wrote text2 alone.
    EXPECT_TRUE(Payload<GameInfoBlock>(h).text1 == StringInfo());
}

TEST_F(GameInfoBlockNatives, tablesAreReplacedWholeByCopies)
{
    const ScriptHandle h = NewEmpty(kBlock);
    // This reference stays valid through the test: the natives replace the contents of the tables,
    // not the block itself.
    GameInfoBlock& b = Payload<GameInfoBlock>(h);
    // A marker that must vanish. If the native merged, the map would hold 3 keys after the call
    // instead of 2.
    b.numberMap.Set(99, 1);
    const ScriptHandle numbers = WordMap({{1, 10}, {2, 20}});
    Run(0x01CA0018, {Handle(h), Handle(numbers)});
    EXPECT_EQ(2u, b.numberMap.Count());
    EXPECT_FALSE(b.numberMap.Contains(99));
    // Changes the script's map after the call; the block must still hold its 2 entries.
    Payload<InterpHashMap11>(numbers).Set(3, 30);
    EXPECT_EQ(2u, b.numberMap.Count()) << "a copy, not the script's map";
    Run(0x01CA0018, {Handle(h), Handle(WordMap({}))});
    EXPECT_EQ(0u, b.numberMap.Count());

    // The id set can be filled from a word map, whose keys 7 and 8 become members, or from a set,
    // as below.
    Run(0x01CA0017, {Handle(h), Handle(WordMap({{7, 0}, {8, 0}}))});
    EXPECT_TRUE(b.idSet.Contains(7) && b.idSet.Contains(8));
    InterpHashSet18 keys(23);
    keys.InsertUnique(5);
    Run(0x01CA0017, {Handle(h), Handle(NewValue(18, keys))});
    // A count of 1 shows that 7 and 8 from the previous call are gone.
    EXPECT_EQ(1u, b.idSet.Count());
    EXPECT_TRUE(b.idSet.Contains(5));

    // The values of this map are handles, so the native has to resolve each one to a text before
    // it can store it.
    InterpHashMap35 texts(23);
    texts.Set(4, Info(u"four"));
    Run(0x01CA001C, {Handle(h), Handle(NewValue(35, texts))});
    ASSERT_EQ(1u, b.textMap2.Count());
    // 0x01CA001C fills textMap2, while 0x01CA001B further down aims at textMap1.
    EXPECT_EQ(0u, b.textMap1.Count());
    texts.Set(5, numbers); // not a text: the whole map is refused
    EXPECT_EQ(NativeStatus::Error, Call(0x01CA001B, {Handle(h), Handle(NewValue(35, texts))}));
    // Key 4 still holds a valid text, yet it is not stored either: one bad value leaves the target
    // table as it was.
    EXPECT_EQ(0u, b.textMap1.Count());
    EXPECT_EQ(NativeStatus::Error, Call(0x01CA0018, {Handle(h), Handle(Info(u"x"))}));
}

TEST_F(GameInfoBlockNatives, anEntryTakesACopyOfTheBlock)
{
    const ScriptHandle block = NewEmpty(kBlock);
    Run(0x01CA0019, {Handle(block), Int(41)});
    const ScriptHandle entry = NewEmpty(kEntry);
    // The arguments are three words, the block and two flags. The flags differ so that an exchange
    // would show.
    Run(0x01C90001, {Handle(entry), Int(1), Int(2), Int(3), Handle(block), Int(1), Int(0)});
    const GameInfoEntry& e = Payload<GameInfoEntry>(entry);
    EXPECT_EQ(3u, e.words[2]);
    EXPECT_TRUE(e.flag1);
    EXPECT_FALSE(e.flag2);
    Run(0x01CA0019, {Handle(block), Int(42)});
    EXPECT_EQ(41u, e.block.word3) << "a later change of the block does not reach the entry";
    // Same argument list, but with the entry itself where the block belongs: the type is checked
    // and the call refused.
    EXPECT_EQ(NativeStatus::Error,
              Call(0x01C90001, {Handle(entry), Int(1), Int(2), Int(3), Handle(entry), Int(1), Int(0)}));
}

} // namespace game_info_block_natives_test

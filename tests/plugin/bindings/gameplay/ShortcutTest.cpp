/*
 * Checks shortcuts from both sides: as Lua objects built from a type and a data text, and as the
 * game's Shortcut records. Script tests start a state with NewState, run Lua through Run and
 * compare the returned string, while the record tests need no Lua state and call ShortcutNative
 * directly. Both sides share the text form, an id and a DataID in hex parted by a comma for an
 * item, so a change to its parsing shows up in the GetItem cases and in the record cases.
 */
#include "GameplayTestWorld.h"

#include "plugin/bindings/gameplay/items/ItemNatives.h"
#include "plugin/bindings/gameplay/ShortcutNative.h"
#include "plugin/runtime/LuaObject.h"

class ShortcutTest : public GameplayWorld {};

TEST_F(ShortcutTest, scriptsMakeShortcutsWithATypeAndDataOrEmpty)
{
    NewState();
    // A type that is not a number becomes 0 while its data is still taken, so ('two', 5) gives
    // type 0 and "5". Three arguments match no constructor form: (6, 'x', 'y') leaves the shortcut
    // empty, type 0 included.
    EXPECT_EQ(Run("import 'Morvane.UI.Qorin' Q = Morvane.UI.Qorin\n"
                  "local s = Q.Shortcut(2, '0x0300000000000201,0x70000100')\n"
                  "local e = Q.Shortcut() local odd = Q.Shortcut('two', 5) local three = Q.Shortcut(6, 'x', 'y')\n"
                  "return s:GetType() .. ' ' .. s:GetData() .. ' | ' .. e:GetType() .. ' [' .. e:GetData() .. '] | ' ..\n"
                  "odd:GetType() .. ' ' .. odd:GetData() .. ' | ' .. three:GetType() .. ' [' .. three:GetData() .. '] ' ..\n"
                  "tostring(s:IsA(Morvane.Object))"),
              "2 0x0300000000000201,0x70000100 | 0 [] | 0 5 | 0 [] true");
    // The type is stored as given.
    EXPECT_EQ(Run("local s = Morvane.UI.Qorin.Shortcut() s:SetType(99) s:SetData('Emote') return s:GetType() .. ' ' .. s:GetData()"),
              "99 Emote");
}

namespace shortcut_test {

struct ItemDataCase {
    const char* what;
    std::uint32_t type;
    const char* data;
    InstanceID id; // kNoItem: no item
    DID definition;
};

// Marks the cases where GetItem must give nil, so no case may use it as a real id. It differs from
// kUnboundItem, where an item does exist.
constexpr InstanceID kNoItem = 0x7FFFFFFFFFFFFFFFull;
// An item shortcut whose text names no id still makes an Item, bound to the invalid id.
constexpr InstanceID kUnboundItem = kInvalidEntityInstanceID;

} // namespace shortcut_test

TEST_F(ShortcutTest, anItemShortcutMakesTheItemItsDataNamesAndOthersNone)
{
    using shortcut_test::ItemDataCase;
    using shortcut_test::kNoItem;
    using shortcut_test::kUnboundItem;
    constexpr InstanceID kLive = 0x0300000000000202;
    // Made before the scripts run, so that the case with a zero DataID finds an entity to ask for
    // its own.
    WorldEntity* live = entities.Make(kLive);
    ASSERT_NE(live, nullptr);
    const ItemDataCase cases[] = {
        {"an item with its DataID", 2, "0x0300000000000201,0x70000100", 0x0300000000000201, 0x70000100},
        {"lower-case digits", 2, "0x0300000000000abc,0x7000010f", 0x0300000000000ABC, 0x7000010F},
        // The live entity's DataID is its description's, which names no item kind.
        {"no DataID: the live entity's", 2, "0x0300000000000202,0x00000000", kLive, InvalidDID},
        {"another type", 6, "0x0300000000000201,0x70000100", kNoItem, InvalidDID},
        // The data reads as the record reads it: the first number up to its first other
        // character, the second after the first comma; what is missing is 0.
        {"no comma: the id alone", 2, "0x0300000000000201", 0x0300000000000201, InvalidDID},
        {"no 0x", 2, "0300000000000201,0x70000100", 0x0300000000000201, 0x70000100},
        {"trailing text", 2, "0x0300000000000201,0x70000100 and more", 0x0300000000000201, 0x70000100},
        {"a third part is ignored", 2, "0x0300000000000201,0x70000100,0x5", 0x0300000000000201, 0x70000100},
        {"an id past 64 bits saturates", 2, "0x103000000000000201,0x70000100", ~InstanceID{0}, 0x70000100},
        {"no digits: an item bound to nothing", 2, "none", kUnboundItem, InvalidDID},
        {"empty", 2, "", kUnboundItem, InvalidDID},
    };
    NewState();
    lua_State* L = current->GetLuaState();
    for (const ItemDataCase& c : cases) {
        // The data is pasted between single quotes in the Lua source, so a case's text must not
        // hold a quote or a backslash. The script returns nothing, so any text from Run is a
        // failure.
        ASSERT_EQ(Run("import 'Morvane.UI.Qorin' it = Morvane.UI.Qorin.Shortcut(" + std::to_string(c.type) + ", '" +
                      c.data + "'):GetItem()"),
                  "")
            << c.what;
        lua_getglobal(L, "it");
        // The native pointer is used after the stack slot is popped; the global "it" still refers
        // to the script object until the next case replaces it.
        auto* item = static_cast<ItemNative*>(GetNativeObjectOf(LuaRef::FromStack(L, -1), ItemNative::kScriptClassKey));
        lua_pop(L, 1);
        if (c.id == kNoItem) {
            EXPECT_EQ(item, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(item, nullptr) << c.what;
        EXPECT_EQ(item->GetInstanceID(), c.id) << c.what;
        // An info is made for every DataID found, the live entity's included.
        const bool fromLive = c.id == kLive;
        // Having an info and having a valid DataID are separate: the live entity's item has an
        // info whose definition is InvalidDID, while "0x0300000000000201" alone gives an item with
        // no info at all.
        EXPECT_EQ(item->GetItemInfo() != nullptr, c.definition != InvalidDID || fromLive) << c.what;
        EXPECT_EQ(item->GetItemInfo() != nullptr ? item->GetItemInfo()->GetDefinition() : InvalidDID, c.definition)
            << c.what;
    }
    // Each request makes a new item; without items allowed there is none.
    EXPECT_EQ(Run("local s = Morvane.UI.Qorin.Shortcut(2, '0x0300000000000201,0x70000100')\n"
                  "return tostring(rawequal(s:GetItem(), s:GetItem())) .. ' ' .. tostring(s:GetItem():IsA(G.Item))"),
              "false true");
    // Kept for the end, since nothing in this test allows the feature again and every GetItem
    // after it gives nil.
    features.Disallow(130);
    EXPECT_EQ(Run("return tostring(Morvane.UI.Qorin.Shortcut(2, '0x0300000000000201,0x70000100'):GetItem())"), "nil");
}

TEST_F(ShortcutTest, theSecondConstructorArgumentIsTheDataTextOfAStringOrANumberOnly)
{
    NewState();
    // Numbers are turned into text (12345, 0.5), but nil, booleans and tables leave the data
    // empty. The type gets no such conversion: the string '2' counts as 0, though its data 'x' is
    // kept.
    EXPECT_EQ(Run("import 'Morvane.UI.Qorin' local Q = Morvane.UI.Qorin\n"
                  "local function show(s) return s:GetType() .. '[' .. s:GetData() .. ']' end\n"
                  "return show(Q.Shortcut(Q.ShortcutType.Alias, '/wave, twice')) .. ' ' .. show(Q.Shortcut(2, 12345)) .. ' ' ..\n"
                  "show(Q.Shortcut(2, 0.5)) .. ' ' .. show(Q.Shortcut('2', 'x')) .. ' ' .. show(Q.Shortcut(4, nil)) .. ' ' ..\n"
                  "show(Q.Shortcut(4, true)) .. ' ' .. show(Q.Shortcut(4, {}))"),
              "4[/wave, twice] 2[12345] 2[0.5] 0[x] 4[] 4[] 4[]");
}

namespace shortcut_test {

// One data text and the record fields it must fill; fields the type does not use are expected to
// be 0 or empty.
struct ToRecordCase {
    const char* what;
    std::uint32_t type;
    const char16_t* data;
    InstanceID id;
    std::uint32_t dataId;
    std::uint32_t word;
    const char16_t* text;
};

} // namespace shortcut_test

TEST(ShortcutRecordTest, aScriptShortcutBecomesTheRecordItsTypeAndDataName)
{
    using shortcut_test::ToRecordCase;
    // The type decides which field the text lands in: "0x00000010" fills dataId for type 5, but
    // for type 7 the number goes to word. For items a bad first number does not shift the second,
    // so "zz,0x5" gives id 0 and dataId 5, and "-1" wraps to 0xFFFFFFFF in 32 bits.
    const ToRecordCase cases[] = {
        {"item: id and DataID", 2, u"0x0300000000000201,0x70000100", 0x0300000000000201ull, 0x70000100u, 0, u""},
        {"item: id alone", 2, u"0x0300000000000201", 0x0300000000000201ull, 0, 0, u""},
        {"item: no 0x, spaces, a third part", 2, u"  300000000000201,70000100,7", 0x0300000000000201ull, 0x70000100u, 0, u""},
        {"item: no digits", 2, u"zz,0x5", 0, 5, 0, u""},
        {"item: digits stop the number", 2, u"0x12g4,0x7q", 0x12, 7, 0, u""},
        {"item: past 64 bits saturates", 2, u"0x1FFFFFFFFFFFFFFFF", ~0ull, 0, 0, u""},
        {"alias keeps its text, commas too", 4, u"/say hi, all", 0, 0, 0, u"/say hi, all"},
        {"emote", 5, u"0x00000010", 0, 0x10, 0, u""},
        {"skill without 0x", 6, u"7000abcd", 0, 0x7000ABCD, 0, u""},
        {"hobby, negative", 9, u"-1", 0, 0xFFFFFFFFu, 0, u""},
        {"pet: the last word", 7, u"0x00000022", 0, 0, 0x22, u""},
        {"friend: only the type", 3, u"0x55", 0, 0, 0, u""},
        {"an unknown type", 12, u"0x55", 0, 0, 0, u""},
    };
    for (const ToRecordCase& c : cases) {
        RefWString data(c.data);
        const Shortcut record = ShortcutNative::RecordOfData(c.type, data);
        EXPECT_EQ(record.type, c.type) << c.what;
        EXPECT_EQ(record.id, c.id) << c.what;
        EXPECT_EQ(record.dataId, c.dataId) << c.what;
        EXPECT_EQ(record.word, c.word) << c.what;
        // CStr may be null for an empty text, and a std::u16string must not be built from a null
        // pointer.
        EXPECT_EQ(std::u16string(record.text.CStr() != nullptr ? record.text.CStr() : u""), std::u16string(c.text)) << c.what;
    }
}

TEST(ShortcutRecordTest, aRecordGivesTheScriptItsTypeAndDataAndSurvivesTheWayBack)
{
    struct Case {
        const char* what;
        Shortcut record;
        std::uint32_t type;
        const char16_t* data;  // "abc" (the data before) when the record leaves it
    };
    auto make = [](std::uint32_t type, InstanceID id, std::uint32_t dataId, std::uint32_t word, const char16_t* text) {
        Shortcut record;
        record.type = type;
        record.id = id;
        record.dataId = dataId;
        record.word = word;
        record.text = RefWString(text);
        return record;
    };
    // Item ids are padded to 16 hex digits and DataIDs to 8, in upper case, so 0x1A reads
    // "0x0000001A". Types 8 and 10 are taken over without touching the data, whereas 1, 3 and 12
    // turn the type into 0 and also leave the data.
    const Case cases[] = {
        {"item, padded", make(2, 0x201, 0x70000100, 0, u""), 2, u"0x0000000000000201,0x70000100"},
        {"alias", make(4, 0, 0, 0, u"/wave"), 4, u"/wave"},
        {"emote", make(5, 0, 0x1A, 0, u""), 5, u"0x0000001A"},
        {"skill", make(6, 0, 0x7000ABCD, 0, u""), 6, u"0x7000ABCD"},
        {"hobby", make(9, 0, 3, 0, u""), 9, u"0x00000003"},
        {"pet: the last word, not the DataID", make(7, 0, 0x99, 0x22, u""), 7, u"0x00000022"},
        {"friend", make(3, 0, 0, 0, u"Someone"), 0, u"abc"},
        {"kind 8 keeps the data", make(8, 0, 1, 0, u""), 8, u"abc"},
        {"kind 10 keeps the data", make(10, 0, 1, 0, u""), 10, u"abc"},
        {"above 10", make(12, 0, 1, 0, u""), 0, u"abc"},
        {"below 2", make(1, 0, 1, 0, u""), 0, u"abc"},
    };
    for (const Case& c : cases) {
        auto* shortcut = new ShortcutNative();
        // Seeds a known text, so that data left alone can be told from data that was cleared.
        shortcut->SetData(RefWString(u"abc"));
        shortcut->FromShortcut(c.record);
        EXPECT_EQ(shortcut->GetType(), c.type) << c.what;
        EXPECT_EQ(std::u16string(shortcut->GetData().CStr()), std::u16string(c.data)) << c.what;
        // The way back is checked only for types whose data is rewritten from the record; for the
        // others the text is still "abc" and says nothing about the record.
        if (c.type == 2 || c.type == 4 || c.type == 5 || c.type == 6 || c.type == 7 || c.type == 9) {
            const Shortcut back = shortcut->ToShortcut();
            EXPECT_EQ(back.type, c.record.type) << c.what;
            EXPECT_EQ(back.id, c.record.id) << c.what;
            // A type 7 text carries only the word, so the DataID 0x99 is lost on the way and comes
            // back as 0.
            EXPECT_EQ(back.dataId, c.type == 7 ? 0u : c.record.dataId) << c.what;
            EXPECT_EQ(back.word, c.record.word) << c.what;
        }
        // Gives up the reference held since new. The checks above are EXPECT, not ASSERT, so a
        // failed one still reaches this line.
        shortcut->Release();
    }
}

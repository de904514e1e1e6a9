// The account's character list as the game UI reads it, the name generator's retry limit, typed
// numbers and the known-name lists built over them.
#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/taboo/TabooTable.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/entity/CharacterList.h"
#include "game/client/ui/blocks/services/entity/PlayerNameLists.h"
#include "support/gameui/GameUITestKit.h"

namespace character_list_test {

constexpr InstanceID kSelf = 0x0200000000000001ull;              // flag 0 clear
constexpr InstanceID kSameClass = 0x0200000000000002ull;         // flag 0 clear
constexpr InstanceID kOtherClass = 0x0200010000000003ull;        // kind-2 flag 0
constexpr InstanceID kSpecial = 0x0200040000000004ull;           // kind-2 flag 2

// Registers itself as the front end data for as long as it lives, so a test changes the account
// simply by adding to characters.
class ListedCharacters final : public FrontEndData {
public:
    ListedCharacters() { SetFrontEndData(this); }
    ~ListedCharacters() override { SetFrontEndData(nullptr); }
    std::vector<FrontEndCharacter> GetCharacterList() override { return characters; }
    void Add(InstanceID id, const char16_t* name)
    {
        FrontEndCharacter c;
        c.id = id;
        c.name = name;
        characters.push_back(c);
    }
    std::vector<FrontEndCharacter> characters;
};

bool SelfRecognised(InstanceID id, RefWString& out)
{
    if (id != 0x77) return false;
    out = RefWString(u"Native");
    return true;
}

// The list member is built before the constructor body runs, so every test starts with registered
// front end data, an empty account and kSelf as the local player's id. The destructor clears the
// player id and the native lookup, which are global and would reach later tests.
class CharacterList : public ::testing::Test {
protected:
    CharacterList() { SetLocalPlayerID(kSelf); }
    ~CharacterList() override
    {
        SetLocalPlayerID(kInvalidEntityInstanceID);
        SetNativeObjectNameLookup(nullptr);
    }
    // Six characters in unsorted order, chosen for the edge cases: the player, one of the other
    // class, two names differing only in case, and two characters with the same name.
    void FillAccount()
    {
        list.Add(kSelf, u"Me");
        list.Add(kOtherClass, u"Zed");
        list.Add(kSameClass, u"bob");
        list.Add(kSpecial, u"Bob");
        list.Add(0x0200000000000005ull, u"Amy");
        list.Add(0x0200000000000006ull, u"Amy");
    }
    static std::vector<std::u16string> Texts(const std::vector<RefWString>& names)
    {
        std::vector<std::u16string> out;
        for (const RefWString& n : names)
            out.emplace_back(n.GetView());
        return out;
    }
    ListedCharacters list;
};

TEST_F(CharacterList, typedNumbersLoseTheirLeadingZeros)
{
    // Dropping the zeros keeps "010" from being read as octal 8. It also turns "0x1F" into "x1F",
    // which has no leading digit and gives 0, while in " 0x1F" the space comes first, the prefix
    // survives and the result is 31. Trailing letters end the number, and a value too large stops
    // at 0xFFFFFFFF.
    const struct {
        const char16_t* text;
        std::uint32_t value;
    } cases[] = {{u"0042", 42}, {u"010", 10}, {u"000", 0}, {u"0x1F", 0}, {u"", 0},
                 {u"7", 7},     {u"12ab", 12}, {u"99999999999", 0xFFFFFFFFu}, {u" 0x1F", 31}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseTypedNumber(RefWString(c.text)), c.value) << std::u16string(c.text).size();
}

TEST_F(CharacterList, lookupsAnswerNothingBeforeTheListArrives)
{
    // Nothing has been added yet: the lookups report failure and the collectors leave their output
    // empty.
    RefWString name;
    FrontEndCharacter found;
    EXPECT_FALSE(FindCharacterName(kSameClass, name));
    EXPECT_FALSE(FindSpecialCharacter(found));
    std::vector<RefWString> names;
    CollectOtherCharacterNames(names, false);
    EXPECT_TRUE(names.empty());
    NameKeySet keys;
    CollectOtherCharacterNameKeys(keys);
    EXPECT_EQ(keys.Count(), 0u);
}

TEST_F(CharacterList, namesAreFoundByIdThenByTheOtherSources)
{
    FillAccount();
    RefWString name;
    ASSERT_TRUE(FindCharacterName(kSameClass, name));
    EXPECT_EQ(name, RefWString(u"bob"));
    FrontEndCharacter special;
    ASSERT_TRUE(FindSpecialCharacter(special));
    EXPECT_EQ(special.id, kSpecial);

    gameuitest::FakeKnownNames known;
    // 0x66 is no account character, so its name can come only from the channel members.
    known.channelMembers[0x66] = u"Member";
    EXPECT_TRUE(FindNameForId(0x66, name));
    EXPECT_EQ(name, RefWString(u"Member"));
    EXPECT_FALSE(FindNameForId(0x77, name)) << "no native lookup installed";
    // The same id was refused just before, so the success below is due to this lookup alone.
    SetNativeObjectNameLookup(&SelfRecognised);
    EXPECT_TRUE(FindNameForId(0x77, name));
    EXPECT_EQ(name, RefWString(u"Native"));
}

TEST_F(CharacterList, otherCharactersAreListedSortedOnceWithoutThePlayer)
{
    FillAccount();
    std::vector<RefWString> names;
    CollectOtherCharacterNames(names, false);
    // The order is by code unit, so capitals come before small letters and "bob" is last. The two
    // Amys merge, but "Bob" and "bob" stay apart here.
    EXPECT_EQ(Texts(names), (std::vector<std::u16string>{u"Amy", u"Bob", u"Zed", u"bob"}));
    names.clear();
    CollectOtherCharacterNames(names, true);
    EXPECT_EQ(Texts(names), (std::vector<std::u16string>{u"Amy", u"Bob", u"bob"})) << "Zed is of the other class";

    // As keys, names that differ only in case are one.
    NameKeySet keys;
    CollectOtherCharacterNameKeys(keys);
    // The keys are amy and bob; a count of 2 leaves no room for Zed, so characters of the other
    // class are left out here too.
    EXPECT_EQ(keys.Count(), 2u);
    EXPECT_TRUE(keys.Contains(RefWString(u"bob")));
    EXPECT_TRUE(keys.Contains(RefWString(u"amy")));

    IdStringTable table;
    // A row that belongs to no character shows that filling replaces the old content. Rows go by
    // id, so both Amys are kept and the count is 6.
    table.Insert(0x99, RefString("stale"));
    FillCharacterNameTable(table);
    EXPECT_EQ(table.Count(), 6u) << "every character, the player's included";
    ASSERT_NE(table.Find(kSelf), nullptr);
    EXPECT_EQ(*table.Find(kSelf), RefString("Me"));
    EXPECT_EQ(table.Find(0x99), nullptr);
}

TEST_F(CharacterList, aPlayerKnownToTwoSourcesIsListedOnce)
{
    FillAccount();
    gameuitest::FakeKnownNames known;
    // Amy is also an account character but has another id here, so merging goes by name. The
    // player is dropped although this source lists it, and Cal is new.
    known.knownPlayers = {{0x0300000000000001ull, u"Amy"}, {kSelf, u"Me"}, {0x0300000000000002ull, u"Cal"}};
    // The old entry must be gone afterwards: the list is rebuilt, not extended.
    std::vector<RefWString> names{RefWString(u"stale")};
    BuildKnownPlayerNames(names);
    EXPECT_EQ(Texts(names), (std::vector<std::u16string>{u"Amy", u"Bob", u"Cal", u"bob"}));
}

TEST_F(CharacterList, aGeneratorWhoseNamesAreAllRefusedStopsAfterItsAttempts)
{
    TabooTable* taboo = new TabooTable();
    taboo->AddCategory(RefString("all"), 1, 1);
    // The pattern matches every name, so no candidate can pass and only the attempt limit ends the
    // loop.
    taboo->AddPattern(RefString("all"), RefWString(u"*"));
    InstallTabooTableAdaptor(taboo);
    // Gives up the reference from new; the filter stays in use through the adaptor until that is
    // destroyed below.
    taboo->Release();
    ScriptCallRecorder scripts;
    RefWString name;
    EXPECT_FALSE(GenerateNameFromTwoKeys(1, 2, name));
    EXPECT_EQ(scripts.calls, kNameGeneratorAttempts);
    EXPECT_FALSE(GenerateNameFromKey(1, name));
    // The recorder keeps counting across both calls, hence twice the limit.
    EXPECT_EQ(scripts.calls, 2 * kNameGeneratorAttempts);
    DestroyTabooTableAdaptor();
    EXPECT_TRUE(GenerateNameFromKey(1, name)) << "without a filter every candidate passes";
}

TEST_F(CharacterList, anItemLinkNeedsAnItemALabelAndAPlayer)
{
    StringInfo label, out;
    label.SetLiteral(RefWString(u"Sword"), true);
    EXPECT_FALSE(MakeItemInstanceLinkText(kInvalidEntityInstanceID, label, out));
    // The fixture sets the local player's id only; no entity for it is created in this test.
    EXPECT_FALSE(MakeItemInstanceLinkText(0x0300000000000009ull, label, out)) << "no local player";
    EXPECT_FALSE(MakeItemInstanceLinkText(0x0300000000000009ull, StringInfo(0x1234), out)) << "unresolved label";
    RefWString account;
    EXPECT_EQ(GetEscapedAccountText(account), RefWString(u"UNKNOWN"));
    RefWString escaped;
    // A space becomes %20 and a slash %2f, with small hex digits.
    EXPECT_EQ(EscapeWideForUrl(escaped, RefWString(u"a b/c")), RefWString(u"a%20b%2fc"));
}

} // namespace character_list_test

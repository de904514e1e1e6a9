/*
 * Checks how chat link text is chosen and built. FakeLinkWorld gives canned answers and counts
 * what it is asked, so the first tests can tell an entity link, an item link and a property list
 * link apart by the questions that reached it. The later tests run the program's own link world
 * instead, with a ScriptCallRecorder standing behind it to show which script was called and with
 * what. Those scripts give no answer here, so the checks rest on the recorded call and on the
 * refusal that follows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/ui/chat/ChatLinks.h"
#include "../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"

namespace chat_links_test {

// The fake world ignores ids, so a different outcome for these three can come only from the link
// code looking at the id itself.
constexpr std::uint64_t kLiveObject = 0x0200000000000042ULL;
constexpr std::uint64_t kPlayerKind = 0x0100000000000007ULL;
constexpr std::uint64_t kOtherPlayerKind = 0x0500000000000007ULL;
constexpr std::uint32_t kItemData = 0x70000010;

// Its answers depend on the two flags alone, not on the id asked about. DescriptionLink is not
// overridden, so the base class answers it.
class FakeLinkWorld final : public chatui::ChatLinkWorld {
public:
    bool IsLiveEntity(std::uint64_t) override { return live; }
    std::uint32_t EntityDescription(std::uint64_t) override { return 0x47000001; }
    std::uint32_t DefaultNameKind(std::uint64_t) override { return 3; }
    bool EntityName(std::uint64_t, std::uint32_t kind, StringInfo& out) override
    {
        // Kept so a test can see which kind was really asked for after a request with kind 0.
        askedKind = kind;
        // The text is filled in even when the answer is false, so a caller that ignored the result
        // would build a link and fail the unresolved-name cases.
        out.SetRawLiteral(RefWString(u"Torch"));
        return names;
    }
    bool DataName(std::uint32_t, std::uint32_t, StringInfo& out) override
    {
        // Counts the question, not its success: a refused name still adds one, as the last case of
        // the first test expects.
        ++itemNames;
        out.SetRawLiteral(RefWString(u"Sword"));
        return names;
    }
    bool PropertyListLink(std::uint64_t, std::uint32_t, const PropertyValue&, const StringInfo&, StringInfo& out) override
    {
        ++listLinks;
        out.SetRawLiteral(RefWString(u"[list link]"));
        return true;
    }
    bool live = true;
    bool names = true;
    int listLinks = 0;
    std::uint32_t askedKind = 0;
    int itemNames = 0;
};

TEST(ChatLinks, playerKindsNeverLinkAsEntitiesAndUnresolvedNamesInsertNothing)
{
    // One request and its outcome. itemNames tells the two routes apart: 0 means the entity's name
    // was used or tried, 1 means the item's name was asked for.
    struct Case {
        std::uint64_t id;
        bool live;
        bool names;
        bool linked;
        int itemNames;
    };
    // A player kind still links, but as the item (count 1), even though the world calls it live. A
    // live entity without a name gives no link and does not fall back to the item (count 0). Id 0
    // goes straight to the item name, which is refused here, so the count is 1 and the result
    // false.
    for (const Case& c : {Case{kLiveObject, true, true, true, 0}, Case{kPlayerKind, true, true, true, 1},
                          Case{kOtherPlayerKind, true, true, true, 1}, Case{kLiveObject, false, true, true, 1},
                          Case{kLiveObject, true, false, false, 0}, Case{0, true, false, false, 1}}) {
        // A new world for each case starts its counter at zero.
        FakeLinkWorld world;
        world.live = c.live;
        world.names = c.names;
        StringInfo link;
        EXPECT_EQ(chatui::RequestedLinkText(world, c.id, kItemData, PropertyValue(), 0, link), c.linked) << std::hex << c.id;
        EXPECT_EQ(world.itemNames, c.itemNames) << std::hex << c.id;
    }
    // Kind 0 asks for the entity's default name kind.
    FakeLinkWorld world;
    StringInfo link;
    ASSERT_TRUE(chatui::RequestedLinkText(world, kLiveObject, kItemData, PropertyValue(), 0, link));
    EXPECT_EQ(world.askedKind, 3u);
    // Without a data id there is no item link.
    world.live = false;
    EXPECT_FALSE(chatui::RequestedLinkText(world, kLiveObject, 0, PropertyValue(), 0, link));
}

// Unlike a requested link, a dropped player kind has no fallback to the item. All three calls
// share one world, so the final count of 1 also proves that the two refused drops never asked for
// an item name.
TEST(ChatLinks, aDroppedPlayerKindOrInvalidIdLinksNothing)
{
    FakeLinkWorld world;
    StringInfo link;
    EXPECT_FALSE(chatui::DroppedLinkText(world, kPlayerKind, kItemData, link));
    EXPECT_FALSE(chatui::DroppedLinkText(world, 0, kItemData, link));
    world.live = false;
    EXPECT_TRUE(chatui::DroppedLinkText(world, kLiveObject, kItemData, link));
    EXPECT_EQ(world.itemNames, 1);
}

TEST(ChatLinks, theInputTakesALinkOnlyWithinItsLimit)
{
    // The two lengths are added and compared with the limit: 10 + 20 just fits 30, 11 + 20 does
    // not. A limit of 0 means no limit, not no room.
    EXPECT_TRUE(chatui::FitsChatInput(10, 20, 0));
    EXPECT_TRUE(chatui::FitsChatInput(10, 20, 30));
    EXPECT_FALSE(chatui::FitsChatInput(11, 20, 30));
    EXPECT_FALSE(chatui::FitsChatInput(0, 31, 30));
}

// The program's link world names an item through the game's item-name script, for one item;
// without an answer no item link is made.
TEST(ChatLinks, theProgramNamesAnItemThroughTheGamesItemNameScript)
{
    ScriptCallRecorder scripts;
    StringInfo name;
    EXPECT_FALSE(chatui::ProgramChatLinkWorld().DataName(kItemData, 0, name)) << "the script gave no name";
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_010F_0005);
    // Two slots are pushed and the searches below look for two different values, so together they
    // pin down both arguments without fixing their order.
    ASSERT_EQ(scripts.pushed.size(), 2u);
    std::vector<std::uint32_t> words;
    for (const InterpValue& slot : scripts.pushed) words.push_back(static_cast<std::uint32_t>(slot.value));
    EXPECT_NE(std::find(words.begin(), words.end(), kItemData), words.end()) << "the item's data id is asked";
    EXPECT_NE(std::find(words.begin(), words.end(), 1u), words.end()) << "for one item";
    StringInfo out;
    EXPECT_FALSE(chatui::ItemLinkText(chatui::ProgramChatLinkWorld(), kLiveObject, kItemData, PropertyValue(), 0, out));
}

// A description that carries 0x10001D4B links as the local player's own object: the item link
// script is asked for it (its label the description's 852); any other description leaves the
// link to the property list or the default.
TEST(ChatLinks, onlyADescriptionMarkedAsTheOwnObjectsAsksForTheOwnObjectLink)
{
    gameuitest::GameUIEntityWorld entities;
    // A definition is added only where none is found, so one registered earlier is left in place.
    for (const auto& [id, type] : {std::pair{PropertyID{0x10001D4B}, PropertyType::Bool},
                                   std::pair{PropertyID{852}, PropertyType::StringInfo}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    WorldEntity* player = entities.Make(0x0200000000000001ULL);
    entities.SetLocalPlayer(player);
    const DID plain = DataTypeRegistry::GetBaseDID(50) + 0x51, own = plain + 1;
    PropertyCollection values;
    // Stored while the collection is still empty; the mark and the label are set afterwards, for
    // the second description only.
    entities.PutDataObject(plain, values);
    PropertyValue mark(0x10001D4B);
    mark.SetBool(true);
    values.Set(mark);
    PropertyValue label(852);
    StringInfo labelText;
    labelText.SetLiteral(RefWString(u"Heirloom"), true);
    label.SetStringInfo(labelText);
    values.Set(label);
    entities.PutDataObject(own, values);
    StringInfo name, out;
    name.SetLiteral(RefWString(u"Sword"), true);
    ScriptCallRecorder scripts;
    auto* host = new FakeScriptHost;
    host->runtime = scripts.Runtime();
    // The player's component of this type goes first so that the fake host, which carries the
    // recorder's runtime, takes its place.
    player->DetachComponent(kGameComponentType);
    ASSERT_TRUE(player->AttachComponent(host));
    host->Release();
    chatui::ChatLinkWorld& world = chatui::ProgramChatLinkWorld();
    EXPECT_FALSE(world.DescriptionLink(kLiveObject, static_cast<std::uint32_t>(plain), name, out));
    EXPECT_EQ(scripts.calls, 0u) << "a plain description asks nothing";
    // Both descriptions return false, so the result alone cannot tell them apart. The difference
    // is in the recorder: no call before this line, and the own-object script after it.
    EXPECT_FALSE(world.DescriptionLink(kLiveObject, static_cast<std::uint32_t>(own), name, out))
        << "the script gave no record";
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_0843_00A1);
}

// Extra link data: a property object whose list 0x100012C5 holds the given number of entries.
PropertyValue ExtraWithList(std::uint32_t entries)
{
    // Covers the outer struct, the array inside it and the array's integer entries, before any
    // value with these ids is built.
    for (const auto& [id, type] : {std::pair{PropertyID{0x7E00}, PropertyType::Struct},
                                   std::pair{PropertyID{0x100012C5}, PropertyType::Array},
                                   std::pair{PropertyID{0x7E01}, PropertyType::Int}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    PropertyValue list(0x100012C5);
    for (std::uint32_t i = 0; i < entries; ++i) list.Append(proptest::IntValue(0x7E01, static_cast<std::int32_t>(i)));
    PropertyValue extra(0x7E00);
    extra.MakePayloadUnique()->SetMember(0x100012C5, list);
    return extra;
}

// Only extra data holding a non-empty property list makes the property list's link; anything
// else falls to the default link.
TEST(ChatLinks, onlyANonEmptyPropertyListMakesThePropertyListsLink)
{
    // Declared first so that it lives around the ExtraWithList calls below, which look up and add
    // property definitions.
    proptest::PropertyTestWorld properties;
    FakeLinkWorld world;
    StringInfo name, out;
    name.SetLiteral(RefWString(u"Sword"), true);
    struct Case {
        PropertyValue extra;
        int listLinks;
    };
    // No data, an empty list, and a list of two entries. The text is built in all three cases, so
    // only the counter shows which route made it.
    for (const Case& c : {Case{PropertyValue(), 0}, Case{ExtraWithList(0), 0}, Case{ExtraWithList(2), 1}}) {
        // The world is shared by the cases, so its count is cleared each time.
        world.listLinks = 0;
        EXPECT_TRUE(chatui::BuildLinkText(world, 0, kItemData, c.extra, name, out));
        EXPECT_EQ(world.listLinks, c.listLinks);
    }
}

// The program's property-list link is the item link of the object's ids, labelled by its name.
TEST(ChatLinks, theProgramsPropertyListLinkIsTheItemLinkOfTheObject)
{
    proptest::PropertyTestWorld properties;
    StringInfo name, out;
    name.SetLiteral(RefWString(u"Sword"), true);
    ASSERT_TRUE(chatui::ProgramChatLinkWorld().PropertyListLink(kLiveObject, kItemData, ExtraWithList(1), name, out));
    // Only the token is compared; the ids and the label placed in the link are not examined here.
    EXPECT_EQ(out.GetToken(), 0x0C56B6D5u);
}

} // namespace chat_links_test

/*
 * Tests skins from the definition text up to the art an element shows. A user skin is parsed from
 * XML whose names are turned into ids through enumerations in a small in-memory database, while
 * game skins and the base mappings come from property objects. The skin manager joins them: the
 * base mappings turn an art id into an asset number, and an active user or game skin supplies the
 * replacement for that asset. Panel entries take another path and change element descriptions. The
 * database has to be set up before any name can be converted, so most tests build on that fixture.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "../uielement/UITestWorld.h"
#include "engine/client/render/ui/image/UIImage.h"
#include "engine/client/ui/uiskin/UISkinManager.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/pparser/XMLInputSource.h"
#include "platform/xml/XmlPlatform.h"

using namespace uitest;

namespace uiskin_test {

constexpr DID Master = 0x28000000, Sub7 = 0x28000007, Assets = 0x23000037, Elements = 0x23000056;
constexpr std::uint32_t kButton = 1, kFrame = 2;
constexpr std::uint32_t kPanel = 0x100, kClose = 0x101, kTitle = 0x102, kOther = 0x103;

// The two enumerations the skin files name their ids by.
class SkinWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InitializeXmlPlatform());
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        RegisterTypeCache(new DBTypeCache(&EnumMapper::Create, 77));
        RegisterTypeCache(new DBTypeCache(&DIDMap::Create, 73));
        // Names are resolved over two maps: entry 7 of the master map leads to Sub7, and entries
        // 37 and 56 of Sub7 lead to the asset and element enumerations stored below. If one link
        // is missing, names no longer convert and the skins come out empty.
        cache->SetMasterDIDMap(Master);
        dbtest::DIDMapContent master;
        master.dids1 = {{7, Sub7}};
        store.Put(Master, dbtest::WriteDIDMap(Master, master));
        dbtest::DIDMapContent sub;
        sub.dids1 = {{37, Assets}, {56, Elements}};
        store.Put(Sub7, dbtest::WriteDIDMap(Sub7, sub));
        store.Put(Assets,
                  dbtest::WriteEnumMapper(Assets, {InvalidDID, {{kButton, "Art_Button"}, {kFrame, "Art_Frame"}}, {}}));
        store.Put(Elements,
                  dbtest::WriteEnumMapper(
                      Elements,
                      {InvalidDID, {{kPanel, "Panel"}, {kClose, "Close"}, {kTitle, "Title"}, {kOther, "Other"}}, {}}));
    }
    void TearDown() override
    {
        // The cache was built over the store member, so it is released here, while the store still
        // exists. Its contents and the type caches go first, because the last call gives up the
        // cache itself.
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }
    // Parses from memory, with the file name passed alongside the text. The result is that of the
    // skin's own parser, which is false for a skin that ends up with nothing to apply.
    bool Parse(UIUserSkin& skin, const char* text)
    {
        XMLInputSource source;
        source.SetText(RefString(text));
        return skin.ParseXMLSkinSource(source, "SkinDefinition.xml");
    }

    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
};

TEST(SkinIntegers, theBaseComesFromTheTextAndValuesClamp)
{
    // The prefix picks the base: 0x is hexadecimal, a leading 0 is octal, anything else is
    // decimal. Reading stops at the first character that is no digit of that base, so 08 gives 0
    // and -12abc gives -12. Too large values clamp instead of wrapping: 0xFFFFFFFFFF gives
    // INT32_MAX, not -1.
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {{"0x40", 64},
                 {"010", 8},
                 {" -12abc", -12},
                 {"0X1f", 31},
                 {"+7", 7},
                 {"08", 0},
                 {"abc", 0},
                 {"", 0},
                 {"99999999999", INT32_MAX},
                 {"-99999999999", INT32_MIN},
                 {"0xFFFFFFFFFF", INT32_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(ReadSkinInteger(c.text), c.value) << c.text;
}

TEST_F(SkinWorld, aFileWithOnlyANameFailsAndNamesUnderTheRootMatchInAnyCase)
{
    UIUserSkin named;
    // A name alone changes nothing on screen, so the parser reports failure.
    EXPECT_FALSE(Parse(named, "<Skin><SkinName Name='Blue'/></Skin>"));

    UIUserSkin skin;
    // Of four mappings one survives: b.png. The second one for Art_Button loses to the first,
    // Art_Unknown is not in the enumeration, and the last has an empty file name. The root element
    // may have any name.
    ASSERT_TRUE(Parse(skin, "<any><SKINNAME Name='Blue'/><skinname name='Lower'/>"
                            "<mApPiNg ArtAssetID='Art_Button' FileName='b.png'/>"
                            "<Mapping ArtAssetID='Art_Button' FileName='second.png'/>"
                            "<Mapping ArtAssetID='Art_Unknown' FileName='x.png'/>"
                            "<Mapping ArtAssetID='Art_Frame' FileName=''/></any>"));
    RefString name;
    RefString::ConvertFromWide(skin.GetName().CStr(), name, 65001);
    EXPECT_STREQ(name.CStr(), "Blue");
    ASSERT_EQ(skin.GetFileMappings().size(), 1u);
    EXPECT_STREQ(skin.GetFileMappings().at(kButton).CStr(), "b.png");
}

TEST_F(SkinWorld, elementEntriesReadTheirNumbersAndKeepOnlyWhatCanApply)
{
    UIUserSkin skin;
    // Width 0x40 is read as 64 and height 010 as octal 8. The second panel has no ID and is
    // dropped, even though its element has a size; the Other entry in the first panel is dropped
    // for having neither a size nor children.
    ASSERT_TRUE(Parse(skin, "<Skin><PanelFile ID='main'>"
                            "<Element ID='Panel' X='5' Y='-3' Width='0x40' Height='010' ScaleOriginX='9'>"
                            "<ELEMENT ID='Close' Width='10' Height='10'/>"
                            "<Element ID='Title'/>"
                            "</Element>"
                            "<Element ID='Other'/>"
                            "</PanelFile><PanelFile><Element ID='Other' Width='1' Height='1'/></PanelFile></Skin>"));
    ASSERT_EQ(skin.GetPanels().size(), 1u);
    const UISkinOverride* panel = skin.FindElementOverride(kPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->x, 5);
    EXPECT_EQ(panel->y, -3);
    EXPECT_EQ(panel->width, 64);
    EXPECT_EQ(panel->height, 8);
    // One of the two scale attributes is enough to set the flag; the absent Y then counts as 0.
    EXPECT_TRUE(panel->hasScaleOrigin);
    EXPECT_EQ(panel->scaleOriginX, 9);
    EXPECT_EQ(panel->scaleOriginY, 0);
    EXPECT_EQ(panel->children.size(), 1u); // Title has no size and no children
    EXPECT_EQ(skin.FindElementOverride(kOther), nullptr);
    // Close is a child entry of Panel, so IsOverridden also looks below the top entries.
    EXPECT_TRUE(skin.IsOverridden(kClose));
    EXPECT_FALSE(skin.IsOverridden(kTitle));
}

TEST_F(SkinWorld, aSecondPanelOverTheSameElementIsRejectedWhole)
{
    UIUserSkin skin;
    // Panel b repeats an element that panel a already holds. Its Other entry would be fine alone
    // but goes with it, so a panel is either taken complete or not at all.
    ASSERT_TRUE(Parse(skin, "<Skin>"
                            "<PanelFile ID='a'><Element ID='Panel' Width='1' Height='1'/></PanelFile>"
                            "<PanelFile ID='b'><Element ID='Other' Width='2' Height='2'/>"
                            "<Element ID='Panel' Width='3' Height='3'/></PanelFile></Skin>"));
    ASSERT_EQ(skin.GetPanels().size(), 1u);
    EXPECT_EQ(skin.FindElementOverride(kPanel)->width, 1);
    EXPECT_FALSE(skin.IsOverridden(kOther));
}

TEST_F(SkinWorld, anUnknownIdDiscardsItsPanelAndBrokenFilesFailWithoutEffect)
{
    UIUserSkin skin;
    // The unknown name comes last, after two good entries, and still takes both with it. With no
    // panel and no mapping left the parse as a whole fails.
    EXPECT_FALSE(Parse(skin, "<Skin><PanelFile ID='a'><Element ID='Panel' Width='1' Height='1'/>"
                             "<Element ID='Close' Width='1' Height='1'/><Element ID='Nobody' Width='1' Height='1'/>"
                             "</PanelFile></Skin>"));
    EXPECT_TRUE(skin.GetPanels().empty());

    // The texts are an empty one, one that ends inside a tag, an undefined entity, a document type
    // that names an external file, and plain words. Each must fail and leave no mapping behind.
    for (const char* text : {"", "<Skin><Mapping", "<Skin>&undefined;</Skin>",
                             "<!DOCTYPE s SYSTEM 'http://example.invalid/s.dtd'><Skin/>", "no xml at all"}) {
        UIUserSkin broken;
        EXPECT_FALSE(Parse(broken, text)) << text;
        EXPECT_TRUE(broken.GetFileMappings().empty()) << text;
    }
}

// Record objects of the data archives.
PropertyValue Record(DID art, std::uint32_t asset)
{
    // The art id is stored as member 1271 and the asset number as member 716, the two values the
    // skin loaders read back from a record.
    PropertyValue record(kTestRecord);
    PropertyValue a(1271);
    a.SetUInt(art);
    record.MakePayloadUnique()->SetMember(1271, a);
    PropertyValue b(716);
    b.SetEnum(asset);
    record.MakePayloadUnique()->SetMember(716, b);
    return record;
}

// Builds the object a game skin or the base mappings are loaded from: the records as a list under
// property 640 and the skin id under 934. A skinId of 0 leaves the id property out altogether,
// which serves both the base mappings and the test of a skin without an id.
PropertyCollection SkinObject(const std::vector<PropertyValue>& records, std::uint32_t skinId)
{
    PropertyCollection object;
    PropertyValue list(640);
    for (const PropertyValue& r : records)
        list.Append(r);
    object.Set(list);
    if (skinId != 0) {
        PropertyValue id(934);
        id.SetEnum(skinId);
        object.Set(id);
    }
    return object;
}

class Skins : public SkinWorld {
protected:
    UIPropertyTable table;
    UISkinManager skins;
};

TEST_F(Skins, recordsSkipBadOnesAndKeepTheFirstOfADuplicate)
{
    // Only the first record counts. The second repeats its art id with another asset, the third
    // has no valid art and the fourth has asset 0. The art id is the key, so the value that stays
    // is kButton.
    skins.LoadBaseSkinMappingsFrom(SkinObject(
        {Record(0x06000001, kButton), Record(0x06000001, kFrame), Record(InvalidDID, kFrame), Record(0x06000002, 0)},
        0));
    ASSERT_EQ(skins.GetBaseMappings().Count(), 1u);
    EXPECT_EQ(skins.GetBaseMappings().FindNode(0x06000001)->value, kButton);

    // An empty record list makes the call return false, yet the skin is added to the loaded ones.
    // A caller must not take false to mean that nothing was kept.
    EXPECT_FALSE(skins.LoadGameSkin(SkinObject({}, 7), 0x39000001));
    EXPECT_EQ(skins.GetLoadedGameSkinCount(), 1u);
    EXPECT_TRUE(skins.ActivateGameSkin(7, true)); // kept, and found by its id

    UIGameSkin three, thirty;
    std::vector<PropertyValue> records;
    // The loop starts at 1 because a record with asset 0 would be skipped and the count would be
    // off by one.
    for (std::uint32_t i = 1; i <= 30; ++i)
        records.push_back(Record(0x06000100 + i, i));
    EXPECT_TRUE(thirty.ParseDBPCSkin(SkinObject(records, 8), 0));
    records.resize(3);
    EXPECT_TRUE(three.ParseDBPCSkin(SkinObject(records, 9), 0));
    // The table size follows the number of records: 3 records give 11 buckets and 30 give 47.
    EXPECT_EQ(three.GetMappings().BucketCount(), 11u);
    EXPECT_EQ(thirty.GetMappings().BucketCount(), 47u);
    UIGameSkin noId;
    // The three records are valid, so it is the absent id that makes this parse fail.
    EXPECT_FALSE(noId.ParseDBPCSkin(SkinObject(records, 0), 0x39000002));
    EXPECT_EQ(noId.GetSkinId(), 0);
}

TEST_F(Skins, theUserSkinsFileWinsOverTheGameSkinAndUnmappedArtIsNeverReplaced)
{
    skins.LoadBaseSkinMappingsFrom(SkinObject({Record(0x06000001, kButton)}, 0));
    skins.LoadGameSkin(SkinObject({Record(0x06000099, kButton), Record(0x06000098, kFrame)}, 5), 0);
    DID id = InvalidDID;
    RefString path;
    EXPECT_FALSE(skins.ResolveArt(0x06000001, id, path)); // nothing active yet
    ASSERT_TRUE(skins.ActivateGameSkin(5, true));
    // The base mappings turn 0x06000001 into kButton, and the active skin offers 0x06000099 for
    // kButton. Art 0x06000002 has no base mapping, so it has no asset to look up and the call
    // below returns false.
    EXPECT_TRUE(skins.ResolveArt(0x06000001, id, path));
    EXPECT_EQ(id, 0x06000099u);
    EXPECT_FALSE(skins.ResolveArt(0x06000002, id, path));

    // One folder per process: the plain and the sanitizer build may run this test at once.
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("uiskin_resolve_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "ui/skins/blue/deep");
    std::filesystem::create_directories(folder / "ui/skins/red");
    // The definition lies one folder deeper than the skin's own and its name is in lower case, so
    // the search has to go into subfolders and ignore case. The unnamed stream closes at the end
    // of the statement, which puts the text on disk before the skins are loaded.
    std::ofstream(folder / "ui/skins/blue/deep/skindefinition.xml")
        << "<S><SkinName Name='blue'/><Mapping ArtAssetID='Art_Button' FileName='img\\b.png'/>"
           "<Mapping ArtAssetID='Art_Frame' FileName='/f.png'/></S>";
    std::ofstream(folder / "ui/skins/red/SkinDefinition.xml") << "<S><SkinName Name='red'/></S>";
    // The folder is handed over with its closing slash; the skins are then found in ui/skins below
    // it.
    skins.SetUserFolder(RefString((folder.generic_string() + "/").c_str()));
    EXPECT_TRUE(skins.LoadUserSkins());
    ASSERT_EQ(skins.GetLoadedUserSkinCount(), 1u); // red maps nothing and is dropped
    // A failed activation leaves the active list as it was, here empty.
    EXPECT_FALSE(skins.ActivateUserSkin(u"red", true));
    EXPECT_EQ(skins.GetActiveUserSkinCount(), 0u);
    // Skin names match in any case, and activating the same skin in another spelling succeeds
    // without adding it a second time.
    ASSERT_TRUE(skins.ActivateUserSkin(u"BLUE", true));
    EXPECT_TRUE(skins.ActivateUserSkin(u"Blue", true)); // already active: kept
    EXPECT_EQ(skins.GetActiveUserSkinCount(), 1u);
    id = InvalidDID;
    EXPECT_TRUE(skins.ResolveArt(0x06000001, id, path));
    // With a user skin's file the answer is in path and id stays invalid, so callers have to look
    // at both outputs. The path starts at the folder of the definition file, and the backslash of
    // the mapped name has become a slash.
    EXPECT_EQ(id, InvalidDID);
    EXPECT_EQ(std::string(path.CStr()), folder.generic_string() + "/ui/skins/blue/deep/img/b.png");
    EXPECT_TRUE(skins.DeactivateAllUserSkins());
    // With the user skin gone the same request falls back to the game skin, which was active all
    // along.
    EXPECT_TRUE(skins.ResolveArt(0x06000001, id, path));
    EXPECT_EQ(id, 0x06000099u);
    std::filesystem::remove_all(folder);
}

TEST_F(Skins, aMappedNameFromTheTopOrADriveReplacesTheFolder)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "uiskin_paths";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "SkinDefinition.xml") << "<S><Mapping ArtAssetID='Art_Button' FileName='\\b.png'/>"
                                                    "<Mapping ArtAssetID='Art_Frame' FileName='D:\\art\\f.png'/></S>";
    UIUserSkin skin;
    ASSERT_TRUE(skin.LoadFromFile(RefString((folder / "SkinDefinition.xml").generic_string().c_str()), 1));
    RefString path;
    // The name \b.png starts with a separator and gives the definition's folder plus /b.png, with
    // one slash between them. A name with a drive stands alone: D:\art\f.png becomes D:/art/f.png
    // and nothing is put before it.
    ASSERT_TRUE(skin.LookupFile(kButton, path));
    EXPECT_EQ(std::string(path.CStr()), folder.generic_string() + "/b.png");
    ASSERT_TRUE(skin.LookupFile(kFrame, path));
    EXPECT_STREQ(path.CStr(), "D:/art/f.png");
    EXPECT_FALSE(skin.LookupFile(99, path));
    std::filesystem::remove_all(folder);
}

TEST_F(Skins, overridesMoveAndSizeTheDescriptionUnlessItKeepsThem)
{
    auto skin = std::make_unique<UIUserSkin>();
    ASSERT_TRUE(Parse(*skin, "<S><SkinName Name='s'/><PanelFile ID='p'>"
                             "<Element ID='Panel' X='10' Y='20' Width='300' Height='200' ScaleOriginX='4' "
                             "ScaleOriginY='6'>"
                             "<Element ID='Close' X='1' Y='2' Width='16' Height='16'/></Element>"
                             "</PanelFile></S>"));
    // The manager takes ownership, so the local pointer is empty from here on and the skin is
    // reached by its name.
    skins.AddUserSkin(std::move(skin));
    // These two property ids tell the manager where to write a scale origin; the test reads the Y
    // value 6 back under the second one.
    skins.SetScaleOriginProperties(kTestScaleX, kTestScaleY);
    ASSERT_TRUE(skins.ActivateUserSkin(u"s", true));

    ElementDesc panel = MakeDesc(kPanel, 14, 0, 0, 50, 50);
    panel.leftAnchor = 2;
    ElementDesc close = MakeDesc(kClose, 14, 40, 0, 8, 8);
    ElementDesc elsewhere = MakeDesc(kOther, 14, 0, 0, 8, 8);
    // Two descriptions share the id kClose, one directly under the panel and one under Other. The
    // skin has an entry just for the first place, so the second must keep its width of 8.
    ElementDesc deep = MakeDesc(kClose, 14, 0, 0, 8, 8);
    elsewhere.AddChild(deep);
    panel.AddChild(close);
    panel.AddChild(elsewhere);
    skins.ApplyOverrides(panel, {});
    EXPECT_EQ(panel.x, 10);
    EXPECT_EQ(panel.width, 300);
    // Taking the size from the skin also clears the anchor, which was 2.
    EXPECT_EQ(panel.leftAnchor, 0u);
    const PropertyValue* scale = panel.properties.Find(kTestScaleY);
    ASSERT_NE(scale, nullptr);
    std::int32_t value = 0;
    EXPECT_TRUE(scale->GetInt(value));
    EXPECT_EQ(value, 6);
    EXPECT_EQ(panel.FindChild(kClose)->width, 16);
    // The same id in another place of the tree is not that entry.
    EXPECT_EQ(panel.FindChild(kOther)->FindChild(kClose)->width, 8);

    ElementDesc kept = MakeDesc(kPanel, 14, 0, 0, 50, 50);
    kept.leftAnchor = 2;
    // With property 1831 set to true the description keeps its own width and anchor, while the
    // position still comes from the skin: x becomes 10 and the width stays 50.
    PropertyValue keepSize(1831);
    keepSize.SetBool(true);
    kept.properties.Set(keepSize);
    skins.ApplyOverrides(kept, {});
    EXPECT_EQ(kept.x, 10);
    EXPECT_EQ(kept.width, 50);
    EXPECT_EQ(kept.leftAnchor, 2u);

    ElementDesc child = MakeDesc(kClose, 14, 0, 0, 8, 8);
    // The second argument lists the ids above the description. Close under Panel matches the
    // nested entry and moves to x 1; the same id under Other matches nothing and stays at 0.
    skins.ApplyOverrides(child, {kPanel});
    EXPECT_EQ(child.x, 1);
    ElementDesc stray = MakeDesc(kClose, 14, 0, 0, 8, 8);
    skins.ApplyOverrides(stray, {kOther});
    EXPECT_EQ(stray.x, 0);
}

} // namespace uiskin_test

namespace uiskin_test {

// Without the enumerations (no data loaded) every name fails to convert and nothing loads.
TEST(SkinsWithoutData, namesThatCannotConvertDropTheMappingQuietly)
{
    // This test has no fixture, so it starts the XML library itself. The text is well-formed and
    // would load with the enumerations present; the failure comes from the names alone.
    ASSERT_TRUE(InitializeXmlPlatform());
    UIUserSkin skin;
    XMLInputSource source;
    source.SetText(RefString("<Skin><Mapping ArtAssetID='Art_Button' FileName='b.png'/>"
                             "<PanelFile ID='p'><Element ID='Panel' Width='1' Height='1'/></PanelFile></Skin>"));
    EXPECT_FALSE(skin.ParseXMLSkinSource(source, "SkinDefinition.xml"));
}

} // namespace uiskin_test

namespace uiskin_test {

TEST_F(Skins, activatingThroughTheUserInterfaceRefreshesTheElementsArt)
{
    UIWorld world;
    skins.LoadBaseSkinMappingsFrom(SkinObject({Record(0x06000001, kButton)}, 0));
    skins.LoadGameSkin(SkinObject({Record(0x06000099, kButton)}, 5), 0);
    EXPECT_FALSE(ActivateUIGameSkin(5)); // the element manager does not use this skin manager yet
    // The earlier hooks are put back at the end, so that the element manager does not keep
    // pointing at this fixture's skin manager.
    UISkinHooks* before = world.Manager().GetSkinHooks();
    world.Manager().SetSkinHooks(&skins);
    UIElement* e = world.Build(MakeDesc(0x77, 14, 0, 0, 10, 10));
    // The image is set before any skin is active, so the activation below has to reach an element
    // that already exists.
    e->SetImageWithMode(0x06000001, 2);
    ASSERT_TRUE(ActivateUIGameSkin(5));
    EXPECT_EQ(skins.GetActiveGameSkinCount(), 1u);
    ASSERT_NE(e->GetMainImage(), nullptr);
    EXPECT_EQ(e->GetMainImage()->GetImageId(), 0x06000001u); // the id asked for is kept
    EXPECT_TRUE(DeactivateUIGameSkin(5));
    // The skin is no longer active after the first call, so a second one has nothing to do and
    // reports false.
    EXPECT_FALSE(DeactivateUIGameSkin(5));
    EXPECT_FALSE(ActivateUIUserSkin(u"nobody"));
    world.Manager().SetSkinHooks(before);
}

} // namespace uiskin_test

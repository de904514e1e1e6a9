// Class 415 and the Shortcut (454) through their natives: aliases, quick-slot bars, chat tables,
// and profile files, whose script-given names can only name a file in the profile folder.
#include "game/client/scriptnatives/GameRecordNativeFixture.h"

#include <string>
#include <vector>

#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/entity/ClassDefaultSource.h"
#include "game/client/records/GameplayOptionsXml.h"
#include "game/client/scriptnatives/record/GameplayOptionsNatives.h"
#include "platform/fs/KnownFolders.h"
#include "support/TempHome.h"

namespace {

using namespace game_record_test;

// Drives the natives of a gameplay options profile and of a shortcut, then compares their answers
// with the profile's own payload. The XML handler is a global pointer: SetUp installs this
// recorder, which notes paths and alias counts without touching a disk, and tests of real files
// replace it with GameplayOptionsXmlFiles() inside a temporary home. Aliases, bars, chat tables
// and layouts cross between script objects and the profile as copies, so several tests change one
// side afterwards and look at the other. TearDown clears the handler while the recorder is still
// alive.
class RecordingXml final : public GameplayOptionsXml {
public:
    bool ExportOptionsToXML(const PropertyCollection&, const GameplayOptionsProfile&, const std::string& path) override
    {
        paths.push_back(path);
        return true;
    }
    bool ImportOptionsFromXML(const std::string& path, PropertyCollection&, GameplayOptionsProfile&,
                              GameplayOptionsProfile::AliasTable& aliases, void*, void*) override
    {
        paths.push_back(path);
        // Counted before the insert below, so the number is what the native passed in from the
        // script's map.
        seenAliases = aliases.Count();
        // Plays the part of an alias found in the file, which the native must carry back into the
        // script's map.
        aliases.Insert(RefWString(u"/w"), RefWString(u"/whisper"));
        return true;
    }
    std::vector<std::string> paths;
    std::uint32_t seenAliases = 0;
};

class GameplayOptionsNatives : public GameRecordNativeFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because creating the profile object already relies on it.
        GameRecordNativeFixture::SetUp();
        profile = NewEmpty(415);
        SetGameplayOptionsXml(&xml);
    }
    void TearDown() override
    {
        // Cleared before the base teardown and before the xml member is destroyed, so the global
        // never points to a dead recorder. This also undoes a handler that a test put in its
        // place.
        SetGameplayOptionsXml(nullptr);
        GameRecordNativeFixture::TearDown();
    }
    // Looks the payload up through the handle on each use, so tests need not hold a reference
    // across calls.
    GameplayOptionsProfile& Profile() const { return Payload<GameplayOptionsProfile>(profile); }
    // Makes a new string object per call. Tests that expect text back keep the handle, because the
    // native writes into that object.
    static ScriptHandle Str(const char16_t* text) { return interp_natives::NewStringObject(RefWString(text)); }
    static ScriptHandle NewShortcut(std::uint32_t type, std::uint32_t dataId)
    {
        Shortcut s;
        s.type = type;
        s.dataId = dataId;
        return NewValue(454, s);
    }

    RecordingXml xml;
    ScriptHandle profile = kNullScriptHandle;
};

TEST_F(GameplayOptionsNatives, profileFileNamesThatLeaveTheProfileFolderAreRefused)
{
    const ScriptHandle options = NewValue(166, PropertyCollection());
    // Covers an empty name, an absolute path, parent steps, both kinds of slash and a drive colon.
    // The last name has no separator at all but is still refused for its two dots in a row.
    const char16_t* refused[] = {u"",        u"/etc/passwd", u"../escape.xml", u"..",
                                 u"a/b.xml", u"a\\b.xml",    u"C:x.xml",       u"x..xml"};
    for (const char16_t* name : refused) {
        // Ask puts its second argument in front of the listed slots as the object called on. The
        // profile handle inside the braces is therefore a separate argument.
        EXPECT_EQ(0, Ask(0x019F0025, profile, {Handle(options), Handle(profile), Handle(Str(name))}));
        EXPECT_EQ(0, Ask(0x019F0026, profile,
                         {Handle(options), Handle(profile), Handle(Str(name)), Handle(NewEmpty(11)), Handle(-1),
                          Handle(-1)}));
    }
    // The recorder notes a path on every call, so an empty list proves that the refused names
    // never reached the XML handler, for export or for import.
    EXPECT_TRUE(xml.paths.empty());
    EXPECT_EQ(1, Ask(0x019F0025, profile, {Handle(options), Handle(profile), Handle(Str(u"mine.xml"))}));
    ASSERT_EQ(1u, xml.paths.size());
    // The script gives just the file name, and the native puts the profile folder in front of it.
    EXPECT_EQ(platform::GetDocumentsFolder() + "/Qorin/mine.xml", xml.paths[0]);
}

TEST_F(GameplayOptionsNatives, importConvertsTheAliasMapBothWays)
{
    const ScriptHandle map = NewEmpty(11);
    // Keys and values of this map are handles of string objects stored as unsigned words, so the
    // native has to turn each pair into text before the XML handler can use it.
    Payload<InterpHashMap11>(map).Set(static_cast<std::uint32_t>(Str(u"/g")),
                                      static_cast<std::uint32_t>(Str(u"/guild")));
    Payload<InterpHashMap11>(map).Set(static_cast<std::uint32_t>(Str(u"/x")), 0xFFFFFFFFu); // names nothing: skipped
    EXPECT_EQ(1, Ask(0x019F0026, profile,
                     {Handle(NewValue(166, PropertyCollection())), Handle(profile), Handle(Str(u"p.xml")), Handle(map),
                      Handle(-1), Handle(-1)}));
    // The map has two entries but only /g arrives, because the value of /x names no string.
    EXPECT_EQ(1u, xml.seenAliases);
    // The two entries are /g from the script and /w from the recorder. The map is rebuilt from the
    // alias table and not merely added to, since a surviving /x would make three.
    EXPECT_EQ(2u, Payload<InterpHashMap11>(map).Count());
    // Here the frame is written out in full: the object called on, then the options. With -1 as
    // options there is nothing to import into, which is an error and not the answer 0.
    EXPECT_EQ(NativeStatus::Error, Call(0x019F0026, {Handle(profile), Handle(-1), Handle(profile),
                                                     Handle(Str(u"p.xml")), Handle(map), Handle(-1), Handle(-1)}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(GameplayOptionsNatives, theGameLayersFilesReadAProfileFromTheProfileFolder)
{
    // Must exist before the folder is asked for below, so that the documents folder resolves
    // inside the temporary home.
    testsupport::TempHome home;
    SetGameplayOptionsXml(&GameplayOptionsXmlFiles());
    const std::string folder = platform::GetDocumentsFolder() + "/Qorin";
    // rfind with position 0 matches only at the start, so this is a prefix test. It stops the test
    // before anything is written if the folder lies elsewhere.
    ASSERT_EQ(0u, folder.rfind(home.Root(), 0)) << "the profile folder lies in the temporary home";
    // WriteFile takes a path relative to the home, so the root and the slash after it are cut off;
    // that slash is the + 1.
    ASSERT_TRUE(home.WriteFile(folder.substr(home.Root().size() + 1) + "/p.xml",
                               "<UI><Version Value=\"1.0\"/><Aliases><Alias String=\"/g\" Value=\"/guild\"/>"
                               "</Aliases></UI>"));
    const ScriptHandle map = NewEmpty(11);
    const ScriptHandle options = NewValue(166, PropertyCollection());
    EXPECT_EQ(1, Ask(0x019F0026, profile,
                     {Handle(options), Handle(profile), Handle(Str(u"p.xml")), Handle(map), Handle(-1), Handle(-1)}));
    EXPECT_EQ(1u, Payload<InterpHashMap11>(map).Count());
    // A well-formed name whose file does not exist answers 0, the same as a refused name, and is
    // not an error.
    EXPECT_EQ(0,
              Ask(0x019F0026, profile,
                  {Handle(options), Handle(profile), Handle(Str(u"none.xml")), Handle(map), Handle(-1), Handle(-1)}));
    // Without the options definition object of the game data there is nothing to name the
    // options by, so the export refuses.
    EXPECT_EQ(0, Ask(0x019F0025, profile, {Handle(options), Handle(profile), Handle(Str(u"out.xml"))}));
}

TEST_F(GameplayOptionsNatives, anAliasIsAddedOnceAndKeepsItsFirstReplacement)
{
    EXPECT_EQ(1, Ask(0x019F0001, profile, {Handle(Str(u"/t")), Handle(Str(u"/tell"))}));
    // The second add answers 0 and changes nothing, so the lookup below still finds /tell and not
    // /trade.
    EXPECT_EQ(0, Ask(0x019F0001, profile, {Handle(Str(u"/t")), Handle(Str(u"/trade"))}));
    const ScriptHandle out = Str(u"");
    EXPECT_EQ(1, Ask(0x019F0002, profile, {Handle(Str(u"/t")), Handle(out)}));
    EXPECT_EQ(u"/tell", StringOf(out));
    ASSERT_EQ(NativeStatus::Done, Call(0x019F0007, {Handle(profile)}));
    EXPECT_EQ(u"alias [/t] == [/tell]\n", StringOf(Result().AsInt()));
    // Empties the alias table, after which the lookup that worked before answers 0.
    ASSERT_EQ(NativeStatus::Done, Call(0x019F0005, {Handle(profile)}));
    EXPECT_EQ(0, Ask(0x019F0002, profile, {Handle(Str(u"/t")), Handle(out)}));
}

TEST_F(GameplayOptionsNatives, rebuildingBarsMakesSixAndNegativeCountsAreRefused)
{
    EXPECT_EQ(0, Ask(0x019F000F, profile));
    // A negative count is refused before any bar is made, as the next check shows.
    EXPECT_EQ(0, Ask(0x019F000D, profile, {Int(-1)}));
    EXPECT_EQ(0u, Profile().bars.Count());
    // The argument is the number of slots, not of bars: six bars appear for a count of 3, and 3 is
    // what the count getter returns.
    EXPECT_EQ(1, Ask(0x019F000D, profile, {Int(3)}));
    EXPECT_EQ(6u, Profile().bars.Count());
    EXPECT_EQ(3, Ask(0x019F000F, profile));
    // A second call adds six bars behind the existing ones, 6 + 6 = 12, and the added bars start
    // without slots.
    EXPECT_EQ(1, Ask(0x019F000D, profile, {Int(3)}));
    EXPECT_EQ(12u, Profile().bars.Count());
    EXPECT_EQ(0u, Profile().bars[6].Count());

    // A refused resize keeps the earlier slot count of 3.
    EXPECT_EQ(0, Ask(0x019F000E, profile, {Int(-2)}));
    EXPECT_EQ(3, Ask(0x019F000F, profile));
    EXPECT_EQ(1, Ask(0x019F000E, profile, {Int(5)}));
    // The new count reaches the last of the twelve bars, so the resize is not limited to the first
    // six.
    EXPECT_EQ(5u, Profile().bars[11].Count());
}

TEST_F(GameplayOptionsNatives, slotsAreCopiedInAndOutWithinRange)
{
    ASSERT_EQ(1, Ask(0x019F000D, profile, {Int(3)}));
    // The same shortcut goes into slots 1 and 2 of bar 0, which leaves slot 0 as the gap for the
    // search and gives the replacement below two matches.
    const ScriptHandle s = NewShortcut(2, 0x70000001);
    EXPECT_EQ(1, Ask(0x019F0008, profile, {Int(0), Int(1), Handle(s)}));
    EXPECT_EQ(1, Ask(0x019F0008, profile, {Int(0), Int(2), Handle(s)}));
    // The bars are numbered 0 to 5, so bar 6 is the first one outside. The next line does the same
    // for a negative slot.
    EXPECT_EQ(0, Ask(0x019F0008, profile, {Int(6), Int(0), Handle(s)}));
    EXPECT_EQ(0, Ask(0x019F0008, profile, {Int(0), Int(-1), Handle(s)}));
    const ScriptHandle out = NewEmpty(454);
    EXPECT_EQ(1, Ask(0x019F0009, profile, {Int(0), Int(1), Handle(out)}));
    EXPECT_EQ(0x70000001u, Payload<Shortcut>(out).dataId);

    // The only empty slot of bar 0 is slot 0: searching from 2 finds nothing.
    Local(0) = InterpValue::MakeInt(2);
    // Local 0 is both input and output: it gives the slot to start from and receives the slot
    // found. A failed search leaves it at 2.
    EXPECT_EQ(0, Ask(0x019F000A, profile, Slots{Int(0)} + Ref(0)));
    EXPECT_EQ(2, Local(0).AsInt());
    Local(0) = InterpValue::MakeInt(0);
    EXPECT_EQ(1, Ask(0x019F000A, profile, Slots{Int(0)} + Ref(0)));
    EXPECT_EQ(0, Local(0).AsInt());

    const ScriptHandle list = NewEmpty(25);
    // Looks for slots with the given data id, puts the shortcut there and lists the changed slots.
    // No slot holds 0x70000009, so the answer is 0 and the list stays empty.
    EXPECT_EQ(0, Ask(0x019F002A, profile, {Int(0x70000009), Handle(NewShortcut(3, 0x7000000A)), Int(0), Handle(list)}));
    EXPECT_EQ(0u, Payload<InterpWordList>(list).Count());
    // Slots 1 and 2 both hold 0x70000001, so both are replaced and the list gets two entries. The
    // type in slot 2 changes from 2 to 3.
    EXPECT_EQ(1, Ask(0x019F002A, profile, {Int(0x70000001), Handle(NewShortcut(3, 0x7000000A)), Int(0), Handle(list)}));
    EXPECT_EQ(2u, Payload<InterpWordList>(list).Count());
    EXPECT_EQ(3u, Profile().bars[0][2].type);

    const ScriptHandle buffer = NewEmpty(176);
    // Bar 0 goes out as an array of three handles, one per slot with the empty slot 0 included, so
    // positions are kept when the array is loaded into bar 1 below.
    EXPECT_EQ(1, Ask(0x019F000C, profile, {Int(0), Handle(buffer)}));
    EXPECT_EQ(3u, Payload<HandleBuffer>(buffer).values.Count());
    ASSERT_EQ(NativeStatus::Done, Call(0x019F000B, {Handle(profile), Int(1), Handle(buffer)}));
    EXPECT_EQ(3u, Profile().bars[1].Count());
    // Type 3 in slot 1 shows that the array carried the replaced shortcuts and kept their
    // positions.
    EXPECT_EQ(3u, Profile().bars[1][1].type);
}

TEST_F(GameplayOptionsNatives, chatTablesDefaultToZeroColourAndSixteenPointFonts)
{
    // Nothing is stored for key 4 yet, so this is the default font value. The result is 64 bits
    // wide and is read with Result64.
    ASSERT_EQ(NativeStatus::Done, Call(0x019F0019, {Handle(profile), Int(4)}));
    EXPECT_EQ(16u, Result64());
    ASSERT_EQ(NativeStatus::Done, Call(0x019F0017, {Handle(profile), Int(4)}));
    EXPECT_EQ(0u, Result64());
    // Removing a bit from a key without an entry succeeds but must not create one, which the next
    // line checks.
    EXPECT_EQ(1, Ask(0x019F0015, profile, Slots{Int(4)} + Int64(1)));
    EXPECT_FALSE(Profile().chatColors.Contains(4));
    // The value has bits 0, 1 and 32 set. Removing bit 0 leaves 0x100000002, and the surviving bit
    // 32 shows that the upper half is not cut off.
    EXPECT_EQ(1, Ask(0x019F0014, profile, Slots{Int(4)} + Int64(0x100000003)));
    EXPECT_EQ(1, Ask(0x019F0015, profile, Slots{Int(4)} + Int64(1)));
    ASSERT_EQ(NativeStatus::Done, Call(0x019F0017, {Handle(profile), Int(4)}));
    EXPECT_EQ(0x100000002u, Result64());
    EXPECT_EQ(1, Ask(0x019F0018, profile, Slots{Int(4)} + Int64(12)));
    ASSERT_EQ(NativeStatus::Done, Call(0x019F0019, {Handle(profile), Int(4)}));
    EXPECT_EQ(12u, Result64());
}

TEST_F(GameplayOptionsNatives, chatTablesGoToScriptMapsAndBack)
{
    Profile().chatColors.Set(4, 0x100000002ull);
    Profile().chatFonts.Set(5, 12);
    // Both script maps start with the unrelated key 99, so a native that only added its entries
    // would leave two of them instead of one.
    InterpHashMap23 stale(23);
    stale.Set(99, 1);
    const ScriptHandle colours = NewValue(23, stale), fonts = NewValue(23, stale);
    ASSERT_EQ(NativeStatus::Done, Call(0x019F001A, {Handle(profile), Handle(colours), Handle(fonts)}));
    EXPECT_EQ(1u, Payload<InterpHashMap23>(colours).Count()) << "the map is cleared first";
    std::uint64_t got = 0;
    EXPECT_TRUE(Payload<InterpHashMap23>(colours).Core().Get(4, got) && got == 0x100000002ull);
    EXPECT_TRUE(Payload<InterpHashMap23>(fonts).Core().Get(5, got) && got == 12u);

    Payload<InterpHashMap23>(fonts).Set(6, 20);
    ASSERT_EQ(NativeStatus::Done, Call(0x019F001B, {Handle(profile), Handle(colours), Handle(fonts)}));
    // The font table now has key 5 from before and key 6, which was added on the script side.
    EXPECT_EQ(2u, Profile().chatFonts.Count());
    Payload<InterpHashMap23>(fonts).Set(7, 1);
    EXPECT_EQ(2u, Profile().chatFonts.Count()) << "copies, not the script's maps";
    // The profile handle stands where the font map belongs. The call fails on its type and the
    // font table keeps its two entries.
    EXPECT_EQ(NativeStatus::Error, Call(0x019F001B, {Handle(profile), Handle(colours), Handle(profile)}));
    EXPECT_EQ(2u, Profile().chatFonts.Count());
}

TEST_F(GameplayOptionsNatives, windowLayoutCrossesAsCopiesOfALayoutValue)
{
    constexpr std::uint32_t kLayout = 210;
    SavedRect rect;
    rect.left = 0.25f;
    UISaveLocations given;
    // A rectangle is stored under a pair of numbers, and the same pair 3 and 7 has to be used to
    // find it again.
    ASSERT_TRUE(given.SetRect(3, 7, rect));
    const ScriptHandle in = NewValue(kLayout, given);
    ASSERT_EQ(NativeStatus::Done, Call(0x019F0012, {Handle(profile), Handle(in)}));
    // Emptying the script's layout after the call shows whether the profile took a copy or kept a
    // reference.
    Payload<UISaveLocations>(in).Clear();
    SavedRect got;
    EXPECT_TRUE(Profile().layout.GetRect(3, 7, got) && got.left == 0.25f) << "the profile keeps its own copy";

    const ScriptHandle out = NewEmpty(kLayout);
    // This native fills a layout object that the script supplies, while 0x019F001C below makes a
    // new one and returns its handle.
    EXPECT_EQ(1, Ask(0x019F0013, profile, {Handle(out)}));
    EXPECT_TRUE(Payload<UISaveLocations>(out).GetRect(3, 7, got));

    ASSERT_EQ(NativeStatus::Done, Call(0x019F001C, {Handle(profile)}));
    const ScriptHandle made = Result().AsInt();
    EXPECT_TRUE(Payload<UISaveLocations>(made).GetRect(3, 7, got));

    // A value of another type is refused and the layout stays.
    EXPECT_EQ(NativeStatus::Error, Call(0x019F0012, {Handle(profile), Handle(profile)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x019F0013, {Handle(profile), Handle(-1)}));
    EXPECT_TRUE(Profile().layout.GetRect(3, 7, got));
}

TEST_F(GameplayOptionsNatives, shortcutFieldsAreSetAndRead)
{
    const ScriptHandle s = NewEmpty(454);
    ASSERT_EQ(NativeStatus::Done, Call(0x01C60006, {Handle(s), Int(4)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x01C60008, {Handle(s), Int(0x70000002)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x01C6000A, {Handle(s), Int(9)}));
    // Both halves of the 64-bit id are non-zero, so a setter that kept only 32 bits would be
    // noticed.
    ASSERT_EQ(NativeStatus::Done, Call(0x01C60007, Slots{Handle(s)} + Int64(0x0200000000000003)));
    ASSERT_EQ(NativeStatus::Done, Call(0x01C60009, {Handle(s), Handle(Str(u"Bow"))}));
    EXPECT_EQ(4, Ask(0x01C60001, s));
    ASSERT_EQ(NativeStatus::Done, Call(0x01C60004, {Handle(s)}));
    EXPECT_EQ(u"Bow", StringOf(Result().AsInt()));
    const Shortcut& v = Payload<Shortcut>(s);
    EXPECT_EQ(0x0200000000000003u, v.id);
    EXPECT_EQ(9u, v.word);
    ASSERT_EQ(NativeStatus::Done, Call(0x01C6000C, {Handle(s)}));
    // Only the name is searched for, so the rest of the descriptive text may change without
    // breaking the test.
    EXPECT_NE(std::u16string::npos, StringOf(Result().AsInt()).find(u"Bow"));
}

// Adds a property table with a single integer property to the options fixture, which the entity
// test needs for its typed value. An id outside that table serves as the absent property.
class ProfileEntityProperties : public GameplayOptionsNatives {
protected:
    static constexpr PropertyID kCount = 0x10000002;
    std::span<const PropertyRow> Properties() const override
    {
        // Static, because the returned span only refers to the rows and would dangle if they were
        // local.
        static const PropertyRow rows[] = {{kCount, PropertyType::Int}};
        return rows;
    }
    // The value is tied to its property first and then given its number.
    static PropertyValue Count(std::int32_t v)
    {
        PropertyValue value;
        value.InitForProperty(kCount);
        value.SetInt(v);
        return value;
    }
};

TEST_F(ProfileEntityProperties, entityPropertiesReadTheClassDefaultAndRequestsNeedAScriptHost)
{
    WorldEntity entity;
    auto* source = new game_entity_test::ClassDefaultSource();
    entity.AttachComponent(source);
    // Drops the reference held since new. The entity keeps the component alive through its own
    // reference, which is why source can still be used on the next line.
    source->Release();
    source->classDefaults.Set(Count(7));
    const ScriptHandle e = NewEntityStandIn(&entity);
    const ScriptHandle value = NewValue(39, PropertyValue());
    // The 7 is set only in the class defaults, so finding it shows that the lookup goes past the
    // entity to its defaults.
    EXPECT_EQ(1, Ask(0x019F001D, profile, {Handle(e), Int(kCount), Handle(value)}));
    std::int32_t read = 0;
    EXPECT_TRUE(Payload<PropertyValue>(value).GetInt(read));
    EXPECT_EQ(7, read);
    EXPECT_EQ(0, Ask(0x019F001D, profile, {Handle(e), Int(0x10000003), Handle(value)})) << "absent";
    // A missing entity is an ordinary answer of 0, but a missing object for the output, tested
    // next, is an error.
    EXPECT_EQ(0, Ask(0x019F001D, profile, {Handle(-1), Int(kCount), Handle(value)})) << "no entity";
    EXPECT_EQ(NativeStatus::Error, Call(0x019F001D, {Handle(profile), Handle(e), Int(kCount), Handle(-1)}));
    EXPECT_TRUE(FrameUntouched());
    // The entity has no script host to ask.
    EXPECT_EQ(0, Ask(0x019F001E, profile, {Handle(e), Handle(NewValue(39, Count(8)))}));
    // The last argument must be a property value. A string object is refused by type before the
    // question of a script host matters.
    EXPECT_EQ(NativeStatus::Error, Call(0x019F001E, {Handle(profile), Handle(e), Handle(Str(u"x"))}));
}

// The game data's options definition object names two options, so the running client's
// files can write a profile and read it back.
class GameplayOptionsFiles : public GameplayOptionsNatives {
protected:
    // The id under which SetUp stores the definition object and to which the id map leads.
    static constexpr DID kDefinitions = 0x78000020;
    static constexpr PropertyID kSpeedOption = proptest::kSpeed;
    static constexpr PropertyID kCountOption = proptest::kCount;

    // Besides the two options, the table describes the definition object: an array of structs,
    // each pairing an option's property id with its display name.
    std::span<const PropertyRow> Properties() const override
    {
        using namespace gameplay_options_xml;
        static const PropertyRow rows[] = {
            {kOptionList, PropertyType::Array},      {kOptionProperty, PropertyType::Enum},
            {kOptionName, PropertyType::StringInfo}, {proptest::kRecord, PropertyType::Struct},
            {kSpeedOption, PropertyType::Float},     {kCountOption, PropertyType::Int},
        };
        return rows;
    }
    void SetUp() override
    {
        using namespace gameplay_options_xml;
        GameplayOptionsNatives::SetUp();
        // The base SetUp has just installed the recorder. This replaces it, so tests in this class
        // read and write real files.
        SetGameplayOptionsXml(&GameplayOptionsXmlFiles());
        dbtest::DIDMapContent map15;
        // The definition object is found through this map and not by a fixed id, so both the map
        // and the object have to be in the store.
        map15.dids1 = {{kDefinitionKey, kDefinitions}};
        world.store.Put(proptest::kMap15, dbtest::WriteDIDMap(proptest::kMap15, map15));
        PropertyValue list;
        list.InitForProperty(kOptionList);
        // The two pairs need one common type to form a list. std::pair deduces a plain pointer
        // from a string literal, so names of different lengths would work as well.
        for (const auto& [id, name] : {std::pair{kSpeedOption, u"Speed"}, std::pair{kCountOption, u"Count"}}) {
            PropertyValue element;
            element.InitForProperty(proptest::kRecord);
            PropertyValue option;
            option.InitForProperty(kOptionProperty);
            // The option's property id is itself the stored enum value, and it links the name to
            // the property in the saved options.
            option.SetEnum(id);
            StringInfo text;
            text.SetLiteral(RefWString(name), false);
            ASSERT_TRUE(element.MakePayloadUnique()->SetMember(kOptionProperty, option));
            ASSERT_TRUE(PropertyValueNested::SetObjectStringInfo(element, kOptionName, text));
            ASSERT_TRUE(list.Append(element));
        }
        PropertyCollection definitions;
        definitions.Set(list);
        // Stored last, once the list is complete, because the bytes are written from the
        // collection as it stands now.
        world.store.Put(kDefinitions, proptest::WriteDBProperties(kDefinitions, definitions));
    }

    // As a member it is built before SetUp runs and destroyed after TearDown, so the whole test
    // works inside the temporary home.
    testsupport::TempHome home;
    proptest::PropertyTestWorld world;
};

TEST_F(GameplayOptionsFiles, aProfileExportedByOneNativeIsImportedByTheOther)
{
    PropertyCollection saved;
    PropertyValue speed;
    speed.InitForProperty(kSpeedOption);
    speed.SetFloat(1.5f);
    saved.Set(speed);
    ASSERT_EQ(1, Ask(0x019F0001, profile, {Handle(Str(u"/t")), Handle(Str(u"/tell"))}));
    EXPECT_EQ(1, Ask(0x019F0025, profile, {Handle(NewValue(166, saved)), Handle(profile), Handle(Str(u"out.xml"))}));
    const std::string file = platform::GetDocumentsFolder() + "/Qorin/out.xml";
    ASSERT_EQ(0u, file.rfind(home.Root(), 0)) << "the profile lies in the temporary home";
    // A missing file gives an empty text here, so the search below fails with a clear report and
    // nothing is read from an empty optional.
    const std::string text = home.ReadFile(file).value_or("");
    // The file carries the option's name from the definition object, so without the data stored in
    // SetUp there would be no such text.
    EXPECT_NE(std::string::npos, text.find("\"Speed\"")) << text;

    // The map and the options are new and empty, so whatever is found in them after the import
    // came out of the file.
    const ScriptHandle map = NewEmpty(11);
    const ScriptHandle options = NewValue(166, PropertyCollection());
    EXPECT_EQ(1, Ask(0x019F0026, profile,
                     {Handle(options), Handle(profile), Handle(Str(u"out.xml")), Handle(map), Handle(-1), Handle(-1)}));
    EXPECT_EQ(1u, Payload<InterpHashMap11>(map).Count());
    PropertyValue read;
    float f = 0.0f;
    ASSERT_TRUE(Payload<PropertyCollection>(options).Get(kSpeedOption, read));
    ASSERT_TRUE(read.GetFloat(f));
    // 1.5 has an exact binary form, so plain equality is right even after the trip through text.
    EXPECT_EQ(1.5f, f);
}

} // namespace

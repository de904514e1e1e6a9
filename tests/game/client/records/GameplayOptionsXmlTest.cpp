// The options profile XML files: export then import, the section rules of import and the
// chat fonts merged only into text types the player has.
#include "game/client/records/GameplayOptionsXml.h"

#include <gtest/gtest.h>

#include <string>

#include "core/math/Color.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/support/OptionDefinitions.h"
#include "support/TempHome.h"

namespace {

using namespace gameplay_options_xml;
using proptest::kCount;
using proptest::kHealth;
using proptest::kSpeed;
using proptest::kState;

using optionstest::Font;
using optionstest::Fonts;
using optionstest::kDefinitions;

// Gives each test a temporary folder for its files and a property world in which a handful of
// options have names. Export and import find options through those names, so the definitions have
// to be in place before either is called.
class GameplayOptionsXml : public ::testing::Test {
protected:
    void SetUp() override
    {
        // "Speed" is named twice: its first id stays.
        const optionstest::NamedOption named[] = {
            {kSpeed, u"Speed"}, {kCount, u"Count"}, {kHealth, u"Health"}, {kCount, u"Speed"}, {kState, u"State"}};
        // A fatal failure here keeps the test body from running, so no test works with missing
        // definitions.
        ASSERT_TRUE(optionstest::PutOptionDefinitions(world, named));
    }

    // Looks a font up by its position in the list, not by its text type. A missing list or element
    // yields a default Color instead of a failure, so callers compare against components they
    // expect to have been set.
    static Color FontColor(const PropertyCollection& options, std::uint32_t index)
    {
        PropertyValue list;
        Color color;
        const PropertyValue* entry =
            options.Get(kChatFontList, list) ? PropertyValueNested::GetArrayElement(list, index) : nullptr;
        if (entry != nullptr) PropertyValueNested::GetObjectVector4(*entry, kChatColor, color);
        return color;
    }
    std::string File(const char* name) const { return home.Path(name); }
    // Produces the text that a text type is written as, by letting a property value format itself.
    // The hand-written XML below uses it, so the test doesn't depend on the spelling of the names.
    static std::string TypeText(std::uint64_t type)
    {
        PropertyValue value;
        value.InitForProperty(kChatTextType);
        value.SetBitfield64(type);
        RefString text;
        value.GetValueText(text, false);
        return std::string(text.CStr(), text.Length());
    }

    testsupport::TempHome home;
    proptest::PropertyTestWorld world;
};

TEST_F(GameplayOptionsXml, anExportedProfileReadsBack)
{
    GameplayOptionsProfile profile;
    // Added in reverse alphabetical order, so that finding "aa" before "zz" in the file shows that
    // the export sorts them. The options are set as Speed then Count for the same reason.
    profile.AddAlias(RefWString(u"zz"), RefWString(u"/sleep"));
    profile.AddAlias(RefWString(u"aa"), RefWString(u"/wave"));
    PropertyCollection options;
    PropertyValue speed;
    speed.InitForProperty(kSpeed);
    speed.SetFloat(2.5f);
    options.Set(speed);
    options.Set(proptest::IntValue(kCount, 7));
    // Red belongs to text type 2 and comes first, green belongs to text type 1 and comes second.
    options.Set(Fonts({Font(2, Color{1.0f, 0.0f, 0.0f, 1.0f}, 12), Font(1, Color{0.0f, 1.0f, 0.0f, 1.0f}, 10)}));

    const std::string path = File("profiles/new/mine.xml");
    ASSERT_TRUE(ExportOptionsToXML(options, profile, path)) << "the missing folders are made";
    const std::string text = home.ReadFile(path).value_or("");
    EXPECT_NE(std::string::npos, text.find("\r\n"));
    EXPECT_LT(text.find("\"aa\""), text.find("\"zz\"")) << text;
    EXPECT_LT(text.find("\"Count\""), text.find("\"Speed\"")) << text;
    EXPECT_EQ(std::string::npos, text.find("Health")) << "an option without a value is left out";
    EXPECT_EQ(2u, [&] {
        std::size_t n = 0;
        // Each search starts one character past the previous hit, so every opening ChatFont tag is
        // counted once; the two fonts above give 2.
        for (std::size_t at = text.find("<ChatFont"); at != std::string::npos; at = text.find("<ChatFont", at + 1))
            ++n;
        return n;
    }());

    // The player has both text types, in other colours.
    PropertyCollection read;
    // The list is in the opposite order to the exported one. Matching by position would give index
    // 0 the red; matching by text type gives it the green, as checked below.
    read.Set(Fonts({Font(1, Color{0.0f, 0.0f, 1.0f, 1.0f}, 8), Font(2, Color{0.0f, 0.0f, 1.0f, 1.0f}, 8)}));
    UISaveLocations layouts;
    GameplayOptionsProfile::AliasTable aliases;
    ASSERT_TRUE(ImportOptionsFromXML(path, read, layouts, aliases));
    EXPECT_EQ(2u, aliases.Count());
    ASSERT_NE(nullptr, aliases.FindValue(RefWString(u"aa")));
    EXPECT_EQ(u"/wave", std::u16string(aliases.FindValue(RefWString(u"aa"))->GetView()));
    PropertyValue value;
    float f = 0.0f;
    ASSERT_TRUE(read.Get(kSpeed, value));
    ASSERT_TRUE(value.GetFloat(f));
    // SetUp also gives the name Speed to the Count option. If that later entry won, this value
    // would not come back under kSpeed.
    EXPECT_EQ(2.5f, f);
    std::int32_t n = 0;
    ASSERT_TRUE(read.Get(kCount, value));
    ASSERT_TRUE(value.GetInt(n));
    EXPECT_EQ(7, n);
    EXPECT_EQ(1.0f, FontColor(read, 0).g) << "text type 1 got the exported green";
    EXPECT_EQ(1.0f, FontColor(read, 1).r) << "text type 2 got the exported red";
}

TEST_F(GameplayOptionsXml, importReadsSectionsInItsOwnOrderAndChangesOnlyKnownFonts)
{
    const std::string known = TypeText(1), unknown = TypeText(4);
    ASSERT_FALSE(known.empty());
    // If both types printed the same text, the entry for the unknown type would match the player's
    // font and the test would prove nothing.
    ASSERT_NE(known, unknown);
    // Each section mixes good and bad entries. The third font repeats the known type with an
    // unreadable colour, which must not disturb the first; Count appears twice; State has a value
    // that is no bool; one option name is undefined; and one alias has no Value. The sections also
    // stand in a different order from ChatColors last, so import can't rely on their position in
    // the file.
    ASSERT_TRUE(home.WriteFile("a.xml", "<UI><Version Value=\"1.0\"/>"
                                        "<ChatColors>"
                                        "<ChatFont TextType=\"" +
                                            known +
                                            "\" Color=\"0.5 0.5 0.5 0.5\" Size=\"9\"/>"
                                            "<ChatFont TextType=\"" +
                                            unknown +
                                            "\" Color=\"0.5 0.5 0.5 0.5\" Size=\"9\"/>"
                                            "<ChatFont TextType=\"" +
                                            known +
                                            "\" Color=\"not a colour\" Size=\"9\"/>"
                                            "</ChatColors>"
                                            "<Options><Option Name=\"Count\" Value=\"3\"/>"
                                            "<Option Name=\"Count\" Value=\"4\"/>"
                                            "<Option Name=\"State\" Value=\"maybe\"/>"
                                            "<Option Name=\"Unknown\" Value=\"1\"/></Options>"
                                            "<Aliases><Alias String=\"a\" Value=\"b\"/><Alias String=\"c\"/></Aliases>"
                                            "<Aliases><Alias String=\"x\" Value=\"y\"/></Aliases>"
                                            "</UI>"));
    PropertyCollection options;
    // The player has text type 1 only, in blue, so both a changed colour and an added entry would
    // be noticed.
    options.Set(Fonts({Font(1, Color{0.0f, 0.0f, 1.0f, 1.0f}, 8)}));
    UISaveLocations layouts;
    GameplayOptionsProfile::AliasTable aliases;
    ASSERT_TRUE(ImportOptionsFromXML(File("a.xml"), options, layouts, aliases));

    // The two are "a" and "c", the latter kept with an empty value; "x" from the second element
    // must not be counted.
    EXPECT_EQ(2u, aliases.Count()) << "a second Aliases element is ignored";
    ASSERT_NE(nullptr, aliases.FindValue(RefWString(u"c")));
    EXPECT_TRUE(aliases.FindValue(RefWString(u"c"))->GetView().empty());
    PropertyValue value;
    std::int32_t n = 0;
    ASSERT_TRUE(options.Get(kCount, value));
    ASSERT_TRUE(value.GetInt(n));
    EXPECT_EQ(3, n) << "the first value of an option stays";
    EXPECT_FALSE(options.Get(kState, value)) << "a value that does not parse is skipped";

    PropertyValue list;
    std::uint32_t count = 0;
    ASSERT_TRUE(options.Get(kChatFontList, list));
    ASSERT_TRUE(list.GetArraySize(count));
    EXPECT_EQ(1u, count) << "a text type the player lacks is not added";
    // Red becomes 0.5 from the first entry, while the file's alpha of 0.5 is replaced.
    const Color color = FontColor(options, 0);
    EXPECT_EQ(0.5f, color.r);
    EXPECT_EQ(1.0f, color.a) << "alpha is forced to 1";

    // Without a chat font list of its own the file's fonts are ignored.
    PropertyCollection bare;
    // The missing list is no error: the import still succeeds, and it doesn't create a list.
    ASSERT_TRUE(ImportOptionsFromXML(File("a.xml"), bare, layouts, aliases));
    EXPECT_FALSE(bare.Get(kChatFontList, list));
}

TEST_F(GameplayOptionsXml, badFilesAreRefused)
{
    PropertyCollection options;
    UISaveLocations layouts;
    GameplayOptionsProfile::AliasTable aliases;
    EXPECT_FALSE(ImportOptionsFromXML(File("missing.xml"), options, layouts, aliases));
    // The Aliases element is never closed, so the document isn't well formed and the whole import
    // fails.
    ASSERT_TRUE(home.WriteFile("broken.xml", "<UI><Aliases><Alias String=\"a\" Value=\"b\"/></UI>"));
    EXPECT_FALSE(ImportOptionsFromXML(File("broken.xml"), options, layouts, aliases));
    ASSERT_TRUE(home.WriteFile("entity.xml", "<!DOCTYPE UI [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                             "<UI><Aliases><Alias String=\"a\" Value=\"&x;\"/></Aliases></UI>"));
    // The result is left unchecked on purpose: refusing the file and reading it without the
    // entity's content are both acceptable. Only the alias value matters, and it may be absent,
    // hence the null test before it is read.
    ImportOptionsFromXML(File("entity.xml"), options, layouts, aliases);
    const RefWString* value = aliases.FindValue(RefWString(u"a"));
    EXPECT_TRUE(value == nullptr || value->GetView().find(u"root") == std::u16string_view::npos)
        << "no external entity is resolved";
    EXPECT_EQ(0u, options.Count());
}

TEST_F(GameplayOptionsXml, exportNeedsTheOptionsDefinition)
{
    // Without the definitions there are no option names to write, so export reports failure even
    // for an empty collection and profile.
    world.store.Remove(kDefinitions);
    PropertyCollection options;
    GameplayOptionsProfile profile;
    EXPECT_FALSE(ExportOptionsToXML(options, profile, File("x.xml")));
}

} // namespace

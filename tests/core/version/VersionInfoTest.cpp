/*
 * Checks how VersionInfo reads a module's version record: choosing a translation, looking up
 * strings in its table, joining the build text and reading the fixed file version. Most tests hand
 * a made-up record to LoadRecord on an object built without a module, so they do not depend on a
 * real file. The last ones resolve real modules from function addresses and look up language
 * names. A failed lookup is expected to leave the caller's string alone.
 */
#include "core/version/VersionInfo.h"

#include <gnu/libc-version.h>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Builds one string table per translation, named by language and code page in hex: {0x0409,
// 0x04B0} gives table "040904b0" with the value "build-040904b0". The value read back therefore
// tells which table answered.
std::shared_ptr<VersionResource> RecordVersion(std::vector<VersionTranslation> translations)
{
    auto record = std::make_shared<VersionResource>();
    record->translations = std::move(translations);
    for (const VersionTranslation& t : record->translations) {
        // Two groups of four hex digits and the terminator.
        char text[9];
        std::snprintf(text, sizeof text, "%04x%04x", t.language, t.codePage);
        record->tables.push_back({text, {{"MorvaneBuildVersion", std::string("build-") + text}}});
    }
    return record;
}

TEST(VersionInfo, aModuleWithoutRecordShouldAnswerNothing)
{
    VersionInfo info(nullptr);
    EXPECT_TRUE(info.GetTranslationText().IsEmpty());
    EXPECT_EQ(info.GetTranslationCount(), 0u);
    RefString out("unchanged");
    EXPECT_FALSE(info.GetString("MorvaneBuildVersion", out));
    EXPECT_STREQ(out.CStr(), "unchanged");
    EXPECT_FALSE(info.SelectTranslation({0x0409, 0x04B0}));
    info.BuildVersionText();
    // With neither build version nor comments, the fixed middle part of the text is all that
    // remains.
    EXPECT_STREQ(info.GetBuildText().CStr(), " Portal:");
    // All bits set is the answer when there is no fixed file information.
    EXPECT_EQ(info.GetFileVersionHigh(), 0xFFFFFFFFu);
    EXPECT_EQ(info.GetFileVersionLow(), 0xFFFFFFFFu);
}

TEST(VersionInfo, translationShouldPreferUsEnglishUtf16)
{
    struct Case {
        std::vector<VersionTranslation> translations;
        const char* selected;
    };
    // The pair 0x0409/0x04B0 wins wherever it stands in the list. In the last case each entry
    // matches only one half of it, and the first entry is selected.
    const Case cases[] = {
        {{{0x0407, 0x04E4}}, "040704e4"},
        {{{0x0407, 0x04E4}, {0x0409, 0x04B0}}, "040904b0"},
        {{{0x0409, 0x04B0}, {0x0407, 0x04E4}}, "040904b0"},
        {{{0x0409, 0x04E4}, {0x040C, 0x04B0}}, "040904e4"},
    };
    for (const Case& c : cases) {
        VersionInfo info(nullptr);
        info.LoadRecord(RecordVersion(c.translations), RefString("module"));
        EXPECT_STREQ(info.GetTranslationText().CStr(), c.selected);
        RefString build;
        EXPECT_TRUE(info.GetString("MorvaneBuildVersion", build));
        EXPECT_EQ(std::string(build.CStr()), std::string("build-") + c.selected);
    }
}

TEST(VersionInfo, selectTranslationShouldNeedAnExactPair)
{
    VersionInfo info(nullptr);
    info.LoadRecord(RecordVersion({{0x0407, 0x04E4}, {0x0409, 0x04B0}}), RefString("m"));
    // The language of the first entry with the code page of the second matches neither, and the
    // earlier selection stays in force.
    EXPECT_FALSE(info.SelectTranslation({0x0407, 0x04B0}));
    EXPECT_STREQ(info.GetTranslationText().CStr(), "040904b0");
    EXPECT_TRUE(info.SelectTranslation({0x0407, 0x04E4}));
    RefWString wide;
    EXPECT_TRUE(info.GetStringW(u"MorvaneBuildVersion", wide));
    EXPECT_EQ(wide.GetView(), u"build-040704e4");
    EXPECT_FALSE(info.GetStringW(u"Comments", wide));
}

TEST(VersionInfo, buildTextShouldJoinBuildVersionAndComments)
{
    auto record = RecordVersion({{0x0409, 0x04B0}});
    VersionInfo info(nullptr);
    info.LoadRecord(record, RefString("m"));
    info.BuildVersionText();
    EXPECT_STREQ(info.GetBuildText().CStr(), "build-040904b0 Portal:");
    EXPECT_EQ(info.GetFileVersionHigh(), 0xFFFFFFFFu); // no fixed file information

    // Changes the record the test still shares, then loads it and builds the text again, since
    // GetBuildText returns the result of the last BuildVersionText.
    record->tables[0].values.emplace_back("Comments", "Live");
    record->hasFixedFileInfo = true;
    record->fileVersionMS = 0x00060000;
    record->fileVersionLS = 0x00070001;
    info.LoadRecord(record, RefString("m"));
    info.BuildVersionText();
    EXPECT_STREQ(info.GetBuildText().CStr(), "build-040904b0 Portal:Live");
    EXPECT_EQ(info.GetFileVersionHigh(), 0x00060000u);
    EXPECT_EQ(info.GetFileVersionLow(), 0x00070001u);
}

TEST(VersionInfo, theProgramShouldCarryTheBuildRecord)
{
    // The address of a function in this program must lead to the program's own module, which is
    // what GetModuleHandle gives for null.
    const HMODULE self = GetModuleOfAddress(reinterpret_cast<const void*>(&RecordVersion));
    EXPECT_EQ(self, platform::GetModuleHandle(nullptr));
    const VersionInfo info; // the module of this code
    EXPECT_STREQ(info.GetTranslationText().CStr(), "040904b0");
    EXPECT_FALSE(info.GetFileName().IsEmpty());
    // These values depend on the build, so they only have to be present and not empty.
    const char* const keys[] = {"MorvaneBuildVersion", "ProductName", "CompanyName", "FileVersion", "MorvaneType"};
    for (const char* key : keys) {
        RefString value;
        EXPECT_TRUE(info.GetString(key, value)) << key;
        EXPECT_FALSE(value.IsEmpty()) << key;
    }
    EXPECT_TRUE(info.HasFixedFileInfo());
}

TEST(VersionInfo, aSharedLibraryShouldHaveANameButNoRecord)
{
    // A function no sanitizer runtime stands in for: clang links its runtime into the program.
    const HMODULE libc = GetModuleOfAddress(reinterpret_cast<const void*>(&gnu_get_libc_version));
    ASSERT_NE(libc, nullptr);
    EXPECT_NE(libc, platform::GetModuleHandle(nullptr));
    const VersionInfo info(libc);
    // Searches for ".so" anywhere in the name, because a library's file name may go on with a
    // version number after it.
    EXPECT_NE(std::string(info.GetFileName().CStr()).find(".so"), std::string::npos);
    EXPECT_EQ(info.GetTranslationCount(), 0u);
    // A null address belongs to no module.
    EXPECT_EQ(GetModuleOfAddress(nullptr), nullptr);
}

TEST(VersionInfo, languageNamesShouldComeFromTheTable)
{
    RefString name;
    EXPECT_TRUE(GetLanguageName(0x0409, name));
    EXPECT_STREQ(name.CStr(), "English (United States)");
    EXPECT_TRUE(GetLanguageName(0x0407, name));
    EXPECT_STREQ(name.CStr(), "German (Germany)");
    RefString kept("kept");
    // An unknown language id fails and leaves the output as it was.
    EXPECT_FALSE(GetLanguageName(0x7777, kept));
    EXPECT_STREQ(kept.CStr(), "kept");
}

} // namespace

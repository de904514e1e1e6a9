/*
 * Checks how a plug-in's XML description is read into a PluginInfo: which documents count as
 * valid, how texts are trimmed or cut, and what a missing apartment or file gives. The helpers
 * build a document around the part a test cares about and parse it from memory, so just the last
 * test touches a path. The objects are reference counted, and the tests release what they create.
 */
#include <string>

#include <gtest/gtest.h>

#include "plugin/bindings/host/PluginInfo.h"

namespace plugininfotest {

// One document and whether it must be accepted; the first field is the label printed when the
// check fails.
struct DescriptionCase {
    const char* what;
    std::string xml;
    bool valid;
};

// Wraps the given elements in a well-formed document. The second argument stands beside
// Information, not inside it, and defaults to a single Package, so a row that leaves it out tests
// the Information part alone.
std::string Described(const std::string& information, const std::string& rest = "<Package>A.B</Package>")
{
    return "<Plugin><Information>" + information + "</Information>" + rest + "</Plugin>";
}

// The caller owns the returned object and must call Release on it. An invalid document still gives
// an object, with its valid flag false.
PluginInfo* Read(const std::string& xml)
{
    auto* info = new PluginInfo();
    ReadPluginDescription(*info, xml.data(), xml.size());
    return info;
}

std::string Narrow(const RefWString& text)
{
    // The characters are copied into the returned string before the temporary RefString is
    // destroyed.
    return RefString::FromWide(text, 65001).CStr();
}

} // namespace plugininfotest

using plugininfotest::DescriptionCase;
using plugininfotest::Described;
using plugininfotest::Narrow;
using plugininfotest::Read;

class PluginDescriptionRules : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(PluginDescriptionRules, followEveryValidityRule)
{
    PluginInfo* info = Read(GetParam().xml);
    // A check that lets the test go on, so the Release below is reached after a mismatch too.
    EXPECT_EQ(info->valid, GetParam().valid) << GetParam().what;
    info->Release();
}

// Name, Version and Package may have 120 characters and make the plug-in invalid at 121. An absent
// Author is fine, but one of nothing but blanks is not. Package is looked for at any depth and
// must occur exactly once, whereas a second Information or Configuration is refused. The entity
// row names a file that exists on many systems; its text must not end up as the plug-in's name.
INSTANTIATE_TEST_SUITE_P(
    Table, PluginDescriptionRules,
    ::testing::Values(
        DescriptionCase{"minimal", Described("<Name>P</Name>"), true},
        DescriptionCase{"no Author is fine", Described("<Name>P</Name><Version>1</Version>"), true},
        DescriptionCase{"empty Author", Described("<Name>P</Name><Author> \t</Author>"), false},
        DescriptionCase{"no Name", Described("<Version>1</Version>"), false},
        DescriptionCase{"Name twice", Described("<Name>P</Name><Name>Q</Name>"), false},
        DescriptionCase{"Name of 120", Described("<Name>" + std::string(120, 'n') + "</Name>"), true},
        DescriptionCase{"Name of 121", Described("<Name>" + std::string(121, 'n') + "</Name>"), false},
        DescriptionCase{"Version of 121", Described("<Name>P</Name><Version>" + std::string(121, 'v') + "</Version>"), false},
        DescriptionCase{"wrong root", "<Plug><Information><Name>P</Name></Information><Package>A</Package></Plug>", false},
        DescriptionCase{"two Information", "<Plugin><Information><Name>P</Name></Information><Information/>"
                                           "<Package>A</Package></Plugin>", false},
        DescriptionCase{"no Package", Described("<Name>P</Name>", ""), false},
        DescriptionCase{"two Packages", Described("<Name>P</Name>", "<Package>A</Package><Package>B</Package>"), false},
        DescriptionCase{"empty Package", Described("<Name>P</Name>", "<Package> </Package>"), false},
        DescriptionCase{"Package of 121", Described("<Name>P</Name>", "<Package>" + std::string(121, 'p') + "</Package>"), false},
        DescriptionCase{"two Configurations", Described("<Name>P</Name>", "<Package>A</Package><Configuration/><Configuration/>"), false},
        DescriptionCase{"nested Package counts", Described("<Name>P</Name>", "<X><Package>A</Package></X>"), true},
        DescriptionCase{"not XML", "<Plugin><Information>", false},
        DescriptionCase{"an external entity is not fetched",
                        "<!DOCTYPE Plugin [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" + Described("<Name>&e;</Name>"), false}));

TEST(PluginDescription, textsAreTrimmedLongOnesCutAndTheApartmentTakenAsWritten)
{
    // Each long text here is over its limit: Author has 130 characters, Description 3000 and Image
    // 125. They are shortened to 120, 2048 and 120 and the plug-in stays valid, unlike an overlong
    // Name, Version or Package.
    PluginInfo* info = Read(Described("<Name>\n  Tool\t</Name><Author>" + std::string(130, 'a') + "</Author><Description>" +
                                          std::string(3000, 'd') + "</Description><Image>" + std::string(125, 'i') +
                                          "</Image><Other>ignored</Other>",
                                      "<Package> A.B </Package><Configuration Apartment=\" Tools \"/>"));
    ASSERT_TRUE(info->valid);
    EXPECT_EQ(Narrow(info->name), "Tool");
    EXPECT_EQ(info->author.Length(), 120u);
    EXPECT_EQ(info->description.Length(), 2048u);
    EXPECT_EQ(info->image.Length(), 120u);
    EXPECT_EQ(Narrow(info->package), "A.B");
    // The apartment keeps its blanks although the Package text loses them, so " Tools " is not the
    // same text as "Tools".
    EXPECT_EQ(Narrow(info->apartment), " Tools ");
    info->Release();
    // A Configuration element without the attribute counts as naming no apartment, and Default is
    // filled in.
    info = Read(Described("<Name>P</Name>", "<Package>A</Package><Configuration/>"));
    EXPECT_EQ(Narrow(info->apartment), "Default");
    info->Release();
}

TEST(PluginDescription, aMissingFileIsInvalid)
{
    // The constructor reads the file itself. The folder is taken from the path, with its closing
    // slash, even though nothing could be read.
    auto* info = new PluginInfo(RefString("/nonexistent/folder/x.plugin"));
    EXPECT_FALSE(info->valid);
    EXPECT_STREQ(info->folder.CStr(), "/nonexistent/folder/");
    info->Release();
}

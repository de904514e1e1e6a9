#include "core/util/BuildVersion.h"

#include <gtest/gtest.h>

namespace {

class FakeCache : public CacheIdentitySource {
public:
    void GetIdentityRecord(GUID& guid, RefWString& name) const override
    {
        guid = MakeGuid(0x37EE8AF1, 0x86AB, 0x4E1D, 0xBBD4, 0xFB41A4BB22BBull);
        name = RefWString(u"Caf\u00e9");
    }
};

TEST(BuildVersion, theProgramRecordShouldGiveTheBuildVersion)
{
    RefString build;
    EXPECT_TRUE(GetBuildVersion(build));
    EXPECT_FALSE(build.IsEmpty());
    RefString comments("kept");
    if (!GetVersionComments(comments)) {
        EXPECT_STREQ(comments.CStr(), "kept"); // an empty Comments value is left out of the record
    }
}

TEST(BuildVersion, identityTextsShouldNeedTheCache)
{
    RefString text("kept");
    EXPECT_FALSE(GetIdentityGuidText(text));
    EXPECT_FALSE(GetIdentityNameText(text));
    EXPECT_STREQ(text.CStr(), "kept");

    FakeCache cache;
    SetCacheIdentitySource(&cache);
    EXPECT_TRUE(GetIdentityGuidText(text));
    EXPECT_STREQ(text.CStr(), "37EE8AF1-86AB-4E1D-BBD4-FB41A4BB22BB");
    EXPECT_TRUE(GetIdentityNameText(text));
    EXPECT_STREQ(text.CStr(), "Caf\xE9"); // Windows-1252

    FakeCache other;
    ClearCacheIdentitySource(&other); // not the installed one: stays
    EXPECT_TRUE(GetIdentityGuidText(text));
    ClearCacheIdentitySource(&cache);
    EXPECT_FALSE(GetIdentityGuidText(text));
}

} // namespace

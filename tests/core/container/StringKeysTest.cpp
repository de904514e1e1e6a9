/*
 * Checks how string keys behave in the hash maps: plain maps compare the exact text, while the
 * wide-name table ignores case. Lookups use strings built separately from the stored key, so a
 * match cannot rest on a shared block. Reference counts show that nodes hold their keys until they
 * are deleted.
 */
#include "core/container/StringKeys.h"
#include "core/container/WideNameHashTable.h"

#include <gtest/gtest.h>

#include "core/string/NameHash.h"

namespace {

TEST(HashMapStringKeys, refStringKeysHashByTheNameHashAndCompareByText)
{
    HashTable<HashMapNode<RefString, int>> map;
    EXPECT_TRUE(map.Insert(RefString("Render.GraphicsCore"), 1));
    EXPECT_TRUE(map.Insert(RefString("Sound.MasterVolume"), 2));
    EXPECT_FALSE(map.Insert(RefString("Render.GraphicsCore"), 3));
    // An equal text in another block finds the entry.
    RefString probe = RefString::FromChars("Render.GraphicsCoreX", 19);
    // The probe was built from the first 19 characters, which cuts off the X and leaves the stored
    // text.
    ASSERT_NE(map.FindValue(probe), nullptr);
    EXPECT_EQ(*map.FindValue(probe), 1);
    EXPECT_EQ(map.FindValue(RefString("render.graphicscore")), nullptr);
    EXPECT_EQ(HashMapKeyTraits<RefString>::Hash(probe), NameHash("Render.GraphicsCore"));
}

TEST(HashMapStringKeys, clearReleasesTheKeysOfDeletedNodes)
{
    RefString key("shared-key");
    {
        HashTable<HashMapNode<RefString, int>> map;
        map.Insert(key, 1);
        EXPECT_EQ(key.RefCount(), 2);
        map.Clear();
        EXPECT_EQ(key.RefCount(), 1);
        // Leaves a node for the map's destructor, so the last count covers that path too.
        map.Insert(key, 2);
    }
    EXPECT_EQ(key.RefCount(), 1);
}

TEST(HashMapStringKeys, caseInsensitiveWideKeysMatchIgnoringCase)
{
    WideNameHashTable<int> map;
    EXPECT_EQ(map.FindValue(RefWString(u"exec")), nullptr);
    map.Insert(RefWString(u"Exec"), 7);
    ASSERT_NE(map.FindValue(RefWString(u"EXEC")), nullptr);
    EXPECT_EQ(*map.FindValue(RefWString(u"exec")), 7);
    // The same key type in a plain table still distinguishes case, so folding belongs to
    // WideNameHashTable and not to RefWString keys in general.
    HashTable<HashMapNode<RefWString, int>> exact;
    exact.Insert(RefWString(u"Exec"), 7);
    EXPECT_EQ(exact.FindValue(RefWString(u"EXEC")), nullptr);
}

} // namespace

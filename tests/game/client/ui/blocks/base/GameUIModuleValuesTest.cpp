/*
 * Compares the cached id hashes with NameHash of their texts, then fills two shared maps and a
 * shared text and expects one reset to empty them.
 */
#include <gtest/gtest.h>

#include "core/string/NameHash.h"
#include "game/client/ui/blocks/base/GameUIModuleValues.h"

TEST(GameUIModuleValues, theIdHashesAreTheNameHashesOfTheirTextsAndResetEmptiesTheMapsAndTexts)
{
    const GameUIIdHashes& hashes = GetGameUIIdHashes();
    EXPECT_EQ(hashes.surveyId, NameHash("SURVEYID"));
    EXPECT_EQ(hashes.combatRegenId, NameHash("COMBATREGEN"));
    EXPECT_EQ(hashes.nonCombatRegenId, NameHash("NONCOMBATREGEN"));
    EXPECT_EQ(hashes.invalidTabNameMessageId, NameHash("ID_IMTab_RenameTab_InvalidName"));
    EXPECT_NE(hashes.combatRegenId, hashes.nonCombatRegenId);

    GameUIModuleMaps& maps = GetGameUIModuleMaps();
    // The maps come from a global accessor, so this holds only while no earlier test in the
    // process has left entries behind.
    EXPECT_TRUE(maps.portraitsByKind.IsEmpty());
    EXPECT_EQ(maps.portraitsByKind.BucketCount(), 23u);
    maps.portraitsByKind.Insert(3u, DID{0x06000001});
    maps.slotStatesByIndex.Insert(1u, 2u);
    GetWorldPropertyFilterText() = RefWString(u"speed");
    ResetGameUIModuleValues();
    EXPECT_TRUE(maps.portraitsByKind.IsEmpty());
    EXPECT_TRUE(maps.slotStatesByIndex.IsEmpty());
    EXPECT_TRUE(GetWorldPropertyFilterText().IsEmpty());
    EXPECT_TRUE(GetDeveloperPanelText().IsEmpty());
}

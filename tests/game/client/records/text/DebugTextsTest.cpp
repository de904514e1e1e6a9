/*
 * Checks the debug texts for ids, enum values, booleans and entities, mostly by exact string, with
 * markers standing in for what is missing. The first two tests need no database. The last one sets
 * up a store, an object cache and a type cache, then asks for the same entity's text before and
 * after its block is stored, so the order of its steps matters.
 */
#include "game/client/records/text/DebugTexts.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/region/EntityDescSet.h"
#include "engine/shared/region/LBI.h"

namespace {

std::string Str(const RefString& text)
{
    // Copies by the stored length instead of searching for a terminator.
    return std::string(text.CStr(), text.Length());
}

TEST(DebugTexts, valuesShowMarkersForWhatIsMissing)
{
    EXPECT_EQ("<INVALID_DID>", Str(debug_texts::DataIDText(0)));
    // The marker belongs to the zero id; this nonzero id gives an empty text instead.
    EXPECT_EQ("", Str(debug_texts::DataIDText(0x70000001)));
    // No enumeration data is loaded: no value has a name.
    EXPECT_EQ("<Unknown value> [0x0000002a]", Str(debug_texts::EnumValueText(42, 0x10000132)));
    EXPECT_EQ("<Unknown value> [0x0000002a]", Str(debug_texts::EnumValueTextOrUnknown(42, 0x10000132)));
    EXPECT_EQ("true", Str(debug_texts::BoolText(true)));
    EXPECT_EQ("false", Str(debug_texts::BoolText(false)));
}

TEST(DebugTexts, entitiesAndTheirIds)
{
    for (const auto text :
         {&debug_texts::EntityNameText, &debug_texts::EntityDebugText, &debug_texts::EntityDebugTextShort})
        EXPECT_EQ("<INVALID ENTITY>", Str(text(nullptr)));
    EXPECT_EQ("<INVALID>", Str(debug_texts::InstanceIDDebugText(kInvalidEntityInstanceID)));
    EXPECT_EQ("<INVALID>", Str(debug_texts::InstanceIDDebugTextShort(kInvalidEntityInstanceID)));
    // An id whose entity is not known prints only the bracketed id.
    EXPECT_EQ("[IID: 0x0200000000000001]", Str(debug_texts::InstanceIDDebugText(0x0200000000000001ull)));
    EXPECT_EQ("[IID: 0x0200000000000001]", Str(debug_texts::InstanceIDDebugTextShort(0x0200000000000001ull)));

    // An entity without a name, description or position: named by its (invalid) data id,
    // which the short form then does not repeat.
    WorldEntity entity;
    entity.instanceID = 0x0300000000000007ull;
    EXPECT_EQ("<INVALID_DID>", Str(debug_texts::EntityNameText(&entity)));
    EXPECT_EQ("[Name: <INVALID_DID>][IID: 0x0300000000000007][DID: <INVALID_DID>]",
              Str(debug_texts::EntityDebugText(&entity)));
    EXPECT_EQ("[IID: 0x0300000000000007][Name: <INVALID_DID>]", Str(debug_texts::EntityDebugTextShort(&entity)));
}

TEST(DebugTexts, aPlacedEntityShowsWhereTheWorldDataPutIt)
{
    // Region 1, block (2, 3): the block's instance data places description 0x42 at (10, 20, 1).
    constexpr DID kBlock = 0x80210203;
    // The fields add up to 0x0110203000000042: region 1 in the top byte, then a 1, block x 2,
    // block y 3, and 0x42 in the low bits. The expected WB ID text below is this number.
    const InstanceID placed =
        (InstanceID{1} << 56) | (InstanceID{1} << 52) | (InstanceID{2} << 44) | (InstanceID{3} << 36) | 0x42;
    dbtest::EnsureEngineRegistry();
    dbtest::MemoryFileStore store;
    auto* cache = new dbtest::TestDBCache(store);
    // Lets the cache create LBI objects, the type that holds a block's placed entities.
    RegisterTypeCache(new DBTypeCache(&LBI::Create, LBI::kDataType));

    WorldEntity entity;
    entity.instanceID = 0x0300000000000007ull;
    auto* info = new EntityCreationInfo();
    info->templateInstanceID = placed;
    entity.creationInfo.Attach(info);
    const std::string wbId = "[WB ID: 0x0110203000000042]";
    std::string text = Str(debug_texts::EntityDebugText(&entity));
    EXPECT_NE(std::string::npos, text.find(wbId));
    EXPECT_EQ(std::string::npos, text.find("[WB Position: ")) << "no block data";

    auto* lbi = new LBI();
    lbi->SetDID(kBlock);
    EntityDesc desc(7, InvalidDID);
    // Carries the same id as the entity's templateInstanceID, which ties this description to the
    // entity.
    desc.RTIID = placed;
    desc.frame.origin = Vec3(10.0f, 20.0f, 1.0f);
    lbi->entitySet->descs.push_back(desc);
    store.Put(kBlock, dbtest::WriteObject(*lbi, 38));
    // The block now exists only as the bytes in the store, so the next text has to load it from
    // there.
    lbi->Release();

    // The call above found no block, and this one does: an earlier miss does not stop a later
    // load.
    text = Str(debug_texts::EntityDebugText(&entity));
    const std::size_t at = text.find("[WB Position: ");
    ASSERT_NE(std::string::npos, at) << text;
    EXPECT_LT(text.find(wbId), at) << "the placement id comes before the positions";
    EXPECT_EQ(']', text.back());

    // The entity lets go of its creation info first; then the cache drops its objects, its type
    // caches and finally itself, while the store it reads from is still alive.
    entity.creationInfo.Reset();
    cache->ReleaseAll();
    cache->ReleaseTypeCaches();
    cache->Release();
}

} // namespace

// Game settings without their objects: every reading answers false or its neutral value and
// leaves the caller's output as it was. The cell object filter: the mapped object is refused
// unless it is of creation class 1, and attachments of kind 8 are refused as the engine does.
#include "game/client/state/data/GameSettings.h"

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

TEST(GameSettings, aKeyWithoutASettingAnswersFalseAndLeavesTheOutputUnchanged)
{
    // A fresh value has property id 0 and type None, so finding both again after the failed read
    // proves that nothing was written.
    PropertyValue out;
    EXPECT_FALSE(GetGameSetting(131, out));
    EXPECT_EQ(out.GetPropertyID(), 0u);
    EXPECT_EQ(out.GetType(), PropertyType::None);
    EXPECT_FALSE(GetGameSettingByDID(0x78000001, out));
    EXPECT_FALSE(IsGameSettingAtDefault(0x78000001));
    EXPECT_EQ(ReadGameSettingInt(251), 0);
}

TEST(GameSettings, anEmptyHolderIsNotReadOnlyAndHasNoValue)
{
    DBPropertiesRef holder;
    // The failed load leaves the holder empty, and the accessors below must cope with that, each
    // giving its neutral answer.
    EXPECT_FALSE(GameSetting::Load(InvalidDID, holder));
    EXPECT_FALSE(GameSetting::IsReadOnly(holder));
    EXPECT_EQ(GameSetting::GetKind(holder), 0u);
    EXPECT_EQ(GameSetting::GetPropertyID(holder), 0u);
    // The text is set beforehand, because an empty string could not show whether a failed GetName
    // had cleared it.
    RefWString name(u"kept");
    EXPECT_FALSE(GameSetting::GetName(holder, name));
    EXPECT_EQ(name, RefWString(u"kept"));
    PropertyValue value;
    EXPECT_FALSE(GameSetting::GetValue(holder, value));
    EXPECT_FALSE(GameSetting::IsAtDefault(holder));
}

TEST(GameEntityFilterTest, theMappedObjectIsRefusedUnlessItIsOfCreationClassOne)
{
    using namespace proptest;
    constexpr DID kHidden = 0x70000042;
    PropertyTestWorld world;
    dbtest::DIDMapContent map15;
    // Put stores a whole map under this id, so the master table's entry has to be listed again
    // next to the one that names the hidden object.
    map15.dids1 = {{MasterProperty::kMappedKey, kMasterTableDID}, {0x10000023, kHidden}};
    world.store.Put(kMap15, dbtest::WriteDIDMap(kMap15, map15));

    ServiceRegistry::ResetForTesting();
    // The second registration must do no harm: the lookup below still has to find a working
    // filter.
    RegisterGameEntityFilter();
    RegisterGameEntityFilter();
    CellObjectFilter* filter = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->LookupInterface(CLSID_CellObjectFilterService, CellObjectFilter::InterfaceId,
                                                      reinterpret_cast<void**>(&filter)),
              S_OK);
    const std::uint32_t plain[] = {3, 5};
    // The refused kind 8 stands second, so a filter that looked at just the first attachment would
    // let it through.
    const std::uint32_t refusedKind[] = {3, 8};
    struct Case {
        std::uint32_t creationType;
        DID definition;
        const std::uint32_t* kinds;
        std::uint32_t count;
        bool accepted;
    };
    // For the mapped object, creation types 1 and 0 are refused while 7 and 8 pass. The
    // neighbouring id with type 1 is accepted, so the refusal hangs on that object. The last row
    // shows that an attachment of kind 8 refuses even where the type would pass.
    const Case cases[] = {
        {1, kHidden, nullptr, 0, false},   {0, kHidden, plain, 2, false},  {7, kHidden, nullptr, 0, true},
        {8, kHidden, plain, 2, true},      {1, kHidden + 1, plain, 2, true}, {1, kHidden + 1, refusedKind, 2, false},
        {7, kHidden, refusedKind, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter->Accept({c.creationType, c.definition}, c.kinds, c.count), c.accepted)
            << c.creationType << " " << std::hex << c.definition;
    // The lookup's reference is returned before the registry is emptied, so the test holds nothing
    // when the service is dropped.
    filter->Release();
    ServiceRegistry::ResetForTesting();
}

} // namespace

// The fixture of the stat element tests: a UI world with the game UI's factories, an entity world
// serving data objects, and helpers that build property bags and lists.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/notice/support/NoticeTestSources.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../engine/shared/stringtable/StringTableFixture.h"
#include "core/string/NameHash.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "support/gameui/GameUITestKit.h"

namespace statviews_test {

using namespace uitest;

class StatViews : public stringtable_test::TextFixture {
protected:
    static constexpr std::uint32_t kNumberTable = 0x25000093;

    // The number cells' token shows the bare value.
    void SetUp() override
    {
        TextFixture::SetUp();
        services.mapped[0x10000093] = kNumberTable;
        AddEntry(services.Table(kNumberTable), 0x0A4C8765, {u"", u""}, {NameHash("VALUE")});
        RegisterTextElementClasses(world.Manager());
        RegisterControlElementClasses(world.Manager());
        RegisterGameUIFactories(&world.Manager());
    }
    static void Define(std::initializer_list<std::pair<PropertyID, PropertyType>> defs)
    {
        for (const auto& [id, type] : defs)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    }
    // Maps layout keys (selector 4) and data keys (selector 15) to DIDs of the entity world's
    // database: the master map loaded at start-up is rewritten and dropped from the cache.
    void MapKeys(std::initializer_list<std::pair<std::uint32_t, DID>> layoutKeys,
                 std::initializer_list<std::pair<std::uint32_t, DID>> dataKeys)
    {
        constexpr DID kLayoutMap = 0x28000044;
        dbtest::DIDMapContent master;
        master.dids1 = {{15, proptest::kMap15}, {7, proptest::kMap7}, {10, proptest::kMap10}, {4, kLayoutMap}};
        entities.PutStored(proptest::kMasterDIDMap, dbtest::WriteDIDMap(proptest::kMasterDIDMap, master));
        dbtest::DIDMapContent layoutsMap;
        layoutsMap.dids1.assign(layoutKeys.begin(), layoutKeys.end());
        entities.PutStored(kLayoutMap, dbtest::WriteDIDMap(kLayoutMap, layoutsMap));
        dbtest::DIDMapContent map15;
        map15.dids1 = {{MasterProperty::kMappedKey, proptest::kMasterTableDID}};
        map15.dids1.insert(map15.dids1.end(), dataKeys.begin(), dataKeys.end());
        entities.PutStored(proptest::kMap15, dbtest::WriteDIDMap(proptest::kMap15, map15));
        FlushIdleObjects(DIDMap::kDataType);
    }
    static PropertyValue Bag(PropertyID id, std::initializer_list<PropertyValue> members)
    {
        PropertyValue bag(id);
        PropertyPayload* payload = bag.MakePayloadUnique();
        for (const PropertyValue& m : members)
            payload->SetMember(m.GetPropertyID(), m);
        return bag;
    }
    static PropertyValue Array(PropertyID id, std::initializer_list<PropertyValue> items)
    {
        PropertyValue array(id);
        for (const PropertyValue& item : items)
            array.Append(item);
        return array;
    }
    template <class Set, class T> static PropertyValue Value(PropertyID id, Set set, T v)
    {
        PropertyValue member(id);
        (member.*set)(v);
        return member;
    }

    // The global notice source first, so it outlives every listener of the test.
    NoticeTestSources notices;
    UIWorld world;
    gameuitest::GameUIEntityWorld entities;
    LayoutTable layouts;
};

} // namespace statviews_test

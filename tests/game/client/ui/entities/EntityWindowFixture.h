// The fixture of the record, entity and task window tests: a UI world with the game UI's
// factories and the property definitions the elements read.
#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../engine/shared/notice/support/NoticeTestSources.h"
#include "../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "support/gameui/GameUITestKit.h"

namespace entity_window_test {

using namespace uitest;

// Maps layout keys (selector 4) to layout DIDs in the entity world's database.
inline void MapLayoutKeys(gameuitest::GameUIEntityWorld& entities,
                          std::initializer_list<std::pair<std::uint32_t, DID>> keys)
{
    entities.MapLayoutKeys(keys);
}

class EntityWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTextElementClasses(world.Manager());
        RegisterControlElementClasses(world.Manager());
        RegisterGameUIFactories(&world.Manager());
    }
    static void Define(std::initializer_list<std::pair<PropertyID, PropertyType>> defs)
    {
        for (const auto& [id, type] : defs)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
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
};

} // namespace entity_window_test

// The script native fixture with the entity natives contributed, the synthetic property table
// (with the world override table's properties), a world property store in memory, and the
// resumptions the natives schedule kept for the test instead of sent.
#pragma once

#include <map>
#include <vector>

#include "../ScriptNativeFixture.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/natives/entity/OwnerProperties.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/interp/property/PropertyObject.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace entity_native_test {

using namespace script_native_test;

// The world's properties, by id; every write and removal counted.
struct WorldStore {
    static inline std::map<PropertyID, PropertyValue> values;
    static inline int sets = 0;
    static inline int removes = 0;

    static bool Inq(PropertyID id, PropertyValue& out)
    {
        const auto it = values.find(id);
        if (it == values.end()) return false;
        out = it->second;
        return true;
    }
    static bool Set(const PropertyValue& value)
    {
        ++sets;
        values[value.GetPropertyID()] = value;
        return true;
    }
    static bool Remove(PropertyID id)
    {
        ++removes;
        return values.erase(id) != 0;
    }
};

class EntityNativeFixture : public ScriptNativeFixture {
public:
    static inline std::vector<InterpCallId> resumed;

    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(nullptr, table);
        table->AddDefinition(proptest::MakeDefinition(kWorldOverrideTable, PropertyType::Array));
        table->AddDefinition(proptest::MakeDefinition(kOverrideTargetDID, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(kOverrideValues, PropertyType::Struct));
        table->AddDefinition(proptest::MakeDefinition(kOverrideElement, PropertyType::Struct));
        WorldStore::values.clear();
        WorldStore::sets = WorldStore::removes = 0;
        WorldPropertyAccess::Get() = {&WorldStore::Inq, &WorldStore::Set, &WorldStore::Remove};
        resumed.clear();
        InterpSetResumeScheduler([](const InterpCallId& id, std::uint64_t) { resumed.push_back(id); });
    }

    void RegisterMoreBeforeStart() override
    {
        interp_natives::RegisterEntityValueTypes();
        EXPECT_EQ(0u, interp_natives::RegisterEntityNatives());
    }

    void TearDown() override
    {
        InterpSetResumeScheduler(nullptr);
        WorldPropertyAccess::Reset();
        WorldStore::values.clear();
        ScriptNativeFixture::TearDown();
    }

    // A script object bound to an engine object, as the runtime of an entity makes it.
    static ScriptHandle BindEngineObject(void* object)
    {
        const ScriptHandle h = MakeScriptObject(1, object);
        ReferenceTable::Instance().Lookup(h)->flags |= ReferenceTable::kFlagRuntime;
        return h;
    }

    proptest::PropertyTestWorld world;
};

} // namespace entity_native_test

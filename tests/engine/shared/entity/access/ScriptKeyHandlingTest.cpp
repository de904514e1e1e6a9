/*
 * Checks whether an entity description handles a script key, by storing small descriptions in a
 * test world and asking EntityDescHandlesScriptKey about them. A description can name graphs
 * through a structure property, a list property or both, and may inherit them from its parent.
 * Which graph handles which key is decided by a global query hook that the fixture points at a
 * fixed two-graph rule and clears afterwards.
 */
#include "engine/shared/entity/access/ScriptKeyHandling.h"

#include <gtest/gtest.h>

#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

constexpr DID kFirstGraph = 0x2B000001;
constexpr DID kSecondGraph = 0x2B000002;
// The same id serves as the member inside the structure and as the element id in the graph list,
// so one helper builds both.
constexpr PropertyID kGraphId = kScriptStructureGraphMember;

// Graph 1 handles key 5, graph 2 handles key 7.
bool TwoGraphs(DID graph, std::uint32_t key)
{
    return (graph == kFirstGraph && key == 5) || (graph == kSecondGraph && key == 7);
}

} // namespace

class ScriptKeyHandlingTest : public ::testing::Test {
protected:
    ScriptKeyHandlingTest()
    {
        const std::pair<PropertyID, PropertyType> definitions[] = {
            {kPropertyScriptStructure, PropertyType::Struct},
            {kPropertyScriptGraphList, PropertyType::Array},
            {kGraphId, PropertyType::UInt32},
        };
        // The helpers build values under these three ids, so their types are registered before a
        // test calls Put.
        for (const auto& [id, type] : definitions)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        SetScriptGraphKeyQuery(&TwoGraphs);
    }
    ~ScriptKeyHandlingTest() override { SetScriptGraphKeyQuery(nullptr); }

    static PropertyValue GraphId(DID graph)
    {
        PropertyValue v(kGraphId);
        v.SetUInt(graph);
        return v;
    }
    static PropertyValue Structure(DID graph)
    {
        PropertyValue s(kPropertyScriptStructure);
        s.GetWritableSubCollection()->Set(GraphId(graph));
        return s;
    }
    static PropertyValue List(std::initializer_list<DID> graphs)
    {
        PropertyValue list(kPropertyScriptGraphList);
        for (DID g : graphs)
            list.Append(GraphId(g));
        return list;
    }
    // Stores a description holding just the given values as its own properties. Anything else it
    // answers with has to come from the parent, and InvalidDID means it has none.
    void Put(DID did, DID parent, std::initializer_list<PropertyValue> values)
    {
        PropertyCollection own;
        for (const PropertyValue& v : values)
            own.Set(v);
        EntityDesc desc(7, parent);
        desc.SetDID(did);
        desc.SetOwnProperties(own);
        world.PutDesc(desc);
    }

    entitytest::EntityTestWorld world;
};

TEST_F(ScriptKeyHandlingTest, theStructureGraphIsAskedFirstThenEveryGraphOfTheList)
{
    Put(0x47000101, InvalidDID, {Structure(kFirstGraph)});
    // The invalid id comes first on purpose of the check: the search must go past it to reach the
    // second graph, or key 7 would be reported as unhandled.
    Put(0x47000102, InvalidDID, {List({InvalidDID, kSecondGraph})});
    // Key 5 is answered by the structure's graph and key 7 by the list, so a refusal from the
    // first must not end the search. Key 9 is known to neither.
    Put(0x47000103, InvalidDID, {Structure(kFirstGraph), List({kSecondGraph})});
    Put(0x47000104, 0x47000102, {}); // inherits the list
    struct Case {
        DID desc;
        std::uint32_t key;
        bool handled;
    };
    const Case cases[] = {
        {0x47000101, 5, true}, {0x47000101, 7, false}, {0x47000102, 7, true}, {0x47000102, 5, false},
        {0x47000103, 5, true}, {0x47000103, 7, true},  {0x47000104, 7, true}, {0x47000103, 9, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.handled, EntityDescHandlesScriptKey(c.desc, c.key)) << std::hex << c.desc << " key " << c.key;
}

TEST_F(ScriptKeyHandlingTest, aDescriptionWithNeitherPropertyOrNoneAtAllHandlesNothing)
{
    Put(0x47000105, InvalidDID, {});
    EXPECT_FALSE(EntityDescHandlesScriptKey(0x47000105, 5));
    EXPECT_FALSE(EntityDescHandlesScriptKey(0x47000199, 5)) << "not in the database";
    EXPECT_FALSE(EntityDescHandlesScriptKey(InvalidDID, 5));
    // Graph 1 would accept key 5 under the fixture's rule, so the false below comes from the
    // cleared hook and not from the description.
    SetScriptGraphKeyQuery(nullptr);
    Put(0x47000106, InvalidDID, {Structure(kFirstGraph)});
    EXPECT_FALSE(EntityDescHandlesScriptKey(0x47000106, 5)) << "without the script node layer no graph answers";
}

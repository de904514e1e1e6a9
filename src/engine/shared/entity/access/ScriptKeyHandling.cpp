/*
 * Finds out whether a script graph named by an entity description handles a key.
 * EntityDescHandlesScriptKey loads the description, DescHandlesKey digs the graph ids out of its
 * properties, and usable ids go to the one installed query. That pointer is never null, because a
 * stub answering false stands in when no query is set, so calls need no check. The first graph
 * that says yes ends the search.
 */
#include "engine/shared/entity/access/ScriptKeyHandling.h"

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

bool NoScriptGraph(DID, std::uint32_t)
{
    return false;
}

ScriptGraphKeyQuery g_graphKeyQuery = &NoScriptGraph;

// The 32-bit id a value holds, when it is one and not the invalid id.
bool GraphIdOf(const PropertyValue& value, DID& out)
{
    std::uint32_t id = InvalidDID;
    if (value.GetType() != PropertyType::UInt32 || !value.GetUInt(id) || id == InvalidDID) return false;
    out = id;
    return true;
}

bool DescHandlesKey(const EntityDesc& desc, std::uint32_t key)
{
    PropertyValue structure;
    if (desc.GetProperty(kPropertyScriptStructure, structure) && structure.GetType() == PropertyType::Struct) {
        PropertyValue member;
        DID graph = InvalidDID;
        const PropertyCollection* members = structure.GetSubCollection();
        // A missing structure, a wrong type or a no from this graph does not settle the answer;
        // the graph list below is still tried.
        if (members != nullptr && members->Get(kScriptStructureGraphMember, member) && GraphIdOf(member, graph) &&
            g_graphKeyQuery(graph, key))
            return true;
    }
    PropertyValue list;
    std::uint32_t count = 0;
    if (!desc.GetProperty(kPropertyScriptGraphList, list) || list.GetType() != PropertyType::Array ||
        !list.GetArraySize(count))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        DID graph = InvalidDID;
        // An element that holds no valid id is skipped without ending the loop.
        if (list.GetArrayElement(i, element) && GraphIdOf(element, graph) && g_graphKeyQuery(graph, key)) return true;
    }
    return false;
}

} // namespace

bool HasScriptGraphKeyQuery() noexcept { return g_graphKeyQuery != &NoScriptGraph; }

void SetScriptGraphKeyQuery(ScriptGraphKeyQuery query) noexcept
{
    g_graphKeyQuery = query != nullptr ? query : &NoScriptGraph;
}

bool EntityDescHandlesScriptKey(DID desc, std::uint32_t key)
{
    DBObject* object = GetDBObject(desc, EntityDesc::kDataType);
    const auto* entityDesc = dynamic_cast<const EntityDesc*>(object);
    const bool handled = entityDesc != nullptr && DescHandlesKey(*entityDesc, key);
    // The release tests object, not entityDesc: an object of another type fails the cast but still
    // holds a reference. It comes last because the check above reads the description.
    if (object != nullptr) object->Release();
    return handled;
}

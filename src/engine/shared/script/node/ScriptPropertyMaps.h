// Small tables of script nodes keyed by properties: the parameter mapping that gives a named
// property a value for a called script, the text reader of a map of parameter values keyed by
// property, and the check of a node's driven-property maps against the master property table.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/node/ScriptNode.h"

class Archive;
class PFileNode;
class ReflectedClass;

struct ParameterMapping {
    PropertyID name = 0;
    PropertyValue value;

    // "ParameterMapping": two optional fields bound to no property, "Name" (a property name in
    // the text form) and "Value".
    static ReflectedClass* GetClassDescription();
    void Serialize(Archive& archive);
};

// Only an empty map has a text form: the first entry is reported ("Unable to parse key." or
// "Unable to parse data.") and ends the read false.
bool ReadPropertyValueMap(void* object, void* value, PFileNode* node, void* context, const std::uint8_t* data);

// Reports every entry {driven -> driver} whose properties are missing from the master table or
// whose value types differ (node type 20 also takes an integer with a float); with remove set,
// the entries whose types differ are erased (missing ones always stay). Reports name the text
// node's file and line; nothing happens without a master table or a text node.
void ValidateDrivenProperties(std::uint32_t nodeType, ScriptNode::PropertyMap& map, const PFileNode* node, bool remove);
// An id map as an array of structures: for each entry in the map's order a struct of property
// s whose member b holds the entry's value and member c its key (a member whose property is no
// enumeration or name stays empty), stored at the entry's index of out (an array; a shared
// payload is copied first). Always true.
bool MapToStructArray(const ScriptNode::PropertyMap& map, PropertyID s, PropertyID b, PropertyID c, PropertyValue& out);

// Values keyed by property with defaults beneath: an override hides the default of its key.
struct PropertyOverrides {
    PropertyCollection overrides;
    PropertyCollection defaults;

    // The default stored under key, or null.
    const PropertyValue* Find(PropertyID key) const { return defaults.Find(key); }
    // The override of key, else its default, set into out; false when neither holds it or
    // out refuses the value.
    bool FindWithDefault(PropertyID key, PropertyCollection& out) const
    {
        const PropertyValue* found = overrides.Find(key);
        if (found == nullptr) found = defaults.Find(key);
        return found != nullptr && out.Set(key, *found);
    }
};

// The node type that may drive a float by an integer and the reverse.
inline constexpr std::uint32_t kMathNodeType = 20;

// The part every script table shares: the root tree nodes and the properties of each script
// by script id, the word lists stored beside them, the data the trees depend on, and the
// properties the table's owner makes available to its scripts. The stored table (type 42)
// and the merged table of an object both build on it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/property/PropertyCollection.h"

class PropertyIDSet;
class ReflectedClass;
class ScriptNodeDefinition;
class ScriptTreeNode;

// The roots of one script; the list holds one reference to each.
struct ScriptRootList {
    ScriptRootList() = default;
    ScriptRootList(const ScriptRootList&) = delete;
    ScriptRootList& operator=(const ScriptRootList&) = delete;
    ~ScriptRootList();
    void Clear() noexcept;
    std::vector<ScriptTreeNode*> roots;
};

class ScriptTableBase {
public:
    using RootList = ScriptRootList;
    using ScriptMap = HashTable<HashMapNode<std::uint32_t, RootList>>;
    using PropertyMap = HashTable<HashMapNode<std::uint32_t, PropertyCollection>>;
    using WordListMap = HashTable<HashMapNode<std::uint32_t, Buffer<std::uint32_t>>>;
    using NodeTest = std::function<bool(const ScriptNodeDefinition&)>;

    ScriptTableBase() = default;
    ScriptTableBase(const ScriptTableBase&) = delete;
    ScriptTableBase& operator=(const ScriptTableBase&) = delete;
    // Empties the table first, so every root is released before the maps go.
    virtual ~ScriptTableBase();

    // The description of the table's maps, in this order: "data" and "properties" (text form
    // keyed by script name), the word lists (stored form only) and "AvailableProperties"
    // (stored form only: its text routines refuse). None is bound to a property.
    static ReflectedClass* GetClassDescription();

    // The nodes the test accepts below every root, script by script, root by root; each
    // with a reference for the list.
    virtual void CollectMatchingRoots(const NodeTest& accepts, std::vector<ScriptTreeNode*>& out) const;
    // The check of the scripts held here: per script id the path is the top and the script's
    // name (enumeration 31, or "0x%08x" of the id) joined by " > ", each root reports below
    // it. True when any text came.
    virtual bool CollectErrors(Buffer<RefString>& out, const RefString& top) const;
    // The object property ids the trees refer to; a table that keeps no such list answers false.
    virtual bool CollectPropertyIds(PropertyIDSet& out) const;
    // The owner's properties the scripts may read; the table keeps its own copy.
    virtual void ReplaceAvailableProperties(const PropertyCollection& available);

    // Releases every root and empties the scripts, their properties, the available properties
    // and the dependency list (the word lists belong to the stored form and stay).
    void ClearScripts() noexcept;
    // Every tree of every script loads the data it refers to; false when any could not (all
    // are still asked).
    bool ResolveReferences();
    // The dependency list made anew from what the trees of every script use.
    void RebuildDependencies();
    // What the trees of every script use, added to the set.
    void CollectTreeDependencies(DataIDSet& out) const;
    // Every root of every script, in map order.
    template <class Visit> void ForEachOwnRoot(Visit&& visit) const
    {
        for (auto it = data.Begin(); it != data.End(); ++it)
            for (ScriptTreeNode* root : it->value.roots)
                if (root != nullptr) visit(it->key, *root);
    }

    ScriptMap data{23};
    PropertyMap properties{23};
    // Lists of 32-bit words by script id, stored after the properties; kept, not read here.
    WordListMap wordLists{23};
    DataIDSet dependencies;
    // The stored table this part belongs to; InvalidDID for a table made at run time.
    DID tableId = InvalidDID;
    PropertyCollection AvailableProperties;
};

// The enumeration of script ids, and the path text of a script below a check's top.
inline constexpr std::uint32_t kScriptIdEnum = 31;
RefString ScriptPathOf(const RefString& top, std::uint32_t scriptId);
// The roots' reports below the script's path, after a header naming the path; true when any.
bool CollectScriptErrors(const std::vector<ScriptTreeNode*>& roots, Buffer<RefString>& out, const RefString& path);

// A scriptlet description (data type 21): a reusable script fragment stored on its own. A
// scriptlet node of another script runs its roots in place. It is stored as keyed lists of
// tree entries, the same form a script table gives its scripts; the roots a scriptlet node
// runs are the entries of every list, in the stored map's order. Every node read or copied
// into it records the scriptlet's id as the script that holds it, which is how a parameter
// node inside finds the scriptlet node running it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/database/DBObject.h"
#include "engine/shared/script/runtime/ScriptNodeLookup.h"
#include "engine/shared/script/table/ScriptTableBase.h"

class Archive;

class DBScriptlet : public DBObject, public ScriptNodeListHolder {
public:
    static constexpr std::uint32_t kDataType = kScriptObjectDataType;

    explicit DBScriptlet(DID did = InvalidDID) noexcept : DBObject(did) {}
    static DBObject* Create() { return new DBScriptlet(); }

    // A failed read leaves the scriptlet empty.
    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    // Lets every tree drop what it holds of other data.
    bool Deactivate() override;
    void Reset() override;
    // The target (a scriptlet) gets trees of its own that record the target's id; false (the
    // target partly filled) for another type or a tree that cannot be copied.
    bool CopyTo(DBObject& target) const override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new DBScriptlet(); }

    // The roots' definitions, in order.
    std::uint32_t GetNodeCount() const override { return static_cast<std::uint32_t>(roots.size()); }
    ScriptNodeDefinition* GetNodeAt(std::uint32_t index) const override;

    // The stored lists, by key; roots is rebuilt from them after a read or copy.
    ScriptTableBase::ScriptMap lists{23};
    // The entries activation runs (each also held by its list).
    std::vector<ScriptTreeNode*> roots;
    // Rebuilds roots from the lists (tests and writers fill the lists).
    void GatherRoots();

protected:
    ~DBScriptlet() override;
};

// Registers the type cache of data type 21; false when refused.
bool RegisterScriptletType();

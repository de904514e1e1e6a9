// The stored script table (data type 42): the scripts of an object type by script id, each a
// list of root tree nodes with the script's properties, extended by included tables that are
// asked after this one, depth first. Tables are data: an inclusion cycle is skipped by every
// walk (each walk carries the tables on its path) and reported once when the table resolves.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/script/runtime/ScriptNodeLookup.h"
#include "engine/shared/script/table/ScriptTableBase.h"
#include "engine/shared/script/table/ScriptTableFields.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

class Archive;
class PropertyIDSet;
class ReflectedClass;
class DBScriptTable : public DBObject, public ScriptTableBase {
public:
    static constexpr std::uint32_t kDataType = kScriptTableDataType;
    // The root-kind word of a table whose scripts this program does not keep.
    static constexpr std::uint32_t kServerRootsOnly = 4;
    // Whether this process's mode word (a client's, 0x40000001 or 0x80000001) writes a table of
    // server roots without its scripts and their properties.
    static bool DropsServerRootsWhenWriting() noexcept;

    explicit DBScriptTable(DID did = InvalidDID) noexcept : DBObject(did) {}
    static DBObject* Create() { return new DBScriptTable(); }

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    // Looks the included tables up (once) and lets every tree load the data it refers to;
    // false when an include is missing or forms a cycle, or a tree cannot load its data.
    bool Activate() override;
    // Drops the included tables, so the next activation looks them up again, and lets every
    // tree of this table drop what it holds of other data.
    bool Deactivate() override;
    void Reset() override;
    // Makes the target (a table of this type) a copy of every described field: the includes,
    // the kind word, the scripts with their properties and word lists, and the available
    // properties. The copy goes through the fields' stored forms, so the target gets trees
    // and definitions of its own, which record it as their table; once copied, its trees load
    // what they refer to. False (the target partly filled) for a target of another type or a
    // field that cannot be copied.
    bool CopyTo(DBObject& target) const override;
    // The include list (no name; "Include" elements with no text form) and the kind word
    // (stored form only), then the table base's maps.
    static ReflectedClass* GetClassDescription();
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new DBScriptTable(); }

    // The object property ids the trees of the inclusion tree refer to, this table first
    // (each table once).
    bool CollectPropertyIds(PropertyIDSet& out) const override;
    // The table of the inclusion tree that holds the script, this one first.
    bool FindOwner(std::uint32_t scriptId, DID& out) const;
    bool HasScript(std::uint32_t scriptId) const { return data.Contains(scriptId); }
    // Whether this table or an included one supplies roots of the given kinds for the script.
    bool SuppliesScript(std::uint32_t scriptId, std::uint32_t kinds) const;
    // The check of this table's scripts and then each included table's, depth first (a table
    // met again on its own path is skipped), every path starting at the script's name; true
    // when any text came.
    bool CheckScripts(Buffer<RefString>& out) const;
    // CollectErrors (from the table base) checks this table's scripts only, not the
    // included tables'.
    // The nodes the visitor accepts below the roots of one script of this table (the
    // included tables are not asked), each with a reference for the list.
    template <class Visitor>
    void CollectMatchingInScript(std::uint32_t scriptId, Visitor&& accepts, std::vector<ScriptTreeNode*>& out) const
    {
        const auto entry = data.Find(scriptId);
        if (entry == data.End()) return;
        for (ScriptTreeNode* root : entry->value.roots)
            if (root != nullptr) root->CollectMatching(accepts, out);
    }
    // The same below every root of the inclusion tree, script by script, this table first.
    template <class Visitor> void CollectMatchingEverywhere(Visitor&& accepts, std::vector<ScriptTreeNode*>& out) const
    {
        ForEachRoot([&](std::uint32_t, ScriptTreeNode& root) { root.CollectMatching(accepts, out); });
    }
    // Every root of every script of the inclusion tree, each table once.
    template <class Visit> void ForEachRoot(Visit&& visit) const
    {
        std::vector<const DBScriptTable*> path;
        ForEachRootOnPath(path, visit);
    }

    // The entries of the inclusion tree for a script: every root of it in each table whose kind
    // word shares a bit with the mask, this table first, each root once, appended to the list.
    // A table whose own properties for the script hold 1012 = 1 (an enumeration or a data id)
    // keeps its included tables out. True when any table had entries.
    bool CollectEntries(std::uint32_t scriptId, std::uint32_t kindMask, std::vector<ScriptTreeNode*>& list) const;
    // The collected entries handed in order to invoke(root); false when none were collected,
    // else the last call's answer. What an entry does when invoked is the caller's.
    template <class Invoke> bool InvokeEntries(std::uint32_t scriptId, std::uint32_t kindMask, Invoke&& invoke) const
    {
        std::vector<ScriptTreeNode*> entries;
        if (!CollectEntries(scriptId, kindMask, entries)) return false;
        bool answer = false;
        for (ScriptTreeNode* entry : entries)
            answer = invoke(*entry);
        return answer;
    }
    // Every root of every script of the inclusion tree (each table once) handed to visit(root).
    template <class Visit> void Broadcast(Visit&& visit) const
    {
        ForEachRoot([&](std::uint32_t, ScriptTreeNode& root) { visit(root); });
    }
    // This table's roots of the script (not the included tables') handed to run(root).
    template <class Run> void RunEntries(std::uint32_t scriptId, Run&& run) const
    {
        const auto entry = data.Find(scriptId);
        if (entry == data.End()) return;
        for (ScriptTreeNode* root : entry->value.roots)
            if (root != nullptr) run(*root);
    }

    std::uint32_t rootKinds = 0;
    std::vector<DID> includedTables;
    std::vector<DBScriptTable*> resolvedTables;

protected:
    ~DBScriptTable() override;

private:
    bool FindOwnerOnPath(std::uint32_t scriptId, DID& out, std::vector<const DBScriptTable*>& path) const;
    bool CheckScriptsOnPath(Buffer<RefString>& out, std::vector<const DBScriptTable*>& path) const;
    bool SuppliesOnPath(std::uint32_t scriptId, std::uint32_t kinds, std::vector<const DBScriptTable*>& path) const;
    bool CollectEntriesOnPath(std::uint32_t scriptId, std::uint32_t kindMask, std::vector<ScriptTreeNode*>& list,
                              std::vector<const DBScriptTable*>& path) const;
    template <class Visit> void ForEachRootOnPath(std::vector<const DBScriptTable*>& path, Visit& visit) const
    {
        for (const DBScriptTable* t : path)
            if (t == this) return;
        path.push_back(this);
        ForEachOwnRoot(visit);
        for (const DBScriptTable* included : resolvedTables)
            if (included != nullptr) included->ForEachRootOnPath(path, visit);
        path.pop_back();
    }
    bool OnPathCycle(std::vector<const DBScriptTable*>& path) const;
    // Whether target is this table or one its resolved includes lead to.
    bool Reaches(const DBScriptTable* target) const;
};

// Copies of the lists' roots (sharing their definitions, with children of their own) added to
// the target's lists, recording the holder as their table; false (the target partly filled)
// when a copy fails.
bool CopyScriptRootLists(const ScriptTableBase::ScriptMap& from, ScriptTableBase::ScriptMap& to, DID holder);

// Registers the type cache of data type 42; false when refused.
bool RegisterScriptTableType();
// The script-key query of the entity layer: whether the table of the id (or an included
// table) has an entry for the key.
bool ScriptTableHandlesKey(DID table, std::uint32_t key);

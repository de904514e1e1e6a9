// The scripts of one object, joined from its stored tables: a request for a script id gives a
// record with the merged roots of each kind (1, 2, 4) and the merged properties, built once and
// cached. The table's own scripts come first; property 1012 set to 1 on a script stops the
// merge with the tables after it. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/object/RefCounted.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"
#include "engine/shared/script/table/ScriptTableBase.h"
#include "platform/base/Result.h"

class DBScriptTable;
class MergedScriptTable;
class PropertyValue;
class ScriptTreeNode;

// The object property that carries scripts delivered at run time.
inline constexpr std::uint32_t kPropertyDeliveredScripts = 1072;

// A change made to a private merged table, noted for whoever tracks table changes.
struct ScriptTableChange {
    static constexpr std::uint32_t kScriptsDelivered = 2;
    std::uint32_t kind = 0;
    const MergedScriptTable* table = nullptr;
};
std::vector<ScriptTableChange>& PendingScriptTableChanges();

inline constexpr std::uint32_t kPropertyScriptStopsMerge = 1012;
inline constexpr std::uint32_t kPropertyScriptRecordsState = 1642;
// A script whose properties hold this as false marks none of its runs, and is no table's
// dependency through the nodes that start it.
inline constexpr std::uint32_t kPropertyScriptMarksRuns = 1011;

// One script as merged (named apart from the interpreter image's record, which shares the
// program); the lists hold one reference to each root. A running script records
// the state changes of its nodes only when both state bytes are set.
class MergedScriptRecord : public SimpleRefCounted {
public:
    MergedScriptRecord() = default;
    // The script has kind-2 roots and its property 1642 does not say otherwise.
    bool recordsState = false;
    // A stored table supplies the script, so its nodes can be named by their place there.
    bool tableRecordsState = false;
    std::vector<ScriptTreeNode*> kind1;
    std::vector<ScriptTreeNode*> kind2;
    std::vector<ScriptTreeNode*> kind4;
    PropertyCollection properties;
    // Runs of the script that have executed and not yet ended.
    std::uint32_t runningCount = 0;
    bool IsEmpty() const noexcept { return kind1.empty() && kind2.empty() && kind4.empty(); }

protected:
    ~MergedScriptRecord() override;
};

// Whether merged tables keep the records they build (on unless switched off); without, every
// request builds its record anew.
void SetScriptRecordCaching(bool enabled) noexcept;
bool IsScriptRecordCachingEnabled() noexcept;

// The table's own scripts (data, properties) are those delivered at run time.
class MergedScriptTable : public SimpleRefCounted, public ScriptTableBase, public ScriptDataIdContext {
public:
    MergedScriptTable() = default;

    // Loads the tables of the ids (invalid ids and repeats dropped); E_FAIL when one cannot
    // be loaded.
    HRESULT Build(const std::vector<DID>& ids);
    // The table of one stored table, shared by every object that uses only that table (a
    // reference for the caller); null when it cannot be built. An owner replaces a shared
    // table by CloneForChange before it changes it.
    static MergedScriptTable* GetShared(DID id);
    // The table for a list of ids: the shared one for exactly one id, else a private build;
    // null when a table cannot be loaded.
    static MergedScriptTable* ForTables(const std::vector<DID>& ids);
    // A private copy (a reference for the caller) with the same sources and the own scripts,
    // each root held once more, and its dependency list rebuilt.
    MergedScriptTable* CloneForChange() const;
    // The record of the script (a reference for the caller), or null for a script none of the
    // tables holds, an empty one, or one asked for again while it is being built.
    MergedScriptRecord* GetScript(std::uint32_t scriptId)
    {
        // A cached record is the common answer (every run of a script asks for it): found
        // inline, the lookup costs no call.
        if (m_building.empty())
            if (MergedScriptRecord* const* cached = m_records.FindValue(scriptId)) {
                if ((*cached)->IsEmpty()) return nullptr;
                (*cached)->AddRef();
                return *cached;
            }
        return GetScriptBuilding(scriptId);
    }
    bool HasScript(std::uint32_t scriptId, std::uint32_t kinds);
    // The table's own scripts (delivered at run time); the table takes the roots' references.
    void SetOwnScript(std::uint32_t scriptId, std::vector<ScriptTreeNode*> roots, const PropertyCollection& props);
    HRESULT RemoveScript(std::uint32_t scriptId);
    // Takes in the scripts of a value of property 1072: a structure whose member 126 lists
    // {603 script id, 683 roots in the property form, 2807 properties}. Each listed script
    // replaces the table's own script of that id; roots that cannot be built are left out.
    // E_FAIL for a value of another shape.
    HRESULT ApplyScriptsProperty(const PropertyValue& value);
    // The check of every script: the table's own below "<local>", then each source table's
    // below its id; true when any text came.
    bool CheckErrors(Buffer<RefString>& out) const;
    // Whether a source table (or one it includes) holds the script.
    bool IsStoredScript(std::uint32_t scriptId) const;
    // Releases the own scripts and the records built so far.
    void Reset();
    // The dependency list made anew: what the trees of every script load, then what their
    // nodes need with this table as the context (the tables holding the scripts they start).
    void RebuildDependencies();
    // The source table (or one it includes) holding the script; false for a script only this
    // table holds, one no table holds, or one whose properties hold 1011 as false.
    bool FindScriptDataId(std::uint32_t scriptId, std::uint32_t& out) const override;

    const std::vector<DID>& GetSourceIds() const noexcept { return m_sourceIds; }
    bool IsPrivate() const noexcept { return m_isPrivate; }

protected:
    ~MergedScriptTable() override;

private:
    // GetScript past its inline cached hit: builds and caches the record.
    MergedScriptRecord* GetScriptBuilding(std::uint32_t scriptId);
    void ReleaseSources() noexcept;
    void ClearRecords() noexcept;

    std::vector<DBScriptTable*> m_sources;
    std::vector<DID> m_sourceIds;
    bool m_isPrivate = true;
    std::set<std::uint32_t> m_building;
    // The records built so far by script id: looked up on every GetScript.
    HashTable<HashMapNode<std::uint32_t, MergedScriptRecord*>> m_records;
};

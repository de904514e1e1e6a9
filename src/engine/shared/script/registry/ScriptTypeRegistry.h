// The script node and target type registries: type number -> factory. Filled once in the
// start-up list (RegisterScriptNodeTypes, RegisterScriptTargetTypes) from the generated type
// tables, only read afterwards, emptied at exit (or by tests through Reset).
//
// A number without a factory creates nothing: the lookup answers false and leaves the out
// pointer untouched. A factory whose allocation fails stores null and still answers true, so
// callers test the pointer too. Created objects belong to the caller (delete them).
//
// Rows of classes not built yet are pending: their factory makes a PendingScriptNode or
// PendingScriptTarget, a described object with no fields that reports the row's number and
// carries a description named after the row's class, so stored scripts naming them still
// read (their fields arrive when the class lands). A built class files its own factory in its
// start-up call, ahead of the table; its row says "built", and the start-up list's test holds
// every row's state to what was filed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "core/container/HashMap.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"

class ReflectedClass;

// Makes the run-time instance of a node type; installed by the node run-time. Without one
// no instance can be made.
using ScriptNodeInstanceMaker = bool (*)(std::uint32_t typeId, ScriptInstanceKind kind, ScriptNodeInstance*& out);
void SetScriptNodeInstanceMaker(ScriptNodeInstanceMaker maker);
bool HasScriptNodeInstanceMaker() noexcept;

// A factory names its row of a type table, which outlives it (the rows are static), so the
// pending definitions it makes may keep naming the row after the registry is emptied.
class ScriptNodeFactory {
public:
    explicit ScriptNodeFactory(const ScriptNodeTypeRow& row) : m_row(row) {}
    ScriptNodeFactory(const ScriptNodeFactory&) = delete;
    ScriptNodeFactory& operator=(const ScriptNodeFactory&) = delete;
    virtual ~ScriptNodeFactory() = default;

    // The definition (null when out of memory); true.
    virtual bool CreateNode(ScriptNodeDefinition*& out);
    // The instance through the installed maker; false without one.
    virtual bool CreateInstance(ScriptNodeInstance*& out);

    const ScriptNodeTypeRow& GetRow() const { return m_row; }
    std::uint8_t GetWordA() const { return m_row.wordA; }
    std::uint8_t GetWordB() const { return m_row.wordB; }

private:
    const ScriptNodeTypeRow& m_row;
};

class ScriptTargetFactory {
public:
    explicit ScriptTargetFactory(const ScriptTargetTypeRow& row) : m_row(row) {}
    ScriptTargetFactory(const ScriptTargetFactory&) = delete;
    ScriptTargetFactory& operator=(const ScriptTargetFactory&) = delete;
    virtual ~ScriptTargetFactory() = default;

    virtual bool Create(ScriptTargetDefinition*& out);

    const ScriptTargetTypeRow& GetRow() const { return m_row; }
    std::uint8_t GetWordA() const { return m_row.wordA; }

private:
    const ScriptTargetTypeRow& m_row;
};

template <class Factory> class ScriptTypeRegistry {
public:
    ScriptTypeRegistry() = default;
    ScriptTypeRegistry(const ScriptTypeRegistry&) = delete;
    ScriptTypeRegistry& operator=(const ScriptTypeRegistry&) = delete;
    ~ScriptTypeRegistry() { Clear(); }

    // Keeps the first factory of an id; false (the factory is deleted) for a second one.
    bool Register(std::uint32_t id, std::unique_ptr<Factory> factory)
    {
        if (m_map.Contains(id)) return false;
        Factory* raw = factory.get();
        if (!m_map.Insert(id, raw)) return false;
        factory.release();
        return true;
    }
    Factory* Find(std::uint32_t id) const
    {
        Factory* factory = nullptr;
        return m_map.Get(id, factory) ? factory : nullptr;
    }
    std::uint32_t Count() const { return m_map.Count(); }
    // A factory for each built row whose id is free, so that the types built come ahead of
    // the type table's pending rows; the number added.
    template <class Row, std::size_t N> std::uint32_t RegisterBuilt(const Row (&rows)[N])
    {
        std::uint32_t added = 0;
        for (const Row& row : rows) {
            if (Find(row.id) != nullptr) continue;
            std::unique_ptr<Factory> factory(new (std::nothrow) Factory(row));
            if (factory != nullptr && Register(row.id, std::move(factory))) ++added;
        }
        return added;
    }
    // How many of the type table's rows have a factory that makes a real class.
    template <class Row> std::uint32_t CountBuilt(std::uint32_t rowCount, const Row& (*rowAt)(std::uint32_t)) const
    {
        std::uint32_t built = 0;
        for (std::uint32_t i = 0; i < rowCount; ++i) {
            const Factory* factory = Find(rowAt(i).id);
            if (factory != nullptr && factory->GetRow().create != nullptr) ++built;
        }
        return built;
    }
    void Clear()
    {
        for (auto it = m_map.Begin(); !it.IsEnd(); it.Next()) delete it->value;
        m_map.Clear();
    }

private:
    HashTable<HashMapNode<std::uint32_t, Factory*>> m_map{23};
};

using ScriptNodeTypeRegistry = ScriptTypeRegistry<ScriptNodeFactory>;
using ScriptTargetTypeRegistry = ScriptTypeRegistry<ScriptTargetFactory>;

ScriptNodeTypeRegistry& GetScriptNodeTypeRegistry();
ScriptTargetTypeRegistry& GetScriptTargetTypeRegistry();

// Fill the registries from the type tables; a second call adds nothing. True when every row
// has its factory.
bool RegisterScriptNodeTypes();
bool RegisterScriptTargetTypes();
// Empties both registries (exit and tests).
void ResetScriptTypeRegistries();

// The lookups: false, out untouched, for a number without a factory; else the factory's answer.
bool CreateScriptNode(std::uint32_t typeId, ScriptNodeDefinition*& out);
bool CreateScriptNodeInstance(std::uint32_t typeId, ScriptNodeInstance*& out);
bool CreateScriptTarget(std::uint32_t typeId, ScriptTargetDefinition*& out);
// A new definition of the source's type number holding the source's described fields. False,
// out untouched, when the number has no factory, memory ran out or a field did not copy.
bool CloneScriptNode(ScriptNodeDefinition& source, ScriptNodeDefinition*& out);

// The type table rows (all of them, pending ones included).
const ScriptNodeTypeRow* FindScriptNodeTypeRow(std::uint32_t typeId);
const ScriptTargetTypeRow* FindScriptTargetTypeRow(std::uint32_t typeId);
std::uint32_t GetScriptNodeTypeRowCount();
std::uint32_t GetScriptTargetTypeRowCount();
const ScriptNodeTypeRow& GetScriptNodeTypeRow(std::uint32_t index);
const ScriptTargetTypeRow& GetScriptTargetTypeRow(std::uint32_t index);

// The definitions of pending rows.
class PendingScriptNode final : public ScriptNodeDefinition {
public:
    explicit PendingScriptNode(const ScriptNodeTypeRow& row) : m_row(row) {}
    const ReflectedClass* GetClassDescription() const override;
    std::uint32_t GetTypeId() const override { return m_row.id; }

private:
    const ScriptNodeTypeRow& m_row;
};

class PendingScriptTarget final : public ScriptTargetDefinition {
public:
    explicit PendingScriptTarget(const ScriptTargetTypeRow& row) : m_row(row) {}
    const ReflectedClass* GetClassDescription() const override;
    std::uint32_t GetTypeId() const override { return m_row.id; }

private:
    const ScriptTargetTypeRow& m_row;
};

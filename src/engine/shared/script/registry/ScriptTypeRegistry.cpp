/*
 * Turns the generated tables of node and target type rows into factories, and creates script
 * nodes, their instances and targets by type id. Registration makes one factory per row in two
 * registries, one for nodes and one for targets; creation looks the id up there and fails for an
 * id without a factory. A row with its own create function makes its own class, and a row without
 * one gets a pending class described from the row. Node instances also need a maker installed
 * beforehand.
 */
#include "engine/shared/script/registry/ScriptTypeRegistry.h"

#include <array>
#include <new>

#include "core/reflect/ReflectedClass.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/registry/generated/QorinScriptNodeTypeRows.h"
#include "engine/shared/script/registry/generated/QorinScriptTargetTypeRows.h"

namespace {

ScriptNodeInstanceMaker g_instanceMaker = nullptr;

// Ids are below 256 (the tables refuse larger ones); one description per pending class.
constexpr std::uint32_t kHighestTypeId = 255;

// Builds the description in the id's slot on first request and returns the same slot afterwards,
// so the pointer can be kept. Id 255 uses the last slot; 256 gives null.
const ReflectedClass* PendingDescription(std::array<ReflectedClass, kHighestTypeId + 1>& table, std::uint32_t id,
                                         const char* className)
{
    if (id > kHighestTypeId) return nullptr;
    ReflectedClass& description = table[id];
    if (!description.IsFinalized()) DescribedClassBuilder(description, className).Finish();
    return &description;
}

// One factory per row not registered yet; true when every row has its factory.
template <class Factory, class Rows> bool RegisterRows(ScriptTypeRegistry<Factory>& registry, const Rows& rows)
{
    bool complete = true;
    for (const auto& row : rows) {
        // Skipping known ids lets registration run again: factories already there stay, and only
        // missing ones are added.
        if (registry.Find(row.id) != nullptr) continue;
        auto factory = std::unique_ptr<Factory>(new (std::nothrow) Factory(row));
        // A failed row does not end the loop, so the rows after it still get their factories.
        if (factory == nullptr || !registry.Register(row.id, std::move(factory))) complete = false;
    }
    return complete;
}

} // namespace

void SetScriptNodeInstanceMaker(ScriptNodeInstanceMaker maker)
{
    g_instanceMaker = maker;
}
bool HasScriptNodeInstanceMaker() noexcept { return g_instanceMaker != nullptr; }

// The result is true even when the allocation gave null, so callers must test the pointer as well.
bool ScriptNodeFactory::CreateNode(ScriptNodeDefinition*& out)
{
    out = m_row.create != nullptr ? m_row.create() : new (std::nothrow) PendingScriptNode(m_row);
    return true;
}

bool ScriptNodeFactory::CreateInstance(ScriptNodeInstance*& out)
{
    // Without a maker the call fails and leaves out untouched.
    if (g_instanceMaker == nullptr) return false;
    return g_instanceMaker(m_row.id, m_row.instance, out);
}

bool ScriptTargetFactory::Create(ScriptTargetDefinition*& out)
{
    out = m_row.create != nullptr ? m_row.create() : new (std::nothrow) PendingScriptTarget(m_row);
    return true;
}

// The enumeration's name for the type id comes first, then the class description's name; with
// neither, the name is empty.
RefString ScriptNodeDefinition::GetTypeName() const
{
    RefString name;
    if (EnumMapper::LookupName(kTypeNameEnum, GetTypeId(), name) && !name.IsEmpty()) return name;
    const ReflectedClass* description = GetClassDescription();
    return description != nullptr ? description->GetName() : RefString();
}

bool ScriptNodeDefinition::Validate(Buffer<RefString>& messages)
{
    const ReflectedClass* description = GetClassDescription();
    if (description == nullptr) return false;
    return ValidateByDescription(GetDescribedAddress(), description, messages, GetTypeName());
}

const ReflectedClass* PendingScriptNode::GetClassDescription() const
{
    static std::array<ReflectedClass, kHighestTypeId + 1> descriptions;
    return PendingDescription(descriptions, m_row.id, m_row.className);
}

const ReflectedClass* PendingScriptTarget::GetClassDescription() const
{
    // Kept apart from the node table because both are indexed by id: in a shared table, a node and
    // a target with the same id would get whichever description was built first.
    static std::array<ReflectedClass, kHighestTypeId + 1> descriptions;
    return PendingDescription(descriptions, m_row.id, m_row.className);
}

ScriptNodeTypeRegistry& GetScriptNodeTypeRegistry()
{
    static ScriptNodeTypeRegistry registry;
    return registry;
}

ScriptTargetTypeRegistry& GetScriptTargetTypeRegistry()
{
    static ScriptTargetTypeRegistry registry;
    return registry;
}

bool RegisterScriptNodeTypes()
{
    return RegisterRows(GetScriptNodeTypeRegistry(), kQorinScriptNodeTypeRows);
}

bool RegisterScriptTargetTypes()
{
    return RegisterRows(GetScriptTargetTypeRegistry(), kQorinScriptTargetTypeRows);
}

// The instance maker and the descriptions already built stay; creation by id fails until the types
// are registered again.
void ResetScriptTypeRegistries()
{
    GetScriptNodeTypeRegistry().Clear();
    GetScriptTargetTypeRegistry().Clear();
}

bool CreateScriptNode(std::uint32_t typeId, ScriptNodeDefinition*& out)
{
    ScriptNodeFactory* factory = GetScriptNodeTypeRegistry().Find(typeId);
    return factory != nullptr && factory->CreateNode(out);
}

bool CreateScriptNodeInstance(std::uint32_t typeId, ScriptNodeInstance*& out)
{
    ScriptNodeFactory* factory = GetScriptNodeTypeRegistry().Find(typeId);
    return factory != nullptr && factory->CreateInstance(out);
}

bool CreateScriptTarget(std::uint32_t typeId, ScriptTargetDefinition*& out)
{
    ScriptTargetFactory* factory = GetScriptTargetTypeRegistry().Find(typeId);
    return factory != nullptr && factory->Create(out);
}

// The copy is created through the registry, so the source's type must be registered. Out is set
// only once CopyTo has succeeded; a partly filled copy is deleted.
bool CloneScriptNode(ScriptNodeDefinition& source, ScriptNodeDefinition*& out)
{
    ScriptNodeDefinition* copy = nullptr;
    if (!CreateScriptNode(source.GetTypeId(), copy) || copy == nullptr) return false;
    if (!source.CopyTo(copy)) {
        delete copy;
        return false;
    }
    out = copy;
    return true;
}

// Searches the generated rows rather than the registry, so it also answers before registration or
// after a reset.
const ScriptNodeTypeRow* FindScriptNodeTypeRow(std::uint32_t typeId)
{
    for (const ScriptNodeTypeRow& row : kQorinScriptNodeTypeRows)
        if (row.id == typeId) return &row;
    return nullptr;
}

const ScriptTargetTypeRow* FindScriptTargetTypeRow(std::uint32_t typeId)
{
    for (const ScriptTargetTypeRow& row : kQorinScriptTargetTypeRows)
        if (row.id == typeId) return &row;
    return nullptr;
}

std::uint32_t GetScriptNodeTypeRowCount()
{
    return kQorinScriptNodeTypeCount;
}

std::uint32_t GetScriptTargetTypeRowCount()
{
    return kQorinScriptTargetTypeCount;
}

// The index is a position in the table, not a type id, and must be below
// GetScriptNodeTypeRowCount().
const ScriptNodeTypeRow& GetScriptNodeTypeRow(std::uint32_t index)
{
    return kQorinScriptNodeTypeRows[index];
}

const ScriptTargetTypeRow& GetScriptTargetTypeRow(std::uint32_t index)
{
    return kQorinScriptTargetTypeRows[index];
}

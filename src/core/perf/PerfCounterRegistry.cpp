/*
 * Files counters in two tables: one by id, which holds a reference to each counter, and one by
 * name hash, which only borrows the pointers. Registration goes through Insert, which fills both,
 * and whatever removes a counter must clear its name entry as well, or a lookup by name could
 * reach a deleted object. There is no locking.
 */
#include <cstring>

#include "core/container/HashMap.h"
#include "core/perf/PerfCounter.h"

namespace perf_registry_detail {

// Key {id, automatic}: automatic and fixed ids are separate spaces.
std::uint64_t MakeKey(std::uint32_t id, bool automatic)
{
    // Bit 32 separates the two spaces: automatic id 5 becomes 0x100000005 while fixed id 5 stays
    // 5.
    return (std::uint64_t{automatic ? 1u : 0u} << 32) | id;
}

struct Registry {
    HashTable<HashMapNode<std::uint64_t, PerfCounter*>> ids{11};
    HashTable<HashMapNode<std::uint32_t, PerfCounter*>> names{11}; // by name hash; first name wins
    std::uint32_t nextAutomatic = 1;
};

Registry& Get()
{
    // Built on first use, so counters registered during static initialisation find the tables
    // ready.
    static Registry registry;
    return registry;
}

std::uint32_t NameHash(const char* name)
{
    std::uint32_t hash = 2166136261u;
    // This is 32-bit FNV-1a. The cast to unsigned keeps the hash the same whether char is signed
    // or not.
    for (const char* p = name; *p != '\0'; ++p) hash = (hash ^ static_cast<std::uint8_t>(*p)) * 16777619u;
    return hash;
}

PerfCounter* FindName(const char* name)
{
    const char* text = name != nullptr ? name : "";
    const std::uint32_t hash = NameHash(text);
    // Different names can share a hash, so the text decides. A null name is looked up as the empty
    // one.
    const auto* node = Get().names.FindNodeHashed(
        hash, [&](const auto& each) { return each.key == hash && std::strcmp(each.value->GetName().CStr(), text) == 0; });
    return node != nullptr ? node->value : nullptr;
}

void Insert(std::uint64_t key, PerfCounter* counter)
{
    Registry& registry = Get();
    // A refused key returns before AddRef, which keeps the references equal to the entries in ids.
    if (!registry.ids.Insert(key, counter)) return;
    counter->AddRef();
    if (FindName(counter->GetName().CStr()) == nullptr) {
        auto* node = new HashMapNode<std::uint32_t, PerfCounter*>(NameHash(counter->GetName().CStr()), counter);
        registry.names.InsertNode(node);
    }
}

void RemoveName(PerfCounter* counter)
{
    Registry& registry = Get();
    // Searches by pointer through the whole table because SetName may have changed the name since
    // the counter was filed, and its present hash would then miss the entry.
    for (auto it = registry.names.Begin(); it != registry.names.End();) {
        if (it->value == counter)
            delete registry.names.Erase(it);
        else
            ++it;
    }
}

} // namespace perf_registry_detail

using namespace perf_registry_detail;

std::uint32_t PerfCounterRegistry::Register(PerfCounter* counter)
{
    // Null uses up no id; 0 is the answer for it, as automatic ids begin at 1.
    if (counter == nullptr) return 0;
    const std::uint32_t id = Get().nextAutomatic++;
    Insert(MakeKey(id, true), counter);
    return id;
}

void PerfCounterRegistry::RegisterWithID(std::uint32_t id, PerfCounter* counter)
{
    if (counter == nullptr) return;
    Registry& registry = Get();
    const std::uint64_t key = MakeKey(id, false);
    PerfCounter* old = nullptr;
    if (registry.ids.Get(key, old)) {
        // The old counter leaves both tables before its reference is released, because that
        // release may delete it.
        registry.ids.RemoveAndDelete(key);
        RemoveName(old);
        old->Release();
    }
    Insert(key, counter);
}

bool PerfCounterRegistry::Lookup(std::uint32_t id, PerfCounter*& out)
{
    return Get().ids.Get(MakeKey(id, false), out);
}

PerfCounter* PerfCounterRegistry::FindByName(const char* name)
{
    return FindName(name);
}

std::uint32_t PerfCounterRegistry::GetCount()
{
    return Get().ids.Count();
}

void PerfCounterRegistry::Reset()
{
    Registry& registry = Get();
    // Only ids holds references, so releasing through names as well would release counters twice.
    for (auto it = registry.ids.Begin(); it != registry.ids.End(); ++it) it->value->Release();
    registry.ids.Clear();
    registry.names.Clear();
    registry.nextAutomatic = 1;
}

/*
 * Keeps two independent sets behind one mutex: class ids allowed in general, and pairs of
 * interface id and class id. Entering a class in one set does not enter it in the other, so each
 * lookup answers for its own set only. The accessors take no lock themselves; the public methods
 * hold it for their whole body.
 */
#include "core/object/SerializableClassRegistry.h"

#include <mutex>
#include <unordered_set>
#include <utility>

namespace serializableclass_detail {

std::mutex g_lock;
std::unordered_set<GUID>& Allowed()
{
    // Allocated once and never deleted, so a lookup made during process exit still finds a live
    // set.
    static auto* allowed = new std::unordered_set<GUID>();
    return *allowed;
}

struct PairHash {
    std::size_t operator()(const std::pair<GUID, GUID>& p) const noexcept
    {
        // The factor makes the order of the two ids count; a bare XOR would give 0 for every pair
        // of equal ids.
        return std::hash<GUID>()(p.first) * 31u ^ std::hash<GUID>()(p.second);
    }
};
std::unordered_set<std::pair<GUID, GUID>, PairHash>& AllowedFor()
{
    static auto* allowed = new std::unordered_set<std::pair<GUID, GUID>, PairHash>();
    return *allowed;
}

} // namespace serializableclass_detail

using namespace serializableclass_detail;

void SerializableClassRegistry::Register(REFCLSID classId)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Allowed().insert(classId);
}

void SerializableClassRegistry::Unregister(REFCLSID classId)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Allowed().erase(classId);
}

bool SerializableClassRegistry::IsRegistered(REFCLSID classId)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return Allowed().count(classId) != 0;
}

void SerializableClassRegistry::RegisterFor(REFIID interfaceId, REFCLSID classId)
{
    std::lock_guard<std::mutex> guard(g_lock);
    AllowedFor().insert({interfaceId, classId});
}

bool SerializableClassRegistry::IsRegisteredFor(REFIID interfaceId, REFCLSID classId)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return AllowedFor().count({interfaceId, classId}) != 0;
}

std::vector<GUID> SerializableClassRegistry::ClassesFor(REFIID interfaceId)
{
    std::lock_guard<std::mutex> guard(g_lock);
    std::vector<GUID> classes;
    // The hash covers both ids, so finding by interface alone means walking every pair. The result
    // is a copy and stays valid after the lock is dropped.
    for (const auto& [iid, classId] : AllowedFor())
        if (iid == interfaceId) classes.push_back(classId);
    return classes;
}

void SerializableClassRegistry::ResetForTesting()
{
    std::lock_guard<std::mutex> guard(g_lock);
    Allowed().clear();
    AllowedFor().clear();
}

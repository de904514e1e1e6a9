#include "core/object/SerializableClassRegistry.h"

#include <mutex>
#include <unordered_set>

namespace serializableclass_detail {

std::mutex g_lock;
std::unordered_set<GUID>& Allowed()
{
    static auto* allowed = new std::unordered_set<GUID>();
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

void SerializableClassRegistry::ResetForTesting()
{
    std::lock_guard<std::mutex> guard(g_lock);
    Allowed().clear();
}

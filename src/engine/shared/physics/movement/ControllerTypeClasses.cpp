/*
 * Keeps one process-wide map from controller type to class id, which Create looks up before asking
 * the ServiceRegistry for an object.
 */
#include "engine/shared/physics/movement/ControllerTypeClasses.h"

#include <unordered_map>

#include "core/object/ServiceRegistry.h"

namespace {

std::unordered_map<std::uint32_t, CLSID>& Classes()
{
    // Built on first use, so a registration made during static initialisation still finds a
    // constructed map.
    static std::unordered_map<std::uint32_t, CLSID> classes;
    return classes;
}

} // namespace

namespace ControllerTypeClasses {

bool Register(std::uint32_t type, const CLSID& classId)
{
    return Classes().try_emplace(type, classId).second;
}

bool Find(std::uint32_t type, CLSID& out)
{
    const auto found = Classes().find(type);
    if (found == Classes().end()) return false;
    out = found->second;
    return true;
}

void* Create(std::uint32_t type, REFIID iid)
{
    CLSID classId{};
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr || !Find(type, classId)) return nullptr;
    // The pointer is untyped; the caller must treat it as the interface named by iid.
    void* made = nullptr;
    if (FAILED(registry->CreateInstance(classId, iid, nullptr, &made))) return nullptr;
    return made;
}

std::size_t Count()
{
    return Classes().size();
}

void ResetForTesting()
{
    Classes().clear();
}

} // namespace ControllerTypeClasses

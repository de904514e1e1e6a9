#include "engine/shared/physics/movement/ControllerTypeClasses.h"

#include <unordered_map>

namespace {

std::unordered_map<std::uint32_t, CLSID>& Classes()
{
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

std::size_t Count()
{
    return Classes().size();
}

void ResetForTesting()
{
    Classes().clear();
}

} // namespace ControllerTypeClasses

/*
 * Swaps the held script image by releasing the old object before looking up the new one, so a
 * failed load leaves nothing held.
 */
#include "core/serialize/DBResolver.h"

bool DBResolver::Load(std::uint32_t id)
{
    Unload();
    ScriptImageObject* object = m_lookup.GetDBObject(id, ScriptImageLookup::kDataType);
    if (object == nullptr) return false;
    ScriptImage* image = object->GetScriptImage();
    if (image == nullptr) {
        // Gives back the reference the lookup added, since nothing is kept.
        object->Release();
        return false;
    }
    m_object = object;
    m_image = image;
    return true;
}

void DBResolver::Unload() noexcept
{
    m_image = nullptr;
    if (m_object != nullptr) {
        m_object->Release();
        m_object = nullptr;
    }
}

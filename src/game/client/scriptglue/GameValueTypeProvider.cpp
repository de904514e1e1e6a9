/*
 * Gives the interpreter a reference-counted registrar that fills the type table in two steps, the
 * engine's rows before the contributed game rows.
 */
#include "game/client/scriptglue/GameValueTypeProvider.h"

HRESULT GameValueTypeProvider::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_ValueTypeRegistrar || iid == IID_Base) {
        AddRef();
        *out = static_cast<ValueTypeRegistrar*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t GameValueTypeProvider::AddRef()
{
    return ++m_refCount;
}

std::uint32_t GameValueTypeProvider::Release()
{
    // The count is copied before the delete, because m_refCount goes with the object and must not
    // be read afterwards.
    const std::uint32_t count = --m_refCount;
    if (count == 0) {
        delete this;
    }
    return count;
}

std::uint32_t GameValueTypeProvider::GetHighestTypeId()
{
    const std::uint32_t engine = GetEngineMaxTypeId();
    return engine > kGameMaxTypeId ? engine : kGameMaxTypeId;
}

void GameValueTypeProvider::RegisterTypes()
{
    RegisterGameValueTypes();
}

void RegisterGameValueTypes()
{
    RegisterValueTypes();
    GameValueTypeContributions().RegisterAll();
}

/*
 * Holds a temporary id-to-handler table that is built for one link pass and freed after it, so
 * every operation tolerates a missing table.
 */
#include "engine/shared/interp/NativeBindingRegistrar.h"

#include <new>

#include "engine/shared/interp/NativeTable.h"

NativeBindingRegistrar::~NativeBindingRegistrar()
{
    delete m_table;
}

void NativeBindingRegistrar::RegisterNativeBindings()
{
    if (m_table != nullptr) {
        return;
    }
    m_table = new (std::nothrow) NativeHandlerTable(kNativeHandlerTableRequest);
    if (m_table == nullptr) {
        return;
    }
    // Runs once the table exists, because RegisterNative refuses entries without one.
    EngineNativeContributions().RegisterAll(*this);
}

NativeHandler NativeBindingRegistrar::FindNativeHandler(NativeId id)
{
    if (m_table == nullptr) {
        return nullptr;
    }
    const NativeHandler* handler = m_table->FindValue(id);
    return handler != nullptr ? *handler : nullptr;
}

void NativeBindingRegistrar::ReleaseNativeTable()
{
    delete m_table;
    // Cleared so that a later RegisterNativeBindings builds a fresh table.
    m_table = nullptr;
}

bool NativeBindingRegistrar::RegisterNative(NativeId id, NativeHandler handler)
{
    if (m_table == nullptr) {
        return false;
    }
    return m_table->Insert(id, handler);
}

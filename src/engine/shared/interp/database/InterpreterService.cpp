/*
 * Ties the interpreter's running state to a reference-counted service: Init loads the program
 * object and starts the interpreter on it, and Shutdown stops it before dropping that object.
 * GameSessionServiceAccepts finds the service through the registry and starts it on demand.
 */
#include "engine/shared/interp/database/InterpreterService.h"

#include "core/object/ServiceRegistry.h"
#include "core/serialize/DBResolver.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/interp/Interpreter.h"

InterpreterService::InterpreterService(std::uint32_t programKind) noexcept : m_programKind(programKind) {}

InterpreterService::~InterpreterService() = default;

HRESULT InterpreterService::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == IID_InterpreterService || iid == IID_Base) {
        *out = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t InterpreterService::AddRef()
{
    return ++m_refCount;
}

std::uint32_t InterpreterService::Release()
{
    // The count is copied to a local because the member is gone after delete this.
    const std::uint32_t count = --m_refCount;
    if (count == 0) delete this;
    return count;
}

bool InterpreterService::Init()
{
    if (InterpIsRunning()) return true;
    const InterpStartupOptions options = InterpSizesForMode(m_programKind);
    // Held locally until startup succeeds, so a failed load or start frees it and leaves
    // m_resolver as it was.
    auto resolver = std::make_unique<DBResolver>(m_lookup);
    if (!resolver->Load(GetProgramDID())) return false;
    if (!InterpStartup(*resolver, options)) return false;
    m_resolver = std::move(resolver);
    return true;
}

bool InterpreterService::Shutdown(bool)
{
    // Sampled before the stop, since the result reports whether there was anything to shut down.
    const bool wasRunning = InterpIsRunning();
    InterpShutdown();
    // The program object goes only after the interpreter that ran it.
    m_resolver.reset();
    return wasRunning;
}

DID InterpreterService::GetProgramDID()
{
    const std::uint32_t index = GetProgramIndex();
    if (index == 0) return InvalidDID;
    DID out = InvalidDID;
    return LookupMappedDID(out, index, kProgramDIDMap);
}

bool GameSessionServiceAccepts()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    void* found = nullptr;
    if (registry == nullptr ||
        registry->LookupInterface(CLSID_GameSessionService, IID_InterpreterService, &found) < 0 || found == nullptr)
        return false;
    // QueryInterface hands out an IUnknown pointer, so the void pointer must go back through
    // IUnknown before the downcast.
    auto* service = static_cast<InterpreterService*>(static_cast<IUnknown*>(found));
    const bool accepts = service->Init();
    service->Release();
    return accepts;
}

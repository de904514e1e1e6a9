// The interpreter's surroundings for fuzz targets that start it: the engine's value types
// and natives, and engine services that know no database objects or entities. Header-only
// so that only targets linking the interpreter pull it in.
#pragma once

#include <cstdint>

#include "engine/shared/interp/InterpEngineServices.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/NativeBindingRegistrar.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/ValueTypeRegistrar.h"

namespace fuzzsupport {

class EngineValueTypes final : public ValueTypeRegistrar {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    std::uint32_t GetHighestTypeId() override { return GetEngineMaxTypeId(); }
    void RegisterTypes() override { RegisterValueTypes(); }
};

class EngineNatives final : public NativeBindingRegistrar {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
};

class NoEngineServices final : public InterpEngineServices {
public:
    std::uint32_t TypeOfDID(std::uint32_t) override { return 0; }
    std::uint32_t BaseDIDOfType(std::uint32_t) override { return 0; }
    bool GetScriptDataObject(std::uint32_t, ScriptDataObjectView&) override { return false; }
    void* GetEntityByInstanceID(std::uint64_t) override { return nullptr; }
    ScriptHandle GetScriptHandle(void*) override { return kNullScriptHandle; }
    std::uint64_t GetInstanceID(void*) override { return 0; }
    std::uint32_t GetScriptDataDID(void*) override { return 0; }
    void ReleaseBinding(void*) override {}
};

// Starts the interpreter over an image for one scope and shuts it down after; with the
// engine's value types and natives unless other registrars are given.
class InterpreterScope {
public:
    explicit InterpreterScope(const ScriptImage& image, std::uint32_t tableEntries = 256)
        : InterpreterScope(image, nullptr, nullptr, tableEntries)
    {
    }
    InterpreterScope(const ScriptImage& image, ValueTypeRegistrar* types, NativeBindingRegistrar* natives,
                     std::uint32_t tableEntries = 256)
    {
        InterpSetEngineServices(&m_services);
        InterpStartupOptions options;
        options.natives = natives != nullptr ? natives : &m_natives;
        options.valueTypes = types != nullptr ? types : &m_types;
        options.tableEntries = tableEntries;
        options.cacheLimit = 4;
        m_started = InterpStartup(image, options);
    }
    ~InterpreterScope()
    {
        InterpShutdown();
        TypeRegistry::Shutdown();
        InterpSetEngineServices(nullptr);
    }
    InterpreterScope(const InterpreterScope&) = delete;
    InterpreterScope& operator=(const InterpreterScope&) = delete;
    bool Started() const { return m_started; }

private:
    EngineValueTypes m_types;
    EngineNatives m_natives;
    NoEngineServices m_services;
    bool m_started = false;
};

} // namespace fuzzsupport

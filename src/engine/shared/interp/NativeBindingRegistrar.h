// NativeBindingRegistrar: maps NativeIds to the client's NativeHandlers while a script image
// is linked.
//
// The interpreter calls RegisterNativeBindings (through the interface, so the game layer's
// override runs and adds its natives after the engine's), then FindNativeHandler once per
// native-call instruction, then ReleaseNativeTable. The table exists only between those
// calls; no lookup by id happens while scripts run.
//
// NativeHandlerTable is a HashTable of {id, next, handler} nodes whose bucket of an id is the
// id modulo the bucket count. It is made for 2,058 entries (3,067 buckets) and rehashes only
// when a new entry would pass twice the bucket count, which the 3,854 engine and game natives
// never do. The first registration of an id wins; later ones return false.
//
// This class holds the behaviour; QueryInterface, AddRef and Release belong to the concrete
// class (GameNativeRegistry). Main thread only.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/object/Interface.h"
#include "engine/shared/interp/NativeHandler.h"

// {E2F061A5-0C06-4E37-96CA-C4C5BA1A91AB}
inline constexpr IID IID_NativeBindingRegistrar = MakeGuid(0xE2F061A5, 0x0C06, 0x4E37, 0x96CA, 0xC4C5BA1A91ABull);
// {91FAA1A5-EDC9-49D4-AF4C-505B051C38D8}: the class the interpreter creates.
inline constexpr CLSID CLSID_NativeBindingRegistrar = MakeGuid(0x91FAA1A5, 0xEDC9, 0x49D4, 0xAF4C, 0x505B051C38D8ull);

using NativeHandlerTable = HashTable<HashMapNode<NativeId, NativeHandler>>;

// Capacity the table is made for: the number of engine registrations.
inline constexpr std::uint32_t kNativeHandlerTableRequest = 2058;

class NativeBindingRegistrar : public IUnknown {
public:
    static constexpr IID InterfaceId = IID_NativeBindingRegistrar;

    // Builds the table unless one exists and registers the engine's natives in table order.
    virtual void RegisterNativeBindings();
    // The handler of id; null when it is not registered or there is no table.
    virtual NativeHandler FindNativeHandler(NativeId id);
    // Frees every node and the bucket array; nothing when there is no table.
    virtual void ReleaseNativeTable();
    // Adds the pair: true; false when there is no table, the id is present (the first wins)
    // or the node cannot be allocated.
    virtual bool RegisterNative(NativeId id, NativeHandler handler);

    // Inspection for tests and the completeness checks.
    const NativeHandlerTable* GetNativeTable() const noexcept { return m_table; }

protected:
    NativeBindingRegistrar() noexcept = default;
    ~NativeBindingRegistrar() override;

private:
    NativeHandlerTable* m_table = nullptr;
};

// ValueTypeRegistrar: the COM-like object that tells the interpreter which value types exist.
//
// The interpreter creates the registrar at start-up, sizes the TypeRegistry from
// GetHighestTypeId and has RegisterTypes fill it. Destroying a registrar clears the
// TypeRegistry (every descriptor freed, every slot emptied), so no value of a registered type
// may outlive it. The game layer supplies the concrete class (GameValueTypeProvider).
#pragma once

#include <cstdint>

#include "core/object/Interface.h"
#include "engine/shared/interp/TypeRegistry.h"

// {B825F942-4562-47F4-9A7C-038AB7C409CB}
inline constexpr IID IID_ValueTypeRegistrar = MakeGuid(0xB825F942, 0x4562, 0x47F4, 0x9A7C, 0x038AB7C409CBull);
// {1F84C6C2-0ACE-4FE4-AEBA-410CF907FE61}: the class the interpreter creates.
inline constexpr CLSID CLSID_ValueTypeRegistrar = MakeGuid(0x1F84C6C2, 0x0ACE, 0x4FE4, 0xAEBA, 0x410CF907FE61ull);

class ValueTypeRegistrar : public IUnknown {
public:
    static constexpr IID InterfaceId = IID_ValueTypeRegistrar;

    // The highest type id RegisterTypes will register.
    virtual std::uint32_t GetHighestTypeId() = 0;
    // Registers every descriptor through TypeRegistry::Register.
    virtual void RegisterTypes() = 0;

protected:
    ~ValueTypeRegistrar() override { TypeRegistry::Clear(); }
};

// The engine's value types: the highest engine id, and the registration of every contributed
// engine row in table order (refusals ignored).
std::uint32_t GetEngineMaxTypeId() noexcept;
void RegisterValueTypes();

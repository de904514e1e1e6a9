// The engine value types that give scripts a copy of one engine value: their descriptors
// (thin adapters over each payload class's constructors, destructor and serializer), the
// value hash and equality of the five key types, and their contribution to the engine's
// value-type table.
//
// Guarantees:
//   - every descriptor carries Destroy (which accepts null) and Serialize (which records
//     E_FAIL and answers false for a value without payload);
//   - the saved forms are the payload classes' own, byte for byte; a value whose state is
//     not saved (parser, interface holder) saves as no bytes and loads as the default value;
//   - a saved DBObjectRef is one data id; an empty reference writes the invalid id, and a
//     read id whose property object cannot be loaded records E_FAIL and leaves it empty;
//   - a saved ScriptStateBlob whose length runs past the bytes left records E_FAIL, and so
//     does a saved VisualLayerList whose layer count runs past them.
// Rows whose payload class belongs to a later subsystem stay pending in the table until
// their owner contributes a descriptor (ContributeEngineValueType).
#pragma once

#include <cstdint>

#include "engine/shared/interp/ValueTypeRegistrar.h"

class Archive;
class CellLocation;
class CellPoint;
class DBObjectRef;
struct ValueTypeDescriptor;

// Contributes every descriptor below, and the engine objects saved by class id
// (RegisterPersistentObjectDescriptors), to the engine table; RegisterValueTypes registers them
// in table order. Called once in the start-up list, before the interpreter starts; a second
// call contributes nothing new.
void RegisterEngineValueDescriptors();

// The descriptor of one of the types below (tests and the 100,000-object benchmark); null
// for an id this library does not build.
const ValueTypeDescriptor* FindEngineValueDescriptor(std::uint32_t typeId);

// The key hash of locations (types 160, 161, 162), before the bucket count is applied.
std::uint32_t CellLocationValueHash(const CellLocation& location) noexcept;
// Equal locations and offsets within 0.0002 on each axis (type 162).
bool CellPointValueEquals(const CellPoint& a, const CellPoint& b) noexcept;

// The saved form of type 52: the referenced property object's data id.
void SerializeDBObjectRef(DBObjectRef& reference, Archive& archive);

// A registrar of the engine's value types alone (no game layer): for tools, benchmarks, fuzz
// targets and tests that run scripts against engine values. Not counted: it lives as long as
// its owner keeps it, and destroying it clears the TypeRegistry.
class EngineValueTypeRegistrar final : public ValueTypeRegistrar {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    std::uint32_t GetHighestTypeId() override { return GetEngineMaxTypeId(); }
    void RegisterTypes() override { RegisterValueTypes(); }
};

// Accessor installers of described script classes: one call gives a field the whole accessor
// set of its value type - the archive transfer and value routines and, with the field's
// name, the text read and write routines with the value's text reader and writer. The field
// is passed explicitly (the builder's current field), never found through a global.
//
// Archive forms: bool one byte (a byte other than 0 or 1 is an error); enumeration, signed
// and unsigned integers, data ids, bit fields and property ids four bytes; float its four
// bytes; Vector3 three 32-bit words; colour one packed word 0xAARRGGBB (each channel times
// 255, truncated); string, waveform through their own serializers; the include list a
// variable-length count (checked against the bytes left) then four bytes per id.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/reflect/ReflectedField.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "engine/shared/script/desc/ScriptFieldText.h"

class Archive;

void SetBoolFieldAccessors(ReflectedField& field, const char* name);
// Unsigned 32-bit text ("-1" reads as 4294967295); also used for fields of the signed type code.
void SetIntFieldAccessors(ReflectedField& field, const char* name);
void SetSignedIntFieldAccessors(ReflectedField& field, const char* name);
void SetFloatFieldAccessors(ReflectedField& field, const char* name);
void SetTextFieldAccessors(ReflectedField& field, const char* name);
// A text kept lower-cased: read from the text form or an archive, it is lower-cased in place.
void SetLowerCaseTextFieldAccessors(ReflectedField& field, const char* name);
void SetPropertyNameFieldAccessors(ReflectedField& field, const char* name);
// Data ids and other four-byte values that have no text form: both text routines fail.
void SetNoTextFieldAccessors(ReflectedField& field, const char* name);
void SetVector3FieldAccessors(ReflectedField& field, const char* name);
void SetColorFieldAccessors(ReflectedField& field, const char* name);
void SetWaveformFieldAccessors(ReflectedField& field, const char* name);
// Three bool bytes bound to their member address.
void SetBoolTripleFieldAccessors(ReflectedField& field, const char* name);
// A 32-bit bit set: archived as four bytes, no text conversion ("Bits").
void SetBitSetFieldAccessors(ReflectedField& field, const char* name);
// A Position bound to its member address: its compact archive form; no text form (both text
// routines decline).
void SetPositionFieldAccessors(ReflectedField& field, const char* name);
// The include list (a Buffer<std::uint32_t> or std::vector<std::uint32_t> member bound to its
// address): the empty name and option 0x4; no element text form ("Include" children).
void SetIncludeListFieldAccessors(ReflectedField& field);
void SetIncludeIdVectorFieldAccessors(ReflectedField& field);

void SetEnumFieldAccessorsFor(ReflectedField& field, const char* name, ReflectNodeReader reader,
                              ReflectNodeWriter writer);
template <std::uint32_t Key> void SetEnumFieldAccessors(ReflectedField& field, const char* name)
{
    SetEnumFieldAccessorsFor(field, name, &ReadLeafValue<&ReadEnumValue<Key>>, &WriteEnumValue<Key>);
}

// Value routines with the element serializer shape.
void SerializeElementVector3(void* object, void* value, Archive& archive, void*, const std::uint8_t*);
void SerializeElementColor(void* object, void* value, Archive& archive, void*, const std::uint8_t*);
void SerializeElementBoolTriple(void* object, void* value, Archive& archive, void*, const std::uint8_t*);
void SerializeElementIdList(void* object, void* value, Archive& archive, void*, const std::uint8_t*);

// SerializableObject: the interface of objects that archive themselves by class id.
//
// An archive records such an object as its class id followed by the object's own data, and
// recreates it from the class id through the ServiceRegistry's class factories; only class
// ids entered in the SerializableClassRegistry may be recreated that way
// (SerializeObjectByClass, core/object/serialize).
#pragma once

#include "core/object/Interface.h"

class Archive;

class SerializableObject : public IUnknown {
public:
    // {E5F97BF3-A5AA-403D-82E4-CD199D322112}
    static constexpr IID InterfaceId = MakeGuid(0xE5F97BF3, 0xA5AA, 0x403D, 0x82E4, 0xCD199D322112ull);

    // The object's class id (the one its factory is registered under).
    virtual const GUID* GetClassID() = 0;
    // Reads or writes the object's own data.
    virtual void Serialize(Archive& archive) = 0;
    // Whether the object may be written into this archive.
    virtual bool CanSerialize(Archive& archive) = 0;

protected:
    ~SerializableObject() override = default;
};

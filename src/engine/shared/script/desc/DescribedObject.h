// DescribedObject: the reflected object interface of the script system's node, port,
// target and effect description classes. Such a class describes its fields once in a
// static ReflectedClass (built by a DescribedClassBuilder on first use); everything generic
// about the object - its archive form, its copy into another object of its class and its
// validation against the master property table - is a walk over that description.
//
// The archive form is the concatenation of the archived fields in member order (own fields
// first, then each base's), with no tags, counts or names between them.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/string/RefString.h"

class Archive;
class ReflectedClass;

// Runs every archived field of the object (option 0x1; fields with option 0x20 stay out of
// archives with flag 0x2000) through the archive. A null object or description does
// nothing; the first failing field records E_FAIL in the archive and ends the walk.
void SerializeByDescription(void* object, const ReflectedClass* description, Archive& archive);
// Writes the source's archived fields into an archive of this call's own and reads them
// back into the target, so copies may nest or run on several threads at once. False for a
// null source, target or description, or when a field fails (the target then keeps the
// fields already read). Fields with option 0x20 are copied too.
bool CopyByDescription(void* source, void* target, const ReflectedClass* description);
// Appends one "   ... [<context>] <message>" line per property-bound field whose value the
// master property table refuses; true when a line was appended. False for a null object.
bool ValidateByDescription(void* object, const ReflectedClass* description, Buffer<RefString>& messages,
                           const RefString& context);

class DescribedObject {
public:
    DescribedObject() = default;
    DescribedObject(const DescribedObject&) = delete;
    DescribedObject& operator=(const DescribedObject&) = delete;
    virtual ~DescribedObject() = default;

    // The description of the most derived class.
    virtual const ReflectedClass* GetClassDescription() const = 0;
    // The address the description's fields are bound to: the most derived object.
    void* GetDescribedAddress() { return dynamic_cast<void*>(this); }

    virtual void Serialize(Archive& archive);
    // False unless target is an object of the same description.
    virtual bool CopyTo(DescribedObject* target);
    // The context of the lines is the class name.
    virtual bool Validate(Buffer<RefString>& messages);
};

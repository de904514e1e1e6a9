/*
 * Carries out archiving, copying and validation for described objects by handing the most derived
 * address and its class description to the shared member walks. The free functions do the null
 * checks, and the virtual methods add the object's own address and description.
 */
#include "engine/shared/script/desc/DescribedObject.h"

#include "core/reflect/ReflectedClass.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/desc/BoundPropertyValidation.h"
#include "engine/shared/script/target/ScriptTargetMembers.h"

void SerializeByDescription(void* object, const ReflectedClass* description, Archive& archive)
{
    if (object == nullptr || description == nullptr) return;
    SerializeMembers(object, description, archive);
}

bool CopyByDescription(void* source, void* target, const ReflectedClass* description)
{
    if (description == nullptr) return false;
    return CopyMembersTo(source, target, description);
}

bool ValidateByDescription(void* object, const ReflectedClass* description, Buffer<RefString>& messages,
                           const RefString& context)
{
    if (object == nullptr) return false;
    return ValidateBoundProperties(description, object, messages, context);
}

void DescribedObject::Serialize(Archive& archive)
{
    SerializeByDescription(GetDescribedAddress(), GetClassDescription(), archive);
}

bool DescribedObject::CopyTo(DescribedObject* target)
{
    // Descriptions are compared by address, so a target of a derived class with its own
    // description is refused, even though it shares the base fields.
    if (target == nullptr || target->GetClassDescription() != GetClassDescription()) return false;
    return CopyByDescription(GetDescribedAddress(), target->GetDescribedAddress(), GetClassDescription());
}

bool DescribedObject::Validate(Buffer<RefString>& messages)
{
    const ReflectedClass* description = GetClassDescription();
    // Checked here because the next line already needs the description for its name.
    if (description == nullptr) return false;
    return ValidateByDescription(GetDescribedAddress(), description, messages, description->GetName());
}

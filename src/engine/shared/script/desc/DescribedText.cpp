/*
 * Converts a described object to and from a text node tree by walking the members of its
 * description. Writing goes field by field and makes a child for each; reading goes child by child
 * and looks its field up by name, so the order of the children does not matter. Both add the
 * iterator's offset to the object's address, which is how fields of a base are reached.
 */
#include "engine/shared/script/desc/DescribedText.h"

#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/shared/script/desc/DescribedObject.h"

namespace {

bool IsNamedField(const ReflectedField* field)
{
    return field != nullptr && (field->GetFlags() & ReflectedField::kFlagNamedAccessors) != 0;
}

} // namespace

bool WriteFieldsToText(void* object, const ReflectedClass* description, PFileNode* root)
{
    if (object == nullptr || description == nullptr || root == nullptr) return false;
    bool all = true;
    for (MemberIteratorState it = description->GetStartState(); !it.IsAtEnd(); it.Next()) {
        const ReflectedField* field = it.GetField();
        if (!IsNamedField(field)) continue;
        PFileNode* child = root->CreateChild();
        if (child == nullptr) return false;
        child->SetText(field->GetName());
        // The child stays in the tree even when its field fails.
        if (!field->WriteToNode(static_cast<char*>(object) + it.GetOffset(), child)) all = false;
    }
    return all;
}

std::uint32_t ReadFieldsFromText(void* object, const ReflectedClass* description, PFileNode* root)
{
    if (object == nullptr || description == nullptr || root == nullptr) return 0;
    std::uint32_t read = 0;
    for (std::uint32_t i = 0; i < root->GetChildCount(); ++i) {
        PFileNode* child = root->GetChild(i);
        RefString name;
        if (child == nullptr || !child->GetText(name)) continue;
        for (MemberIteratorState it = description->GetStartState(); !it.IsAtEnd(); it.Next()) {
            const ReflectedField* field = it.GetField();
            if (!IsNamedField(field) || !(field->GetName() == name)) continue;
            // Own fields are walked first, so an own field hides a base field of the same name. A
            // name given by two children is read twice and counts 2, the later value standing.
            if (field->ReadFromNode(static_cast<char*>(object) + it.GetOffset(), child)) ++read;
            break;
        }
    }
    return read;
}

bool WriteDescribedText(DescribedObject& object, PFileNode* root)
{
    return WriteFieldsToText(object.GetDescribedAddress(), object.GetClassDescription(), root);
}

std::uint32_t ReadDescribedText(DescribedObject& object, PFileNode* root)
{
    return ReadFieldsFromText(object.GetDescribedAddress(), object.GetClassDescription(), root);
}

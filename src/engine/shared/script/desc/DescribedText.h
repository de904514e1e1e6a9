// The text form of a whole described object: each named field of its description (own
// fields first, then each base's) is held by one child of the object's node, the field node,
// whose text is the field's name; the field's own text routines read and write what lies
// below it. Fields without a name have no text form.
#pragma once

#include <cstdint>

class DescribedObject;
class PFileNode;
class ReflectedClass;

// Adds one field node per named field under root and writes the field into it; false when a
// field could not be written (the others are still written, and what it added stays).
bool WriteFieldsToText(void* object, const ReflectedClass* description, PFileNode* root);
// Hands every child of root to the named field its text names (compared exactly); children
// that name no field are passed over. The count of fields read.
std::uint32_t ReadFieldsFromText(void* object, const ReflectedClass* description, PFileNode* root);

bool WriteDescribedText(DescribedObject& object, PFileNode* root);
std::uint32_t ReadDescribedText(DescribedObject& object, PFileNode* root);

// The member walk the script targets of the script-node system share for their serialisation
// and their member copy: every member of the class description (nested parts included) that
// is stored (field flag 0x1) and that the archive accepts (a member flagged 0x20 stays out
// of archives with flag 0x2000) is moved through its own accessor.
#pragma once

class Archive;
class ReflectedClass;

// Moves every visited member of object through the archive; a failed access sets E_FAIL in
// the archive and stops.
void SerializeMembers(void* object, const ReflectedClass* description, Archive& archive);
// Writes object's visited members into a scratch archive and reads them into other; false
// for a null object or a failed access.
bool CopyMembersTo(void* object, void* other, const ReflectedClass* description);

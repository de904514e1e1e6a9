/*
 * Moves the stored members of a described object through an archive, and copies them between two
 * objects by way of an archive in memory. Both use one walk over the class description, which
 * skips unsuitable members and stops at the first failed access.
 */
#include "engine/shared/script/target/ScriptTargetMembers.h"

#include "core/reflect/ReflectedField.h"
#include "core/serialize/Archive.h"
#include "engine/shared/position/ReflectedMemberIterator.h"

namespace {

bool IsVisited(const ReflectedMemberIterator& it, const Archive& archive)
{
    const ReflectedField* field = it.Current();
    return field != nullptr && (field->GetFlags() & ReflectedField::kFlagAccessors) != 0 && field->IsSerialized(archive);
}

// Walks the visited members with access(it); false at the first failure.
template <class Access> bool WalkMembers(const ReflectedClass* description, const Archive& archive, Access&& access)
{
    const ReflectedMemberIterator end;
    for (ReflectedMemberIterator it(description); !it.Equals(end); it.Next()) {
        if (IsVisited(it, archive) && !access(it)) return false;
    }
    return true;
}

} // namespace

void SerializeMembers(void* object, const ReflectedClass* description, Archive& archive)
{
    // Members moved before the failing one keep their new values; nothing is rolled back.
    if (!WalkMembers(description, archive, [&](const ReflectedMemberIterator& it) { return it.Access(object, archive); }))
        archive.SetError(E_FAIL);
}

bool CopyMembersTo(void* object, void* other, const ReflectedClass* description)
{
    if (object == nullptr || other == nullptr) return false;
    MemoryArchive scratch;
    scratch.InitForWrite(BufferSlice());
    if (!WalkMembers(description, scratch,
                     [&](const ReflectedMemberIterator& it) { return it.Access(object, scratch); }) ||
        scratch.IsInError())
        return false;
    const BufferSlice written = scratch.GetWrittenSlice();
    // The second pass starts after the whole object was written without error, so a failure while
    // writing leaves other untouched. A failure while reading can leave it partly changed.
    MemoryArchive reader(written);
    // A value routine records its failure in the archive rather than answering it.
    return WalkMembers(description, reader,
                       [&](const ReflectedMemberIterator& it) { return it.Access(other, reader); }) &&
           !reader.IsInError();
}

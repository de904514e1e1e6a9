/*
 * Copies and serializes a small struct through a reflected class, which names the members to
 * store. The three members of 4 bytes each make the expected lengths easy to follow: 12 bytes in
 * full, and 8 when the archive's skip flag leaves out the marked member.
 */
#include "engine/shared/script/target/ScriptTargetMembers.h"

#include <gtest/gtest.h>

#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedField.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "core/serialize/Archive.h"

namespace {

struct FilterLike {
    std::int32_t name = 0;
    std::int32_t value = 0;
    std::int32_t op = 0;
};

// Builds the description on the first call and returns the same object afterwards; the IsFinalized
// check keeps the fields from being added twice.
ReflectedClass* FilterClass()
{
    static ReflectedClass d;
    if (!d.IsFinalized()) {
        const struct {
            const char* name;
            std::int32_t FilterLike::*member;
            std::uint32_t flags;
        } members[] = {{"PropertyName", &FilterLike::name, 0},
                       {"PropertyValue", &FilterLike::value, ReflectedField::kFlagSkipInFlaggedArchives},
                       {"Operator", &FilterLike::op, 0}};
        for (const auto& m : members) {
            ReflectedField* f = d.NewField();
            f->SetName(RefString(m.name));
            f->SetMemberKind(4);
            BindMemberAddress(*f, m.member);
            // One accessor transfers the value in memory, the other its 4 bytes in an archive.
            f->SetAccessors(&TransferFieldInt32, &SerializeElement32);
            f->SetFlags(m.flags);
        }
        d.Finalize();
    }
    return &d;
}

TEST(ScriptTargetMembers, CopyMovesEveryStoredMember)
{
    FilterLike source{1, 2, 3};
    FilterLike target;
    ASSERT_TRUE(CopyMembersTo(&source, &target, FilterClass()));
    EXPECT_EQ(target.name, 1);
    EXPECT_EQ(target.value, 2) << "the scratch archive has no 0x2000 flag";
    EXPECT_EQ(target.op, 3);
}

TEST(ScriptTargetMembers, CopyIntoNothingFails)
{
    FilterLike source{1, 2, 3};
    EXPECT_FALSE(CopyMembersTo(&source, nullptr, FilterClass()));
    // The source is the missing side here; both directions must return false.
    EXPECT_FALSE(CopyMembersTo(nullptr, &source, FilterClass()));
}

TEST(ScriptTargetMembers, FlaggedArchivesLeaveOutMarkedMembers)
{
    FilterLike source{1, 2, 3};
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    out.SetFlags(ReflectedField::kArchiveSkipFlag);
    SerializeMembers(&source, FilterClass(), out);
    EXPECT_FALSE(out.IsInError());
    // Two of the three members remain: value carries the skip flag, so 2 * 4 = 8.
    EXPECT_EQ(out.GetWrittenSlice().GetLength(), 8u);

    MemoryArchive full;
    full.InitForWrite(BufferSlice());
    SerializeMembers(&source, FilterClass(), full);
    EXPECT_EQ(full.GetWrittenSlice().GetLength(), 12u);
}

TEST(ScriptTargetMembers, AShortArchiveFailsTheRead)
{
    // Four bytes are enough for the first member, so the error has to come from the second.
    const std::uint8_t bytes[] = {1, 0, 0, 0};
    MemoryArchive in(BufferSlice(bytes, sizeof bytes));
    FilterLike target;
    SerializeMembers(&target, FilterClass(), in);
    EXPECT_TRUE(in.IsInError());
}

} // namespace

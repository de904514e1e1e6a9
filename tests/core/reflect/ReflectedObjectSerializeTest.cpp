// A consumer of the member walk in the way the particle-system description uses it: every
// reflected member of an object, bases included, goes through the archive in member order.
#include <gtest/gtest.h>

#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "core/serialize/Archive.h"
#include "support/Bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

// Being polymorphic, the struct carries a vtable pointer in the usual object layouts, so its
// members do not start at offset 0 and the bound addresses have to account for that.
struct EmitterBase {
    virtual ~EmitterBase() = default;
    std::int32_t m_count = 0;
    float m_rate = 0.0f;
};

struct Emitter : EmitterBase {
    RefString m_name;
    bool m_looping = false;
    std::int32_t m_editorOnly = 0; // left out of archives with flag 0x2000
};

ReflectedClass* DescribeEmitterBase()
{
    static ReflectedClass description;
    if (description.IsFinalized()) return &description;
    description.SetName(RefString("EmitterBase"));
    ReflectedField* f = description.NewField();
    BindMemberAddress(*f, &EmitterBase::m_count);
    f->SetAccessors(&TransferFieldInt32, &SerializeElement32);
    f = description.NewField();
    BindMemberAddress(*f, &EmitterBase::m_rate);
    f->SetAccessors(&TransferFieldFloat, &SerializeElement32);
    description.Finalize();
    return &description;
}

ReflectedClass* DescribeEmitter()
{
    static ReflectedClass description;
    if (description.IsFinalized()) return &description;
    description.SetName(RefString("Emitter"));
    // The base is named by its describing function and by the position of its part inside Emitter.
    // The member walk reports that position through GetOffset.
    description.AddBase(&DescribeEmitterBase, ReflectBaseOffset<Emitter, EmitterBase>());
    ReflectedField* f = description.NewField();
    BindMemberAddress(*f, &Emitter::m_name);
    f->SetAccessors(&TransferFieldString, &SerializeElementString);
    f = description.NewField();
    BindMemberAddress(*f, &Emitter::m_looping);
    f->SetAccessors(&TransferFieldByte, &SerializeElementBool);
    f = description.NewField();
    BindMemberAddress(*f, &Emitter::m_editorOnly);
    f->SetAccessors(&TransferFieldInt32, &SerializeElement32);
    // IsSerialized turns false for this field only when the archive carries the matching flag;
    // with flags of 0 it travels like the others.
    f->SetFlags(ReflectedField::kFlagSkipInFlaggedArchives);
    description.Finalize();
    return &description;
}

// Every member the archive carries, in member order; a refused transfer records E_FAIL.
void SerializeMembers(void* object, const ReflectedClass& description, Archive& archive)
{
    // GetOffset locates the class that declares the field within the whole object. Without adding
    // it, the accessors of EmitterBase would be applied to the start of Emitter, whatever lies
    // there.
    for (MemberIteratorState state = description.GetStartState(); !state.IsAtEnd(); state.Next()) {
        const ReflectedField* field = state.GetField();
        // A skipped field leaves no gap in the stream, so reader and writer need the same archive
        // flags, or the members after it would be read from the wrong bytes.
        if (!field->IsSerialized(archive)) continue;
        if (!field->Transfer(static_cast<std::uint8_t*>(object) + state.GetOffset(), archive)) {
            archive.SetError(E_FAIL);
            return;
        }
        // Needed besides the check above, because Transfer can answer true although the archive
        // has recorded an error. Going on would walk over members the stream can no longer supply.
        if (archive.IsInError()) return;
    }
}

Bytes Write(Emitter& emitter, std::uint32_t flags)
{
    MemoryArchive archive;
    archive.InitForWrite();
    archive.SetFlags(flags);
    SerializeMembers(&emitter, *DescribeEmitter(), archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice written = archive.GetWrittenSlice();
    return Bytes(written.GetData(), written.GetData() + written.GetLength());
}

TEST(ReflectedObjectSerialize, membersShouldTravelOwnFieldsFirstThenTheBase)
{
    Emitter emitter;
    emitter.m_count = 3;
    emitter.m_rate = 0.5f;
    emitter.m_name = RefString("fx");
    emitter.m_looping = true;
    emitter.m_editorOnly = -1;
    // In order: length 2 and "fx", looping, -1 for m_editorOnly, then from the base the count 3
    // and the rate 0.5f, which is 0x3f000000.
    const Bytes golden = HexBytes("02 6678  01  ffffffff  03000000  0000003f");
    EXPECT_BYTES_EQ(golden, Write(emitter, 0));

    Emitter back;
    MemoryArchive reader(BufferSlice(golden.data(), static_cast<std::uint32_t>(golden.size())));
    SerializeMembers(&back, *DescribeEmitter(), reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(back.m_count, 3);
    EXPECT_EQ(back.m_rate, 0.5f);
    EXPECT_STREQ(back.m_name.CStr(), "fx");
    EXPECT_TRUE(back.m_looping);
    EXPECT_EQ(back.m_editorOnly, -1);
}

TEST(ReflectedObjectSerialize, flaggedArchivesShouldLeaveFlaggedFieldsOut)
{
    Emitter emitter;
    emitter.m_count = 1;
    emitter.m_editorOnly = 5;
    // An empty name is the single byte 00. Ten bytes remain where an archive without the flag
    // would carry fourteen, and the 5 in m_editorOnly is not among them.
    EXPECT_BYTES_EQ(HexBytes("00 00 01000000 00000000"), Write(emitter, Archive::kFlag2000));
}

TEST(ReflectedObjectSerialize, aTruncatedStreamShouldFailAndKeepWhatWasRead)
{
    // Just two of the four bytes of m_count are left, so the walk stops at the first base field,
    // after the three fields of Emitter have been stored.
    const Bytes truncated = HexBytes("02 6678 01 ffffffff 0300");
    Emitter back;
    MemoryArchive reader(BufferSlice(truncated.data(), static_cast<std::uint32_t>(truncated.size())));
    SerializeMembers(&back, *DescribeEmitter(), reader);
    EXPECT_EQ(reader.GetError(), E_FAIL);
    EXPECT_STREQ(back.m_name.CStr(), "fx");
    EXPECT_EQ(back.m_editorOnly, -1);
}

} // namespace

/*
 * Pins down the byte format and the error rules of MemoryArchive. The same Serialize calls work in
 * both directions, taking bytes from the window or appending them according to how the archive was
 * started. A refused request returns null, records an error and leaves the cursor alone, and the
 * archive then refuses further requests until it is started again, unless an error hook suppresses
 * the error. The later tests cover those hooks, declared versions, mode flags, alignment and
 * attached objects, including what a new start keeps and what it drops.
 */
#include "core/serialize/Archive.h"

#include <gtest/gtest.h>

#include "StreamBytes.h"
#include "core/serialize/ArchiveContext.h"
#include "core/serialize/VarUInt.h"
#include "core/serialize/VersionList.h"
#include "core/string/RefString.h"

namespace {

using serialize_test::Bytes;
using serialize_test::SliceOf;
using serialize_test::StreamBuilder;
using serialize_test::WrittenBytes;
using testsupport::HexBytes;

// A message-sized record that uses every primitive serializer.
struct ArchiveRecord {
    std::uint32_t id = 0;
    bool flag = false;
    RefString name;
    RefWString title;
    BufferSlice payload;
    std::uint32_t count = 0;

    // One function for both directions, so the order of these calls is the format itself: moving a
    // line changes what kRecordBytes has to be.
    void Serialize(Archive& archive)
    {
        archive.SerializeUInt32(id);
        archive.SerializeBool(flag);
        archive.SerializeString(name);
        archive.SerializeWString(title);
        payload.Serialize(archive);
        // Despite its name this call also reads: readsTheRecordBack gets its 300 through it.
        WriteVarUInt(count, archive);
    }
};

// The strings start with a length in characters, so 02 stands before the four bytes of the two
// wide ones, while the payload has a four-byte length. The count 300 is 0x012c and takes two
// bytes, the high one first with its top bit set: 81 2c.
const Bytes kRecordBytes = HexBytes("44 33 22 11  01  03 61 62 63  02 68 00 e9 00  02 00 00 00 aa bb  81 2c");

TEST(Archive, writesARecordInItsFixedByteForm)
{
    const std::uint8_t payload[] = {0xAA, 0xBB};
    ArchiveRecord record;
    record.id = 0x11223344;
    record.flag = true;
    record.name = "abc";
    record.title = u"h\u00e9";
    record.payload = BufferSlice(payload, 2);
    record.count = 300;

    MemoryArchive archive;
    archive.InitForWrite();
    record.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    EXPECT_BYTES_EQ(kRecordBytes, WrittenBytes(archive));
}

TEST(Archive, readsTheRecordBack)
{
    MemoryArchive archive(SliceOf(kRecordBytes));
    ArchiveRecord record;
    record.Serialize(archive);
    ASSERT_FALSE(archive.IsInError());
    EXPECT_EQ(record.id, 0x11223344u);
    EXPECT_TRUE(record.flag);
    EXPECT_STREQ(record.name.CStr(), "abc");
    EXPECT_EQ(record.title.GetView(), std::u16string_view(u"h\u00e9"));
    EXPECT_EQ(serialize_test::SliceBytes(record.payload), HexBytes("aa bb"));
    EXPECT_EQ(record.count, 300u);
    // Nothing left over means that reading used exactly the bytes that writing produced.
    EXPECT_EQ(archive.GetBytesLeft(), 0u);
}

// Reading part after part of one buffer (a receive buffer): each start reads only its part,
// clears the error and cursor of the last, and leaves the buffer's count as it was.
TEST(Archive, readingPartsOfOneBufferStartsAfreshEachTime)
{
    const std::uint8_t bytes[] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    BufferSlice buffer(bytes, sizeof bytes);
    MemoryArchive archive;
    std::uint32_t value = 0;
    // The arguments are offset and length: the part covers bytes 4 to 7, which hold the value 2.
    // The next read has to fail although the buffer itself goes on for four more bytes.
    ASSERT_TRUE(archive.InitForRead(buffer, 4, 4));
    EXPECT_NE(archive.SerializeUInt32(value), nullptr);
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(archive.SerializeUInt32(value), nullptr); // past the part
    EXPECT_TRUE(archive.IsInError());
    const std::int32_t shares = buffer.GetShareCount();
    ASSERT_TRUE(archive.InitForRead(buffer, 8, 4));
    EXPECT_EQ(buffer.GetShareCount(), shares);
    EXPECT_FALSE(archive.IsInError());
    EXPECT_EQ(archive.GetCursor(), 0u);
    EXPECT_NE(archive.SerializeUInt32(value), nullptr);
    EXPECT_EQ(value, 3u);
    EXPECT_EQ(archive.GetBytesLeft(), 0u);
}

TEST(Archive, everyTruncationOfTheRecordFailsWithoutCrashing)
{
    // Runs over the strictly shorter prefixes, from the empty one up to 21 of the 22 bytes. The
    // longest lacks only the second byte of the count, and that too has to be recorded.
    for (std::size_t length = 0; length < kRecordBytes.size(); ++length) {
        MemoryArchive archive(SliceOf(Bytes(kRecordBytes.begin(), kRecordBytes.begin() + length)));
        ArchiveRecord record;
        record.Serialize(archive);
        EXPECT_TRUE(archive.IsInError()) << "length " << length;
        EXPECT_EQ(archive.GetError(), E_FAIL);
    }
}

// Allocated size and used length are separate things: the block has 16 bytes, while both slices
// report the 5 that were asked for.
TEST(Archive, writingFiveBytesIntoAFreshArchiveGivesASixteenByteBlock)
{
    MemoryArchive archive;
    archive.InitForWrite();
    ASSERT_NE(archive.GetBytes(5), nullptr);
    EXPECT_EQ(archive.GetBufferSlice().GetLength(), 5u);
    EXPECT_EQ(archive.GetBufferSlice().GetBlock()->GetSize(), 16u);
    EXPECT_EQ(archive.GetWrittenSlice().GetLength(), 5u);
}

TEST(Archive, forNotEnoughDataShouldFailAndKeepTheCursor)
{
    MemoryArchive archive(SliceOf(HexBytes("01 02 03")));
    EXPECT_EQ(archive.GetBytes(4), nullptr);
    EXPECT_TRUE(archive.IsInError());
    EXPECT_EQ(archive.GetError(), E_FAIL);
    EXPECT_EQ(archive.GetCursor(), 0u);
    // A refused read must not touch its target, hence a start value that neither the stream nor a
    // zero fill would give.
    std::uint32_t word = 7;
    EXPECT_EQ(archive.SerializeUInt32(word), nullptr);
    EXPECT_EQ(word, 7u);
    // Even bytes that exist are refused once an error is recorded.
    EXPECT_EQ(archive.GetBytes(1), nullptr);
}

TEST(Archive, positionPlusCountNeverWrapsPastTheWindow)
{
    const Bytes bytes(16, 0x5A);
    struct Case {
        std::uint32_t position;
        std::uint32_t count;
    };
    // In 32 bits the first two sums wrap to 0 and the third to 0x10, which is just the window's
    // length, so a check of the plain sum would accept them. The last case does not wrap: position
    // 17 lies beyond the 16 bytes, and even an empty request there is refused.
    for (const Case c : {Case{8, 0xFFFFFFF8u}, Case{1, 0xFFFFFFFFu}, Case{0xFFFFFFF0u, 0x20}, Case{17, 0}}) {
        MemoryArchive archive(SliceOf(bytes));
        EXPECT_EQ(archive.GetBytesAt(c.position, c.count), nullptr) << c.position << " + " << c.count;
        EXPECT_EQ(archive.GetError(), E_FAIL);
        EXPECT_EQ(archive.GetCursor(), 0u);
    }
    // A growable writing archive refuses an end beyond 32 bits instead of allocating.
    MemoryArchive writer;
    writer.InitForWrite();
    // The true end is 0x100000008; cut to 32 bits it would be 8, a size that looks easy to
    // allocate.
    EXPECT_EQ(writer.GetBytesAt(0x10, 0xFFFFFFF8u), nullptr);
    EXPECT_EQ(writer.GetError(), E_FAIL);
}

TEST(Archive, writingIntoOutsideMemoryStopsAtItsEnd)
{
    std::uint8_t outside[6] = {};
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice(outside, sizeof outside));
    std::uint32_t word = 0x04030201;
    ASSERT_NE(archive.SerializeUInt32(word), nullptr);
    EXPECT_EQ(outside[0], 1);
    EXPECT_EQ(outside[3], 4);
    // Four of the six bytes are used, so the second word would end at 8. Memory given from outside
    // is not replaced by a larger block, as the archive's own would be, and the write is refused.
    EXPECT_EQ(archive.SerializeUInt32(word), nullptr);
    EXPECT_EQ(archive.GetError(), E_FAIL);
}

TEST(Archive, reinitialisingForWriteReusesTheArchivesOwnBlock)
{
    MemoryArchive archive;
    archive.InitForWrite();
    std::uint32_t word = 1;
    archive.SerializeUInt32(word);
    const SharedBuffer* block = archive.GetBufferSlice().GetBlock();
    archive.InitForWrite();
    // No slice outside the archive shares the block at this point, so it can be kept while the
    // cursor and the length go back to 0.
    EXPECT_EQ(archive.GetBufferSlice().GetBlock(), block);
    EXPECT_EQ(archive.GetCursor(), 0u);
    EXPECT_EQ(archive.GetBufferSlice().GetLength(), 0u);

    // A block shared with a slice handed out is not written over.
    BufferSlice handedOut = archive.GetWrittenSlice();
    archive.SerializeUInt32(word);
    BufferSlice written = archive.GetWrittenSlice();
    archive.InitForWrite();
    // The slice named written still shares the block. Starting over in it would change bytes that
    // the slice's holder can still read, so the archive takes another one.
    EXPECT_NE(archive.GetBufferSlice().GetBlock(), written.GetBlock());
}

TEST(Archive, stringsLongerThanTheBytesLeftAreRefusedAndLeaveTheTargetUnchanged)
{
    // The second stream claims a length of 0x3FFFFFFF characters in five bytes.
    for (const Bytes& bytes : {HexBytes("05 61 62 63"), HexBytes("ff ff ff ff 61")}) {
        // The first stream announces five characters and holds three. The length has to be checked
        // against the bytes left before the target changes, or "keep" would be lost.
        MemoryArchive archive(SliceOf(bytes));
        RefString text("keep");
        EXPECT_EQ(archive.SerializeString(text), nullptr);
        EXPECT_EQ(archive.GetError(), E_FAIL);
        EXPECT_STREQ(text.CStr(), "keep");
    }
}

TEST(Archive, wideStringsCheckTwoBytesPerCharacter)
{
    // Three characters need six bytes and five are left. Comparing the character count with the
    // bytes left, 3 against 5, would let this stream pass.
    MemoryArchive archive(SliceOf(HexBytes("03 61 00 62 00 63")));
    RefWString text(u"keep");
    EXPECT_EQ(archive.SerializeWString(text), nullptr);
    EXPECT_EQ(archive.GetError(), E_FAIL);
    EXPECT_EQ(text.GetView(), std::u16string_view(u"keep"));
}

TEST(Archive, aStoredLengthOfZeroYieldsTheEmptyString)
{
    MemoryArchive archive(SliceOf(HexBytes("00 00")));
    RefString text("old");
    RefWString wide(u"old");
    // A result other than null means success even though no characters follow the length; the old
    // text is replaced, not kept.
    EXPECT_NE(archive.SerializeString(text), nullptr);
    EXPECT_NE(archive.SerializeWString(wide), nullptr);
    EXPECT_FALSE(archive.IsInError());
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(wide.IsEmpty());
}

// The target changes even though the read failed, so a caller has to look at the archive's error
// and not at the value.
TEST(Archive, aBoolByteOtherThanZeroOrOneFailsAndReadsAsTrue)
{
    MemoryArchive archive(SliceOf(HexBytes("02")));
    bool value = false;
    archive.SerializeBool(value);
    EXPECT_EQ(archive.GetError(), E_FAIL);
    EXPECT_TRUE(value);
}

TEST(Archive, sliceLengthsBeyondTheBytesLeftAreRefused)
{
    MemoryArchive archive(SliceOf(HexBytes("ff ff ff ff 01 02")));
    // Starts without a block, so a block afterwards could only come from an allocation for the
    // claimed length of 0xFFFFFFFF.
    BufferSlice slice;
    slice.Serialize(archive);
    EXPECT_EQ(archive.GetError(), E_FAIL);
    EXPECT_EQ(slice.GetLength(), 0u);
    EXPECT_EQ(slice.GetBlock(), nullptr); // nothing was allocated for the claimed length

    // A fixed slice too short for the stored bytes is refused as well.
    std::uint8_t outside[1] = {};
    // Here the stream does hold both stored bytes, but the slice stands for one byte of outside
    // memory and cannot take the second.
    BufferSlice fixed(outside, 1);
    MemoryArchive second(SliceOf(HexBytes("02 00 00 00 01 02")));
    fixed.Serialize(second);
    EXPECT_EQ(second.GetError(), E_FAIL);
}

// --- Error hooks -----------------------------------------------------------------------

struct HookCalls {
    // The answer decides what happens to the error: with 0 it goes on to the program-wide hook,
    // with 1 it is recorded under the code the hook leaves behind, and with 2 it is dropped.
    int result = 0;
    // Zero means that the hook leaves the code as it came.
    HRESULT rewriteTo = 0;
    int calls = 0;
};

// The user data is the address of a HookCalls, so that object has to live as long as the hook can
// be called. The tests declare it before the archive, which is therefore destroyed first.
int TestHook(Archive&, HRESULT& code, std::uintptr_t userData)
{
    HookCalls& hook = *reinterpret_cast<HookCalls*>(userData);
    ++hook.calls;
    if (hook.rewriteTo != 0) code = hook.rewriteTo;
    return hook.result;
}

TEST(Archive, aHookThatSuppressesKeepsTheArchiveUsable)
{
    HookCalls hook{2, 0, 0};
    MemoryArchive archive(SliceOf(HexBytes("01")));
    archive.SetErrorHook(TestHook, reinterpret_cast<std::uintptr_t>(&hook));
    // Suppressing the error does not make the bytes appear: the request still returns null, but
    // the one byte that exists can be read afterwards.
    EXPECT_EQ(archive.GetBytes(4), nullptr);
    EXPECT_EQ(hook.calls, 1);
    EXPECT_FALSE(archive.IsInError());
    EXPECT_NE(archive.GetBytes(1), nullptr);
}

TEST(Archive, aHookThatHandlesMayRewriteTheRecordedCode)
{
    HookCalls hook{1, E_OUTOFMEMORY, 0};
    MemoryArchive archive;
    archive.SetErrorHook(TestHook, reinterpret_cast<std::uintptr_t>(&hook));
    archive.SetError(E_FAIL);
    EXPECT_TRUE(archive.IsInError());
    EXPECT_EQ(archive.GetError(), E_OUTOFMEMORY);
}

TEST(Archive, anUnhandledErrorGoesToTheProgramWideHook)
{
    HookCalls own{0, 0, 0};
    HookCalls global{2, 0, 0};
    Archive::SetGlobalErrorHook(TestHook, reinterpret_cast<std::uintptr_t>(&global));
    MemoryArchive archive;
    archive.SetErrorHook(TestHook, reinterpret_cast<std::uintptr_t>(&own));
    archive.SetError(E_FAIL);
    // Removed before the checks, because the hook holds the address of a local and would also
    // receive unhandled errors of archives in later tests.
    Archive::SetGlobalErrorHook(nullptr, 0);
    EXPECT_EQ(own.calls, 1);
    EXPECT_EQ(global.calls, 1);
    EXPECT_FALSE(archive.IsInError());
}

// --- Versions, modes, attached objects -------------------------------------------------

TEST(Archive, aFreshArchiveDeclaresCoreVersionTwo)
{
    MemoryArchive archive;
    EXPECT_EQ(archive.QueryContext(kVersionTagCore), 2u);
    // Zero is the answer for a tag that was not declared.
    EXPECT_EQ(archive.QueryContext(MakeVersionTag("Iter")), 0u);
    EXPECT_TRUE(archive.DeclareVersion(MakeVersionTag("Iter"), 4));
    EXPECT_EQ(archive.QueryContext(MakeVersionTag("Iter")), 4u);
    // A second, different declaration of a tag is a conflict.
    EXPECT_FALSE(archive.DeclareVersion(kVersionTagCore, 3));
    EXPECT_EQ(archive.GetError(), E_FAIL);
    // Re-initialising starts from fresh frames.
    archive.InitForRead(BufferSlice());
    // The new start drops both the error of the conflict and the declaration of "Iter".
    EXPECT_FALSE(archive.IsInError());
    EXPECT_EQ(archive.QueryContext(MakeVersionTag("Iter")), 0u);
}

// The first error wins: DeclareVersion on a failed archive neither calls the hook again nor
// replaces E_ABORT, and a pushed frame gets the invalid id.
TEST(Archive, declaringOnAnArchiveInErrorRecordsNothingFurther)
{
    HookCalls hook{1, 0, 0};
    MemoryArchive archive;
    archive.SetErrorHook(TestHook, reinterpret_cast<std::uintptr_t>(&hook));
    archive.SetError(E_ABORT);
    EXPECT_FALSE(archive.DeclareVersion(MakeVersionTag("Pdct"), 1));
    EXPECT_EQ(hook.calls, 1);
    EXPECT_EQ(archive.GetError(), E_ABORT);
    EXPECT_EQ(archive.PushVersionFrame(VersionList()), ArchiveContext::kInvalidFrameId);
}

TEST(Archive, keepsModeFlagsAcrossInitialisation)
{
    MemoryArchive archive;
    archive.SetFlag4000(true);
    archive.SetFlags(Archive::kFlagCompact | Archive::kFlag8000);
    archive.InitForWrite();
    EXPECT_TRUE(archive.HasFlag4000());
    EXPECT_TRUE(archive.HasFlag8000());
    EXPECT_TRUE(archive.IsWriting());
    archive.SetFlag4000(false);
    EXPECT_FALSE(archive.HasFlag4000());
}

TEST(Archive, alignPadsTheCursorWithZerosOnlyWhenEnabled)
{
    MemoryArchive archive;
    archive.InitForWrite();
    std::uint8_t* first = archive.GetBytes(1);
    ASSERT_NE(first, nullptr);
    // A marker that is not zero, so the comparison below shows the padding starting right after
    // it.
    first[0] = 0xEE;
    archive.Align(0);
    EXPECT_EQ(archive.GetCursor(), 1u); // alignment not enabled

    archive.SetFlags(Archive::kFlagAlign);
    archive.Align(0);
    EXPECT_EQ(archive.GetCursor(), 4u);
    EXPECT_BYTES_EQ(HexBytes("ee 00 00 00"), WrittenBytes(archive));
    archive.GetBytes(1);
    // Mode 2 moves the cursor from 5 to 6, where mode 0 moved it from 1 to 4.
    archive.Align(2);
    EXPECT_EQ(archive.GetCursor(), 6u);
    archive.Align(1); // modes 1 and 3 do nothing
    archive.GetBytes(1);
    archive.Align(3);
    EXPECT_EQ(archive.GetCursor(), 7u);
}

// Reports its destruction through a counter that belongs to the test. The archive may be the last
// holder, so the counter has to be declared before the archive.
class CountedObject : public RefCounted {
public:
    explicit CountedObject(int& destroyed) : m_destroyed(destroyed) {}
    ~CountedObject() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

TEST(Archive, attachedObjectsAreHeldUntilTheArchiveIsReinitialisedForReading)
{
    int destroyed = 0;
    MemoryArchive archive;
    auto* first = new CountedObject(destroyed);
    auto* second = new CountedObject(destroyed);
    archive.AttachObject(7, first);
    // One reference belongs to the test, which created the object, and one to the archive.
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(archive.GetAttachedObject(7), first);
    EXPECT_EQ(archive.GetAttachedObject(8), nullptr);

    archive.AttachObject(7, second); // replaces, and lets the first go
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(archive.GetAttachedObject(7), second);
    // Gives up the test's own references. The first object has no other holder left and dies here,
    // while the second lives on through the archive until InitForRead lets it go.
    first->Release();
    second->Release();
    EXPECT_EQ(destroyed, 1);

    archive.InitForRead(BufferSlice());
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(archive.GetAttachedObject(7), nullptr);
}

TEST(Archive, slicesOfTheWindow)
{
    MemoryArchive archive(SliceOf(HexBytes("01 02 03 04 05")));
    archive.GetBytes(2);
    EXPECT_EQ(serialize_test::SliceBytes(archive.GetWrittenSlice()), HexBytes("01 02"));
    EXPECT_EQ(serialize_test::SliceBytes(archive.GetRemainingSlice()), HexBytes("03 04 05"));
    EXPECT_EQ(archive.GetBytesLeft(), 3u);
    // Asking with HasBytes records no error, unlike a GetBytes that goes too far, so it can be
    // used to probe for more data.
    EXPECT_TRUE(archive.HasBytes(3));
    EXPECT_FALSE(archive.HasBytes(4));
    EXPECT_FALSE(archive.IsInError());

    // The new window is 03 04 05 and the second argument places the cursor at 1, so the next byte
    // is 04.
    archive.SetWindow(archive.GetRemainingSlice(), 1);
    EXPECT_EQ(archive.GetBytes(1)[0], 0x04);
}

} // namespace

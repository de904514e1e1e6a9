/*
 * Round-trips vectors of words and of strings through an in-memory archive and checks the exact
 * bytes. The stream is a 32-bit little-endian element count, then the elements. One Serialize call
 * works in both directions, so what it does depends on how the archive was opened.
 */
#include "core/serialize/SerializeBuffer.h"

#include <gtest/gtest.h>

#include "StreamBytes.h"

namespace {

using serialize_test::SliceOf;
using serialize_test::WrittenBytes;
using testsupport::HexBytes;

TEST(SerializeBuffer, writesTheCountThenEachElement)
{
    Buffer<std::uint32_t> words;
    words.Add(1);
    words.Add(0x0A0B0C0D);
    Buffer<RefString> names;
    names.Add(RefString("ab"));
    MemoryArchive archive;
    archive.InitForWrite();
    words.Serialize(archive);
    names.Serialize(archive);
    // The string carries its own length byte, 02, before its characters and no terminating zero,
    // so the second vector takes 4 + 1 + 2 bytes.
    EXPECT_BYTES_EQ(HexBytes("02 00 00 00 01 00 00 00 0d 0c 0b 0a  01 00 00 00 02 61 62"), WrittenBytes(archive));

    // A stream has no field names: the vectors must be read in the order they were written.
    MemoryArchive reader(archive.GetWrittenSlice());
    Buffer<std::uint32_t> wordsRead;
    Buffer<RefString> namesRead;
    wordsRead.Serialize(reader);
    namesRead.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    ASSERT_EQ(wordsRead.Count(), 2u);
    EXPECT_EQ(wordsRead[1], 0x0A0B0C0Du);
    ASSERT_EQ(namesRead.Count(), 1u);
    EXPECT_STREQ(namesRead[0].CStr(), "ab");
}

TEST(SerializeBuffer, aCountBeyondTheBytesLeftFailsWithoutResizing)
{
    // 0x40000000 words would be 4 GiB; the stream has 4 bytes.
    MemoryArchive archive(SliceOf(HexBytes("00 00 00 40 01 00 00 00")));
    Buffer<std::uint32_t> words;
    words.Serialize(archive);
    EXPECT_EQ(archive.GetError(), E_FAIL);
    EXPECT_EQ(words.Count(), 0u);
    EXPECT_EQ(words.Capacity(), 0u);

    // Five strings are claimed with two bytes left. Even an empty string needs a length byte, so
    // the count alone is enough to refuse the stream.
    MemoryArchive strings(SliceOf(HexBytes("05 00 00 00 00 00")));
    Buffer<RefString> names;
    names.Serialize(strings);
    EXPECT_EQ(strings.GetError(), E_FAIL);
    EXPECT_EQ(names.Count(), 0u);
}

} // namespace

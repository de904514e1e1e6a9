// Archive primitive serializers over a message-sized record (about 120 bytes: words, bools,
// compact counts, an 8-bit and a wide string, a payload slice), written and read back; the
// floor beside them packs the same fields by hand with memcpy into a preallocated vector.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"
#include "core/string/RefString.h"

namespace {

// Measures writing and reading one fixed record through an archive, and packing the same fields by
// hand. A single Serialize method serves both directions: the archive's mode decides whether a
// field is stored or overwritten, so the field order is the format. The read benchmarks first
// write a source record outside the timed loop, then decode those bytes repeatedly into a second
// record. The hand-packed version names each field again, so a field added to the record must be
// added there too.
struct Message {
    std::uint32_t words[12] = {1, 2, 3, 4, 0x10000, 0x7FFFFFFF, 6, 7, 8, 9, 10, 11};
    bool flags[4] = {true, false, true, true};
    std::uint32_t counts[4] = {5, 300, 70000, 0};
    RefString name{"Character_Name_01"};
    RefWString title{u"Wanderer of the Deep"};
    BufferSlice payload;

    Message()
    {
        static const std::uint8_t bytes[24] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                               13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
        payload = BufferSlice(bytes, sizeof bytes).Clone();
    }

    // Fields go by mutable reference because a read stores into them. Reordering the steps changes
    // the byte layout for writer and reader alike.
    void Serialize(Archive& archive)
    {
        for (std::uint32_t& w : words)
            archive.SerializeUInt32(w);
        for (bool& f : flags)
            archive.SerializeBool(f);
        for (std::uint32_t& c : counts)
            WriteVarUInt(c, archive);
        archive.SerializeString(name);
        archive.SerializeWString(title);
        payload.Serialize(archive);
    }
};

void BM_ArchiveWriteMessage(benchmark::State& state)
{
    Message message;
    MemoryArchive archive;
    for (auto _ : state) {
        archive.InitForWrite();
        message.Serialize(archive);
        benchmark::DoNotOptimize(archive.GetCursor());
    }
    // Uses the cursor left by the last pass as the size of one message, which works because each
    // pass starts over with InitForWrite.
    state.SetBytesProcessed(state.iterations() * archive.GetCursor());
}
BENCHMARK(BM_ArchiveWriteMessage);

void BM_ArchiveReadMessage(benchmark::State& state)
{
    Message source;
    MemoryArchive writer;
    writer.InitForWrite();
    source.Serialize(writer);
    const BufferSlice bytes = writer.GetWrittenSlice();
    Message message;
    MemoryArchive archive;
    for (auto _ : state) {
        // Starts every pass from a full read setup, so that setup is part of the measured time.
        archive.InitForRead(bytes);
        message.Serialize(archive);
        benchmark::DoNotOptimize(message.words[0]);
    }
    state.SetBytesProcessed(state.iterations() * bytes.GetLength());
}
BENCHMARK(BM_ArchiveReadMessage);

// The same fields without the archive: the primitive serializers' only work beyond this is
// the bounds check, the cursor and the direction test.
void BM_ArchiveReadMessageFieldsOnly(benchmark::State& state)
{
    Message source;
    MemoryArchive writer;
    writer.InitForWrite();
    source.Serialize(writer);
    const BufferSlice bytes = writer.GetWrittenSlice();
    Message message;
    MemoryArchive archive(bytes);
    for (auto _ : state) {
        // Rewinding replaces the InitForRead of the benchmark above, the one difference between
        // their loops. Without it the second pass would begin where the first stopped.
        archive.SetCursor(0);
        message.Serialize(archive);
        benchmark::DoNotOptimize(message.words[0]);
    }
    state.SetBytesProcessed(state.iterations() * bytes.GetLength());
}
BENCHMARK(BM_ArchiveReadMessageFieldsOnly);

void BM_MemcpyPackMessage(benchmark::State& state)
{
    Message message;
    // Nothing below checks bounds. The record packs to 147 bytes (48 + 4 + 8 + 18 + 41 + 28), so
    // longer texts or a larger payload may need more room.
    std::vector<std::uint8_t> out(256);
    for (auto _ : state) {
        std::uint8_t* p = out.data();
        std::memcpy(p, message.words, sizeof message.words);
        p += sizeof message.words;
        for (bool f : message.flags)
            *p++ = f ? 1 : 0;
        for (std::uint32_t c : message.counts) {
            std::memcpy(p, &c, 4);
            // Four bytes are copied but the pointer moves only by the compact size, so the next
            // write covers the excess: 5, 300, 70000 and 0 advance by 1, 2, 4 and 1.
            p += c < 0x80 ? 1 : c < 0x4000 ? 2 : 4;
        }
        *p++ = static_cast<std::uint8_t>(message.name.Length());
        std::memcpy(p, message.name.CStr(), message.name.Length());
        p += message.name.Length();
        *p++ = static_cast<std::uint8_t>(message.title.Length());
        // Lengths count 16-bit units, hence the doubling: 20 units take 40 bytes.
        std::memcpy(p, message.title.CStr(), message.title.Length() * 2);
        p += message.title.Length() * 2;
        const std::uint32_t length = message.payload.GetLength();
        std::memcpy(p, &length, 4);
        std::memcpy(p + 4, message.payload.GetData(), length);
        p += 4 + length;
        benchmark::DoNotOptimize(p);
        // The packed bytes are not read back, so this keeps the compiler from dropping the stores.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyPackMessage);

} // namespace

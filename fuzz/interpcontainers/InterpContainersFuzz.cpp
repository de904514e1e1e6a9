// One saved script container (pair queue, value buffer, weighted bag, hash map or set, list
// or iterator): a 16-bit type id, then the bytes that type's reader takes. A value that reads cleanly is written again and must read back to the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/serialize/Archive.h"
#include "engine/shared/interp/containers/InterpIterators.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

// Compares the first written form with the second, not with the input, so input that is accepted
// but would be written differently is no failure. T needs a default constructor and a Serialize
// that both reads and writes, depending on the archive.
template <class T> void ReadWriteRead(const std::uint8_t* data, std::uint32_t size)
{
    T value;
    // An empty body is passed as null, because the pointer then stands one past the end of the
    // input.
    MemoryArchive reader(BufferSlice(size != 0 ? data : nullptr, size));
    value.Serialize(reader);
    // Input the reader refuses is an ordinary outcome and ends the run quietly. From here on, a
    // failure to read back is an error.
    if (reader.IsInError()) return;
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    value.Serialize(writer);
    const BufferSlice first = writer.GetWrittenSlice();
    T again;
    MemoryArchive rereader(first);
    again.Serialize(rereader);
    MemoryArchive rewriter;
    rewriter.InitForWrite(BufferSlice());
    again.Serialize(rewriter);
    const BufferSlice second = rewriter.GetWrittenSlice();
    // The order of the tests matters: equal lengths are established before memcmp, so it cannot
    // run past the shorter slice, and a length of zero skips it, since the data pointers may then
    // be null.
    if (rereader.IsInError() || first.GetLength() != second.GetLength() ||
        (first.GetLength() != 0 && std::memcmp(first.GetData(), second.GetData(), first.GetLength()) != 0))
        std::abort();
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(interpcontainers)(const std::uint8_t* data, std::size_t size)
{
    // Two bytes are needed for the type id, and the upper limit keeps the cast of the body length
    // to 32 bits lossless.
    if (size < 2 || size > 0xFFFFFFFFu) return 0;
    // Low byte first: the bytes B3 07 give 0xB3 + 0x700 = 1971, the first case below.
    const std::uint32_t typeId = data[0] | (std::uint32_t{data[1]} << 8);
    const std::uint8_t* body = data + 2;
    const auto length = static_cast<std::uint32_t>(size - 2);
    // Each id must be paired with the type whose reader expects those bytes. A new container type
    // needs its own case here, or its input is ignored.
    switch (typeId) {
    case 1971: ReadWriteRead<PairQueue1971>(body, length); break;
    case 1972: ReadWriteRead<PairQueue1972>(body, length); break;
    case 1974: ReadWriteRead<PairQueue1974>(body, length); break;
    case 1975: ReadWriteRead<PairQueue1975>(body, length); break;
    case 2238: ReadWriteRead<PairQueue2238>(body, length); break;
    case 3309: ReadWriteRead<PairQueue3309>(body, length); break;
    case 3891: ReadWriteRead<PairQueue3891>(body, length); break;
    case 17: ReadWriteRead<WordBuffer>(body, length); break;
    case 104: ReadWriteRead<LongWordBuffer>(body, length); break;
    case 176: ReadWriteRead<HandleBuffer>(body, length); break;
    case 175: ReadWriteRead<WeightedBag32>(body, length); break;
    case 2432: ReadWriteRead<WeightedBag64>(body, length); break;
    case 11: ReadWriteRead<InterpHashMap11>(body, length); break;
    case 23: ReadWriteRead<InterpHashMap23>(body, length); break;
    case 35: ReadWriteRead<InterpHashMap35>(body, length); break;
    case 97: ReadWriteRead<InterpHashMap97>(body, length); break;
    case 109: ReadWriteRead<InterpHashMap109>(body, length); break;
    case 117: ReadWriteRead<InterpHashMap117>(body, length); break;
    case 3261: ReadWriteRead<InterpHashMap3261>(body, length); break;
    case 136: ReadWriteRead<InterpHashMap136>(body, length); break;
    case 138: ReadWriteRead<InterpHashMap138>(body, length); break;
    case 18: ReadWriteRead<InterpHashSet18>(body, length); break;
    case 105: ReadWriteRead<InterpHashSet105>(body, length); break;
    case 134: ReadWriteRead<InterpHashSet134>(body, length); break;
    case 25: ReadWriteRead<InterpWordList>(body, length); break;
    case 111: ReadWriteRead<InterpLongWordList>(body, length); break;
    case 182: ReadWriteRead<InterpHandleList>(body, length); break;
    case 12: ReadWriteRead<InterpMapIterator12>(body, length); break;
    case 26: ReadWriteRead<InterpListIterator26>(body, length); break;
    // Most of the 65536 possible ids end here and count as handled input, not as an error.
    default: break;
    }
    return 0;
}

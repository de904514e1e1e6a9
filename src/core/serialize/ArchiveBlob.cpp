/*
 * Keeps serialized slices as one run of bytes: appending builds each piece in a scratch archive
 * and joins it on, while reading moves a second, long-lived archive over the result. Changing the
 * bytes clears m_reading, so the next read starts again at the first slice.
 */
#include "core/serialize/ArchiveBlob.h"

#include <cstring>

ArchiveBlob::ArchiveBlob() = default;

bool ArchiveBlob::AppendSlice(const BufferSlice& slice)
{
    MemoryArchive writer;
    writer.InitForWrite();
    BufferSlice copy = slice;
    copy.Serialize(writer);
    if (writer.IsInError()) return false;
    const BufferSlice written = writer.GetWrittenSlice();
    BufferSlice joined;
    joined.Reset();
    // A 5-byte slice adds 9 bytes here: its 4-byte count, then the data.
    const std::uint32_t held = m_bytes.GetLength();
    if (!joined.Reserve(held + written.GetLength(), BufferSlice::kReserveExactLength)) return false;
    if (held != 0) std::memcpy(joined.GetData(), m_bytes.GetData(), held);
    if (written.GetLength() != 0) std::memcpy(joined.GetData() + held, written.GetData(), written.GetLength());
    m_bytes = joined;
    m_reading = false;
    return true;
}

void ArchiveBlob::Rewind()
{
    m_archive.InitForRead(DefaultArchiveInitializer::Instance(), m_bytes);
    m_reading = true;
}

BufferSlice ArchiveBlob::ReadSlice()
{
    if (!m_reading) Rewind();
    BufferSlice slice;
    slice.Serialize(m_archive);
    if (m_archive.IsInError()) return BufferSlice();
    return slice;
}

void ArchiveBlob::SetBytes(const BufferSlice& bytes)
{
    m_bytes = bytes.Clone();
    m_reading = false;
}

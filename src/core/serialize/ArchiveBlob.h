// ArchiveBlob: a counted holder of archive bytes that travel as one piece (a saved state handed
// between the UI and the server). Writers append BufferSlices in their archive form (32-bit
// count, then the bytes); a reader rewinds over what the blob holds and reads them back. A read
// past the bytes held puts the blob's archive in error and hands out an empty slice.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/serialize/Archive.h"

class ArchiveBlob final {
public:
    ArchiveBlob();

    // One slice in its archive form at the end of the bytes held; false when the archive fails.
    bool AppendSlice(const BufferSlice& slice);
    // Starts reading at the first byte held.
    void Rewind();
    // The next slice; empty (and the archive in error) when the bytes held do not carry one.
    BufferSlice ReadSlice();
    bool IsInError() const { return m_archive.IsInError(); }
    // What the blob holds.
    BufferSlice GetBytes() const { return m_bytes; }
    void SetBytes(const BufferSlice& bytes);

private:
    BufferSlice m_bytes;
    MemoryArchive m_archive;
    bool m_reading = false;
};

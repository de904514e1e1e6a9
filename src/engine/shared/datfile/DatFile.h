// DatFile: the lowest layer of an archive: one file with positioned reads and writes, its
// physical and logical size, the header's journalId word, and an optional write journal
// that makes a batch of writes all-or-nothing across a crash.
//
// With journalling (flag 0x100) writes collect in a page map (non-overlapping pages by
// offset); reads see them laid over the file. A flush writes every page into the ".jrnl"
// file beside the archive, records the journal's checksum in the header, copies the pages
// into the archive and finally clears the id and deletes the journal. A crash leaves either
// no journal or a complete one whose id is in the header; the next writable open replays
// it, and a read-only open checks it and serves reads with its pages laid over the file,
// never writing. A journal whose checksum does not match is refused; a stale journal while
// the header says none is pending is deleted. Every record length is checked against the
// bytes left in the journal before anything is allocated.
//
// No locks: the block file's users serialise access.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/shared/datfile/DatFormat.h"
#include "engine/shared/datfile/DiskFile.h"

class DatFile {
public:
    static constexpr std::uint32_t kFlagGrowable = 0x2;
    static constexpr std::uint32_t kFlagReadOnly = 0x4;
    static constexpr std::uint32_t kFlagCreate = 0x8;
    static constexpr std::uint32_t kFlagOpenAlways = 0x10;
    static constexpr std::uint32_t kFlagJournal = 0x100;
    static constexpr std::uint32_t kFlagSparse = 0x400;
    static constexpr std::uint32_t kFlagExtendShort = 0x800;
    static constexpr std::uint32_t kJournalFlushBytes = 0xA00000;

    DatFile() = default;
    ~DatFile();
    DatFile(const DatFile&) = delete;
    DatFile& operator=(const DatFile&) = delete;

    // Opens (or with kFlagCreate creates, writing the 424-byte file header with `header`)
    // the archive. header receives the archive header read from an existing file.
    PDISKERR Open(const std::string& path, const std::string& journalBase, ArchiveHeader* header,
                  std::uint32_t flags);
    PDISKERR Close();
    bool IsOpen() const { return m_file.IsOpen(); }
    // The system error (errno) of the last Open on this thread that could not open its file,
    // 0 when that open succeeded: EACCES, EROFS, EWOULDBLOCK (another opener holds the
    // lock), ENOENT, ...
    static int LastOpenError();

    PDISKERR Read(void* buffer, std::uint32_t length, std::uint64_t offset);
    PDISKERR Write(const void* buffer, std::uint32_t length, std::uint64_t offset);
    PDISKERR Flush(bool force);
    PDISKERR Grow(std::uint32_t n);
    PDISKERR SetLogicalSize(std::uint64_t n);
    PDISKERR SetPhysicalSize(std::uint64_t n);

    // Writes the close marker at offset 256 directly (a failure is ignored by callers).
    PDISKERR WriteCloseMarker();

    std::uint64_t GetPhysicalSize() const { return m_physicalSize; }
    std::uint64_t GetLogicalSize() const { return m_logicalSize; }
    // The end of the bytes that can hold stored data: what the file held when it was opened
    // (before a short file was extended to its header's end) raised by every write since.
    // A header's end offset is only a claim; an entry larger than this cannot be real.
    std::uint64_t GetDataEnd() const { return m_dataEnd; }
    std::uint32_t GetJournalBytes() const { return m_journalBytes; }
    std::uint32_t GetJournalId() const { return m_journalId; }
    std::uint32_t GetFlags() const { return m_flags; }
    bool IsReadOnly() const { return (m_flags & kFlagReadOnly) != 0; }
    bool IsJournalled() const { return (m_flags & kFlagJournal) != 0; }
    // A writable file whose journal id is non-zero refuses reads, writes and flushes.
    bool IsPending() const { return m_journalId != 0 && !IsReadOnly(); }
    std::size_t GetPageCount() const { return m_pages.size(); }
    const std::string& GetJournalPath() const { return m_journalPath; }

    // The journal steps, public for tests that simulate a crash between them.
    PDISKERR WriteJournal(std::uint32_t* id);
    PDISKERR ApplyJournal(std::uint32_t id);
    PDISKERR ReadJournal(std::uint32_t* id, bool verifyOnly);
    PDISKERR ReadJournalId(std::uint32_t* id);
    PDISKERR SetJournalId(std::uint32_t id);

private:
    PDISKERR ReadAt(void* buffer, std::uint32_t length, std::uint64_t offset) const;
    PDISKERR WriteAt(const void* buffer, std::uint32_t length, std::uint64_t offset);
    void MergePage(const std::uint8_t* bytes, std::uint32_t length, std::uint64_t offset);
    void ResetPages();
    void CloseHandle() { m_file.Close(); }

    DiskFile m_file;
    std::uint64_t m_physicalSize = 0;
    std::uint64_t m_logicalSize = 0;
    std::uint64_t m_dataEnd = 0;
    std::uint32_t m_journalBytes = 8;
    std::uint32_t m_flags = 0;
    std::map<std::uint64_t, std::vector<std::uint8_t>> m_pages;
    std::string m_journalPath;
    std::uint32_t m_journalId = 0;
};

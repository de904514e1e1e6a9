/*
 * Routes an archive's reads and writes either straight to disk or through a map of waiting pages.
 * With journalling, Write merges into the map, Read lays the map over the file, and Flush runs
 * WriteJournal and then ApplyJournal. Open reuses ApplyJournal after ReadJournal has rebuilt the
 * map from a batch that was cut short. While m_journalId is non-zero on a writable file, Read,
 * Write, Flush and the logical growth calls refuse, so an unfinished batch is not mixed with new
 * changes.
 */
#include "engine/shared/datfile/DatFile.h"

#include <algorithm>

using namespace datfile_le;

namespace datfile_detail {

thread_local int t_lastOpenError = 0;

} // namespace datfile_detail

using datfile_detail::t_lastOpenError;

int DatFile::LastOpenError() { return t_lastOpenError; }

// Closes the handle without a flush. Pages still waiting in the map are lost here, so a caller
// that wants journalled writes kept must call Close first.
DatFile::~DatFile() { CloseHandle(); }

void DatFile::ResetPages()
{
    m_pages.clear();
    m_journalBytes = 8;
}

PDISKERR DatFile::Open(const std::string& path, const std::string& journalBase, ArchiveHeader* header,
                       std::uint32_t flags)
{
    CloseHandle();
    ResetPages();
    m_journalId = 0;
    m_flags = flags;
    // The journal's name is known for every open, so a pending journal is never ignored by
    // an opener that did not ask for journalling.
    m_journalPath = journalBase + ".jrnl";

    const bool readOnly = (flags & kFlagReadOnly) != 0;
    const bool create = (flags & kFlagCreate) != 0;
    const DiskFile::Disposition disposition = create ? DiskFile::Disposition::CreateAlways
                                              : (flags & kFlagOpenAlways) != 0 ? DiskFile::Disposition::OpenAlways
                                                                               : DiskFile::Disposition::OpenExisting;
    t_lastOpenError = m_file.Open(path, readOnly ? DiskFile::Access::Read : DiskFile::Access::ReadWrite, disposition,
                                  readOnly ? DiskFile::Share::Read : DiskFile::Share::None, true);
    if (t_lastOpenError != 0)
        return PDISKERR_OPEN;
    if (!m_file.GetSize(&m_physicalSize)) {
        CloseHandle();
        return PDISKERR_OPEN;
    }
    m_logicalSize = m_physicalSize;

    if (!create) {
        std::uint32_t id = 0;
        if (m_physicalSize >= kFileHeaderSize && ReadJournalId(&id) == 0 && id != 0) {
            std::uint32_t journalId = 0;
            if (ReadJournal(&journalId, false) != 0 || journalId != m_journalId) {
                CloseHandle();
                ResetPages();
                m_journalId = 0;
                return PDISKERR_JOURNAL_PENDING;
            }
            // A writable open finishes the interrupted batch now. A read-only open keeps the
            // replayed pages in m_pages and the id in m_journalId; IsPending ignores the id on
            // read-only files, so Read still works.
            if (!readOnly) {
                const PDISKERR code = ApplyJournal(m_journalId);
                if (code != 0) {
                    CloseHandle();
                    return code;
                }
            }
        } else if (!readOnly && DiskFile::Exists(m_journalPath)) {
            DiskFile::Delete(m_journalPath);
        }
    }

    m_dataEnd = std::max(m_physicalSize, m_logicalSize);

    if (!create && (flags & (kFlagSparse | kFlagExtendShort)) != 0) {
        const std::uint64_t held = m_dataEnd;
        std::uint8_t bytes[kFileHeaderSize];
        if (Read(bytes, kFileHeaderSize, 0) != 0) {
            CloseHandle();
            return PDISKERR_READ;
        }
        ArchiveHeader stored;
        stored.Load(bytes + kArchiveHeaderOffset);
        if ((flags & kFlagSparse) != 0 && !readOnly) {
            CloseHandle();
            return PDISKERR_NO_SPACE;
        }
        if (m_logicalSize < stored.endOffset && (flags & kFlagSparse) == 0) {
            // A short file is extended only if the caller asked for it, may write, and the free
            // head lies inside the bytes present. A head of 0xFFFFFFFF is therefore refused as
            // well.
            if ((flags & kFlagExtendShort) == 0 || readOnly || stored.freeHead >= m_logicalSize) {
                CloseHandle();
                return PDISKERR_NO_SPACE;
            }
            const std::uint8_t zero = 0;
            // Writing the last byte matters with journalling: SetLogicalSize then changes only a
            // number in memory, and a flush with an empty map copies nothing. The one-byte page
            // makes the next flush carry the new size to disk.
            if (SetLogicalSize(stored.endOffset) != 0 || Write(&zero, 1, stored.endOffset - 1) != 0) {
                CloseHandle();
                return PDISKERR_SET_SIZE;
            }
            // The zeros added hold nothing: only later writes make the tail data.
            m_dataEnd = held;
        }
        if (header != nullptr) *header = stored;
    } else if (create) {
        std::uint8_t bytes[kFileHeaderSize];
        BuildFileHeader(header != nullptr ? *header : ArchiveHeader(), false, bytes);
        if (WriteAt(bytes, kFileHeaderSize, 0) != 0) {
            CloseHandle();
            return PDISKERR_WRITE;
        }
        if (m_physicalSize < kFileHeaderSize) m_physicalSize = kFileHeaderSize;
        // With journalling WriteAt leaves the logical size alone, so it is raised by hand;
        // otherwise a plain journalled Read of the new header would fail its bounds check.
        if (m_logicalSize < kFileHeaderSize) m_logicalSize = kFileHeaderSize;
    } else if (header != nullptr) {
        std::uint8_t bytes[kArchiveHeaderSize];
        if (Read(bytes, kArchiveHeaderSize, kArchiveHeaderOffset) != 0) {
            CloseHandle();
            return PDISKERR_READ;
        }
        header->Load(bytes);
    }
    return 0;
}

PDISKERR DatFile::ReadAt(void* buffer, std::uint32_t length, std::uint64_t offset) const
{
    return m_file.ReadAt(buffer, length, offset) ? 0 : PDISKERR_READ;
}

PDISKERR DatFile::WriteAt(const void* buffer, std::uint32_t length, std::uint64_t offset)
{
    if ((m_flags & kFlagSparse) != 0) {
        const auto* p = static_cast<const std::uint8_t*>(buffer);
        if (std::all_of(p, p + length, [](std::uint8_t b) { return b == 0; })) return 0;
        if (offset + length > m_physicalSize) {
            if (!m_file.SetSize(offset + length)) return PDISKERR_WRITE;
            m_physicalSize = offset + length;
        }
    }
    if (!m_file.WriteAt(buffer, length, offset)) return PDISKERR_WRITE;
    m_dataEnd = std::max(m_dataEnd, offset + length);
    if (offset + length > m_physicalSize) m_physicalSize = offset + length;
    if (m_physicalSize > m_logicalSize && (m_flags & kFlagJournal) == 0) m_logicalSize = m_physicalSize;
    return 0;
}

PDISKERR DatFile::SetPhysicalSize(std::uint64_t n)
{
    if (n <= m_physicalSize) return 0;
    if (!m_file.SetSize(n)) return PDISKERR_SET_SIZE;
    m_physicalSize = n;
    if (m_logicalSize < n) m_logicalSize = n;
    return 0;
}

PDISKERR DatFile::Grow(std::uint32_t n)
{
    if (IsPending()) return PDISKERR_JOURNAL_PENDING;
    std::uint64_t fileSize = m_physicalSize;
    // The archive header stores 32-bit offsets, so neither size may pass 0xFFFFFFFF. The sums are
    // 64-bit: 0xFFFFFF00 + 0x100 gives 0x100000000 and is refused, while adding 0xFF still fits.
    if (fileSize + n > 0xFFFFFFFFu || m_logicalSize + n > 0xFFFFFFFFu) return PDISKERR_WRITE;
    if ((m_flags & kFlagSparse) != 0) return 0;
    if ((m_flags & kFlagJournal) == 0) return SetPhysicalSize(fileSize + n);
    m_logicalSize += n;
    return 0;
}

PDISKERR DatFile::SetLogicalSize(std::uint64_t n)
{
    if (IsPending()) return PDISKERR_JOURNAL_PENDING;
    if ((m_flags & kFlagSparse) != 0) return 0;
    if ((m_flags & kFlagJournal) == 0) return SetPhysicalSize(n);
    if (n > m_logicalSize) m_logicalSize = n;
    return 0;
}

PDISKERR DatFile::Read(void* buffer, std::uint32_t length, std::uint64_t offset)
{
    if (IsPending()) return PDISKERR_JOURNAL_PENDING;
    // The shortcut also needs an empty map, because a read-only open of an archive with a pending
    // journal holds pages even when the journal flag is not set.
    if ((m_flags & (kFlagJournal | kFlagSparse)) == 0 && m_pages.empty()) {
        if (offset + length > m_logicalSize) return PDISKERR_READ;
        return ReadAt(buffer, length, offset);
    }
    if ((m_flags & (kFlagSparse | kFlagExtendShort)) == 0 && offset + length > m_logicalSize) return PDISKERR_READ;
    auto* out = static_cast<std::uint8_t*>(buffer);
    const std::uint64_t end = offset + length;
    std::uint64_t inside = 0;
    // Bytes past the physical end become zeros. With a physical size of 1000, reading 100 bytes at
    // 950 takes 50 from the file and clears the other 50, which waiting pages may then fill.
    if (offset < m_physicalSize) inside = std::min<std::uint64_t>(end, m_physicalSize) - offset;
    if (inside > 0) {
        const PDISKERR code = ReadAt(out, static_cast<std::uint32_t>(inside), offset);
        if (code != 0) return code;
    }
    std::memset(out + inside, 0, static_cast<std::size_t>(length - inside));
    if (!m_pages.empty()) {
        // The page before the first one that starts after offset may reach into the range, so the
        // walk begins one earlier. With pages [100,150) and [200,260), a read of [140,210) copies
        // 10 bytes from each.
        auto it = m_pages.upper_bound(offset);
        if (it != m_pages.begin()) --it;
        for (; it != m_pages.end() && it->first < end; ++it) {
            const std::uint64_t pageStart = it->first;
            const std::uint64_t pageEnd = pageStart + it->second.size();
            if (pageEnd <= offset) continue;
            const std::uint64_t from = std::max(pageStart, offset);
            const std::uint64_t to = std::min(pageEnd, end);
            std::memcpy(out + (from - offset), it->second.data() + (from - pageStart), static_cast<std::size_t>(to - from));
        }
    }
    return 0;
}

// Keeps pages from overlapping or touching. A page [100,150) and a write of [150,170) become the
// single page [100,170), and m_journalBytes goes from 74 to 94: minus 50 + 16, plus 70 + 16. The
// counter thus stays equal to the length of the journal WriteJournal would produce. Both callers
// filter out empty writes beforehand.
void DatFile::MergePage(const std::uint8_t* bytes, std::uint32_t length, std::uint64_t offset)
{
    std::uint64_t start = offset;
    std::uint64_t end = offset + length;
    // Pages that overlap or touch [offset, end).
    auto first = m_pages.upper_bound(offset);
    if (first != m_pages.begin()) {
        auto before = std::prev(first);
        if (before->first + before->second.size() >= offset) first = before;
    }
    auto last = first;
    while (last != m_pages.end() && last->first <= end) ++last;
    if (first == last) {
        m_pages.emplace(offset, std::vector<std::uint8_t>(bytes, bytes + length));
        m_journalBytes += length + 16;
        return;
    }
    start = std::min(start, first->first);
    for (auto it = first; it != last; ++it) end = std::max(end, it->first + it->second.size());
    // Each page picked overlaps or touches the new range, so the copies cover [start, end) without
    // a gap. The new bytes go in last and win over older ones.
    std::vector<std::uint8_t> merged(static_cast<std::size_t>(end - start));
    for (auto it = first; it != last; ++it) {
        std::memcpy(merged.data() + (it->first - start), it->second.data(), it->second.size());
        m_journalBytes -= static_cast<std::uint32_t>(it->second.size()) + 16;
    }
    std::memcpy(merged.data() + (offset - start), bytes, length);
    m_pages.erase(first, last);
    m_journalBytes += static_cast<std::uint32_t>(merged.size()) + 16;
    m_pages.emplace(start, std::move(merged));
}

PDISKERR DatFile::Write(const void* buffer, std::uint32_t length, std::uint64_t offset)
{
    if (IsPending()) return PDISKERR_JOURNAL_PENDING;
    if (IsReadOnly()) return PDISKERR_WRITE;
    if ((m_flags & kFlagJournal) == 0) return WriteAt(buffer, length, offset);
    if (length == 0) return 0;
    MergePage(static_cast<const std::uint8_t*>(buffer), length, offset);
    if (offset + length > m_logicalSize) m_logicalSize = offset + length;
    m_dataEnd = std::max(m_dataEnd, offset + length);
    return 0;
}

PDISKERR DatFile::WriteCloseMarker()
{
    if (IsReadOnly()) return 0;
    return Write(kCloseMarker, sizeof(kCloseMarker), kCloseMarkerOffset);
}

// Without force, pages wait until their journal would reach kJournalFlushBytes (10 MiB), and the
// call returns success with them still only in memory. If WriteJournal fails the pages stay in the
// map; if ApplyJournal fails partway it closes the file.
PDISKERR DatFile::Flush(bool force)
{
    if (IsPending() || IsReadOnly()) return PDISKERR_FLUSH_REFUSED;
    if (IsJournalled() && !m_pages.empty()) {
        if (force || m_journalBytes >= kJournalFlushBytes) {
            std::uint32_t id = 0;
            PDISKERR code = WriteJournal(&id);
            if (code != 0) return code;
            return ApplyJournal(id);
        }
        return 0;
    }
    if (force) return m_file.Sync() ? 0 : -1;
    return 0;
}

PDISKERR DatFile::Close()
{
    if (!m_file.IsOpen()) return 0;
    if (!IsReadOnly()) {
        const PDISKERR code = Flush(true);
        if (code != 0) return code;
    }
    ResetPages();
    return m_file.Close() ? 0 : PDISKERR_CLOSE;
}

PDISKERR DatFile::ReadJournalId(std::uint32_t* id)
{
    m_file.Sync();
    std::uint8_t bytes[kArchiveHeaderSize];
    if (!m_file.ReadAt(bytes, kArchiveHeaderSize, kArchiveHeaderOffset)) return PDISKERR_READ;
    m_journalId = Get32(bytes + (kJournalIdOffset - kArchiveHeaderOffset));
    *id = m_journalId;
    return 0;
}

// Accepts only a switch between zero and non-zero, and only when the word on disk equals
// m_journalId. The first Sync puts the page writes on disk before the mark is cleared. The second
// puts the mark on disk before the caller overwrites archive pages or deletes the journal.
PDISKERR DatFile::SetJournalId(std::uint32_t id)
{
    m_file.Sync();
    std::uint8_t bytes[kArchiveHeaderSize];
    if (!m_file.ReadAt(bytes, kArchiveHeaderSize, kArchiveHeaderOffset)) return PDISKERR_READ;
    const std::uint32_t stored = Get32(bytes + (kJournalIdOffset - kArchiveHeaderOffset));
    if (stored != m_journalId || (id == 0) == (m_journalId == 0)) return PDISKERR_DAMAGED;
    Put32(bytes + (kJournalIdOffset - kArchiveHeaderOffset), id);
    if (!m_file.WriteAt(bytes, kArchiveHeaderSize, kArchiveHeaderOffset)) return PDISKERR_WRITE;
    m_file.Sync();
    m_journalId = id;
    return 0;
}

// The layout is the 64-bit logical size, then for each page a 16-byte head (length, zero, offset
// low, offset high) and its bytes; the checksum covers all of it. An existing id is refused
// because CreateAlways would wipe out the journal the header still refers to.
PDISKERR DatFile::WriteJournal(std::uint32_t* id)
{
    if (m_journalId != 0) return PDISKERR_JOURNAL_EXISTS;
    DiskFile journal;
    if (journal.Open(m_journalPath, DiskFile::Access::ReadWrite, DiskFile::Disposition::CreateAlways,
                     DiskFile::Share::None, true) != 0)
        return PDISKERR_OPEN;
    JournalChecksum checksum;
    std::uint64_t position = 0;
    auto put = [&](const std::uint8_t* bytes, std::uint32_t n) {
        checksum.Update(bytes, n);
        const bool ok = journal.WriteAt(bytes, n, position);
        position += n;
        return ok;
    };
    std::uint8_t head[16];
    Put64(head, m_logicalSize);
    bool ok = put(head, 8);
    for (auto it = m_pages.begin(); ok && it != m_pages.end(); ++it) {
        Put32(head, static_cast<std::uint32_t>(it->second.size()));
        Put32(head + 4, 0);
        Put32(head + 8, static_cast<std::uint32_t>(it->first));
        Put32(head + 12, static_cast<std::uint32_t>(it->first >> 32));
        ok = put(head, 16) && put(it->second.data(), static_cast<std::uint32_t>(it->second.size()));
    }
    if (!ok) {
        journal.Sync();
        journal.Close();
        return PDISKERR_FLUSH_REFUSED;
    }
    // The journal must be complete on disk before SetJournalId names it; the other order could
    // leave an id in the header with nothing whole to replay.
    journal.Sync();
    journal.Close();
    *id = checksum.JournalId();
    return SetJournalId(*id);
}

// Needs m_pages to match the journal on disk, as it does after WriteJournal or ReadJournal. The
// writes can be repeated with the same result, so after a crash midway the next writable open
// simply runs the whole loop again.
PDISKERR DatFile::ApplyJournal(std::uint32_t id)
{
    if (id != m_journalId) return PDISKERR_JOURNAL_PENDING;
    PDISKERR code = SetPhysicalSize(m_logicalSize);
    if (code != 0) {
        CloseHandle();
        return code;
    }
    // A page that covers the header's id word gets the id byte by byte, lowest first: 0x11223344
    // is laid down as 44, 33, 22, 11.
    for (auto& [offset, page] : m_pages) {
        // The header keeps saying "pending" until every page is in place.
        for (std::uint64_t b = kJournalIdOffset; b < kJournalIdOffset + 4; ++b)
            if (b >= offset && b < offset + page.size())
                page[static_cast<std::size_t>(b - offset)] = static_cast<std::uint8_t>(m_journalId >> (8 * (b - kJournalIdOffset)));
        if (!m_file.WriteAt(page.data(), static_cast<std::uint32_t>(page.size()), offset)) {
            CloseHandle();
            return PDISKERR_WRITE;
        }
        if (offset + page.size() > m_physicalSize) m_physicalSize = offset + page.size();
    }
    // The id is cleared before the journal is deleted. In the other order, a crash between the two
    // would leave a header asking for a journal that is gone, and Open would refuse the archive.
    code = SetJournalId(0);
    if (code != 0) {
        CloseHandle();
        return code;
    }
    ResetPages();
    DiskFile::Delete(m_journalPath);
    return 0;
}

// m_journalId must already hold the header's id, since the checksum is compared with it. Unless
// verifyOnly is set, pages are merged as they are read, before the checksum is known, so a failure
// while reading closes the archive and drops them.
PDISKERR DatFile::ReadJournal(std::uint32_t* id, bool verifyOnly)
{
    if (!DiskFile::Exists(m_journalPath)) return PDISKERR_NO_JOURNAL;
    DiskFile journal;
    if (journal.Open(m_journalPath, DiskFile::Access::Read, DiskFile::Disposition::OpenExisting,
                     DiskFile::Share::Read, false) != 0)
        return PDISKERR_JOURNAL_OPEN;
    auto fail = [&]() {
        journal.Close();
        if (!verifyOnly) {
            CloseHandle();
            ResetPages();
        }
        return PDISKERR_JOURNAL_BAD;
    };
    std::uint64_t journalSize = 0;
    if (!journal.GetSize(&journalSize) || journalSize < 8) return fail();
    JournalChecksum checksum;
    std::uint8_t head[16];
    if (!journal.ReadAt(head, 8, 0)) return fail();
    checksum.Update(head, 8);
    std::uint64_t logical = Get64(head);
    if ((logical >> 63) != 0) logical = 0;
    if (!verifyOnly) m_logicalSize = std::max(logical, m_logicalSize);
    std::uint64_t position = 8;
    std::vector<std::uint8_t> page;
    while (position < journalSize) {
        if (journalSize - position < 16 || !journal.ReadAt(head, 16, position)) return fail();
        checksum.Update(head, 16);
        position += 16;
        const std::uint32_t length = Get32(head);
        const std::uint64_t offset = Get32(head + 8) | (std::uint64_t{Get32(head + 12)} << 32);
        // In a 100-byte journal the first record's data starts at 24, so a length above 76 fails.
        // The page must also end within the recorded logical size, or within the file header if
        // that is larger.
        if (length > journalSize - position || offset + length > std::max<std::uint64_t>(logical, kFileHeaderSize))
            return fail();
        if (length == 0) continue;
        page.resize(length);
        if (!journal.ReadAt(page.data(), length, position)) return fail();
        checksum.Update(page.data(), length);
        position += length;
        if (!verifyOnly) MergePage(page.data(), length, offset);
    }
    journal.Close();
    if (position != journalSize || checksum.JournalId() != m_journalId) {
        if (!verifyOnly) {
            CloseHandle();
            ResetPages();
        }
        return PDISKERR_JOURNAL_BAD;
    }
    *id = checksum.JournalId();
    return 0;
}

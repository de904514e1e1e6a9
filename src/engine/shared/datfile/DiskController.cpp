/*
 * Stores and fetches numbered files in one archive on disk, along with the small records the
 * archive keeps about itself (version stamp, iteration record, fix-up table and the like). The
 * base class answers questions about a single file by way of LoadFile and SaveFile;
 * SimpleDiskController implements those on a directory tree that finds the entry and a block file
 * that moves the bytes. InitFile has to succeed first, since the other operations test m_open, and
 * Close flushes the tree before the block file goes away. Records travel as ordinary files: an
 * object is serialized into a MemoryArchive, and SaveRecord and LoadRecord pass the bytes through
 * the same save and load path. The tree keeps pointers to this object's header, flag word and
 * block file, so these must outlive its use.
 */
#include "engine/shared/datfile/DiskController.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <cstdio>
#include <unordered_map>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeContainers.h"
#include "core/serialize/VersionList.h"
#include "core/string/RefString.h"
#include "core/thread/InstanceMutex.h"

using namespace datfile_le;

namespace diskcontroller_detail {

// Names of the versioned sections. A writer declares a section's version in the archive and also
// stores it as the record's file version; a reader declares the version it finds on the stored
// file, and the serializers query it to choose the layout.
constexpr std::uint32_t kTagIter = MakeVersionTag("Iter");
constexpr std::uint32_t kTagFxup = MakeVersionTag("Fxup");
constexpr std::uint32_t kTagPdct = MakeVersionTag("Pdct");
constexpr std::uint32_t kTagPCvt = MakeVersionTag("PCvt");

// Serves both directions: the archive hands out 16 bytes, which are filled from the stamp when
// writing and parsed into it when reading. A null pointer means the bytes could not be had, and
// the stamp is then left as it was.
bool SerializeStamp(Archive& archive, DatStamp& stamp)
{
    std::uint8_t* p = archive.GetBytes(16);
    if (p == nullptr) return false;
    if (archive.IsWriting())
        stamp.Store(p);
    else
        stamp.Load(p);
    return true;
}

void SerializeWord(Archive& archive, std::uint32_t& value) { archive.SerializeUInt32(value); }

// Returns a copy, so the bytes can outlive the archive, which is a local in the record writers.
std::vector<std::uint8_t> WrittenBytes(Archive& archive)
{
    const BufferSlice slice = archive.GetWrittenSlice();
    return std::vector<std::uint8_t>(slice.GetData(), slice.GetData() + slice.GetLength());
}

// The opener may not write the file, though it may be able to read it.
bool CannotWrite(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

} // namespace diskcontroller_detail

using namespace diskcontroller_detail;

// Turns an errno value into text for the log. The path is used only for the lock case, to look up
// who holds the file.
std::string DescribeOpenError(const std::string& path, int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return "permission denied";
    case EROFS: return "the file system is read-only";
    case ENOENT: return "the file does not exist";
    // The file is locked elsewhere. With holder 4321 and instance 2 the text reads "another
    // running client has it open (process 4321, instance 2)"; an instance number of 0 leaves the
    // instance part out.
    case EWOULDBLOCK: {
        const std::int64_t holder = InstanceMutex::FindLockHolder(path);
        if (holder == 0) return "another program has it open";
        const std::int32_t instance = InstanceMutex::FindNumberHeldBy(holder, nullptr);
        std::string text = "another running client has it open (process " + std::to_string(holder);
        if (instance != 0) text += ", instance " + std::to_string(instance);
        return text + ")";
    }
    default: return std::strerror(error);
    }
}

// Gives a path with forward slashes in the directory part and one slash added before the name if
// needed: "data\sub" and "x.dat" give "data/sub/x.dat". An empty directory becomes ".", which also
// keeps dir.back() valid below.
std::string JoinDatPath(const std::string& directory, const std::string& name)
{
    std::string dir = directory.empty() ? std::string(".") : directory;
    for (char& c : dir)
        if (c == '\\') c = '/';
    if (dir.back() != '/') dir += '/';
    return dir + name;
}

// --- Records -----------------------------------------------------------------------------

VersionRecord::VersionRecord() { SetText(CompatibilityVersionText(nullptr)); }

// The text and its valid flag must change together, so assign the text through here. The flag is
// not stored in the archive; it is worked out again from the text after a read.
void VersionRecord::SetText(const std::string& value)
{
    text = value;
    valid = text.find("INVALID_VERSION") == std::string::npos;
}

// The order first, second, text is the stored layout. The stamp results are not tested one by one
// because the archive's error state is checked after the text. On a failed read the stamps may
// already have changed, which is why ReadVersionStamp parses into a local record.
bool VersionRecord::Serialize(Archive& archive)
{
    SerializeStamp(archive, first);
    SerializeStamp(archive, second);
    RefString value = RefString::FromCString(text.c_str());
    archive.SerializeString(value);
    if (archive.IsInError()) return false;
    if (archive.IsReading()) SetText(std::string(value.CStr(), value.Length()));
    return true;
}

// Adds a value to the plain list and, if it is positive and higher than the lowest one kept, to
// the short list of entries with their ids. True means the value was accepted, even when no entry
// was made for it.
bool IterationRecord::AddIteration(std::uint32_t value, const DataFileId& id)
{
    // These values do not survive the single-word form in Serialize, which keeps 31 bits and
    // restores bit 31 from bit 30: 0x40000000 would come back as 0xC0000000.
    if (value >= 0x40000000u && value < 0xC0000000u) return false;
    values.push_back(value);
    // Duplicates and disorder are allowed here until the next write sorts the list; clearing the
    // flag makes HighestIteration search meanwhile.
    sorted = false;
    // Zero and values with the top bit set go into the plain list but never become an entry.
    if (static_cast<std::int32_t>(value) <= 0) return true;
    if (!entries.empty() && entries.front().iteration >= value) return true;
    if (id.low == 0xFFFFFFFEu && id.high == 0xFFFFFFFFu) return true;
    // With 11 entries present the lowest one, at the front, makes way, so a list built by this
    // method stops growing at 11.
    if (entries.size() > 10) entries.erase(entries.begin());
    auto at = entries.begin();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->iteration < value) at = std::next(it);
    // The entries stay in ascending order, which the test of front() and the erase above rely on.
    // With 3, 7, 9 present, 8 goes after 7 and gives 3, 7, 8, 9; an equal value goes in front of
    // the one already there.
    entries.insert(at, Entry{value, id});
    return true;
}

// Returns 0 for an empty record. The last value is the answer only while the list is known to be
// sorted; otherwise the whole list is searched. The comparison is unsigned.
std::uint32_t IterationRecord::HighestIteration() const
{
    if (values.empty()) return 0;
    if (sorted) return values.back();
    return *std::max_element(values.begin(), values.end());
}

bool IterationRecord::Matches(const IterationRecord& other) const
{
    return values.size() == other.values.size() && entries == other.entries;
}

// Stores the values as a count followed by words. A word with bit 31 clear is one value; a word
// with bit 31 set is a negated run length, followed by the first value of the run. So 1, 2, 3, 4,
// 9 is stored as count 5, 0xFFFFFFFC, 1, 9. Version 2 appends the entries.
void IterationRecord::Serialize(Archive& archive)
{
    const std::uint32_t iterVersion = archive.QueryContext(kTagIter);
    if (iterVersion > 2) {
        archive.SetError(E_FAIL);
        return;
    }
    if (archive.IsWriting()) {
        // Writing changes the record itself: the values end up sorted and without duplicates. Run
        // detection needs both, since a duplicate would break a run. A caller that must keep its
        // record as it is has to pass a copy, as WriteBaseIterationRecord does.
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        sorted = true;
        // Counts values, not words, so the reader knows when to stop however the runs were packed.
        std::uint32_t count = static_cast<std::uint32_t>(values.size());
        archive.SerializeUInt32(count);
        for (std::size_t i = 0; i < values.size() && !archive.IsInError();) {
            std::size_t run = 1;
            while (i + run < values.size() && values[i + run] == values[i] + run) ++run;
            // A value of 0x40000000 to 0xBFFFFFFF has no single-word form; only a run holds it
            // (a stored run may start there), so such a value is written as a run however short.
            const bool single = values[i] < 0x40000000u || values[i] >= 0xC0000000u;
            // A run costs two words, so it saves space from three values on. Two neighbours such
            // as 5, 6 are written as two single words.
            if (run >= 3 || !single) {
                std::uint32_t word = 0u - static_cast<std::uint32_t>(run);
                std::uint32_t first = values[i];
                archive.SerializeUInt32(word);
                archive.SerializeUInt32(first);
                i += run;
                continue;
            }
            const std::uint32_t value = values[i];
            // Drops bit 31 to mark a single value. 0xFFFFFFFB becomes 0x7FFFFFFB, and the reader
            // sees bit 30 set and puts bit 31 back.
            std::uint32_t word = value & 0x7FFFFFFFu;
            archive.SerializeUInt32(word);
            ++i;
        }
    } else {
        std::uint32_t count = 0;
        if (archive.SerializeUInt32(count) == nullptr) return;
        // Checked before the reserve, so a damaged count cannot ask for a huge allocation.
        if (count > kMaxValues) {
            archive.SetError(E_FAIL);
            return;
        }
        values.clear();
        values.reserve(count);
        while (values.size() < count && !archive.IsInError()) {
            std::uint32_t word = 0;
            if (archive.SerializeUInt32(word) == nullptr) return;
            if ((word & 0x80000000u) == 0) {
                values.push_back((word & 0x40000000u) != 0 ? (word | 0x80000000u) : word);
                continue;
            }
            // The negated count, negated in unsigned arithmetic: 0x80000000 has no signed negation.
            const std::uint32_t run = 0u - word;
            std::uint32_t first = 0;
            if (archive.SerializeUInt32(first) == nullptr) return;
            // A run may not carry the list past the announced count. With count 5 and 3 values
            // already read, a run of 3 is refused.
            if (run == 0 || run > count - values.size()) {
                archive.SetError(E_FAIL);
                return;
            }
            for (std::uint32_t k = 0; k < run; ++k) values.push_back(first + k);
        }
        sorted = true;
    }
    // Earlier versions end here. When reading one of them the entries stay as they were, so
    // readers start from a fresh record.
    if (archive.IsInError() || iterVersion != 2) return;
    std::uint32_t count = static_cast<std::uint32_t>(entries.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // An entry takes four words, 16 bytes, so a count that the remaining bytes cannot hold is
        // refused before the list is sized. The product is formed in 64 bits so that it cannot
        // wrap.
        if (count > kMaxEntries || std::uint64_t{count} * 16 > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        entries.assign(count, Entry{});
    }
    for (Entry& entry : entries) {
        // The second word of an entry is written as 0, and its value is ignored on reading.
        std::uint32_t zero = 0;
        SerializeWord(archive, entry.iteration);
        SerializeWord(archive, zero);
        SerializeWord(archive, entry.id.low);
        SerializeWord(archive, entry.id.high);
    }
}

namespace {

// A list of 32-bit values, kept only in the "Iter" section's version 2.
void SerializeIterList(Archive& archive, std::vector<std::uint32_t>& list)
{
    const std::uint32_t iterVersion = archive.QueryContext(kTagIter);
    if (iterVersion > 2) {
        archive.SetError(E_FAIL);
        return;
    }
    // With any other version nothing is written or read and the list stays as it is, without an
    // error. The caller must therefore have declared "Iter" as 2 for its list to be kept.
    if (iterVersion != 2) return;
    SerializeCountedList(archive, list, 4, [](Archive& ar, std::uint32_t& value) { ar.SerializeUInt32(value); });
}

} // namespace

// The order of the fields is the stored layout, and reading and writing share it. Both lists
// depend on the "Iter" version declared in the archive, so the conversion record's writer and
// reader declare it besides their own section.
bool ConversionRecord::Serialize(Archive& archive)
{
    if (!SerializeStamp(archive, extendedStamp)) return false;
    archive.SerializeUInt32(extendedWord);
    if (!SerializeStamp(archive, stamp)) return false;
    if (!version.Serialize(archive)) return false;
    SerializeSizedBytes(archive, firstPart);
    SerializeIterList(archive, firstList);
    // Stops before the map when an earlier part failed; the calls above that return nothing report
    // only through the archive's error state.
    if (archive.IsInError()) return false;
    // Pairs the record held before must not remain among the ones read.
    if (archive.IsReading()) values.Clear();
    SerializeHashMapPrimeIndexed(
        archive, values,
        [](Archive& ar, HashMapNode<std::uint32_t, std::uint32_t>& node) {
            return ar.SerializeUInt32(node.value) != nullptr;
        },
        4);
    if (archive.IsInError()) return false;
    SerializeSizedBytes(archive, secondPart);
    SerializeIterList(archive, secondList);
    return !archive.IsInError();
}

// Each value takes 10 packed bytes: iteration at 0, version at 4, time at 6. The fields are placed
// one by one, so padding in the struct never reaches the file.
bool SerializeFixupMap(Archive& archive, FixupMap& map)
{
    SerializeHashMapPrimeIndexed(
        archive, map,
        [](Archive& ar, FixupMap::NodeType& node) {
            std::uint8_t* p = ar.GetBytes(10);
            if (p == nullptr) return false;
            if (ar.IsWriting()) {
                Put32(p, node.value.iteration);
                Put16(p + 4, node.value.version);
                Put32(p + 6, node.value.time);
            } else {
                node.value.iteration = Get32(p);
                node.value.version = Get16(p + 4);
                node.value.time = Get32(p + 6);
            }
            return true;
        },
        10);
    return !archive.IsInError();
}

// --- DiskController ----------------------------------------------------------------------

DiskController::~DiskController() = default;

// Goes the same way as a zero-filled file, with the reservation mark added; SaveFile passes the
// mark on to the tree's Insert or Replace.
bool DiskController::ReserveFile(const FileEntry& entry, const DiskFileOptions& options)
{
    DiskFileOptions reserve = options;
    reserve.reservation = true;
    return CreateZeroFile(entry, reserve);
}

// Saves entry.size zero bytes under the given entry.
bool DiskController::CreateZeroFile(const FileEntry& entry, const DiskFileOptions& options)
{
    DatContent zeros;
    zeros.bytes.assign(entry.size, 0);
    zeros.version = entry.version;
    DiskFileOptions plain = options;
    // Replaces the caller's save mode in the low three bits with 1, which stores the bytes as
    // given, and keeps the other option bits. A compressing mode would change the stored size.
    plain.flags = (options.flags & ~7u) | 1u;
    return SaveFile(entry, zeros, plain);
}

// Flag 0x2 asks LoadFile for the directory entry alone, so no content is read. False covers both a
// missing file and a directory that could not be read, and SimpleDiskController leaves its last
// error untouched on this path.
bool DiskController::GetFileEntry(std::uint32_t fileId, FileEntry* entry)
{
    DiskFileOptions options;
    options.flags = 0x2;
    FileEntry scratch;
    return LoadFile(fileId, nullptr, entry != nullptr ? entry : &scratch, options);
}

// The size as stored, which for a compressed file is the compressed size; -1 if there is no entry.
// The result has 64 bits so that a full 32-bit size cannot be mistaken for -1.
std::int64_t DiskController::GetStoredSize(std::uint32_t fileId)
{
    FileEntry entry;
    return GetFileEntry(fileId, &entry) ? std::int64_t{entry.size} : -1;
}

// An uncompressed file is answered from its entry. A compressed one starts with its uncompressed
// length in 4 bytes, so just these are read.
std::int64_t DiskController::GetUncompressedSize(std::uint32_t fileId)
{
    FileEntry entry;
    if (!GetFileEntry(fileId, &entry)) return -1;
    if (!entry.IsCompressed()) return entry.size;
    DatContent head;
    // The size of this buffer is the limit on how much is read, so it must be set before the call.
    head.bytes.resize(4);
    DiskFileOptions options;
    // Flag 0x1 asks for the bytes as stored, without inflating, and 0x4 limits the read to the
    // buffer's size.
    options.flags = 0x5;
    if (!LoadFile(fileId, &head, &entry, options)) return -1;
    return Get32(head.bytes.data());
}

std::uint32_t DiskController::GetFileTime(std::uint32_t fileId)
{
    FileEntry entry;
    return GetFileEntry(fileId, &entry) ? entry.time : 0;
}

// 0 stands for a missing file as well as for a stored iteration of 0, which several records here
// use; call GetFileEntry where the difference matters.
std::uint32_t DiskController::GetFileIteration(std::uint32_t fileId)
{
    FileEntry entry;
    return GetFileEntry(fileId, &entry) ? entry.iteration : 0;
}

// SimpleDiskController's SaveFile refuses version 0, so for files saved through it a result of 0
// means no entry was found.
std::uint16_t DiskController::GetFileVersion(std::uint32_t fileId)
{
    FileEntry entry;
    return GetFileEntry(fileId, &entry) ? entry.version : 0;
}

bool DiskController::IsFileCompressed(std::uint32_t fileId)
{
    FileEntry entry;
    return GetFileEntry(fileId, &entry) && entry.IsCompressed();
}

// --- SimpleDiskController ----------------------------------------------------------------

SimpleDiskController::SimpleDiskController(ReaderWriterLock* sharedLock)
{
    // A lock passed in is borrowed and must outlive the controller, which lets several controllers
    // share one. Without it the controller makes and owns its lock; m_lock points to the one in
    // use either way.
    if (sharedLock != nullptr) {
        m_lock = sharedLock;
    } else {
        m_ownLock = std::make_unique<ReaderWriterLock>();
        m_lock = m_ownLock.get();
    }
}

SimpleDiskController::~SimpleDiskController()
{
    // Close does the flushing but returns at once if the archive is not open; CloseFiles then
    // releases whatever is left.
    Close();
    CloseFiles();
}

// Chooses how strongly to lock. Without kLockEnabled the holder records that nothing is locked. A
// request for shared access becomes exclusive until ListFiles has set kSharedReaders, because
// before that a lookup may still read nodes into the cache.
void SimpleDiskController::Lock(LockHolder& holder, LockHolder::Mode mode)
{
    if ((m_controllerFlags & kLockEnabled) == 0) {
        holder.Acquire(m_lock, LockHolder::kNoLocking);
        return;
    }
    if ((m_controllerFlags & kSharedReaders) == 0) mode = LockHolder::kExclusive;
    holder.Acquire(m_lock, mode);
}

void SimpleDiskController::CloseFiles()
{
    // The tree goes first because it holds a plain pointer to the block file.
    m_tree.Close();
    if (m_blockFile) m_blockFile->Close();
    m_blockFile.reset();
}

// Opens an existing archive or, with kCreate, makes a new one. Both paths go on as long as code is
// 0 and meet again for iteration tracking, the kind check and the optional listing. On failure
// everything is closed again, and the code is left in m_lastError and errorOut.
bool SimpleDiskController::InitFile(const DiskInitParams& params, PDISKERR* errorOut)
{
    if (m_open) return false;
    m_openFlags = params.flags;
    m_readMode = (params.flags & DiskInitParams::kReadMode) != 0;
    m_readOnly = (params.flags & DiskInitParams::kReadOnly) != 0;
    m_growable = (params.flags & DiskInitParams::kGrowable) != 0;
    m_maximumSize = params.maximumSize;
    m_header = ArchiveHeader();
    const std::string path = JoinDatPath(params.directory, params.fileName);
    PDISKERR code = 0;
    bool absent = false;
    if ((params.flags & DiskInitParams::kCreate) == 0) {
        code = OpenBlockFile(&m_header, path, path, params.flags, m_blockFile);
        // The system's error is fetched right after the open, since the retry below makes another
        // attempt and has its own.
        int openError = code == PDISKERR_OPEN ? DatFile::LastOpenError() : 0;
        if (openError != 0 && !m_readOnly && CannotWrite(openError)) {
            // Data installed read-only (a shared install, a read-only mount) is still read;
            // whatever would write to it is refused and says so (SaveFile).
            code = OpenBlockFile(&m_header, path, path, params.flags | DiskInitParams::kReadOnly, m_blockFile);
            if (code == 0) {
                // Must follow the successful retry: SaveFile, Close and the others test this
                // member, not the flags the caller passed.
                m_readOnly = true;
                DatLog(1, "The data file \"%s\" cannot be written (%s): it is open read-only, and updates to it "
                          "are refused\n",
                       path.c_str(), DescribeOpenError(path, openError).c_str());
            }
            openError = code == PDISKERR_OPEN ? DatFile::LastOpenError() : 0;
        }
        // A missing file is the search's to report: optional kinds are often absent.
        absent = openError == ENOENT;
        if (openError != 0 && openError != ENOENT)
            DatLog(1, "The data file \"%s\" cannot be opened: %s\n", path.c_str(),
                   DescribeOpenError(path, openError).c_str());
        if (code == 0) {
            // Brought to canonical form here and on creation, as the kind lookup further down uses
            // this id.
            m_dataFileId = DataFileId::Canonical(m_header.dataFileIdLow, m_header.dataFileIdHigh);
            DatLog(3,
                   "\n\nDiskCon::InitFile:\n  datfile \"%s\" stamped with datpack versions eng:%ld, game:%ld,\n  "
                   "executable supporting datpack versions eng:%ld, game: %ld.\n\n",
                   params.fileName.c_str(), static_cast<long>(m_header.engineVersion),
                   static_cast<long>(m_header.gameVersion), static_cast<long>(params.engineVersion),
                   static_cast<long>(params.gameVersion));
            const std::int32_t pe = params.engineVersion;
            const std::int32_t fe = m_header.engineVersion;
            // Engine versions 111 and 112 accept each other, and for that pair the game version is
            // not compared either. Otherwise a negative expected version switches off its own
            // check: with -1 for the engine, any file engine version passes and the game version
            // still counts.
            const bool crossPair = (pe == 111 && fe == 112) || (pe == 112 && fe == 111);
            const bool incompatible = !crossPair && ((pe >= 0 && pe != fe) ||
                                                     (params.gameVersion >= 0 && !params.ignoreGameVersion &&
                                                      params.gameVersion != m_header.gameVersion));
            if (incompatible) {
                DatLog(1,
                       "\n\nDiskCon::InitFile: ERROR: datfile \"%s\" incompatible with runtime executable!\n\n delete "
                       "offending datfiles or use a different exe version.\n",
                       params.fileName.c_str());
                std::printf("\n\nERROR datfile \"%s\" incompatible with runtime executable! \n (see log file for "
                            "details)\n\n",
                            params.fileName.c_str());
                code = PDISKERR_INCOMPATIBLE;
            }
        }
        if (code == 0) {
            m_tree.SetBlockFile(m_blockFile.get());
            m_tree.SetControllerFlags(&m_controllerFlags);
            // The tree is given its block file and flag word before Open, because opening it
            // already reads through them.
            code = m_tree.Open(&m_header);
        }
        if (code == 0) {
            m_open = true; // the records below read through the controller
            // A missing or unreadable version stamp gives only a warning. The first stamp then
            // comes from the caller's parameters.
            if (!ReadVersionStamp())
                DatLog(2, "\n\nDiskCon::InitFile: Warning: datfile \"%s\" did not contain any GUID version stamp "
                          "information!\n\n",
                       params.fileName.c_str());
            if (m_versionRecord.first.IsNull()) m_versionRecord.first = DatStamp::FromGuid(params.versionGuidA);
            ReadExtentStamp();
            m_lastError = 0;
        }
    } else {
        // The header is filled in before the block file is made, since it is what describes the
        // new archive.
        m_header.blockSize = params.blockSize;
        m_header.endOffset = params.initialSize;
        m_dataFileId = DataFileId::Canonical(params.dataFileId.low, params.dataFileId.high);
        m_header.dataFileIdLow = m_dataFileId.low;
        m_header.dataFileIdHigh = m_dataFileId.high;
        m_header.engineVersion = params.engineVersion;
        m_header.gameVersion = params.gameVersion;
        // Creating means writing, so a read-only request is dropped here and m_readOnly is cleared
        // below; otherwise SaveFile would refuse the first records.
        code = OpenBlockFile(&m_header, path, path, params.flags & ~DiskInitParams::kReadOnly, m_blockFile);
        if (code == 0) {
            m_readOnly = false;
            m_tree.SetBlockFile(m_blockFile.get());
            m_tree.SetControllerFlags(&m_controllerFlags);
            code = m_tree.CreateRoot(&m_header);
        }
        if (code == 0) {
            // Set before the first records are saved, as SaveFile refuses to work on a closed
            // controller.
            m_open = true;
            if ((params.flags & DiskInitParams::kNoIterationRecord) == 0 && !SaveIterationRecord())
                code = m_lastError != 0 ? m_lastError : PDISKERR_WRITE;
        }
        if (code == 0) {
            m_versionRecord.first = DatStamp::FromGuid(params.versionGuidA);
            m_versionRecord.second = DatStamp::FromGuid(params.versionGuidB);
            if (!params.versionText.empty()) m_versionRecord.SetText(params.versionText);
            if (!WriteVersionStamp()) code = m_lastError != 0 ? m_lastError : PDISKERR_WRITE;
        }
    }
    // Tracking needs a record that can be loaded. Creating an archive with kNoIterationRecord and
    // kTrackIterations together therefore ends in PDISKERR_READ.
    if (code == 0 && (params.flags & DiskInitParams::kTrackIterations) != 0) {
        if (LoadIterationRecord())
            EnableIterationTracking();
        else
            code = PDISKERR_READ;
    }
    m_fileName = params.fileName;
    m_directory = params.directory;
    if (code == 0) {
        // The id must belong to a known kind of data file unless the caller set kAcceptAnyKind; in
        // that case m_kindIndex keeps its former value.
        const std::int32_t kind = FindDataFileKind(m_dataFileId);
        if (kind >= 0) {
            m_kindIndex = kind;
        } else if ((params.flags & DiskInitParams::kAcceptAnyKind) == 0) {
            DatLog(3, "SimpleDiskController::InitFile : bad data - failed index check\n");
            code = PDISKERR_DAMAGED;
        }
    }
    if (code == 0 && !m_readOnly && (params.flags & DiskInitParams::kListOnOpen) != 0) {
        // The list is thrown away; the walk is wanted for its effects. It lets readers share the
        // lock and lets the tree answer lookups from its flat table. A failed walk does not fail
        // the open.
        std::vector<FileEntry> list;
        ListFiles(list);
    }
    if (code != 0) {
        DatLog(absent ? 3 : 1, "SimpleDiskController::InitFile failed with PDISKERR error code [%d]\n", code);
        // Cleared before the files are closed, so a later Close returns at once and does not flush
        // an archive that never opened properly.
        m_open = false;
        CloseFiles();
    }
    m_open = code == 0;
    m_lastError = code;
    if (errorOut != nullptr) *errorOut = code;
    return m_open;
}

// Returns true for an archive that is already closed. If several steps fail, m_lastError keeps the
// first error, but the remaining steps still run so that nothing stays open.
bool SimpleDiskController::Close()
{
    if (!m_open) return true;
    bool result = true;
    // Both flags describe a fully cached directory, and the cache goes with the tree. Left set,
    // kAllCached would make the next archive's uncached nodes count as damage.
    m_controllerFlags &= ~(kSharedReaders | kAllCached);
    {
        LockHolder holder(m_lock, (m_controllerFlags & kLockEnabled) != 0 ? LockHolder::kExclusive
                                                                         : LockHolder::kNoLocking);
        if (!m_readOnly) {
            // Changed nodes are written while the block file is still open; the tree is closed
            // next and the file last.
            const PDISKERR code = m_tree.Flush();
            if (code != 0) {
                m_lastError = code;
                result = false;
            }
        }
        m_tree.Close();
        m_extentStamp = ExtentStamp();
        m_open = false;
        if (m_blockFile) {
            const PDISKERR code = m_blockFile->Close();
            if (code != 0 && result) {
                m_lastError = code;
                result = false;
            }
        }
        m_blockFile.reset();
    }
    return result;
}

// Finds the entry, then reads its content in one of three ways: a range of the stored bytes (flags
// 0x8 and 0x1), the stored bytes whole or cut to the buffer (0x1, with 0x4 for the cut), or
// inflated when the entry is compressed and 0x1 is not set.
bool SimpleDiskController::LoadFile(std::uint32_t fileId, DatContent* content, FileEntry* entry,
                                    const DiskFileOptions& options)
{
    if (!m_open) return false;
    LockHolder holder;
    Lock(holder, LockHolder::kShared);
    // The directory writes the entry only when it finds it: straight into the caller's.
    FileEntry local;
    FileEntry& found = entry != nullptr ? *entry : local;
    PDISKERR code = m_tree.Find(fileId, &found);
    if ((options.flags & 0x2) != 0) return code == 0;
    m_lastError = 0;
    if (code != 0) {
        // A missing file returns false with m_lastError at 0, so a caller can tell it from a read
        // error.
        if (code != PDISKERR_NOT_FOUND) m_lastError = code;
        return false;
    }
    // Without a content object the call only tests that the file exists and fills the entry.
    if (content == nullptr) return true;
    content->version = found.version;
    BlockPointer pointer{found.dataSize, found.dataOffset, found.Kind(), 0};
    // The caller sizes content->bytes to the length wanted. Nothing is allocated here from the
    // entry's size, so this path returns before the size check below.
    if ((options.flags & 0x9) == 0x9) {
        code = m_blockFile->ReadRange(content->bytes.data(), static_cast<std::uint32_t>(content->bytes.size()),
                                      options.offset, pointer, found.size);
        m_lastError = code;
        return code == 0;
    }
    // An entry cannot hold more than the bytes the archive really stores: a damaged or hostile
    // size is refused before anything is allocated for it. The header's end offset counts only
    // for a sparse file, whose zero blocks were never written; elsewhere it is a claim that a
    // short file may have been extended to.
    const DatFile& file = m_blockFile->GetFile();
    const std::uint64_t archiveSize = (file.GetFlags() & DatFile::kFlagSparse) != 0
                                          ? std::max<std::uint64_t>(file.GetPhysicalSize(), m_header.endOffset)
                                          : file.GetDataEnd();
    if (std::uint64_t{found.size} > archiveSize) {
        DatLog(1, "DiskCon::LoadFile: file 0x%08X claims %u bytes, more than the archive holds\n", fileId, found.size);
        m_lastError = PDISKERR_READ;
        return false;
    }
    // The count is set to 1 when the first block alone holds its link and the whole content: a
    // file of 1000 bytes needs dataSize to be at least 1000 + kLinkSize. Testing against kLinkSize
    // first keeps the unsigned subtraction from wrapping.
    if (found.dataSize >= kLinkSize && found.dataSize - kLinkSize >= found.size) pointer.count = 1;
    const bool decompress = found.IsCompressed() && (options.flags & 0x1) == 0;
    if (decompress) {
        std::vector<std::uint8_t> work;
        if ((options.flags & 0x10) != 0 && options.buffer != nullptr) work = options.buffer->bytes;
        work.resize(found.size);
        code = m_blockFile->Read(work.data(), found.size, pointer, found.size);
        // The stored bytes were read without error but do not inflate, which is reported as a read
        // error.
        if (code == 0 && !InflateStored(work.data(), found.size, content->bytes)) code = PDISKERR_READ;
    } else {
        std::uint32_t k = found.size;
        // Reads at most what the caller's buffer holds and does not resize it. With a 4-byte
        // buffer, a file of 1000 bytes gives its first 4, while a file of 2 bytes leaves the last
        // two bytes of the buffer unchanged.
        if ((options.flags & 0x5) == 0x5)
            k = std::min<std::uint32_t>(k, static_cast<std::uint32_t>(content->bytes.size()));
        else
            content->bytes.resize(found.size);
        code = m_blockFile->Read(content->bytes.data(), k, pointer, found.size);
    }
    m_lastError = code;
    return code == 0;
}

// Makes sure the archive has free room before a save, growing it if allowed. Returns 0 when there
// is room, a negative code on failure, and 1 when the archive is full and may not grow.
PDISKERR SimpleDiskController::EnsureRoom(std::uint32_t size, std::uint32_t fileId)
{
    // Asks for 50 blocks beyond the content, each counted as at least a directory node in size,
    // since a save can need more blocks than the content alone.
    const std::uint64_t need = std::uint64_t{size} + 50ull * std::max<std::uint32_t>(m_header.blockSize, kNodeContentSize);
    if (fileId < kReservedIdBase) {
        // Computed in 64 bits: the reserve of 8 MiB must refuse when the room is smaller.
        const std::uint64_t room = std::uint64_t{m_maximumSize} - std::min<std::uint64_t>(m_header.endOffset, m_maximumSize) +
                                   m_header.freeBytes;
        // Ordinary files must leave 8 MiB over, while ids from kReservedIdBase up may use that
        // reserve, so the archive's own records can still be saved when it is nearly full. With a
        // maximum of 100 MiB, an end offset of 95 MiB and 2 MiB free, the room is 7 MiB and an
        // ordinary file is refused.
        if (room < need + 0x800000ull) return PDISKERR_WRITE;
    }
    if (m_header.freeBytes > need) return 0;
    if (!m_growable) return 1; // no room; no error code
    // Grows in whole MiB, always by more than the shortfall: 0x12345 missing bytes give 0x100000,
    // and exactly 0x100000 missing gives 0x200000. The free bytes therefore exceed the need
    // afterwards, as the test above demands.
    const std::uint64_t grow = (need - m_header.freeBytes + 0x100000ull) & ~0xFFFFFull;
    // The growth must fit the 32-bit argument of Grow and, when a maximum is set, stay below it.
    if (grow > 0xFFFFFFFFull || (m_maximumSize != 0 && std::uint64_t{m_header.endOffset} + grow > m_maximumSize))
        return PDISKERR_WRITE;
    return m_blockFile->Grow(static_cast<std::uint32_t>(grow));
}

// Writes one file. The low three bits of the flags choose the mode: 1 stores the bytes as given, 2
// compresses when that pays, 3 takes bytes already compressed, 4 inflates them first, 5 changes
// entry data only, and 6 overwrites part of an existing file in place.
bool SimpleDiskController::SaveFile(const FileEntry& entry, DatContent& content, const DiskFileOptions& options)
{
    if (m_open && m_readOnly) {
        DatLog(1, "The data file \"%s\" is open read-only: file 0x%08X is not written\n",
               JoinDatPath(m_directory, m_fileName).c_str(), entry.fileId);
        return false;
    }
    if (!m_open || entry.fileId == 0 || entry.version == 0) return false;
    const std::uint32_t mode = options.flags & 7;
    LockHolder holder;
    Lock(holder, LockHolder::kExclusive);
    FileEntry existing;
    PDISKERR code = m_tree.Find(entry.fileId, &existing);
    // Only a clean "not found" may lead to an insert. After any other error it is unknown whether
    // the id exists, so nothing is written.
    if (code != 0 && code != PDISKERR_NOT_FOUND) {
        m_lastError = code;
        return false;
    }
    const bool exists = code == 0;
    const std::vector<std::uint8_t>& source =
        ((options.flags & 0x40) != 0 && options.buffer != nullptr) ? options.buffer->bytes : content.bytes;
    if (mode == 6) {
        // A range can be written only into a file that exists with the same iteration; otherwise
        // new bytes would be mixed into a different state of the file. The directory entry is not
        // touched.
        if (!exists || existing.iteration != entry.iteration) return false;
        const BlockPointer pointer{existing.dataSize, existing.dataOffset, existing.Kind(), 0};
        code = m_blockFile->WriteRange(source.data(), static_cast<std::uint32_t>(source.size()), options.offset, pointer,
                                       existing.size);
        m_lastError = code;
        return code == 0;
    }
    FileEntry stored = entry;
    // The mode decides about the compressed flag, so the caller's is dropped and set again below
    // where it applies. Mode 5 writes no content and keeps it.
    if (mode != 5) stored.flags &= static_cast<std::uint16_t>(~FileEntry::kFlagCompressed);
    if (stored.time == 0) stored.time = DatCurrentTime();
    std::vector<std::uint8_t> work;
    // Points to the bytes to be stored: the source itself or, after compressing or inflating,
    // work, which is declared out here so that it lives until the tree has written it.
    const std::vector<std::uint8_t>* data = &source;
    switch (mode) {
    case 2:
        // If compressing does not pay, data still points to the source and the flag stays clear,
        // so the file is stored plain.
        if (CompressIfWorthwhile(source.data(), static_cast<std::uint32_t>(source.size()), work)) {
            data = &work;
            stored.flags |= FileEntry::kFlagCompressed;
        }
        break;
    case 3: stored.flags |= FileEntry::kFlagCompressed; break;
    case 4:
        if (!InflateStored(source.data(), static_cast<std::uint32_t>(source.size()), work)) return false;
        data = &work;
        break;
    case 1:
    case 5: break;
    default: return false;
    }
    // Tested while the size still has its full width, before it is cut to 32 bits.
    if (data->size() > 0xFFFFFFF0u) return false;
    const auto size = static_cast<std::uint32_t>(data->size());
    stored.size = size;
    // Bytes marked as compressed must have a valid compressed form before they enter the archive,
    // or a later load could not inflate them. Flag 0x20 skips the check.
    if (stored.IsCompressed() && (options.flags & 0x20) == 0 && mode != 5 &&
        !CheckCompressedForm(data->data(), size, nullptr))
        return false;
    // Flag 0x8 hands the bytes back to the caller in the form in which they are stored, for
    // instance compressed. No copy is made if they already are the content's own bytes.
    if ((options.flags & 0x8) != 0 && mode != 5) {
        if (data != &content.bytes) content.bytes = *data;
        data = &content.bytes;
        content.version = stored.version;
    }
    code = EnsureRoom(size, entry.fileId);
    if (code != 0) {
        // The positive result of EnsureRoom means a full archive, not a fault, so the save fails
        // with m_lastError at 0.
        m_lastError = code > 0 ? 0 : code;
        return false;
    }
    // Set only after the room was worked out from the real size. This value tells Replace to
    // change time, iteration and version and leave the content alone.
    if (mode == 5) stored.size = FileEntry::kSizeMetadataOnly;
    if (exists) {
        // An ordinary file with an older iteration than the stored one counts as done: saving
        // iteration 5 over 7 returns true and the archive keeps 7. Iteration 0 is never taken as
        // older, and flag 0x10 forces the write.
        if ((options.flags & 0x10) == 0 && IsOrdinaryFileId(entry.fileId) && stored.iteration != 0 &&
            stored.iteration < existing.iteration)
            return true;
        code = m_tree.Replace(stored, data->data(), size, options.reservation);
    } else {
        code = m_tree.Insert(stored, data->data(), size, options.reservation);
    }
    m_lastError = code;
    return code == 0;
}

// A limit other than 0 protects newer files: with limit 5 a file of iteration 7 stays and the call
// returns false. The first look needs a shared hold only, so a call that finds nothing to remove
// never asks for the exclusive one.
bool SimpleDiskController::RemoveFile(std::uint32_t fileId, std::uint32_t iterationLimit)
{
    if (!m_open || m_readOnly) return false;
    LockHolder holder;
    Lock(holder, LockHolder::kShared);
    FileEntry found;
    if (m_tree.Find(fileId, &found) != 0) return false;
    if (iterationLimit != 0 && iterationLimit < found.iteration) return false;
    holder.Upgrade(m_lock);
    // Another writer may have run while the shared hold was given up: look again.
    if (m_tree.Find(fileId, &found) != 0) return false;
    if (iterationLimit != 0 && iterationLimit < found.iteration) return false;
    const PDISKERR code = m_tree.Remove(fileId);
    m_lastError = code;
    return code == 0;
}

// Lists the whole directory and, on success, changes how the archive is locked from then on. After
// a failure the list may hold part of the entries.
bool SimpleDiskController::ListFiles(std::vector<FileEntry>& list)
{
    if (!m_open) return false;
    LockHolder holder;
    Lock(holder, LockHolder::kShared);
    list.clear();
    const PDISKERR code = m_tree.Walk(list);
    m_lastError = code;
    if (code != 0) return false;
    // The walk has visited every node and they stay cached, so from now on Lock grants shared
    // access to readers.
    m_controllerFlags |= kSharedReaders;
    // Nothing adds nodes to a read-only archive, so its cache is now complete, and the tree treats
    // a node missing from it as damage.
    if (m_readOnly) m_controllerFlags |= kAllCached;
    return true;
}

// The walk itself is the check, as it visits the whole directory. It has the same effects on
// locking as ListFiles.
bool SimpleDiskController::CheckDirectory()
{
    std::vector<FileEntry> scratch;
    return ListFiles(scratch);
}

// Returns the former word. A refused call returns 0 as well, and a failed write shows only in
// m_lastError.
std::uint32_t SimpleDiskController::SetHeaderUserWord(std::uint32_t word)
{
    if (!m_open || m_readOnly) return 0;
    LockHolder holder;
    Lock(holder, LockHolder::kExclusive);
    const std::uint32_t old = m_header.userWord;
    m_header.userWord = word;
    // The tree works on this same header object, so a header change is followed by the tree's
    // flush, here and in SetDatStamp.
    m_lastError = m_tree.Flush();
    return old;
}

bool SimpleDiskController::SetDatStamp(const DatStamp& stamp, std::uint32_t word)
{
    if (!m_open || m_readOnly) return false;
    LockHolder holder;
    Lock(holder, LockHolder::kExclusive);
    m_header.stamp = stamp;
    m_header.stampWord = word;
    m_lastError = m_tree.Flush();
    return m_lastError == 0;
}

// Fills the outputs even when the archive is closed; the return value tells whether they come from
// an open one. Either pointer may be null.
bool SimpleDiskController::GetDatStamp(DatStamp* stamp, std::uint32_t* word)
{
    if (stamp != nullptr) *stamp = m_header.stamp;
    if (word != nullptr) *word = m_header.stampWord;
    return m_open;
}

// Describes the archive as it is now, not as it was asked for: initialSize is the present end
// offset, and the read-only flag also shows when InitFile fell back to reading. Fields not
// assigned here keep the caller's values.
bool SimpleDiskController::GetInitParams(DiskInitParams& params)
{
    if (!m_open) return false;
    LockHolder holder;
    Lock(holder, LockHolder::kShared);
    params.dataFileId = m_dataFileId;
    params.blockSize = m_header.blockSize;
    params.initialSize = m_header.endOffset;
    params.maximumSize = m_maximumSize;
    params.engineVersion = m_header.engineVersion;
    params.gameVersion = m_header.gameVersion;
    params.flags = (m_readOnly ? DiskInitParams::kReadOnly : 0) | (m_growable ? DiskInitParams::kGrowable : 0) |
                   (m_thirdByte ? 0x2u : 0u);
    params.fileName = m_fileName;
    params.directory = m_directory;
    params.versionGuidA = m_versionRecord.first.ToGuid();
    params.versionGuidB = m_versionRecord.second.ToGuid();
    params.versionText = m_versionRecord.text;
    return true;
}

bool SimpleDiskController::Flush(bool force)
{
    if (!m_open) return false;
    LockHolder holder;
    Lock(holder, LockHolder::kExclusive);
    // The tree comes first because its nodes are written through the block file, which is flushed
    // after it. A read-only archive has nothing to write and reports success.
    PDISKERR code = m_readOnly ? 0 : m_tree.Flush();
    if (code == 0 && !m_readOnly) code = m_blockFile->Flush(force);
    m_lastError = code;
    return code == 0;
}

// Common way out for the archive's own records; mode is SaveFile's mode. The bytes are copied into
// a content object because SaveFile takes one it may change.
bool SimpleDiskController::SaveRecord(std::uint32_t fileId, std::uint16_t version, std::uint32_t mode,
                                      std::uint32_t iteration, const std::vector<std::uint8_t>& bytes)
{
    FileEntry entry;
    entry.fileId = fileId;
    entry.version = version;
    entry.iteration = iteration;
    DatContent content;
    content.bytes = bytes;
    content.version = version;
    DiskFileOptions options;
    options.flags = mode;
    return SaveFileLocked(entry, content, options);
}

bool SimpleDiskController::LoadRecord(std::uint32_t fileId, DatContent& content)
{
    FileEntry entry;
    return LoadFile(fileId, &content, &entry, DiskFileOptions());
}

// Takes the exclusive lock and then calls SaveFile, which takes it again. The lock must therefore
// admit the thread that already holds it, as the record readers that call LoadRecord under a hold
// also require.
bool SimpleDiskController::SaveFileLocked(const FileEntry& entry, DatContent& content, const DiskFileOptions& options)
{
    LockHolder holder;
    Lock(holder, LockHolder::kExclusive);
    return SaveFile(entry, content, options);
}

bool SimpleDiskController::ReadVersionStamp()
{
    LockHolder holder;
    Lock(holder, LockHolder::kExclusive);
    DatContent content;
    // Only version 1 of the record is understood; any other is treated like a missing stamp.
    if (!LoadRecord(kVersionStampId, content) || content.version != 1) return false;
    MemoryArchive archive(BufferSlice(content.bytes.data(), static_cast<std::uint32_t>(content.bytes.size())));
    VersionRecord record;
    if (!record.Serialize(archive)) return false;
    // Assigned only after the whole record was read, so a damaged one leaves the present values in
    // place.
    m_versionRecord = record;
    return true;
}

bool SimpleDiskController::WriteVersionStamp()
{
    MemoryArchive archive;
    archive.InitForWrite();
    if (!m_versionRecord.Serialize(archive)) return false;
    // Stored plain (mode 1) and with iteration 0, which SaveFile never takes for older than the
    // stored record, so a rewrite always goes through.
    return SaveRecord(kVersionStampId, 1, 1, 0, WrittenBytes(archive));
}

// The record has 24 bytes: the group at 0, the index at 16 and the count at 20.
bool SimpleDiskController::WriteExtentStamp()
{
    std::vector<std::uint8_t> bytes(24);
    const auto guid = m_extentStamp.group.ToBytes();
    std::memcpy(bytes.data(), guid.data(), 16);
    Put32(bytes.data() + 16, static_cast<std::uint32_t>(m_extentStamp.index));
    Put32(bytes.data() + 20, m_extentStamp.count);
    return SaveRecord(kExtentStampId, 1, 1, 0, bytes);
}

bool SimpleDiskController::ReadExtentStamp()
{
    LockHolder holder;
    Lock(holder, LockHolder::kExclusive);
    DatContent content;
    // A shorter record is refused before any field is read, so m_extentStamp changes as a whole or
    // not at all. Bytes beyond 24 are ignored.
    if (!LoadRecord(kExtentStampId, content) || content.version != 1 || content.bytes.size() < 24) return false;
    m_extentStamp.group = GUID::FromBytes(content.bytes.data());
    m_extentStamp.index = static_cast<std::int32_t>(Get32(content.bytes.data() + 16));
    m_extentStamp.count = Get32(content.bytes.data() + 20);
    return true;
}

// The new stamp stays in memory even if writing it fails.
bool SimpleDiskController::SetExtentStamp(const ExtentStamp& stamp)
{
    m_extentStamp = stamp;
    return WriteExtentStamp();
}

bool SimpleDiskController::WriteFixupTable(FixupMap& table)
{
    MemoryArchive archive;
    archive.InitForWrite();
    archive.DeclareVersion(kTagFxup, 1);
    if (!SerializeFixupMap(archive, table)) return false;
    // The file version 1 has to match the section version declared above, because the reader takes
    // the section version from the stored file. Mode 2 may compress the bytes, and LoadRecord
    // inflates them again.
    return SaveRecord(kFixupTableId, 1, 2, 1, WrittenBytes(archive));
}

bool SimpleDiskController::ReadFixupTable(FixupMap& table)
{
    DatContent content;
    if (!LoadRecord(kFixupTableId, content)) return false;
    MemoryArchive archive(BufferSlice(content.bytes.data(), static_cast<std::uint32_t>(content.bytes.size())));
    archive.DeclareVersion(kTagFxup, content.version);
    // Reads straight into the caller's map, so do not rely on the map's content after a failure.
    return SerializeFixupMap(archive, table);
}

bool SimpleDiskController::ReadStampFile(DatStamp* stamp)
{
    DatContent content;
    if (!LoadRecord(kStampFileId, content)) return false;
    MemoryArchive archive(BufferSlice(content.bytes.data(), static_cast<std::uint32_t>(content.bytes.size())));
    archive.DeclareVersion(kTagPdct, content.version);
    DatStamp value;
    // Read into a local first, so the caller's stamp changes only on success. The pointer must not
    // be null.
    if (!SerializeStamp(archive, value)) return false;
    *stamp = value;
    return true;
}

bool SimpleDiskController::WriteStampFile(const DatStamp& stamp)
{
    MemoryArchive archive;
    archive.InitForWrite();
    archive.DeclareVersion(kTagPdct, 1);
    DatStamp value = stamp;
    SerializeStamp(archive, value);
    return SaveRecord(kStampFileId, 1, 2, 0, WrittenBytes(archive));
}

bool SimpleDiskController::WriteBaseIterationRecord()
{
    MemoryArchive archive;
    archive.InitForWrite();
    archive.DeclareVersion(kTagIter, 2);
    // Serializing for writing sorts the values and removes duplicates, so a copy is used and the
    // live record stays as it is.
    IterationRecord record = m_iterationRecord;
    record.Serialize(archive);
    if (archive.IsInError()) return false;
    return SaveRecord(kBaseIterationRecordId, 2, 1, 0, WrittenBytes(archive));
}

bool SimpleDiskController::WriteConversionRecord(ConversionRecord& record)
{
    MemoryArchive archive;
    archive.InitForWrite();
    archive.DeclareVersion(kTagPCvt, 1);
    // Both lists in the record are silently left out unless "Iter" is declared as 2. The reader
    // declares the same fixed number, as the stored file's version belongs to "PCvt".
    archive.DeclareVersion(kTagIter, 2);
    if (!record.Serialize(archive)) return false;
    return SaveRecord(kConversionRecordId, 1, 2, 1, WrittenBytes(archive));
}

bool SimpleDiskController::ReadConversionRecord(ConversionRecord& record)
{
    DatContent content;
    if (!LoadRecord(kConversionRecordId, content)) return false;
    MemoryArchive archive(BufferSlice(content.bytes.data(), static_cast<std::uint32_t>(content.bytes.size())));
    archive.DeclareVersion(kTagPCvt, content.version);
    archive.DeclareVersion(kTagIter, 2);
    ConversionRecord value;
    // A damaged record is logged and dropped, and the caller's record keeps its former content,
    // since it is replaced only after a full read.
    if (!value.Serialize(archive)) {
        DatLog(1, "The conversion record of the data file \"%s\" is damaged (%u stored bytes); it was not read\n",
               m_fileName.c_str(), static_cast<unsigned>(content.bytes.size()));
        return false;
    }
    record = std::move(value);
    return true;
}

bool SimpleDiskController::ReadBaseIterationRecord(IterationRecord& record)
{
    return ReadIterationRecordFile(kBaseIterationRecordId, record);
}

bool SimpleDiskController::ReadIterationRecordFile(std::uint32_t fileId, IterationRecord& record)
{
    DatContent content;
    if (!LoadRecord(fileId, content)) return false;
    MemoryArchive archive(BufferSlice(content.bytes.data(), static_cast<std::uint32_t>(content.bytes.size())));
    // The stored file's version chooses the layout: 2 brings the entries along, a lower one leaves
    // them empty in the fresh record, and a higher one is an error.
    archive.DeclareVersion(kTagIter, content.version);
    IterationRecord value;
    value.Serialize(archive);
    if (archive.IsInError()) return false;
    record = value;
    return true;
}

// Replaces the record in memory with the stored one, holding the lock from the load to the
// assignment. After a failure the record in memory stays unchanged.
bool SimpleDiskController::LoadIterationRecord()
{
    LockHolder holder;
    Lock(holder, LockHolder::kExclusive);
    DatContent content;
    if (!LoadRecord(kIterationRecordId, content)) return false;
    MemoryArchive archive(BufferSlice(content.bytes.data(), static_cast<std::uint32_t>(content.bytes.size())));
    archive.DeclareVersion(kTagIter, content.version);
    IterationRecord value;
    value.Serialize(archive);
    if (archive.IsInError()) return false;
    m_iterationRecord = value;
    return true;
}

bool SimpleDiskController::SaveIterationRecord()
{
    MemoryArchive archive;
    archive.InitForWrite();
    archive.DeclareVersion(kTagIter, 2);
    // Works on the live record, which is sorted and free of duplicates afterwards, so
    // HighestIteration can then take the last value without a search.
    m_iterationRecord.Serialize(archive);
    if (archive.IsInError()) return false;
    return SaveRecord(kIterationRecordId, 2, 1, 0, WrittenBytes(archive));
}

bool SimpleDiskController::ClampIterations(std::uint32_t n)
{
    if (!m_open || m_readOnly) return false;
    LockHolder holder;
    Lock(holder, LockHolder::kExclusive);
    m_lastError = m_tree.ClampIterations(n);
    return m_lastError == 0;
}

bool SimpleDiskController::ResetIterations(const std::vector<IterationRecord::Entry>& list)
{
    if (!m_open || m_readOnly) return false;
    LockHolder holder;
    Lock(holder, LockHolder::kExclusive);
    std::unordered_map<std::uint32_t, std::uint32_t> iterations;
    // Only the low half of the id names the file. If an id occurs twice the later entry wins:
    // iterations 7 and then 9 for the same file give 9. Files not in the list are set to 1 by the
    // tree.
    for (const IterationRecord::Entry& entry : list) iterations[entry.id.low] = entry.iteration;
    m_lastError = m_tree.ResetIterations(iterations);
    return m_lastError == 0;
}

// Load the iteration record first, as InitFile does: from here on AddIteration saves the record in
// memory over the stored one.
void SimpleDiskController::EnableIterationTracking()
{
    m_controllerFlags |= kTrackIterationsFlag;
    m_iterationTracking = true;
}

void SimpleDiskController::SetDataFileId(const DataFileId& id)
{
    if (m_blockFile) m_blockFile->SetDataFileId(id.low, id.high);
    m_dataFileId = id;
}

// Adds the value and rewrites the whole record at once. False can mean that tracking is off, that
// the value was refused or that the save failed; in the last case the value stays in memory and
// goes out with the next save.
bool SimpleDiskController::AddIteration(std::uint32_t value, const DataFileId& id)
{
    if (!m_iterationTracking) return false;
    LockHolder holder;
    Lock(holder, LockHolder::kExclusive);
    if (!m_iterationRecord.AddIteration(value, id)) return false;
    return SaveIterationRecord();
}

// DiskController: the object through which the rest of the system uses one archive: load
// and save stored files by 32-bit id, list and remove them, read their metadata, and keep
// the archive's own records (version stamp, iteration record, fixup table, extent stamp).
//
// SimpleDiskController implements it over one archive file (a DirectoryTree over a
// BlockFile); CompoundDiskController (CompoundDiskController.h) over a main file, its
// auxiliary extents and an optional overlay. Every operation leaves its PDISKERR code as the
// last error and answers a bool. Loads take the ReaderWriterLock shared (once the
// directory has been listed), everything else exclusively; the directory's spin lock is
// taken inside.
//
// Records are read with their counts checked against the bytes left; iteration values the
// stored form cannot represent (0x40000000 to 0xBFFFFFFF) are refused rather than stored
// as other values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/container/HashMap.h"
#include "engine/shared/datfile/BlockFile.h"
#include "engine/shared/datfile/DataFileId.h"
#include "engine/shared/datfile/DatFormat.h"
#include "engine/shared/datfile/DirectoryTree.h"
#include "engine/shared/datfile/ReaderWriterLock.h"
#include "platform/base/Guid.h"

class Archive;

// The parameters with which an archive is opened or created.
struct DiskInitParams {
    static constexpr std::uint32_t kGrowable = 0x2;
    static constexpr std::uint32_t kReadOnly = 0x4;
    static constexpr std::uint32_t kCreate = 0x8;
    static constexpr std::uint32_t kOpenAlways = 0x10;
    static constexpr std::uint32_t kReadMode = 0x40;
    static constexpr std::uint32_t kTrackIterations = 0x80;
    static constexpr std::uint32_t kAcceptAnyKind = 0x200;
    static constexpr std::uint32_t kNoIterationRecord = 0x400;
    static constexpr std::uint32_t kListOnOpen = 0x1000;
    static constexpr std::uint32_t kSimpleFile = 0x2000;
    static constexpr std::uint32_t kAcceptMissingBase = 0x4000;
    static constexpr std::uint32_t kIgnoreOverlay = 0x8000;
    static constexpr std::uint32_t kMergeOverlay = 0x10000;
    static constexpr std::uint32_t kCreateOverlay = 0x20000;

    std::string fileName;
    std::string directory; // UTF-8 with "/"; empty means "."
    DataFileId dataFileId;
    std::uint32_t flags = 0;
    std::uint32_t initialSize = 0;
    std::uint32_t maximumSize = 0xFFFFFFFFu;
    std::uint32_t blockSize = 0;
    std::int32_t engineVersion = -1;
    std::int32_t gameVersion = -1;
    bool ignoreGameVersion = false;
    GUID versionGuidA;
    GUID versionGuidB;
    std::string versionText;
    std::string overlayDirectory;
};

// Content handed in and out: the bytes and the file's 16-bit version.
struct DatContent {
    std::vector<std::uint8_t> bytes;
    std::uint16_t version = 0;
};

struct DiskFileOptions {
    // Save flags: bits 0-2 mode; 0x8 hand back the stored form; 0x10 skip the iteration
    // check; 0x20 skip the compressed-length check; 0x40 start from `buffer`.
    // Load flags: 0x1 stored form; 0x2 entry only; 0x4 (with 0x1) into the caller's buffer at
    // its present length; 0x8 (with 0x1) a range at `offset`; 0x10 start from `buffer`.
    std::uint32_t flags = 0;
    std::uint32_t offset = 0;
    const DatContent* buffer = nullptr;
    // Set by ReserveFile: an append-mode chained archive records the size without writing.
    bool reservation = false;
};

// Two stamps and the program's version text.
struct VersionRecord {
    DatStamp first;
    DatStamp second;
    std::string text;
    bool valid = false;

    VersionRecord();
    void SetText(const std::string& value);
    bool Serialize(Archive& archive);
};

// The list of iterations of an archive, and the last few (iteration, data file) pairs.
struct IterationRecord {
    struct Entry {
        std::uint32_t iteration = 0;
        DataFileId id;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    static constexpr std::uint32_t kMaxValues = 500000;
    static constexpr std::uint32_t kMaxEntries = 11;

    std::vector<std::uint32_t> values;
    bool sorted = true;
    std::vector<Entry> entries;

    // False for values the stored form cannot keep.
    bool AddIteration(std::uint32_t value, const DataFileId& id);
    std::uint32_t HighestIteration() const;
    // In section "Iter": the values, then the entries when the section's version is 2.
    void Serialize(Archive& archive);
    // Same number of values and identical entries.
    bool Matches(const IterationRecord& other) const;
};

// {extent-group GUID, index of the extent, count of extents}.
struct ExtentStamp {
    GUID group;
    std::int32_t index = 0;
    std::uint32_t count = 1;
    friend bool operator==(const ExtentStamp&, const ExtentStamp&) = default;
};

struct FixupRecord {
    std::uint32_t iteration = 0; // 0xFFFFFFFF: removed through the overlay
    std::uint16_t version = 0;
    std::uint32_t time = 0;
};
using FixupMap = HashTable<HashMapNode<std::uint32_t, FixupRecord>>;
// The stored fixup table: the prime-indexed hash-map form, values {iteration, version, time}.
bool SerializeFixupMap(Archive& archive, FixupMap& map);

// What a conversion of the archive leaves behind: the stamps and version it started from, two
// lists of iterations and a map of 32-bit values by file id. The two parts a converter writes
// in a form of its own are kept as the bytes it gave, and come back unchanged.
struct ConversionRecord {
    DatStamp extendedStamp;
    std::uint32_t extendedWord = 0;
    DatStamp stamp;
    VersionRecord version;
    std::vector<std::uint8_t> firstPart;
    std::vector<std::uint32_t> firstList;
    HashTable<HashMapNode<std::uint32_t, std::uint32_t>> values;
    std::vector<std::uint8_t> secondPart;
    std::vector<std::uint32_t> secondList;

    // In sections "PCvt" and "Iter": the lists only when the "Iter" version is 2.
    bool Serialize(Archive& archive);
};

class DiskController {
public:
    virtual ~DiskController();

    virtual bool InitFile(const DiskInitParams& params, PDISKERR* errorOut = nullptr) = 0;
    virtual bool Close() = 0;
    virtual bool ReserveFile(const FileEntry& entry, const DiskFileOptions& options);
    virtual bool CreateZeroFile(const FileEntry& entry, const DiskFileOptions& options);
    virtual bool LoadFile(std::uint32_t fileId, DatContent* content, FileEntry* entry, const DiskFileOptions& options) = 0;
    virtual bool SaveFile(const FileEntry& entry, DatContent& content, const DiskFileOptions& options) = 0;
    virtual bool RemoveFile(std::uint32_t fileId, std::uint32_t iterationLimit) = 0;
    virtual bool GetFileEntry(std::uint32_t fileId, FileEntry* entry);
    virtual bool ListFiles(std::vector<FileEntry>& list) = 0;
    virtual bool CheckDirectory() = 0;
    virtual std::uint64_t GetFreeBytes() = 0;
    virtual std::uint64_t GetArchiveSize() = 0;
    virtual std::uint32_t SetHeaderUserWord(std::uint32_t word) = 0;
    virtual std::uint32_t GetHeaderUserWord() = 0;
    virtual bool SetDatStamp(const DatStamp& stamp, std::uint32_t word) = 0;
    virtual bool GetDatStamp(DatStamp* stamp, std::uint32_t* word) = 0;
    virtual bool GetInitParams(DiskInitParams& params) = 0;
    virtual bool Flush(bool force) = 0;
    std::int64_t GetStoredSize(std::uint32_t fileId);
    std::int64_t GetUncompressedSize(std::uint32_t fileId);
    std::uint32_t GetFileTime(std::uint32_t fileId);
    std::uint32_t GetFileIteration(std::uint32_t fileId);
    std::uint16_t GetFileVersion(std::uint32_t fileId);
    bool IsFileCompressed(std::uint32_t fileId);
    virtual bool CheckConsistency() { return true; }
    virtual bool ReadVersionStamp() = 0;
    virtual bool WriteVersionStamp() = 0;
    virtual ExtentStamp GetExtentStamp() = 0;
    virtual ExtentStamp GetOwnExtentStamp() = 0;
    virtual std::uint32_t GetExtentCount() = 0;
    virtual bool ClampIterations(std::uint32_t n) = 0;
    virtual bool ResetIterations(const std::vector<IterationRecord::Entry>& list) = 0;
    virtual void EnableIterationTracking() { m_iterationTracking = true; }
    PDISKERR GetLastError() const { return m_lastError; }
    virtual void SetDataFileId(const DataFileId& id) = 0;
    virtual bool AddIteration(std::uint32_t value, const DataFileId& id) = 0;

    bool IsOpen() const { return m_open; }
    bool IsReadOnly() const { return m_readOnly; }
    const DataFileId& GetDataFileId() const { return m_dataFileId; }
    std::int32_t GetKindIndex() const { return m_kindIndex; }
    const std::string& GetFileName() const { return m_fileName; }
    const std::string& GetDirectory() const { return m_directory; }
    VersionRecord& GetVersionRecord() { return m_versionRecord; }
    IterationRecord& GetIterationRecord() { return m_iterationRecord; }
    bool IsIterationTracking() const { return m_iterationTracking; }

protected:
    bool m_open = false;
    bool m_readOnly = false;
    bool m_thirdByte = false;
    DataFileId m_dataFileId;
    VersionRecord m_versionRecord;
    std::string m_fileName;
    std::string m_directory;
    bool m_iterationTracking = false;
    std::int32_t m_kindIndex = -1;
    IterationRecord m_iterationRecord;
    PDISKERR m_lastError = 0;
};

class SimpleDiskController final : public DiskController {
public:
    static constexpr std::uint32_t kLockEnabled = 0x1;
    static constexpr std::uint32_t kSharedReaders = 0x2;
    static constexpr std::uint32_t kAllCached = DirectoryTree::kAllNodesCached;
    static constexpr std::uint32_t kTrackIterationsFlag = 0x8;

    // A lock shared with other controllers (the compound's), or null for an own one.
    explicit SimpleDiskController(ReaderWriterLock* sharedLock = nullptr);
    ~SimpleDiskController() override;

    bool InitFile(const DiskInitParams& params, PDISKERR* errorOut = nullptr) override;
    bool Close() override;
    bool LoadFile(std::uint32_t fileId, DatContent* content, FileEntry* entry, const DiskFileOptions& options) override;
    bool SaveFile(const FileEntry& entry, DatContent& content, const DiskFileOptions& options) override;
    bool RemoveFile(std::uint32_t fileId, std::uint32_t iterationLimit) override;
    bool ListFiles(std::vector<FileEntry>& list) override;
    bool CheckDirectory() override;
    std::uint64_t GetFreeBytes() override { return m_header.freeBytes; }
    std::uint64_t GetArchiveSize() override { return m_header.endOffset; }
    std::uint32_t SetHeaderUserWord(std::uint32_t word) override;
    std::uint32_t GetHeaderUserWord() override { return m_header.userWord; }
    bool SetDatStamp(const DatStamp& stamp, std::uint32_t word) override;
    bool GetDatStamp(DatStamp* stamp, std::uint32_t* word) override;
    bool GetInitParams(DiskInitParams& params) override;
    bool Flush(bool force) override;
    bool ReadVersionStamp() override;
    bool WriteVersionStamp() override;
    ExtentStamp GetExtentStamp() override { return m_extentStamp; }
    ExtentStamp GetOwnExtentStamp() override { return m_extentStamp; }
    std::uint32_t GetExtentCount() override { return m_extentStamp.count; }
    bool ClampIterations(std::uint32_t n) override;
    bool ResetIterations(const std::vector<IterationRecord::Entry>& list) override;
    void EnableIterationTracking() override;
    void SetDataFileId(const DataFileId& id) override;
    bool AddIteration(std::uint32_t value, const DataFileId& id) override;

    bool WriteFixupTable(FixupMap& table);
    bool ReadFixupTable(FixupMap& table);
    bool ReadStampFile(DatStamp* stamp);
    bool WriteStampFile(const DatStamp& stamp);
    bool WriteBaseIterationRecord();
    bool ReadBaseIterationRecord(IterationRecord& record);
    bool WriteConversionRecord(ConversionRecord& record);
    // The record is changed only when the whole stored form was sound.
    bool ReadConversionRecord(ConversionRecord& record);
    // Any stored iteration record (0xFFFF0001 or 0xFFFF0007), read without adopting it.
    bool ReadIterationRecordFile(std::uint32_t fileId, IterationRecord& record);
    bool LoadIterationRecord();
    bool SaveIterationRecord();
    bool WriteExtentStamp();
    bool ReadExtentStamp();
    bool SetExtentStamp(const ExtentStamp& stamp);
    bool SaveFileLocked(const FileEntry& entry, DatContent& content, const DiskFileOptions& options);

    void Lock(LockHolder& holder, LockHolder::Mode mode);
    BlockFile* GetBlockFile() { return m_blockFile.get(); }
    DirectoryTree& GetDirectoryTree() { return m_tree; }
    const ArchiveHeader& GetHeader() const { return m_header; }
    std::uint32_t GetControllerFlags() const { return m_controllerFlags; }
    void SetControllerFlags(std::uint32_t flags) { m_controllerFlags = flags; }
    bool IsGrowable() const { return m_growable; }
    std::uint32_t GetMaximumSize() const { return m_maximumSize; }

private:
    PDISKERR EnsureRoom(std::uint32_t size, std::uint32_t fileId);
    bool SaveRecord(std::uint32_t fileId, std::uint16_t version, std::uint32_t mode, std::uint32_t iteration,
                    const std::vector<std::uint8_t>& bytes);
    bool LoadRecord(std::uint32_t fileId, DatContent& content);
    void CloseFiles();

    std::unique_ptr<BlockFile> m_blockFile;
    DirectoryTree m_tree;
    ArchiveHeader m_header;
    ReaderWriterLock* m_lock = nullptr;
    std::unique_ptr<ReaderWriterLock> m_ownLock;
    std::uint32_t m_controllerFlags = kLockEnabled;
    ExtentStamp m_extentStamp;
    bool m_growable = false;
    bool m_readMode = false;
    std::uint32_t m_maximumSize = 0xFFFFFFFFu;
    std::uint32_t m_openFlags = 0;
};

// The path of a file in a directory ("." when the directory is empty), with "/".
std::string JoinDatPath(const std::string& directory, const std::string& name);
// Why a data file could not be opened, for a person: the system error (errno) in words;
// for a lock held elsewhere, the process (and client instance) that holds it.
std::string DescribeOpenError(const std::string& path, int error);

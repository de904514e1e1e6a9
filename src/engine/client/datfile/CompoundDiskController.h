// CompoundDiskController: a client data file as one archive made of a main ".dat" file,
// auxiliary extents ("%s_aux_%d.datx") that take the overflow once earlier members are
// full, and an optional ".ovl" overlay that takes local writes over read-only data.
//
// Opening finds the overlay and the data directory (honouring "gamedata.ini"), opens the
// overlay, the main file and every extent in numeric order, and checks that every member
// carries the extent stamp of one group at its own position and that the count matches the
// one recorded in the main file. The expected count is the count word of the main file's
// extent stamp (reserved file 0xFFFF0005; 1 when the file has none): the archive header has
// no field of its own for it. Only names of the exact form stem + "_aux_" + decimal
// number + ".datx" are taken for extents.
//
// Removals through an overlay are remembered in a fixup map (iteration -1), saved into the
// overlay as its fixup table; a metadata-only save of a file an extent holds is a fixup
// record too. A save that replaces a file held by an extent keeps the old stored form until
// a member has taken the new one, and puts it back when none does.
//
// All members share the compound's ReaderWriterLock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/shared/datfile/DiskController.h"

class CompoundDiskController final : public DiskController {
public:
    CompoundDiskController() = default;
    ~CompoundDiskController() override;

    bool InitFile(const DiskInitParams& params, PDISKERR* errorOut = nullptr) override;
    bool Close() override;
    bool LoadFile(std::uint32_t fileId, DatContent* content, FileEntry* entry, const DiskFileOptions& options) override;
    bool SaveFile(const FileEntry& entry, DatContent& content, const DiskFileOptions& options) override;
    bool RemoveFile(std::uint32_t fileId, std::uint32_t iterationLimit) override;
    bool ListFiles(std::vector<FileEntry>& list) override;
    bool CheckDirectory() override;
    std::uint64_t GetFreeBytes() override;
    std::uint64_t GetArchiveSize() override;
    std::uint32_t SetHeaderUserWord(std::uint32_t word) override;
    std::uint32_t GetHeaderUserWord() override;
    bool SetDatStamp(const DatStamp& stamp, std::uint32_t word) override;
    bool GetDatStamp(DatStamp* stamp, std::uint32_t* word) override;
    bool GetInitParams(DiskInitParams& params) override;
    bool Flush(bool force) override;
    bool CheckConsistency() override;
    bool ReadVersionStamp() override;
    bool WriteVersionStamp() override;
    ExtentStamp GetExtentStamp() override;
    ExtentStamp GetOwnExtentStamp() override;
    std::uint32_t GetExtentCount() override { return static_cast<std::uint32_t>(m_extents.size()); }
    bool ClampIterations(std::uint32_t n) override;
    bool ResetIterations(const std::vector<IterationRecord::Entry>& list) override;
    void SetDataFileId(const DataFileId& id) override;
    bool AddIteration(std::uint32_t value, const DataFileId& id) override;

    bool AddExtent();
    std::int32_t GetFileSource(std::uint32_t fileId);
    // The extent at index, the overlay for -1, null past the end.
    SimpleDiskController* GetExtentController(std::int32_t index);
    const FixupMap& GetFixups() const { return m_fixups; }

private:
    bool InitializeExtents(DiskInitParams& params);
    bool InitializeExtent(DiskInitParams& params);
    bool Merge(SimpleDiskController& overlay);
    bool CreateOverlay(const DiskInitParams& copy);
    bool RewriteExtentStamps();
    void SetFixup(std::uint32_t fileId, const FixupRecord& record);
    void CloseMembers();
    std::unique_ptr<SimpleDiskController> NewMember() { return std::make_unique<SimpleDiskController>(&m_lock); }
    void LockFor(LockHolder& holder, bool write);

    std::vector<std::unique_ptr<SimpleDiskController>> m_extents;
    std::unique_ptr<SimpleDiskController> m_overlay;
    ReaderWriterLock m_lock;
    std::uint32_t m_newExtentSize = 0x100000;
    bool m_simpleFile = false;
    GUID m_groupGuid;
    bool m_stampsMade = false;
    bool m_sharedReaders = false;
    FixupMap m_fixups;
};

// "%s_aux_%d.datx" of a file name without its extension; the number of an extent name,
// or 0 when the name is not one (exactly stem "_aux_" digits ".datx").
std::string ExtentFileName(const std::string& fileName, std::uint32_t number);
std::uint32_t ExtentNumber(const std::string& fileName, const std::string& candidate);

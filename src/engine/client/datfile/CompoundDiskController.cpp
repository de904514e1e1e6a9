/*
 * Presents a base data file, its numbered extent files and an optional overlay as one archive.
 * Reads ask the overlay first and then the extents in order; writes go to the overlay when there
 * is one, otherwise to an extent that accepts them, with a new extent added when none does. Beside
 * an overlay the extents stay unchanged, so removals and metadata changes of files they hold are
 * kept in a fixup table, which Flush and Close store in the overlay. InitFile builds the members
 * and the shared state, and Close drops both, also after a failed opening. In simple-file mode a
 * single member does the work.
 */
#include "engine/client/datfile/CompoundDiskController.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <map>
#include <unordered_set>

#include <dirent.h>

#include "core/serialize/Archive.h"
#include "core/serialize/VersionList.h"
#include "engine/client/datfile/DataFileSearch.h"
#include "platform/kernel/Uuid.h"

namespace compound_detail {

// Drops the directory and the last extension: "dir/cell.dat" gives "cell", and "a.b.dat" gives
// "a.b". A colon also ends the directory part, so "C:cell.dat" gives "cell" too.
std::string Stem(const std::string& fileName)
{
    const std::size_t slash = fileName.find_last_of("/\\:");
    const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// As the iteration of a fixup, this value marks a file as removed. RemoveFile sets it, LoadFile
// and ListFiles hide the file because of it, and Merge turns it into a real removal.
constexpr std::uint32_t kNotClosed = 0xFFFFFFFFu;

} // namespace compound_detail

using compound_detail::Stem;

// For "cell.dat" and 1 this gives "cell_aux_1.datx". ExtentNumber reverses it, so both must change
// together.
std::string ExtentFileName(const std::string& fileName, std::uint32_t number)
{
    return Stem(fileName) + "_aux_" + std::to_string(number) + ".datx";
}

// Returns the number in an extent file's name, or 0 when the name does not belong to fileName. 0
// can mean "no" because extents are numbered from 1; the base file has index 0. Letter case is
// ignored in the prefix and the suffix.
std::uint32_t ExtentNumber(const std::string& fileName, const std::string& candidate)
{
    const std::string prefix = Stem(fileName) + "_aux_";
    const std::string suffix = ".datx";
    // Leaves room for at least one digit, and keeps the substr calls below within the name.
    if (candidate.size() <= prefix.size() + suffix.size()) return 0;
    auto equalNoCase = [](const std::string& a, const std::string& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   // tolower is undefined for negative values, which a plain char above 0x7F may
                   // be, hence the casts.
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    if (!equalNoCase(candidate.substr(0, prefix.size()), prefix) ||
        !equalNoCase(candidate.substr(candidate.size() - suffix.size()), suffix))
        return 0;
    const std::string digits = candidate.substr(prefix.size(), candidate.size() - prefix.size() - suffix.size());
    // Refusing a leading zero keeps "_aux_01" from standing for the same number as "_aux_1", and
    // six digits at most, up to 999999, cannot overflow the sum.
    if (digits.empty() || digits.size() > 6 || digits[0] == '0') return 0;
    std::uint32_t number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return number;
}

// Close also stores the fixups in a writable overlay, so changes not yet flushed are written here.
CompoundDiskController::~CompoundDiskController() { Close(); }

// Reads share the lock only once m_sharedReaders is set, which a complete ListFiles does; until
// then a read excludes others just as a write does.
void CompoundDiskController::LockFor(LockHolder& holder, bool write)
{
    holder.Acquire(&m_lock, write || !m_sharedReaders ? LockHolder::kExclusive : LockHolder::kShared);
}

// Unlike Close, this does not write the fixup table first and ignores the results of closing.
void CompoundDiskController::CloseMembers()
{
    if (m_overlay) m_overlay->Close();
    m_overlay.reset();
    for (auto& extent : m_extents) extent->Close();
    m_extents.clear();
}

// --- Opening -----------------------------------------------------------------------------

bool CompoundDiskController::InitFile(const DiskInitParams& params, PDISKERR* errorOut)
{
    // Held for the whole opening, while Close, LoadFile and SaveFile, called from here, take
    // m_lock again. The code therefore relies on a holder being able to re-enter the lock.
    LockHolder holder(&m_lock, LockHolder::kExclusive);
    auto fail = [&]() {
        // Saved first because Close may replace m_lastError with an error of its own.
        const PDISKERR code = m_lastError;
        Close();
        m_lastError = code;
        if (errorOut != nullptr) *errorOut = code;
        return false;
    };
    // Opening an open controller closes it and fails; the caller has to call InitFile again.
    if (m_open) {
        Close();
        return false;
    }
    m_lastError = 0;
    DiskInitParams copy = params;
    const bool track = (params.flags & DiskInitParams::kTrackIterations) != 0;
    // Members are opened without tracking. It is switched on below, once the iteration record has
    // been read successfully.
    copy.flags &= ~DiskInitParams::kTrackIterations;
    m_fileName = params.fileName;
    m_directory = params.directory;
    m_simpleFile = (params.flags & DiskInitParams::kSimpleFile) != 0;
    // Runs when the caller names no overlay directory. The overlay is looked for beside the base
    // file, then in the ini's overlay directory; if neither has it and creation is allowed, it
    // goes beside the base. A directory given by the caller skips the search for the base file as
    // well.
    if (!m_simpleFile && copy.overlayDirectory.empty()) {
        const std::string dir = params.directory.empty() ? std::string(".") : params.directory;
        std::string dataDir, overlayDir;
        ReadGameDataIni(dir, dataDir, overlayDir);
        const std::string overlayName = params.fileName + ".ovl";
        if (DataPathExists(JoinDatPath(dir, overlayName)))
            copy.overlayDirectory = dir;
        else if (DataPathExists(JoinDatPath(overlayDir, overlayName)))
            copy.overlayDirectory = overlayDir;
        else if ((params.flags & DiskInitParams::kCreateOverlay) != 0)
            copy.overlayDirectory = dir;
        // The base file is searched in the given directory first and in the ini's data directory
        // second. When neither has it, the given directory stays, so a new file is made there.
        if (DataPathExists(JoinDatPath(dir, params.fileName)))
            copy.directory = dir;
        else if (DataPathExists(JoinDatPath(dataDir, params.fileName)))
            copy.directory = dataDir;
        else
            copy.directory = dir;
    }
    m_directory = copy.directory;
    // 0x100000 bytes is 1 MiB. AddExtent uses this size for later extents too.
    m_newExtentSize = params.initialSize != 0 ? params.initialSize : 0x100000;
    if (!InitializeExtents(copy)) return fail();
    if (track) {
        DatContent content;
        FileEntry entry;
        // Goes through the compound lookup, so the overlay's record is preferred to that of an
        // extent. It needs m_open, which InitializeExtents has set by now.
        if (LoadFile(kIterationRecordId, &content, &entry, DiskFileOptions())) {
            MemoryArchive archive(BufferSlice(content.bytes.data(), static_cast<std::uint32_t>(content.bytes.size())));
            archive.DeclareVersion(MakeVersionTag("Iter"), content.version);
            IterationRecord record;
            record.Serialize(archive);
            // A record that is absent or does not parse leaves tracking off; the opening itself
            // goes on.
            if (!archive.IsInError()) {
                m_iterationRecord = record;
                m_iterationTracking = true;
                for (auto& extent : m_extents) extent->EnableIterationTracking();
                if (m_overlay) m_overlay->EnableIterationTracking();
            }
        }
    }
    // Must follow the tracking step: CreateOverlay copies the iteration record and fails without
    // tracking.
    if (!m_simpleFile && !m_overlay && (params.flags & DiskInitParams::kCreateOverlay) != 0 && !CreateOverlay(copy))
        return fail();
    if ((copy.flags & DiskInitParams::kCreate) == 0) {
        if (m_overlay) m_versionRecord = m_overlay->GetVersionRecord();
        // An overlay whose version record is null in both halves adds nothing, so the record of
        // the base file is taken instead.
        if (m_versionRecord.first.IsNull() && m_versionRecord.second.IsNull() && !m_extents.empty())
            m_versionRecord = m_extents[0]->GetVersionRecord();
    }
    const std::int32_t kind = FindDataFileKind(m_dataFileId);
    // An unknown id leaves m_kindIndex as it was.
    if (kind >= 0) m_kindIndex = kind;
    if ((params.flags & DiskInitParams::kAcceptMissingBase) == 0 && !CheckConsistency()) return fail();
    if (errorOut != nullptr) *errorOut = 0;
    return true;
}

// Works in two passes. A temporary controller creates the file and gives it the iteration records,
// user word and stamp of the base; then the finished file is reopened as the real overlay member.
// m_overlay is set last, so a failure leaves the controller without an overlay.
bool CompoundDiskController::CreateOverlay(const DiskInitParams& copy)
{
    DiskInitParams p;
    // With no overlay yet, these are the parameters of the first extent; name, directory and flags
    // are then replaced.
    GetInitParams(p);
    p.fileName = copy.fileName + ".ovl";
    p.directory = copy.overlayDirectory;
    p.flags = (copy.flags & ~DiskInitParams::kReadOnly) | DiskInitParams::kCreate | DiskInitParams::kGrowable;
    p.initialSize = 0x100000;
    {
        SimpleDiskController fresh;
        PDISKERR code = 0;
        if (!fresh.InitFile(p, &code)) {
            DatLog(1, "CompoundDiskController::InitFile: Failed to create overlay file");
            m_lastError = code;
            return false;
        }
        bool ok = !m_extents.empty() && m_iterationTracking;
        if (ok) {
            fresh.SetHeaderUserWord(m_extents[0]->GetHeaderUserWord());
            fresh.GetIterationRecord() = m_iterationRecord;
            // The base copy of the iteration record stays in the overlay as the state it was made
            // from; CheckConsistency later compares the extents with it.
            ok = fresh.WriteBaseIterationRecord() && fresh.SaveIterationRecord();
        }
        DatStamp stamp;
        std::uint32_t word = 0;
        if (ok) ok = m_extents[0]->GetDatStamp(&stamp, &word) && fresh.SetDatStamp(stamp, word);
        if (!ok) {
            DatLog(1, "CompoundDiskController::InitFile: Failed to initialize overlay file");
            return false;
        }
        // Closed before the same file is opened again below.
        fresh.Close();
    }
    // The file now exists with its contents, and reopening it with kCreate would start a new one.
    p.flags &= ~DiskInitParams::kCreate;
    auto overlay = NewMember();
    PDISKERR code = 0;
    if (!overlay->InitFile(p, &code)) {
        DatLog(1, "CompoundDiskController::InitFile: Failed to reopen overlay file");
        m_lastError = code;
        return false;
    }
    if (m_iterationTracking) overlay->EnableIterationTracking();
    m_overlay = std::move(overlay);
    return true;
}

// Opens the overlay, then the base file, then the numbered extents, and checks that the set is
// complete before publishing the shared state. A merge comes last, because it writes through the
// controller opened here. params is changed for the caller as well: a live overlay adds kReadOnly.
bool CompoundDiskController::InitializeExtents(DiskInitParams& params)
{
    const std::string dir = params.directory.empty() ? std::string(".") : params.directory;
    std::unique_ptr<SimpleDiskController> mergeSource;
    if (!m_simpleFile && !params.overlayDirectory.empty()) {
        const std::string overlayName = params.fileName + ".ovl";
        if (DataPathExists(JoinDatPath(params.overlayDirectory, overlayName)) &&
            (params.flags & DiskInitParams::kIgnoreOverlay) == 0) {
            auto overlay = NewMember();
            DiskInitParams p = params;
            p.dataFileId = DataFileId();
            p.fileName = overlayName;
            p.directory = params.overlayDirectory;
            // This path just opens an overlay that exists; making one is left to CreateOverlay.
            p.flags &= ~DiskInitParams::kCreate;
            PDISKERR code = 0;
            if (!overlay->InitFile(p, &code)) {
                DatLog(1, "CompoundDiskController::InitializeExtents: Failed to open overlay file");
                m_lastError = code;
                return false;
            }
            m_fixups.Clear();
            overlay->ReadFixupTable(m_fixups);
            if ((params.flags & DiskInitParams::kMergeOverlay) == 0) {
                // Writes go to the overlay from now on, so the base and extents are opened
                // read-only.
                params.flags |= DiskInitParams::kReadOnly;
                m_overlay = std::move(overlay);
            } else {
                // Kept out of m_overlay on purpose: SaveFile and RemoveFile then act on the
                // extents while Merge copies from this file.
                mergeSource = std::move(overlay);
            }
        }
    }
    if (!InitializeExtent(params)) {
        // A missing base is accepted just with the flag and an open overlay. A base file that
        // exists but fails to open is still an error.
        const bool tolerated = (params.flags & DiskInitParams::kAcceptMissingBase) != 0 && m_overlay &&
                               !DataPathExists(JoinDatPath(dir, params.fileName));
        if (!tolerated) return false;
        // InitializeExtent leaves the member it failed to open in the list, so it is removed here.
        m_extents.clear();
    }
    if (m_simpleFile) {
        m_open = !m_extents.empty() && m_extents[0]->IsOpen();
        if (m_open) {
            m_readOnly = m_extents[0]->IsReadOnly();
            m_dataFileId = m_extents[0]->GetDataFileId();
            m_versionRecord = m_extents[0]->GetVersionRecord();
        }
        return m_open;
    }
    // The count comes from the stamp in the base file and includes the base itself.
    const std::uint32_t expected = m_extents.empty() ? 0 : m_extents[0]->GetExtentCount();
    // The extent files on disk, by number.
    std::map<std::uint32_t, std::string> names;
    // Directory order is arbitrary, so the map sorts by number: 10 follows 9, which sorting by
    // name would not give.
    if (DIR* listing = ::opendir(dir.c_str())) {
        while (const dirent* item = ::readdir(listing)) {
            const std::uint32_t number = ExtentNumber(params.fileName, item->d_name);
            if (number != 0) names.emplace(number, item->d_name);
        }
        ::closedir(listing);
    }
    if ((params.flags & DiskInitParams::kCreate) != 0) {
        for (const auto& [number, name] : names) {
            const std::string path = JoinDatPath(dir, name);
            const int error = DiskFile::Delete(path);
            // A file that is already gone is as good as deleted. Other errors stop the creation,
            // since a leftover extent would be picked up at the next opening.
            if (error != 0 && error != ENOENT) {
                DatLog(1, "CompoundDiskController::InitializeExtents: Failed to delete extent file %s, 0x%08x",
                       path.c_str(), static_cast<unsigned>(HRESULT_FROM_WIN32(platform::Win32ErrorFromErrno(error))));
                return false;
            }
        }
    } else if (!m_extents.empty()) {
        std::uint32_t n = 1;
        for (const auto& [number, name] : names) {
            // Numbers must run from 1 without a gap: with files 1 and 3, the second pass has
            // number 3 and n 2, so file 2 is reported missing. A gap at the end shows up in the
            // count check below.
            if (number != n) {
                DatLog(1, "CompoundDiskController::InitializeExtents: Missing extent file %s",
                       ExtentFileName(params.fileName, n).c_str());
                return false;
            }
            DiskInitParams p = params;
            p.dataFileId = DataFileId();
            // Uses the name found on disk, whose letter case may differ from what ExtentFileName
            // gives.
            p.fileName = name;
            p.flags |= DiskInitParams::kAcceptAnyKind;
            if (!InitializeExtent(p)) {
                DatLog(1, "CompoundDiskController::InitializeExtents: Failed to open extent file %s", name.c_str());
                return false;
            }
            ++n;
        }
    }
    // With an expected count of 4 and the base plus two extents opened, 3 differs from 4 and the
    // opening fails.
    if (!m_extents.empty() && m_extents.size() != expected) {
        DatLog(1,
               "CompoundDiskController::InitializeExtents: Incorrect extent count for file %s. expected %d extents "
               "but found only %d.",
               params.fileName.c_str(), static_cast<int>(expected), static_cast<int>(m_extents.size()));
        return false;
    }
    // The overlay speaks for the whole set when present, so the controller is read-only just when
    // the overlay is, even though the extents beneath it are.
    SimpleDiskController* source = m_overlay ? m_overlay.get() : (m_extents.empty() ? nullptr : m_extents[0].get());
    if (source != nullptr && (!m_extents.empty() || (params.flags & DiskInitParams::kAcceptMissingBase) != 0)) {
        m_open = source->IsOpen();
        m_readOnly = source->IsReadOnly();
        m_dataFileId = source->GetDataFileId();
        m_versionRecord = source->GetVersionRecord();
    }
    // Runs last because SaveFile and RemoveFile refuse to work until m_open is set.
    if (mergeSource && !Merge(*mergeSource)) return false;
    return true;
}

// Adds a member to the end of the list, then opens or creates it. The member stays in the list on
// failure, and callers have to remove it. Its position must agree with the index in its stamp, so
// members have to be opened in order.
bool CompoundDiskController::InitializeExtent(DiskInitParams& params)
{
    auto member = NewMember();
    SimpleDiskController* extent = member.get();
    m_extents.push_back(std::move(member));
    PDISKERR code = 0;
    if (!extent->InitFile(params, &code)) {
        m_lastError = code;
        return false;
    }
    // Gives an extent added after a complete listing the shared-reader setting the controller
    // already has.
    if (m_sharedReaders) extent->SetControllerFlags(extent->GetControllerFlags() | SimpleDiskController::kSharedReaders);
    if (m_simpleFile) return true;
    const auto index = static_cast<std::int32_t>(m_extents.size() - 1);
    if ((params.flags & DiskInitParams::kCreate) != 0) {
        if (m_groupGuid.IsNull()) platform::CreateUuid(&m_groupGuid);
        // Each stamp holds the number of members, so adding one means restamping all of them: a
        // third member gives indexes 0, 1 and 2, each with count 3.
        for (std::size_t i = 0; i < m_extents.size(); ++i) {
            if (!m_extents[i]->SetExtentStamp({m_groupGuid, static_cast<std::int32_t>(i),
                                               static_cast<std::uint32_t>(m_extents.size())})) {
                DatLog(1, "CompoundDiskController::InitializeExtent: Failed to set the extent stamp for extent %d",
                       static_cast<int>(i));
                return false;
            }
        }
        return true;
    }
    const ExtentStamp stamp = extent->GetExtentStamp();
    // A null group marks a base file that was never part of a set, so it cannot have further
    // extents.
    if (stamp.group.IsNull() && index != 0) {
        DatLog(1, "CompoundDiskController::InitializeExtent: Attempting to load a second extent on a simple file.");
        return false;
    }
    // The first member defines the group that the later ones are compared with.
    if (m_groupGuid.IsNull() && index == 0) {
        m_groupGuid = stamp.group;
        return true;
    }
    // The third file opened must have the group of the base and index 2. This catches extents that
    // were copied from another set or renamed.
    if (stamp.group != m_groupGuid || stamp.index != index) {
        DatLog(1, "CompoundDiskController::InitializeExtent: Extent stamp mismatch.");
        m_lastError = PDISKERR_READ;
        return false;
    }
    return true;
}

// Makes the next extent with the settings of the base file and, when tracking is on, with the
// current iteration record. SaveFile calls it when no present member took a file.
bool CompoundDiskController::AddExtent()
{
    if (m_extents.empty()) return false;
    DiskInitParams p;
    m_extents[0]->GetInitParams(p);
    p.flags = (p.flags & ~DiskInitParams::kReadOnly) | DiskInitParams::kCreate | DiskInitParams::kAcceptAnyKind;
    p.initialSize = m_newExtentSize;
    // The list includes the base, so its size is the next number: with just the base it is 1,
    // giving "_aux_1".
    p.fileName = ExtentFileName(m_fileName, static_cast<std::uint32_t>(m_extents.size()));
    p.directory = m_extents[0]->GetDirectory();
    if (!InitializeExtent(p)) {
        // Takes out the member InitializeExtent left behind, so the list again holds usable
        // extents.
        m_extents.pop_back();
        return false;
    }
    if (!m_iterationTracking) return true;
    SimpleDiskController& added = *m_extents.back();
    added.GetIterationRecord() = m_iterationRecord;
    added.EnableIterationTracking();
    return added.SaveIterationRecord();
}

// Copies the overlay's contents into the extents: header values first, then the files, with the
// fixup table replayed instead of copied. m_overlay is null during this, so the compound's own
// setters, SaveFile and RemoveFile reach the extents. It stops at the first failure, leaving what
// was already copied in place.
bool CompoundDiskController::Merge(SimpleDiskController& overlay)
{
    SetHeaderUserWord(overlay.GetHeaderUserWord());
    m_dataFileId = overlay.GetDataFileId();
    m_versionRecord = overlay.GetVersionRecord();
    DatStamp stamp;
    std::uint32_t word = 0;
    overlay.GetDatStamp(&stamp, &word);
    SetDatStamp(stamp, word);
    std::vector<FileEntry> members;
    if (!overlay.ListFiles(members)) {
        DatLog(1, "CompoundDiskController::InitializeExtents: Failed to get members for the overlay file during "
                  "overlay merge.");
        return false;
    }
    DiskFileOptions storedForm;
    storedForm.flags = 0x1;
    for (const FileEntry& member : members) {
        // These two describe the overlay file itself and have no meaning in the extents.
        if (member.fileId == kBaseIterationRecordId || member.fileId == kExtentStampId) continue;
        DatContent content;
        FileEntry entry;
        if (!overlay.LoadFile(member.fileId, &content, &entry, storedForm)) {
            DatLog(1, "CompoundDiskController::InitializeExtents: Failed to load data from the overlay file during "
                      "overlay merge.");
            return false;
        }
        bool saved = true;
        // The table lists changes to files whose data is still in the extents, so each one is
        // applied there.
        if (member.fileId == kFixupTableId) {
            FixupMap table;
            MemoryArchive archive(BufferSlice(content.bytes.data(), static_cast<std::uint32_t>(content.bytes.size())));
            archive.DeclareVersion(MakeVersionTag("Fxup"), content.version);
            if (!SerializeFixupMap(archive, table)) saved = false;
            for (auto it = table.Begin(); saved && it != table.End(); ++it) {
                const auto& node = *it.GetNode();
                if (node.value.iteration == compound_detail::kNotClosed) {
                    RemoveFile(node.key, 0);
                    continue;
                }
                DatContent file;
                FileEntry fileEntry;
                // A file the extents do not hold leaves nothing to change, so its fixup is passed
                // over.
                if (!LoadFile(node.key, &file, &fileEntry, storedForm)) continue;
                // The data comes from the extent; version and iteration come from the fixup, and
                // the file is saved again under them.
                fileEntry.version = node.value.version;
                fileEntry.iteration = node.value.iteration;
                DiskFileOptions options;
                options.flags = fileEntry.IsCompressed() ? 0x13 : 0x11;
                saved = SaveFile(fileEntry, file, options);
            }
        } else {
            DiskFileOptions options;
            options.flags = entry.IsCompressed() ? 3 : 1;
            saved = SaveFile(entry, content, options);
        }
        if (!saved) {
            DatLog(1, "CompoundDiskController::InitializeExtents: Failed to save data during overlay merge.");
            return false;
        }
    }
    overlay.Close();
    // The extents now contain these changes, so the in-memory table must not survive.
    m_fixups.Clear();
    return true;
}

// --- Files -------------------------------------------------------------------------------

bool CompoundDiskController::LoadFile(std::uint32_t fileId, DatContent* content, FileEntry* entry,
                                      const DiskFileOptions& options)
{
    // The extent stamp belongs to a single member file and is not offered as a file of the set.
    if (fileId == kExtentStampId || !m_open) return false;
    LockHolder holder;
    LockFor(holder, false);
    m_lastError = 0;
    // Stands in for a null entry, so the code below can fill out without testing it.
    FileEntry scratch;
    FileEntry& out = entry != nullptr ? *entry : scratch;
    const FixupMap::NodeType* fixup = m_fixups.FindNode(fileId);
    if (m_overlay) {
        // The extents may still hold the file, so the removal mark must be tested before they are
        // searched.
        if (fixup != nullptr && fixup->value.iteration == compound_detail::kNotClosed) return false;
        if (m_overlay->LoadFile(fileId, content, &out, options)) {
            // work0 names the member that supplied the file: -1 for the overlay, otherwise the
            // extent's index, as GetExtentController takes it.
            out.work0 = -1;
            return true;
        }
        // A failed load with error 0 means the member does not hold the file. With an error set
        // the search ends, as going on could return an older copy from the extents. Flag 0x2 turns
        // this test off.
        if ((options.flags & 0x2) == 0 && m_overlay->GetLastError() != 0) {
            m_lastError = m_overlay->GetLastError();
            return false;
        }
    }
    for (std::size_t i = 0; i < m_extents.size(); ++i) {
        if (!m_extents[i]->LoadFile(fileId, content, &out, options)) {
            if ((options.flags & 0x2) == 0 && m_extents[i]->GetLastError() != 0) {
                m_lastError = m_extents[i]->GetLastError();
                return false;
            }
            continue;
        }
        // The data is the extent's, but the fixup holds the newer iteration, version and time.
        // Such a file reports -1 like one from the overlay. A fixup time of 0 leaves the stored
        // time alone.
        if (fixup != nullptr && m_overlay) {
            out.iteration = fixup->value.iteration;
            out.version = fixup->value.version;
            if (fixup->value.time != 0) out.time = fixup->value.time;
            out.work0 = -1;
            if ((options.flags & 0x2) == 0 && content != nullptr) content->version = fixup->value.version;
        } else {
            out.work0 = static_cast<std::int32_t>(i);
        }
        return true;
    }
    return false;
}

// Keeps one fixup per file: a later change overwrites the whole record, including a removal mark.
void CompoundDiskController::SetFixup(std::uint32_t fileId, const FixupRecord& record)
{
    if (auto* node = m_fixups.FindNode(fileId)) {
        node->value = record;
        return;
    }
    m_fixups.InsertNode(new FixupMap::NodeType(fileId, record));
}

// Gives the set a new group id at the first successful change after opening; m_stampsMade makes
// later calls return at once until Close resets it. With an overlay just its stamp changes, with
// index -1, since the extents are read-only.
bool CompoundDiskController::RewriteExtentStamps()
{
    if (m_stampsMade) return true;
    m_stampsMade = true;
    platform::CreateUuid(&m_groupGuid);
    const auto count = static_cast<std::uint32_t>(m_extents.size());
    bool ok = true;
    if (m_overlay) return m_overlay->SetExtentStamp({m_groupGuid, -1, count});
    // The call stands before "&& ok", so the remaining extents are stamped even after one fails.
    for (std::size_t i = 0; i < m_extents.size(); ++i)
        ok = m_extents[i]->SetExtentStamp({m_groupGuid, static_cast<std::int32_t>(i), count}) && ok;
    return ok;
}

// Takes one of several routes. With an overlay, a mode 5 save may be recorded as a fixup alone and
// other saves go into the overlay. Without one, mode 6 updates the extent that holds the file, the
// version stamp goes to each extent, and other files go to the first extent that accepts them.
bool CompoundDiskController::SaveFile(const FileEntry& entry, DatContent& content, const DiskFileOptions& options)
{
    if (!m_open || m_readOnly || entry.fileId == kExtentStampId) return false;
    LockHolder holder(&m_lock, LockHolder::kExclusive);
    const std::uint32_t mode = options.flags & 7;
    const std::uint32_t now = entry.time != 0 ? entry.time : DatCurrentTime();
    if (m_simpleFile) return !m_extents.empty() && m_extents[0]->SaveFile(entry, content, options);
    bool saved = false;
    if (m_overlay) {
        FixupMap::NodeType* fixup = m_fixups.FindNode(entry.fileId);
        // For a file that lives in the extents, this mode changes iteration, version and time
        // without storing content. If the overlay holds the file, or it is marked as removed, the
        // save goes to the overlay below.
        if (mode == 5) {
            if (fixup != nullptr && fixup->value.iteration != compound_detail::kNotClosed) {
                // Iteration 0 means "keep the present one".
                if (entry.iteration != 0) fixup->value.iteration = entry.iteration;
                fixup->value.version = entry.version;
                fixup->value.time = now;
                return true;
            }
            if (fixup == nullptr && !m_overlay->GetFileEntry(entry.fileId, nullptr)) {
                for (auto& extent : m_extents) {
                    FileEntry held;
                    if (!extent->GetFileEntry(entry.fileId, &held)) continue;
                    // If the extent holds iteration 7 and the entry has iteration 0 and version 3,
                    // the fixup becomes {7, 3, now}.
                    SetFixup(entry.fileId, {entry.iteration != 0 ? entry.iteration : held.iteration, entry.version, now});
                    return true;
                }
            }
        }
        // The overlay's copy replaces the fixup. A removal mark left in place would make LoadFile
        // hide the new file. Remove hands the node back, so it is deleted here.
        if (fixup != nullptr) delete m_fixups.Remove(entry.fileId);
        saved = m_overlay->SaveFile(entry, content, options);
        m_lastError = m_overlay->GetLastError();
    } else if (mode == 6) {
        for (auto& extent : m_extents) {
            FileEntry held;
            if (!extent->GetFileEntry(entry.fileId, &held)) continue;
            // The save goes through just when the entry's iteration equals the one held, so a
            // stale caller changes nothing.
            if (held.iteration != entry.iteration) return false;
            saved = extent->SaveFile(entry, content, options);
            break;
        }
    } else if (entry.fileId == kVersionStampId && mode != 5) {
        // Entry and content are not used here: each extent gets a stamp written from
        // m_versionRecord, so that record must be up to date first.
        saved = !m_extents.empty();
        for (auto& extent : m_extents) {
            extent->RemoveFile(kVersionStampId, 0);
            extent->GetVersionRecord() = m_versionRecord;
            saved = extent->WriteVersionStamp() && saved;
        }
    } else {
        // A replaced file's old stored form is kept until a member has taken the new one.
        DatContent oldStored;
        FileEntry oldEntry;
        SimpleDiskController* oldHolder = nullptr;
        for (auto& extent : m_extents) {
            FileEntry held;
            // The held copy is taken out unless the new one is older. With iteration 5 held, an
            // entry with 4 leaves it alone, while 5, 6 or 0 removes it; flag 0x10 skips the
            // comparison.
            if (!oldHolder && extent->GetFileEntry(entry.fileId, &held) && mode != 5 &&
                ((options.flags & 0x10) != 0 || entry.iteration == 0 || entry.iteration >= held.iteration)) {
                DiskFileOptions storedForm;
                storedForm.flags = 0x1;
                // The copy must be in memory before the removal below, otherwise nothing could be
                // put back after a failed save.
                if (!extent->LoadFile(entry.fileId, &oldStored, &oldEntry, storedForm)) return false;
                if (!extent->RemoveFile(entry.fileId, 0)) return false;
                oldHolder = extent.get();
            }
            if (extent->SaveFile(entry, content, options)) {
                saved = true;
                break;
            }
        }
        if (!saved && entry.fileId == kVersionStampId) {
            saved = ReadVersionStamp();
        } else if (!saved && AddExtent()) {
            saved = m_extents.back()->SaveFile(entry, content, options);
        }
        // Puts the old copy back into the extent it came from, using its own entry. The method
        // still returns false, as the new file was not stored.
        if (!saved && oldHolder != nullptr) {
            DiskFileOptions restore;
            restore.flags = (oldEntry.IsCompressed() ? 3u : 1u) | 0x10 | 0x20;
            oldHolder->SaveFile(oldEntry, oldStored, restore);
        }
    }
    if (saved) RewriteExtentStamps();
    return saved;
}

// An iterationLimit of 0 removes any iteration; otherwise the file goes just if its iteration is
// not above the limit, so a limit of 5 removes iteration 5 and keeps 6. Returns whether a copy was
// removed or marked as removed.
bool CompoundDiskController::RemoveFile(std::uint32_t fileId, std::uint32_t iterationLimit)
{
    if (!m_open || m_readOnly) return false;
    LockHolder holder(&m_lock, LockHolder::kExclusive);
    bool any = false;
    if (m_simpleFile) return !m_extents.empty() && m_extents[0]->RemoveFile(fileId, iterationLimit);
    if (m_overlay) {
        FileEntry held;
        if (m_overlay->GetFileEntry(fileId, &held) && (iterationLimit == 0 || iterationLimit >= held.iteration))
            any = m_overlay->RemoveFile(fileId, iterationLimit);
        // With the base missing it cannot be known whether the extents hold the file, so the mark
        // is recorded anyway and applies once the base is back.
        bool inExtents = m_extents.empty();
        for (auto& extent : m_extents)
            if (extent->GetFileEntry(fileId, &held) && (iterationLimit == 0 || iterationLimit >= held.iteration))
                inExtents = true;
        if (inExtents) {
            // The extents are read-only beneath an overlay, so their copy is hidden by a mark
            // instead of deleted.
            SetFixup(fileId, {compound_detail::kNotClosed, 0, 0});
            any = true;
        }
        return any;
    }
    for (auto& extent : m_extents)
        if (extent->GetFileEntry(fileId, nullptr) && extent->RemoveFile(fileId, iterationLimit)) any = true;
    return any;
}

// Builds the list in the order LoadFile searches, so each entry describes the copy a load would
// return. On failure the list may be partly filled.
bool CompoundDiskController::ListFiles(std::vector<FileEntry>& list)
{
    if (!m_open) return false;
    LockHolder holder(&m_lock, LockHolder::kExclusive);
    list.clear();
    std::unordered_set<std::uint32_t> seen;
    std::vector<FileEntry> part;
    if (m_overlay) {
        if (!m_overlay->ListFiles(part)) {
            m_lastError = m_overlay->GetLastError();
            return false;
        }
        for (FileEntry& e : part) {
            if (e.fileId == kExtentStampId) continue;
            e.work0 = -1;
            seen.insert(e.fileId);
            list.push_back(e);
        }
    }
    for (std::size_t i = 0; i < m_extents.size(); ++i) {
        if (!m_extents[i]->ListFiles(part)) {
            m_lastError = m_extents[i]->GetLastError();
            return false;
        }
        for (FileEntry& e : part) {
            // insert both tests and records the id, so of several copies just the first one found
            // is listed.
            if (e.fileId == kExtentStampId || !seen.insert(e.fileId).second) continue;
            const auto* fixup = m_overlay ? m_fixups.FindNode(e.fileId) : nullptr;
            if (fixup != nullptr) {
                if (fixup->value.iteration == compound_detail::kNotClosed) continue;
                e.iteration = fixup->value.iteration;
                e.version = fixup->value.version;
                if (fixup->value.time != 0) e.time = fixup->value.time;
                e.work0 = -1;
            } else {
                e.work0 = static_cast<std::int32_t>(i);
            }
            list.push_back(e);
        }
    }
    // From here on LoadFile takes the lock shared, and extents opened later receive the same
    // setting.
    m_sharedReaders = true;
    return true;
}

bool CompoundDiskController::CheckDirectory()
{
    bool ok = true;
    if (m_overlay) ok = m_overlay->CheckDirectory();
    // Calling CheckDirectory before testing ok has each extent checked even after a failure.
    for (auto& extent : m_extents) ok = extent->CheckDirectory() && ok;
    return ok;
}

// --- Forwarded operations ----------------------------------------------------------------

std::uint64_t CompoundDiskController::GetFreeBytes()
{
    // Counts the extents alone; the overlay's free space is left out, although GetArchiveSize
    // includes the overlay.
    std::uint64_t sum = 0;
    for (auto& extent : m_extents) sum += extent->GetFreeBytes();
    return sum;
}

std::uint64_t CompoundDiskController::GetArchiveSize()
{
    std::uint64_t sum = m_overlay ? m_overlay->GetArchiveSize() : 0;
    for (auto& extent : m_extents) sum += extent->GetArchiveSize();
    return sum;
}

// Returns the previous word of the overlay, or of the first extent when there is no overlay. With
// no members at all it returns 0.
std::uint32_t CompoundDiskController::SetHeaderUserWord(std::uint32_t word)
{
    if (m_overlay) return m_overlay->SetHeaderUserWord(word);
    std::uint32_t old = 0;
    for (std::size_t i = 0; i < m_extents.size(); ++i) {
        const std::uint32_t previous = m_extents[i]->SetHeaderUserWord(word);
        if (i == 0) old = previous;
    }
    return old;
}

std::uint32_t CompoundDiskController::GetHeaderUserWord()
{
    if (m_overlay) return m_overlay->GetHeaderUserWord();
    return m_extents.empty() ? 0 : m_extents[0]->GetHeaderUserWord();
}

bool CompoundDiskController::SetDatStamp(const DatStamp& stamp, std::uint32_t word)
{
    if (m_overlay) return m_overlay->SetDatStamp(stamp, word);
    // Starts false without extents, because a stamp that was stored nowhere is not a success.
    bool ok = !m_extents.empty();
    for (auto& extent : m_extents) ok = extent->SetDatStamp(stamp, word) && ok;
    return ok;
}

bool CompoundDiskController::GetDatStamp(DatStamp* stamp, std::uint32_t* word)
{
    if (m_overlay) return m_overlay->GetDatStamp(stamp, word);
    if (m_extents.empty()) {
        // The outputs are cleared even on failure, so callers do not go on with old values.
        if (stamp != nullptr) *stamp = DatStamp();
        if (word != nullptr) *word = 0;
        return false;
    }
    return m_extents[0]->GetDatStamp(stamp, word);
}

bool CompoundDiskController::GetInitParams(DiskInitParams& params)
{
    SimpleDiskController* source = m_overlay ? m_overlay.get() : (m_extents.empty() ? nullptr : m_extents[0].get());
    if (source == nullptr || !source->GetInitParams(params)) return false;
    // Replaces the member's own size with the one used for new extents.
    params.initialSize = m_newExtentSize;
    return true;
}

bool CompoundDiskController::Flush(bool force)
{
    LockHolder holder(&m_lock, LockHolder::kExclusive);
    if (m_overlay) {
        // The fixup table is kept in memory until this point and must be written before the
        // overlay is flushed. The extents are not flushed in this case, and force has no effect.
        if (!m_overlay->IsReadOnly() && !m_overlay->WriteFixupTable(m_fixups)) return false;
        return m_overlay->Flush(true);
    }
    // In a set of several extents, one that needs flushing makes all of them flush fully, so their
    // states on disk move on together.
    bool all = force;
    if (m_extents.size() > 1)
        for (auto& extent : m_extents)
            if (extent->GetBlockFile() != nullptr && extent->GetBlockFile()->NeedsFlush()) all = true;
    bool ok = true;
    for (auto& extent : m_extents) {
        // The remaining extents are still flushed after a failure, but the first error is the one
        // reported.
        if (!extent->Flush(all) && ok) {
            ok = false;
            m_lastError = extent->GetLastError();
        }
    }
    return ok;
}

// Checks that the extents are still in the state the overlay was made from. Without an overlay,
// tracking or a base record there is nothing to compare, which counts as consistent.
bool CompoundDiskController::CheckConsistency()
{
    if (!m_overlay || !m_iterationTracking) return true;
    if (!m_overlay->GetFileEntry(kBaseIterationRecordId, nullptr)) return true;
    IterationRecord base;
    if (!m_overlay->ReadBaseIterationRecord(base)) return false;
    for (auto& extent : m_extents) {
        IterationRecord record;
        // The first extent with a readable record decides. If none has one, the check fails.
        if (extent->ReadIterationRecordFile(kIterationRecordId, record)) return record.Matches(base);
    }
    return false;
}

bool CompoundDiskController::ReadVersionStamp()
{
    SimpleDiskController* source = m_overlay ? m_overlay.get() : (m_extents.empty() ? nullptr : m_extents[0].get());
    if (source == nullptr || !source->ReadVersionStamp()) return false;
    m_versionRecord = source->GetVersionRecord();
    return true;
}

bool CompoundDiskController::WriteVersionStamp()
{
    if (m_overlay) {
        // The members write their own copy of the record, so the compound's record has to be
        // passed to them first.
        m_overlay->GetVersionRecord() = m_versionRecord;
        return m_overlay->WriteVersionStamp();
    }
    bool ok = !m_extents.empty();
    for (auto& extent : m_extents) {
        extent->GetVersionRecord() = m_versionRecord;
        ok = extent->WriteVersionStamp() && ok;
    }
    return ok;
}

ExtentStamp CompoundDiskController::GetExtentStamp()
{
    if (m_overlay) return m_overlay->GetExtentStamp();
    return m_extents.empty() ? ExtentStamp() : m_extents[0]->GetExtentStamp();
}

// Built from the state in memory, with index 0 and the current member count, whereas
// GetExtentStamp asks a member.
ExtentStamp CompoundDiskController::GetOwnExtentStamp()
{
    return {m_groupGuid, 0, static_cast<std::uint32_t>(m_extents.size())};
}

bool CompoundDiskController::ClampIterations(std::uint32_t n)
{
    if (m_overlay) return m_overlay->ClampIterations(n);
    bool ok = !m_extents.empty();
    for (auto& extent : m_extents) ok = extent->ClampIterations(n) && ok;
    return ok;
}

bool CompoundDiskController::ResetIterations(const std::vector<IterationRecord::Entry>& list)
{
    if (m_overlay) return m_overlay->ResetIterations(list);
    bool ok = !m_extents.empty();
    for (auto& extent : m_extents) ok = extent->ResetIterations(list) && ok;
    return ok;
}

void CompoundDiskController::SetDataFileId(const DataFileId& id)
{
    if (m_overlay) {
        m_overlay->SetDataFileId(id);
    } else {
        for (auto& extent : m_extents) extent->SetDataFileId(id);
    }
    m_dataFileId = id;
}

// Needs tracking to be on. With an overlay just the overlay's record grows, and m_iterationRecord
// stays as it was.
bool CompoundDiskController::AddIteration(std::uint32_t value, const DataFileId& id)
{
    if (!m_iterationTracking) return false;
    LockHolder holder(&m_lock, LockHolder::kExclusive);
    if (m_overlay) return m_overlay->AddIteration(value, id);
    // The compound's own record goes first, so an addition it refuses reaches no extent.
    if (!m_iterationRecord.AddIteration(value, id)) return false;
    for (auto& extent : m_extents)
        if (!extent->AddIteration(value, id)) return false;
    return true;
}

// Returns -1 both for a file supplied by the overlay and for one not found, so callers must settle
// its existence separately.
std::int32_t CompoundDiskController::GetFileSource(std::uint32_t fileId)
{
    FileEntry entry;
    return GetFileEntry(fileId, &entry) ? entry.work0 : -1;
}

// Takes the numbers GetFileSource returns. The result is null for -1 without an overlay; the
// member stays owned here, so the pointer is not valid after Close.
SimpleDiskController* CompoundDiskController::GetExtentController(std::int32_t index)
{
    if (index == -1) return m_overlay.get();
    if (index < 0 || static_cast<std::size_t>(index) >= m_extents.size()) return nullptr;
    return m_extents[static_cast<std::size_t>(index)].get();
}

bool CompoundDiskController::Close()
{
    LockHolder holder(&m_lock, LockHolder::kExclusive);
    bool ok = true;
    // Must come before the overlay is closed, or the fixups made since the last Flush would be
    // lost.
    if (m_overlay && !m_overlay->IsReadOnly() && m_overlay->IsOpen()) m_overlay->WriteFixupTable(m_fixups);
    if (m_overlay) m_overlay->Close();
    m_overlay.reset();
    for (auto& extent : m_extents) {
        // Each extent is closed even after one fails, and the first error is kept.
        if (!extent->Close() && ok) {
            ok = false;
            m_lastError = extent->GetLastError();
        }
    }
    m_extents.clear();
    // A null group lets the next InitFile adopt the group of the file it opens, or make a new one
    // when creating.
    m_groupGuid = GUID();
    m_stampsMade = false;
    m_sharedReaders = false;
    m_fixups.Clear();
    m_open = false;
    m_iterationTracking = false;
    return ok;
}

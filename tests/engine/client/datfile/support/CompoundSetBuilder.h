// Test support for client data-file sets on disk: the main ".dat" file, its auxiliary
// extents ("%s_aux_%d.datx") and an overlay (".ovl"), built with the production compound
// controller so that every byte is what the client itself writes, plus the variants the
// opening logic must cope with: missing or extra extents, an extent of another group or with
// a wrong stamp, an overlay with fixup table and base iteration record, base files that
// moved on without their overlay, "gamedata.ini" redirections, DataFileIds with or without
// a kind row, and engine/game version stamps.
//
// Used by the compound archive's tests and by the units above it (the client data-file
// cache, database end-to-end tests). A builder works in one directory, which it does not
// own: give it a TempHome folder.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/client/datfile/CompoundDiskController.h"

namespace datfiletest {

struct CompoundSetOptions {
    std::string fileName = "client_general.dat";
    DataFileId dataFileId = DataFileId::Make(1, 3, 0, 0); // the "general" kind row
    std::int32_t engineVersion = 112;
    std::int32_t gameVersion = 7;
    std::uint32_t blockSize = 1024;
    std::uint32_t initialSize = 0x100000;
    // The size every member may reach while the set is built; with files of 300,000 bytes
    // and the 8 MiB reserve a member of 10 MiB takes a few files before the next extent.
    std::uint32_t memberMaximumSize = 0xA00000;
    bool trackIterations = true;
    // Further flags for creating the set (kAcceptAnyKind for an id without a kind row).
    std::uint32_t extraCreateFlags = 0;
};

// A DataFileId that matches no row of the kind table.
DataFileId NoKindDataFileId();

// The content the builder stores for file `id`: n bytes of a pattern of the id.
std::vector<std::uint8_t> SetContent(std::uint32_t id, std::size_t n);

// While alive: the archive clock is fixed and archive log lines at error level are
// collected (a test asserts on the system's own messages).
class DatLogCapture {
public:
    explicit DatLogCapture(std::uint32_t fixedTime = 1700000000u);
    ~DatLogCapture();
    DatLogCapture(const DatLogCapture&) = delete;
    DatLogCapture& operator=(const DatLogCapture&) = delete;

    bool Has(const std::string& text) const { return errors.find(text) != std::string::npos; }
    std::string errors;
};

class CompoundSetBuilder {
public:
    explicit CompoundSetBuilder(std::string directory, CompoundSetOptions options = CompoundSetOptions());

    const CompoundSetOptions& Options() const { return m_options; }
    const std::string& Directory() const { return m_directory; }
    // Parameters for opening (or with kCreate creating) this set.
    DiskInitParams Params(std::uint32_t flags, std::uint32_t maximumSize = 0xFFFFFFFFu) const;

    // Creates the set and saves files 1, 2, ... of fileSize bytes until it has
    // memberCount members (main file included) and at least minimumFiles files; the last
    // file saved lies in the last member. False when a step fails.
    bool Build(std::uint32_t memberCount, std::uint32_t fileSize = 300000, std::uint32_t minimumFiles = 0);
    std::uint32_t LastId() const { return m_lastId; }
    std::uint32_t FileSize() const { return m_fileSize; }

    // Member 0 is the main file, member n the auxiliary extent n.
    std::string MemberName(std::uint32_t index) const;
    std::string MemberPath(std::uint32_t index) const;
    std::string OverlayPath() const;

    // A missing extent: the member is moved aside (and can be put back).
    bool HideMember(std::uint32_t index) const;
    bool UnhideMember(std::uint32_t index) const;
    // An extra extent: a byte copy of member index - 1 as member index.
    bool CopyPreviousMemberAs(std::uint32_t index) const;
    // A member of another extent group: a second set ("other" + file name) is built in
    // the same directory and its auxiliary extent 1 takes the place of member index.
    bool ReplaceWithForeignExtent(std::uint32_t index) const;
    // Rewrites a member's extent stamp directly (an inconsistent index or count).
    bool RestampMember(std::uint32_t index, const ExtentStamp& stamp) const;
    std::optional<ExtentStamp> ReadMemberStamp(std::uint32_t index) const;

    // Opens the set with an overlay created (iteration tracking on, so the overlay gets its
    // base iteration record), runs `changes` through the compound, and closes it, which
    // writes the fixup table.
    bool WithNewOverlay(const std::function<bool(CompoundDiskController&)>& changes = nullptr) const;
    // The base files move on without the overlay: a new iteration is added to them with the
    // overlay ignored, so the overlay's base iteration record no longer matches.
    bool AdvanceBaseIterations(std::uint32_t iteration) const;

private:
    std::string m_directory;
    CompoundSetOptions m_options;
    std::uint32_t m_lastId = 0;
    std::uint32_t m_fileSize = 0;
};

// Writes directory/"gamedata.ini" with [datafiles] datfilePath and, when given,
// overlayPath (CR LF lines, as the original files are written).
bool WriteGameDataIni(const std::string& directory, const std::string& datfilePath,
                      const std::optional<std::string>& overlayPath = std::nullopt);

} // namespace datfiletest

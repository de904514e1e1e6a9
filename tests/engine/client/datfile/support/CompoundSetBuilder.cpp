/*
 * Builds small multi-file data sets on disk for tests and then damages or alters them in
 * controlled ways. Build must come first, since the other operations work on the member files it
 * leaves behind, and it closes its controller before returning. Member 0 carries the set's own
 * file name, and higher indexes use extent names derived from it. Params turns the shared options
 * into open parameters, which the methods that open a single member then override in part.
 */
#include "engine/client/datfile/support/CompoundSetBuilder.h"

#include <cstdio>
#include <utility>

#include "engine/shared/datfile/ArchiveBuilder.h"

namespace datfiletest {

DataFileId NoKindDataFileId()
{
    return DataFileId::Make(1, 99, 0, 0);
}

// Contents depend only on id and size, so a test can recompute what a file should hold. For id 2
// the byte at index 3 is 62 + 21 = 83. Values wrap at 256, so ids 256 apart give the same bytes.
std::vector<std::uint8_t> SetContent(std::uint32_t id, std::size_t n)
{
    std::vector<std::uint8_t> b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(id * 31 + i * 7);
    return b;
}

// Fixes the clock and collects messages of level 0 or 1 as errors. The sink holds a pointer to
// this object, so the object must stay in place until its destructor removes the sink.
DatLogCapture::DatLogCapture(std::uint32_t fixedTime)
{
    SetDatTimeSource([fixedTime] { return fixedTime; });
    SetDatLogSink([this](int level, const std::string& text) {
        if (level <= 1) errors += text + "\n";
    });
}

// Clears both hooks instead of restoring earlier ones, so captures cannot be nested: the end of
// the inner one also switches off the outer.
DatLogCapture::~DatLogCapture()
{
    SetDatLogSink(nullptr);
    SetDatTimeSource(nullptr);
}

CompoundSetBuilder::CompoundSetBuilder(std::string directory, CompoundSetOptions options)
    : m_directory(std::move(directory)), m_options(std::move(options))
{
}

DiskInitParams CompoundSetBuilder::Params(std::uint32_t flags, std::uint32_t maximumSize) const
{
    DiskInitParams p;
    p.fileName = m_options.fileName;
    p.directory = m_directory;
    p.dataFileId = m_options.dataFileId;
    p.flags = flags;
    p.initialSize = m_options.initialSize;
    p.maximumSize = maximumSize;
    p.blockSize = m_options.blockSize;
    p.engineVersion = m_options.engineVersion;
    p.gameVersion = m_options.gameVersion;
    return p;
}

bool CompoundSetBuilder::Build(std::uint32_t memberCount, std::uint32_t fileSize, std::uint32_t minimumFiles)
{
    CompoundDiskController c;
    const std::uint32_t flags = DiskInitParams::kCreate | DiskInitParams::kGrowable |
                                (m_options.trackIterations ? DiskInitParams::kTrackIterations : 0u) |
                                m_options.extraCreateFlags;
    if (!c.InitFile(Params(flags, m_options.memberMaximumSize))) return false;
    std::uint32_t id = 1;
    // Goes on until the set has enough members and enough files have been saved. With a minimum of
    // 10, if the last member opens at file 6, saving still continues through file 10.
    while (c.GetExtentCount() < memberCount || id <= minimumFiles) {
        if (!SaveBytes(c, id, SetContent(id, fileSize))) return false;
        if (++id > 100000) return false; // the members never fill: a wrong maximum size
    }
    // The loop leaves id one past the last file saved. Both fields are set before Close, so they
    // are updated even if Close fails.
    m_lastId = id - 1;
    m_fileSize = fileSize;
    return c.Close();
}

std::string CompoundSetBuilder::MemberName(std::uint32_t index) const
{
    return index == 0 ? m_options.fileName : ExtentFileName(m_options.fileName, index);
}

std::string CompoundSetBuilder::MemberPath(std::uint32_t index) const
{
    return JoinDatPath(m_directory, MemberName(index));
}

std::string CompoundSetBuilder::OverlayPath() const
{
    return JoinDatPath(m_directory, m_options.fileName + ".ovl");
}

// The data stays on disk under the added suffix, so UnhideMember can bring the member back
// unchanged.
bool CompoundSetBuilder::HideMember(std::uint32_t index) const
{
    return std::rename(MemberPath(index).c_str(), (MemberPath(index) + ".hidden").c_str()) == 0;
}

bool CompoundSetBuilder::UnhideMember(std::uint32_t index) const
{
    return std::rename((MemberPath(index) + ".hidden").c_str(), MemberPath(index).c_str()) == 0;
}

bool CompoundSetBuilder::CopyPreviousMemberAs(std::uint32_t index) const
{
    // Member 0 has no predecessor to copy.
    if (index == 0) return false;
    std::FILE* in = std::fopen(MemberPath(index - 1).c_str(), "rb");
    if (in == nullptr) return false;
    std::FILE* out = std::fopen(MemberPath(index).c_str(), "wb");
    if (out == nullptr) {
        std::fclose(in);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), in)) > 0)
        ok = std::fwrite(buffer, 1, n, out) == n && ok;
    // A count of 0 from fread means either the end of the file or an error; only ferror tells them
    // apart.
    ok = !std::ferror(in) && ok;
    std::fclose(in);
    // Closing flushes the buffered data, so a write error may show only here. It comes first in
    // the condition so that the file is closed even after a failure.
    return std::fclose(out) == 0 && ok;
}

bool CompoundSetBuilder::ReplaceWithForeignExtent(std::uint32_t index) const
{
    // The other set shares the size limits but has its own name, so its member 1 is a real extent
    // that belongs elsewhere. Building two members guarantees that it exists. Member 0 of the
    // other set stays in the directory.
    CompoundSetOptions other = m_options;
    other.fileName = "other_" + m_options.fileName;
    other.trackIterations = false;
    CompoundSetBuilder foreign(m_directory, other);
    if (!foreign.Build(2, 300000)) return false;
    return std::rename(foreign.MemberPath(1).c_str(), MemberPath(index).c_str()) == 0;
}

bool CompoundSetBuilder::RestampMember(std::uint32_t index, const ExtentStamp& stamp) const
{
    SimpleDiskController member;
    // Opens one member on its own rather than through the set. The id and versions that Params
    // filled in are replaced, so the member is not opened with those of the whole set.
    DiskInitParams p = Params(DiskInitParams::kGrowable | DiskInitParams::kAcceptAnyKind);
    p.fileName = MemberName(index);
    p.dataFileId = DataFileId();
    p.engineVersion = -1;
    p.gameVersion = -1;
    if (!member.InitFile(p)) return false;
    const bool ok = member.SetExtentStamp(stamp);
    // Close runs first, so the member is closed even when the stamp could not be set.
    return member.Close() && ok;
}

std::optional<ExtentStamp> CompoundSetBuilder::ReadMemberStamp(std::uint32_t index) const
{
    SimpleDiskController member;
    DiskInitParams p = Params(DiskInitParams::kReadOnly | DiskInitParams::kAcceptAnyKind);
    p.fileName = MemberName(index);
    p.dataFileId = DataFileId();
    p.engineVersion = -1;
    p.gameVersion = -1;
    // Looks for the stamp's entry before reading it, so a member without a stamp gives nullopt,
    // just like one that cannot be opened.
    if (!member.InitFile(p) || !member.GetFileEntry(kExtentStampId, nullptr)) return std::nullopt;
    return member.GetExtentStamp();
}

bool CompoundSetBuilder::WithNewOverlay(const std::function<bool(CompoundDiskController&)>& changes) const
{
    CompoundDiskController c;
    if (!c.InitFile(
            Params(DiskInitParams::kCreateOverlay | DiskInitParams::kTrackIterations | DiskInitParams::kGrowable)))
        return false;
    // Index -1 addresses the overlay. Without one the method stops here, before the changes could
    // go into the base members.
    if (c.GetExtentController(-1) == nullptr) return false;
    // An empty function is allowed and leaves a new overlay without changes.
    const bool ok = !changes || changes(c);
    return c.Close() && ok;
}

bool CompoundSetBuilder::AdvanceBaseIterations(std::uint32_t iteration) const
{
    CompoundDiskController c;
    // The overlay is ignored, so the new iteration goes into the base even when an overlay exists
    // beside it.
    if (!c.InitFile(
            Params(DiskInitParams::kTrackIterations | DiskInitParams::kGrowable | DiskInitParams::kIgnoreOverlay)))
        return false;
    const bool ok = c.AddIteration(iteration, DataFileId{1, 1});
    return c.Close() && ok;
}

bool WriteGameDataIni(const std::string& directory, const std::string& datfilePath,
                      const std::optional<std::string>& overlayPath)
{
    std::string text = "[datafiles]\r\ndatfilePath=" + datfilePath + "\r\n";
    // No value leaves the key out, while an empty string writes the key with nothing after it, so
    // tests can produce both cases.
    if (overlayPath) text += "overlayPath=" + *overlayPath + "\r\n";
    // Binary mode keeps the line ends as written; text mode on Windows would add a second carriage
    // return.
    std::FILE* out = std::fopen(JoinDatPath(directory, "gamedata.ini").c_str(), "wb");
    if (out == nullptr) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && ok;
}

} // namespace datfiletest

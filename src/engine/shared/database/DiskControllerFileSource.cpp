/*
 * Answers file queries from the archive's controller and converts its loaded content into the
 * cache's buffer type.
 */
#include "engine/shared/database/DiskControllerFileSource.h"

#include "engine/shared/datfile/DiskController.h"

bool DiskControllerFileSource::HasFile(DID did)
{
    FileEntry entry;
    return m_controller.GetFileEntry(did, &entry);
}

bool DiskControllerFileSource::ReadFile(DID did, DBFileData& out)
{
    DatContent content;
    if (!m_controller.LoadFile(did, &content, nullptr, DiskFileOptions())) return false;
    out.dataVersion = content.version;
    out.data = BufferSlice(content.bytes.data(), static_cast<std::uint32_t>(content.bytes.size())).Clone();
    // A size cut by the 32-bit cast gives false, with out already written.
    return out.data.GetLength() == content.bytes.size();
}

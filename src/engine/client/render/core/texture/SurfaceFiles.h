// Image files of surfaces (DDS, JPEG, TGA), the texture classes given by file paths, and the
// process-wide cache through which UI code finds surfaces by file name.
//
// Readers check every size against the bytes the file really holds (in 64-bit arithmetic)
// and fail, closing the file, on anything malformed; writers fail on formats and sizes they
// cannot store.
#pragma once

#include "core/string/RefString.h"
#include "engine/shared/database/DataID.h"

#include <cstdint>
#include <map>
#include <string>

class Surface;

// The texture class (1-15, 0 for none) of a file path; 13 fonts, 15 UI.
std::uint32_t TextureClassOfPath(const char* path);
void ClassifyTextureByPath(Surface& surface, const char* path);

// Readers fill the surface's source image.
bool ReadDds(Surface& surface, const char* path);
bool ReadJpegBytes(Surface& surface, const char* path);
// The same over file bytes in memory (fuzzing, archives).
bool ReadDdsBytes(Surface& surface, const std::uint8_t* data, std::size_t size);

bool WriteDds(Surface& surface, const char* path);
bool WriteTga(Surface& surface, const char* path);
bool WriteJpeg(Surface& surface, const char* path);

// Surfaces by file name, shared while anyone holds them. Once the surface type cache is
// registered, a surface asked for with an id is filed there under that id as a UI surface
// (class 15) and found again by id and name; without it (or without an id) the cache keeps
// its own name map. Main thread only.
class SurfaceNameCache {
public:
    static SurfaceNameCache& Instance();
    // With an empty path: the database object of the id (null for the null id). Otherwise the
    // surface loaded from the path (one reference for the caller), shared between requests of
    // the same lower-cased path; null when it cannot be loaded.
    Surface* GetSurface(DID id, const char* path);
    void Remove(Surface* surface);
    void Clear();
    RefString GetName(Surface* surface) const;
    // Surfaces the cache names.
    std::size_t Size() const { return m_bySurface.size(); }

private:
    // Drops the surface from both maps with their references.
    void Forget(Surface* surface);

    std::map<std::string, Surface*> m_byName;
    std::map<Surface*, std::string> m_bySurface;
};

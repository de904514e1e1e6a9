// Movies decoded into surfaces, from movie database objects (type 8, the whole movie file in
// memory) or from files on disk.
//
// Decoding belongs to the movie library. On Linux none is registered, so every open fails
// with E_FAIL through the failed-open path and movie textures stay empty. The sound manager
// and the device frame counter are reached through MovieEnvironment until their owners
// install theirs.
#pragma once

#include "core/string/RefString.h"
#include "engine/client/movie/BinkLibrary.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/shared/database/DBObject.h"
#include "platform/base/Result.h"

#include <cstdint>
#include <vector>

class Surface;

enum MovieFlags : std::uint32_t {
    MovieFlag_Loop = 1,
    MovieFlag_Alpha = 2,
    MovieFlag_NoSound = 4,
    MovieFlag_CopyExtra = 8,
};

// The whole movie file as a database object.
class MovieData : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 8;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new MovieData(); }
    // Header, then a variable-length count and that many bytes; a count beyond the bytes left
    // records E_FAIL and reads nothing.
    void Serialize(Archive& archive) override;
    void FreeData();
    // False for a missing, empty or 4 GiB-or-larger file, or a short read (no bytes kept).
    bool LoadFromFile(const char* path);

    const std::uint8_t* Data() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_bytes.size()); }

protected:
    ~MovieData() override = default;

private:
    std::vector<std::uint8_t> m_bytes;
};

// What the movie player needs from the sound manager and the render device.
class MovieEnvironment {
public:
    virtual ~MovieEnvironment() = default;
    virtual bool HasSoundManager() const { return false; }
    // The sound manager's two sound-off switches.
    virtual bool IsSoundSwitchedOff() const { return false; }
    virtual void NotifyMoviePlaying(bool) {}
    // The render device's frame counter (starts at 1, +1 per presented frame).
    virtual std::uint32_t DeviceFrameCounter() const { return 1; }
};
MovieEnvironment& GetMovieEnvironment();
void SetMovieEnvironment(MovieEnvironment* environment);

class Movie final : public MovieFrameSource {
public:
    Movie() = default;
    Movie(const Movie&) = delete;
    Movie& operator=(const Movie&) = delete;

    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;

    bool Open(MovieData* data, const RefString& fileName, std::uint32_t flags);
    void DecodeFrame(Surface& target, bool paced, bool* copied) override;
    bool IsFrameDue() const;
    bool IsFinished() const;
    bool HasAlpha() const { return (m_flags & MovieFlag_Alpha) != 0 && m_alphaPresent; }

    std::uint32_t Width() const override { return m_width; }
    std::uint32_t Height() const override { return m_height; }
    std::uint32_t TotalFrames() const { return m_totalFrames; }
    std::uint32_t FramesDecoded() const { return m_framesDecoded; }

private:
    virtual ~Movie();

    std::uint32_t m_refCount = 1;
    MovieData* m_data = nullptr;
    RefString m_fileName;
    std::uint32_t m_flags = 0;
    BinkLibrary m_bink;
    BinkHandle m_handle = nullptr;
    std::uint32_t m_width = 0, m_height = 0, m_totalFrames = 0, m_framesDecoded = 0, m_decodeStamp = 0;
    bool m_alphaPresent = false;
    bool m_notified = false;
};

// By movie database id: E_FAIL with the out pointer untouched when there is no such object.
void OpenMovie(HRESULT* result, DID movieDataId, std::uint32_t flags, Movie** movie);
void OpenMovieFile(HRESULT* result, const RefString& fileName, std::uint32_t flags, Movie** movie);
// S_OK with an open movie, or E_FAIL with the out pointer null.
void CreateMovie(HRESULT* result, MovieData* data, const RefString& fileName, std::uint32_t flags, Movie** movie);
// Files the database type cache of movie data (type 8) and hands movie textures their
// opener; true when the type cache is filed.
bool RegisterMovieDataType();

/*
 * Checks movie playback from opening to closing against a fake Bink library, which notes flags and
 * calls in the global g_bink. Opening gives a reference-counted Movie, DecodeFrame copies its
 * frames into a Surface, and the last Release closes the library's handle. MovieData, the other
 * source of a movie, is read from an archive or a file. The last test joins the parts: a
 * RenderTexture finds its MovieData through the object cache and plays it into a texture of a fake
 * device. The environment, device and cache are process-wide, so each must be in place before a
 * movie is opened.
 */
#include "engine/client/movie/MovieTheatre.h"

#include "core/serialize/Archive.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/SurfaceDevice.h"
#include "engine/client/render/core/texture/SurfaceRegion.h"
#include "engine/shared/database/DBCache.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "platform/fs/AtomicFile.h"

#include <gtest/gtest.h>

#include "engine/client/movie/support/FakeBinkLibrary.h"
#include "support/Bytes.h"
#include "support/TempHome.h"

#include <cstring>
#include <vector>

namespace {

// Stands in for the sound settings and the renderer. Tests advance the frame counter by hand,
// which decides when a paced movie may decode again.
class FakeEnvironment : public MovieEnvironment {
public:
    bool HasSoundManager() const override { return true; }
    bool IsSoundSwitchedOff() const override { return soundOff; }
    void NotifyMoviePlaying(bool on) override { notices.push_back(on); }
    std::uint32_t DeviceFrameCounter() const override { return frame; }
    bool soundOff = false;
    std::vector<bool> notices;
    std::uint32_t frame = 1;
};

class MovieWithLibrary : public testing::Test {
protected:
    void SetUp() override
    {
        // The library's state is global, so it is put back to its defaults before each test. The
        // module itself is a member and already exists when SetUp runs.
        g_bink = FakeBinkState();
        SetMovieEnvironment(&m_environment);
    }
    void TearDown() override { SetMovieEnvironment(nullptr); }

    FakeBinkModule m_module;
    FakeEnvironment m_environment;
};

// A surface that keeps the flags of every lock.
class LockRecordingSurface final : public Surface {
public:
    bool Lock(const SurfaceRect* rect, std::uint32_t flags, std::int32_t* pitch, std::uint8_t** bits) override
    {
        // The flags are noted and the real Lock still does the work, so the copied pixels can be
        // read as well.
        lockFlags.push_back(flags);
        return Surface::Lock(rect, flags, pitch, bits);
    }
    std::vector<std::uint32_t> lockFlags;

private:
    // Not public, because a surface is reference counted and must end through Release.
    // SurfaceHolder does that when a test leaves its scope.
    ~LockRecordingSurface() override = default;
};

struct SurfaceHolder {
    explicit SurfaceHolder(std::uint32_t w, std::uint32_t h) : surface(new LockRecordingSurface())
    {
        surface->Init(w, h, 21, 0);
    }
    ~SurfaceHolder() { surface->Release(); }
    LockRecordingSurface* surface;
};

TEST(Movie, withoutAMovieLibraryEveryOpenFails)
{
    HRESULT result = S_OK;
    // A pointer that is not null, so the check below proves that a failed OpenMovieFile writes
    // null to it.
    Movie* movie = reinterpret_cast<Movie*>(0x1);
    OpenMovieFile(&result, RefString("intro.bik"), 0, &movie);
    EXPECT_EQ(result, E_FAIL);
    EXPECT_EQ(movie, nullptr);
}

TEST(Movie, missingMovieObjectLeavesTheOutPointerUntouched)
{
    HRESULT result = S_OK;
    // OpenMovie differs from OpenMovieFile here: when the movie object cannot be found, it reports
    // the failure and does not write the pointer.
    Movie* movie = reinterpret_cast<Movie*>(0x1234);
    OpenMovie(&result, 0x40000001, 0, &movie);
    EXPECT_EQ(result, E_FAIL);
    EXPECT_EQ(movie, reinterpret_cast<Movie*>(0x1234));
}

TEST_F(MovieWithLibrary, fileMovieWithoutSoundGetsAnEmptyTrackListAndNoSkip)
{
    // The flags passed in do not ask for silence. The sound setting alone has to lead to the empty
    // track list.
    m_environment.soundOff = true;
    HRESULT result = E_FAIL;
    Movie* movie = nullptr;
    OpenMovieFile(&result, RefString("intro.bik"), MovieFlag_Alpha, &movie);
    ASSERT_EQ(result, S_OK);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(g_bink.openFlags, 0x80000u | 0x100000u | 0x4000u);
    EXPECT_EQ(g_bink.soundTrackCalls, 1u);
    // HasAlpha does not echo the request: alpha was asked for and passed to the library, yet the
    // answer is false.
    EXPECT_FALSE(movie->HasAlpha());
    movie->Release();
    EXPECT_TRUE(g_bink.closed);
    // The environment hears true on opening and false once the movie is released, so the notices
    // come in pairs.
    EXPECT_EQ(m_environment.notices, (std::vector<bool>{true, false}));
}

TEST_F(MovieWithLibrary, pacedDecodingCopiesOneFrameAPerRenderedFrameAndFirstCopiesAll)
{
    HRESULT result = E_FAIL;
    Movie* movie = nullptr;
    OpenMovieFile(&result, RefString("a.bik"), MovieFlag_NoSound | MovieFlag_CopyExtra, &movie);
    ASSERT_EQ(result, S_OK);
    SurfaceHolder target(2, 2);
    bool copied = false;
    // A paced decode happens once per value of the frame counter. At 7 the first call copies and
    // the second does nothing; moving to 8 lets the next one through.
    m_environment.frame = 7;
    movie->DecodeFrame(*target.surface, true, &copied);
    EXPECT_TRUE(copied);
    movie->DecodeFrame(*target.surface, true, &copied);
    EXPECT_FALSE(copied);
    ASSERT_EQ(g_bink.copyFlags.size(), 1u);
    // The top bit asks for the whole frame and is set for the first copy only. The second copy has
    // the same flags without it.
    EXPECT_EQ(g_bink.copyFlags[0], 0x80000000u | 5u | 0x80000u);
    m_environment.frame = 8;
    movie->DecodeFrame(*target.surface, true, &copied);
    ASSERT_EQ(g_bink.copyFlags.size(), 2u);
    EXPECT_EQ(g_bink.copyFlags[1], 5u | 0x80000u);
    EXPECT_EQ(target.surface->GetPixels()[0], 0x5A);
    EXPECT_FALSE(movie->IsFinished());
    // Unpaced, so it decodes although the counter is still 8. This is the third frame, and the
    // movie is finished after it.
    movie->DecodeFrame(*target.surface, false, &copied);
    EXPECT_TRUE(movie->IsFinished());
    // Copy-all frames overwrite the whole surface: their locks discard what was there.
    EXPECT_EQ(target.surface->lockFlags,
              (std::vector<std::uint32_t>{Surface::kLockDiscard, 0u, Surface::kLockDiscard}));
    movie->Release();
}

TEST_F(MovieWithLibrary, aSurfaceSmallerThanTheMovieEndsItAndLoopingNeverEnds)
{
    HRESULT result = E_FAIL;
    Movie* movie = nullptr;
    OpenMovieFile(&result, RefString("a.bik"), 0, &movie);
    ASSERT_EQ(result, S_OK);
    // One pixel narrower than the movie. Nothing is copied and the library is not moved on, but
    // the movie counts as finished, so a caller waiting for its end does not wait forever.
    SurfaceHolder small(1, 2);
    // The flag that reports a copy is optional; null is accepted.
    movie->DecodeFrame(*small.surface, false, nullptr);
    EXPECT_TRUE(g_bink.copyFlags.empty());
    EXPECT_EQ(g_bink.nextFrames, 0u);
    EXPECT_TRUE(movie->IsFinished());
    movie->Release();
    Movie* looping = nullptr;
    OpenMovieFile(&result, RefString("a.bik"), MovieFlag_Loop, &looping);
    SurfaceHolder target(2, 2);
    // Five decodes go past the end, since the same fake movie without looping was finished after
    // three.
    for (int i = 0; i < 5; ++i)
        looping->DecodeFrame(*target.surface, false, nullptr);
    EXPECT_EQ(looping->FramesDecoded(), 5u);
    EXPECT_FALSE(looping->IsFinished());
    looping->Release();
}

TEST_F(MovieWithLibrary, failedLibraryOpenReleasesTheMovie)
{
    // The library is there but refuses the file. The caller sees the same as without a library:
    // E_FAIL and a null pointer.
    g_bink.failOpen = true;
    HRESULT result = S_OK;
    Movie* movie = reinterpret_cast<Movie*>(0x1);
    OpenMovieFile(&result, RefString("a.bik"), 0, &movie);
    EXPECT_EQ(result, E_FAIL);
    EXPECT_EQ(movie, nullptr);
}

// MovieData is reference counted, so a unique_ptr has to give it up through Release and not delete
// it.
struct MovieDataReleaser {
    void operator()(MovieData* d) const { d->Release(); }
};

TEST(MovieData, readsItsBytesAndRefusesACountBeyondTheRecord)
{
    // DID, count 3 (one byte), three bytes.
    const testsupport::Bytes good = testsupport::HexBytes("01000008 03 AABBCC");
    std::unique_ptr<MovieData, MovieDataReleaser> data(new MovieData());
    MemoryArchive in;
    in.InitForRead(BufferSlice(good.data(), static_cast<std::uint32_t>(good.size())));
    data->Serialize(in);
    ASSERT_FALSE(in.IsInError());
    ASSERT_EQ(data->Size(), 3u);
    EXPECT_EQ(data->Data()[2], 0xCC);
    // The count here asks for more than the three bytes that follow. The archive must end in error
    // and the object stay empty, so that no partly read movie is left behind.
    const testsupport::Bytes bad = testsupport::HexBytes("01000008 8100 AABBCC");
    std::unique_ptr<MovieData, MovieDataReleaser> other(new MovieData());
    MemoryArchive badIn;
    badIn.InitForRead(BufferSlice(bad.data(), static_cast<std::uint32_t>(bad.size())));
    other->Serialize(badIn);
    EXPECT_TRUE(badIn.IsInError());
    EXPECT_EQ(other->Size(), 0u);
}

class MovieDataFile : public testsupport::TempHomeTest {};

TEST_F(MovieDataFile, loadsWholeFilesAndRefusesEmptyOrMissingOnes)
{
    std::unique_ptr<MovieData, MovieDataReleaser> data(new MovieData());
    ASSERT_EQ(platform::WriteFileAtomically(m_home.Path("intro.bik"), std::string_view("BIKi1234")), S_OK);
    ASSERT_EQ(platform::WriteFileAtomically(m_home.Path("empty.bik"), std::string_view("")), S_OK);
    // The file was written as intro.bik and is asked for in capitals, so the lookup must ignore
    // case. Its 8 bytes are the length of the text written above.
    ASSERT_TRUE(data->LoadFromFile(m_home.Path("INTRO.BIK").c_str()));
    EXPECT_EQ(data->Size(), 8u);
    // An empty file counts as a failure, just like a missing one.
    EXPECT_FALSE(data->LoadFromFile(m_home.Path("empty.bik").c_str()));
    EXPECT_FALSE(data->LoadFromFile(m_home.Path("missing.bik").c_str()));
}

} // namespace

namespace {

// Answers the one movie object the tests hand it.
class MovieObjectCache final : public DBCacheInterface {
public:
    DBFileSource* GetDiskController(const DataID&, std::uint64_t) override { return nullptr; }
    DBObject* GetObject(std::uint32_t, const DataID& id) override
    {
        // Answers only for the right type and id together. Null data stands for a missing object,
        // which the second half of the test below relies on.
        if (data == nullptr || id.dataType != MovieData::kDataType || id.did != 0x22000001) return nullptr;
        // The caller receives a reference of its own; the one in data stays with the test.
        data->AddRef();
        return data;
    }
    MovieData* data = nullptr;
};

// A client with a graphics core whose textures keep their level on the CPU.
class MovieTextureDevice final : public SurfaceDevice {
public:
    class Texture final : public RenderTexture {
    public:
        bool Init2D(std::uint32_t w, std::uint32_t h, std::uint32_t mips, std::uint32_t format,
                    std::uint32_t usage) override
        {
            if (!RenderTexture::Init2D(w, h, mips, format, usage)) return false;
            // A texture may be initialised again, so the old level is let go before a new one
            // takes its place.
            if (level != nullptr) level->Release();
            level = new Surface();
            return level->Init(w, h, format, 0);
        }
        HRESULT GetSurfaceLevel(std::uint32_t, std::uint32_t, Surface** out) override
        {
            // The level goes out with an added reference that the caller releases, as CopyFrom
            // does with the source's. Init2D must have run before, since level is null until then.
            level->AddRef();
            *out = level;
            return S_OK;
        }
        HRESULT CopyFrom(RenderTexture& source) override
        {
            Surface* from = nullptr;
            source.GetSurfaceLevel(0, 0, &from);
            const bool ok = SurfaceRegion::CopyRegion(level->GetWholeRegion(), from->GetWholeRegion());
            from->Release();
            return ok ? S_OK : E_FAIL;
        }
        Surface* level = nullptr;

    protected:
        ~Texture() override
        {
            if (level != nullptr) level->Release();
        }
    };
    bool HasGraphicsCore() const override { return true; }
    RenderTexture* CreateTexture() override { return new Texture(); }
};

TEST_F(MovieWithLibrary, aMovieTextureShouldPlayItsMovieObjectThroughThePlayer)
{
    // The data type and the device have to be registered before the texture is read and built.
    RegisterMovieDataType();
    MovieTextureDevice device;
    SetSurfaceDevice(&device);
    MovieObjectCache cache;
    cache.data = new MovieData();
    // Four pixels by two, which the byte checked further down depends on.
    g_bink.width = 4;
    g_bink.height = 2;

    // Record of a movie texture: header, kind 5, no levels, movie id, frame rate.
    auto* texture = new RenderTexture();
    std::vector<std::uint8_t> record = testsupport::HexBytes("0100000A");
    // Whether a record has a header word depends on what is registered for the type in this
    // process, so the record is put together to match.
    if (DataTypeRegistry::HasHeaderWord(RenderTexture::kDataType)) record.insert(record.end(), {0, 0, 0, 0});
    // The movie id is stored low byte first: 01 00 00 22 is 0x22000001, the id the cache answers
    // to.
    const std::vector<std::uint8_t> rest = testsupport::HexBytes("0500000000" "01000022" "0F000000");
    record.insert(record.end(), rest.begin(), rest.end());
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(record.data(), static_cast<std::uint32_t>(record.size())));
    texture->Serialize(archive);
    ASSERT_FALSE(archive.IsInError());

    ASSERT_TRUE(texture->Build());
    // Alpha, no sound and the extra copy: memory source, no skip, alpha plane.
    EXPECT_EQ(g_bink.openFlags, 0x4000000u | 0x80000u | 0x100000u);
    // The frame is shown in a texture the device made. The cast reaches its level, where the
    // pixels can be read.
    auto* display = static_cast<MovieTextureDevice::Texture*>(texture->UpdateMovieFrame());
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(g_bink.copyFlags.size(), 1u);
    EXPECT_EQ(g_bink.copyFlags[0], 0x80000000u | 5u | 0x80000u);
    std::int32_t pitch = 0;
    std::uint8_t* bits = nullptr;
    ASSERT_TRUE(display->level->Lock(nullptr, Surface::kLockReadOnly, &pitch, &bits));
    // Last byte of the second row: four pixels of four bytes make offsets 0 to 15. Finding the
    // fake's value there shows that the copy reached the far corner.
    EXPECT_EQ(bits[pitch + 15], 0x5A);
    display->level->Unlock();
    // Releasing the texture must close the movie too. The test's reference to the data is dropped
    // only after that.
    texture->Release();
    EXPECT_TRUE(g_bink.closed);
    cache.data->Release();

    // Without the object the build fails and nothing is opened (one process cache at a time:
    // a second one would delete this one).
    cache.data = nullptr;
    auto* missing = new RenderTexture();
    MemoryArchive again;
    again.InitForRead(BufferSlice(record.data(), static_cast<std::uint32_t>(record.size())));
    missing->Serialize(again);
    // Cleared because the first build left its flags here; a value other than 0 now would mean the
    // library was opened again.
    g_bink.openFlags = 0;
    EXPECT_FALSE(missing->Build());
    EXPECT_EQ(g_bink.openFlags, 0u);
    missing->Release();
    // The opener and the device are global and the device is a local, so both are cleared before
    // it goes out of scope.
    SetTextureMovieOpener(nullptr);
    SetSurfaceDevice(nullptr);
}

} // namespace

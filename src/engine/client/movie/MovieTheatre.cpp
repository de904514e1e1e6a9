/*
 * Plays movies by driving the movie library through a table of function pointers that each Movie
 * loads for itself when opened. Bytes come from a MovieData object or the library opens a named
 * file; both routes meet in CreateMovie, which returns an open movie or none. The owner then calls
 * DecodeFrame repeatedly, which decodes one frame, copies it into a locked surface and advances
 * the library. Movies are reference counted and keep their MovieData referenced while open. Sound
 * state and the frame counter are read from one process-wide environment.
 */
#include "engine/client/movie/MovieTheatre.h"

#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "platform/fs/Path.h"
#include "platform/kernel/ModuleRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

MovieEnvironment g_defaultMovieEnvironment;
MovieEnvironment* g_movieEnvironment = nullptr;

constexpr std::uint32_t kOpenFromMemory = 0x4000000;
constexpr std::uint32_t kOpenNoSkip = 0x80000;
constexpr std::uint32_t kOpenAlpha = 0x100000;
constexpr std::uint32_t kOpenSoundTrack = 0x4000;
constexpr std::uint32_t kCopyAll = 0x80000000;
constexpr std::uint32_t kCopyExtra = 0x80000;

void* MovieAlloc(std::size_t bytes)
{
    // Reports exhaustion as null, since the library calls this through a plain function pointer
    // and is not expected to handle a C++ exception. Blocks go back through MovieFree, which uses
    // the matching operator delete.
    return ::operator new(bytes, std::nothrow);
}
void MovieFree(void* block)
{
    ::operator delete(block);
}

template <typename F> bool Resolve(HMODULE module, const char* name, F& out)
{
    out = platform::ProcAs<F>(platform::GetProcAddress(module, name));
    return out != nullptr;
}

std::uint32_t BinkSurfaceType(std::uint32_t format)
{
    switch (format) {
    case 20: return 1;
    case 21: return 5;
    case 32: return 6;
    case 242: return 2;
    // Formats outside the table add no bits to the copy flags.
    default: return 0;
    }
}

} // namespace

bool BinkLibrary::Load()
{
    HMODULE module = platform::LoadLibrary(kBinkModuleName);
    if (module == nullptr) return false;
    // Stops at the first missing export, leaving the later pointers null, so no entry may be
    // called unless Load returned true.
    return Resolve(module, "BinkSetMemory", SetMemory) && Resolve(module, "BinkSetSoundSystem", SetSoundSystem) &&
           Resolve(module, "BinkOpenWaveOut", OpenWaveOut) && Resolve(module, "BinkSetSoundTrack", SetSoundTrack) &&
           Resolve(module, "BinkOpen", Open) && Resolve(module, "BinkGetSummary", GetSummary) &&
           Resolve(module, "BinkPause", Pause) && Resolve(module, "BinkSetVideoOnOff", SetVideoOnOff) &&
           Resolve(module, "BinkWait", Wait) && Resolve(module, "BinkDoFrame", DoFrame) &&
           Resolve(module, "BinkCopyToBuffer", CopyToBuffer) && Resolve(module, "BinkNextFrame", NextFrame) &&
           Resolve(module, "BinkClose", Close);
}

MovieEnvironment& GetMovieEnvironment()
{
    return g_movieEnvironment != nullptr ? *g_movieEnvironment : g_defaultMovieEnvironment;
}

void SetMovieEnvironment(MovieEnvironment* environment)
{
    // Only the pointer is kept: the environment must outlive its use here, including by movie
    // destructors. Null brings the default back.
    g_movieEnvironment = environment;
}

// --- MovieData ---

void MovieData::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    std::uint32_t count = Size();
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return;
    if (archive.IsWriting()) {
        if (std::uint8_t* out = archive.GetBytes(count); out != nullptr && count > 0)
            std::memcpy(out, m_bytes.data(), count);
        return;
    }
    // Checked before GetBytes and the assignment, so a corrupt count neither allocates memory nor
    // replaces the bytes already held.
    if (count > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    const std::uint8_t* in = archive.GetBytes(count);
    if (in == nullptr) return;
    m_bytes.assign(in, in + count);
}

void MovieData::FreeData()
{
    // Swapping with an empty temporary gives the storage back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(m_bytes);
}

bool MovieData::LoadFromFile(const char* path)
{
    if (path == nullptr) return false;
    std::FILE* file = std::fopen(platform::ResolvePathCase(path).c_str(), "rb");
    if (file == nullptr) return false;
    bool ok = false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long length = std::ftell(file);
        // The upper bound keeps the length within the 32 bits that Size() returns. Bytes held
        // earlier survive a failure up to this point, but not a failed read below.
        if (length > 0 && static_cast<std::uint64_t>(length) < (std::uint64_t{1} << 32) &&
            std::fseek(file, 0, SEEK_SET) == 0) {
            FreeData();
            m_bytes.resize(static_cast<std::size_t>(length));
            // Reads the file as a single item, so the result is 1 only when the full length
            // arrived.
            ok = std::fread(m_bytes.data(), m_bytes.size(), 1, file) == 1;
            if (!ok) FreeData();
        }
    }
    std::fclose(file);
    return ok;
}

// --- Movie ---

std::uint32_t Movie::Release()
{
    const std::uint32_t count = --m_refCount;
    // The count starts at 1 for the creator, and the private destructor leaves this as the way to
    // end a movie.
    if (count == 0) delete this;
    return count;
}

bool Movie::Open(MovieData* data, const RefString& fileName, std::uint32_t flags)
{
    const bool library = m_bink.Load();
    if (library) m_bink.SetMemory(&MovieAlloc, &MovieFree);
    m_flags = flags;
    m_framesDecoded = 0;
    m_alphaPresent = false;
    if (m_data != nullptr) m_data->Release();
    m_data = nullptr;
    m_fileName = RefString();
    if (data != nullptr) data->AddRef();
    m_data = data;
    m_fileName = fileName;
    MovieEnvironment& environment = GetMovieEnvironment();
    if (environment.HasSoundManager()) {
        // Sent before the library check, so a failed open announces itself too; m_notified makes
        // the destructor send the matching false.
        environment.NotifyMoviePlaying(true);
        m_notified = true;
    }
    if (!library) return false;
    const bool sound =
        (flags & MovieFlag_NoSound) == 0 && environment.HasSoundManager() && !environment.IsSoundSwitchedOff();
    m_bink.SetSoundSystem(m_bink.OpenWaveOut, 0);
    std::uint32_t openFlags = m_data != nullptr ? kOpenFromMemory : 0;
    if (!sound) openFlags |= kOpenNoSkip;
    if ((flags & MovieFlag_Alpha) != 0) openFlags |= kOpenAlpha;
    const void* source = nullptr;
    if (m_data != nullptr) {
        source = m_data->Data();
    } else {
        if (!sound) {
            static const std::uint32_t kNoTracks[1] = {0};
            m_bink.SetSoundTrack(0, kNoTracks);
            openFlags |= kOpenSoundTrack;
        }
        // Points into the member copy of the name, not the caller's string.
        source = m_fileName.CStr();
    }
    m_handle = m_bink.Open(source, openFlags);
    if (m_handle == nullptr) return false;
    BinkSummary summary;
    m_bink.GetSummary(m_handle, &summary);
    m_width = summary.width;
    m_height = summary.height;
    m_totalFrames = summary.totalFrames;
    m_bink.Pause(m_handle, 0);
    m_bink.SetVideoOnOff(m_handle, 1);
    return true;
}

Movie::~Movie()
{
    if (m_handle != nullptr) {
        // Closed before the data is released, because a movie opened from memory was given a
        // pointer into those bytes.
        m_bink.Close(m_handle);
        m_handle = nullptr;
    }
    if (m_data != nullptr) m_data->Release();
    m_data = nullptr;
    m_fileName = RefString();
    MovieEnvironment& environment = GetMovieEnvironment();
    if (m_notified && environment.HasSoundManager()) environment.NotifyMoviePlaying(false);
}

bool Movie::IsFrameDue() const
{
    return m_handle != nullptr && m_bink.Wait(m_handle) == 0;
}

bool Movie::IsFinished() const
{
    // A movie that never opened has 0 of 0 frames and so counts as finished, unless it loops.
    return (m_flags & MovieFlag_Loop) == 0 && m_framesDecoded >= m_totalFrames;
}

void Movie::DecodeFrame(Surface& target, bool paced, bool* copied)
{
    if (copied != nullptr) *copied = false;
    const std::uint32_t frameCounter = GetMovieEnvironment().DeviceFrameCounter();
    if (m_handle == nullptr) return;
    // A paced call decodes at most once per device frame and only when the library says the frame
    // is due. The stamp starts at 0 and the default counter at 1, so the first call is not held
    // back.
    if (paced && (m_decodeStamp == frameCounter || m_bink.Wait(m_handle) != 0)) return;
    if (m_bink.DoFrame(m_handle) != 0 && paced) return;
    // The first frame and every unpaced one are copied whole; that is also when the lock below may
    // discard the old contents. An unpaced copy to format 21 without the extra flag passes
    // 0x80000005.
    const bool copyAll = !paced || m_framesDecoded == 0;
    std::uint32_t copyFlags = (copyAll ? kCopyAll : 0) | BinkSurfaceType(target.GetFormat());
    if ((m_flags & MovieFlag_CopyExtra) != 0) copyFlags |= kCopyExtra;
    const SurfaceRect rect = target.GetWholeRegion().GetRect();
    if (static_cast<std::uint32_t>(rect.right - rect.left) < m_width ||
        static_cast<std::uint32_t>(rect.bottom - rect.top) < m_height) {
        // A surface too small for the movie ends it: with zero total frames, IsFinished turns true
        // for a movie that does not loop.
        m_totalFrames = 0;
        return;
    }
    std::int32_t pitch = 0;
    std::uint8_t* bits = nullptr;
    if (target.Lock(&rect, copyAll ? Surface::kLockDiscard : 0, &pitch, &bits)) {
        const bool ok = m_bink.CopyToBuffer(m_handle, bits, pitch, target.GetHeight(), 0, 0, copyFlags) == 0;
        if (copied != nullptr) *copied = ok;
        target.Unlock();
    }
    // Advances even when the lock or copy failed, so playback keeps its pace; the caller learns of
    // the lost picture through copied.
    m_bink.NextFrame(m_handle);
    ++m_framesDecoded;
    m_decodeStamp = frameCounter;
}

void CreateMovie(HRESULT* result, MovieData* data, const RefString& fileName, std::uint32_t flags, Movie** movie)
{
    Movie* created = new (std::nothrow) Movie();
    if (movie != nullptr) *movie = created;
    if (created == nullptr || !created->Open(data, fileName, flags)) {
        // Drops the only reference, so the destructor undoes whatever Open had done before it
        // failed.
        if (created != nullptr) created->Release();
        if (movie != nullptr) *movie = nullptr;
        if (result != nullptr) *result = E_FAIL;
        return;
    }
    if (result != nullptr) *result = S_OK;
}

void OpenMovie(HRESULT* result, DID movieDataId, std::uint32_t flags, Movie** movie)
{
    MovieData* data = GetDBObjectAs<MovieData>(movieDataId);
    if (data == nullptr) {
        if (result != nullptr) *result = E_FAIL;
        return;
    }
    CreateMovie(result, data, RefString(), flags, movie);
    // Gives back the lookup's reference; an opened movie holds its own.
    data->Release();
}

void OpenMovieFile(HRESULT* result, const RefString& fileName, std::uint32_t flags, Movie** movie)
{
    CreateMovie(result, nullptr, fileName, flags, movie);
}

namespace movietheatre_detail {

MovieFrameSource* OpenTextureMovie(DID movieId, std::uint32_t flags)
{
    HRESULT result = E_FAIL;
    Movie* movie = nullptr;
    OpenMovie(&result, movieId, flags, &movie);
    return SUCCEEDED(result) ? movie : nullptr;
}

} // namespace movietheatre_detail

bool RegisterMovieDataType()
{
    // Installed whether or not the type cache registration below succeeds; the result covers the
    // cache alone.
    SetTextureMovieOpener(&movietheatre_detail::OpenTextureMovie);
    return RegisterDefaultTypeCache<MovieData>();
}

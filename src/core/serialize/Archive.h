// Archive: the one serializer every record, network message, property value and data-file
// object goes through, in both directions.
//
// Each class has one routine that asks the archive for a run of bytes at the cursor and
// copies its field into them (writing, flag bit 0 set) or out of them (reading). The archive
// owns a window (a BufferSlice), a cursor within it and an error state in HRESULT form.
// Guarantees:
//   - a reading archive never hands out a byte outside its window; a writing archive grows
//     its window (when the block is growable) or fails like a reading one;
//   - every bounds check is overflow-safe: position + n is never formed in 32 bits;
//   - once an error is recorded every byte request returns null until the next
//     InitForWrite/InitForRead, so serializers simply stop; nothing throws;
//   - readers of counts (strings, slices, tables) compare them with the bytes left before
//     anything is allocated;
//   - multi-byte values are little-endian in the stream whatever the host.
// Version declarations (four-character tags such as "Core") live in an ArchiveContext;
// see VersionList.h for versioned blocks. An archive is used by one thread at a time.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/object/RefCounted.h"
#include "core/serialize/SharedBuffer.h"
#include "platform/base/Result.h"

class Archive;
class ArchiveContext;
class VersionList;
class RefString;
class RefWString;

// Little-endian loads and stores of stream words.
namespace serialize_detail {

inline std::uint16_t LoadLE16(const std::uint8_t* p) noexcept
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t LoadLE32(const std::uint8_t* p) noexcept
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
inline void StoreLE16(std::uint8_t* p, std::uint16_t v) noexcept
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void StoreLE32(std::uint8_t* p, std::uint32_t v) noexcept
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

} // namespace serialize_detail

// Called before an error is recorded: 0 = not handled (the program-wide hook is asked
// next), 2 = suppress the error, anything else = record it (with the code as the hook left
// it).
using ArchiveErrorHook = int (*)(Archive& archive, HRESULT& code, std::uintptr_t userData);

// The step that prepares a freshly initialised archive (pushes version frames, reads or
// writes a header). Returns false when the archive is, or falls, in error.
class ArchiveInitializer {
public:
    virtual bool Initialize(Archive& archive) = 0;

protected:
    ~ArchiveInitializer() = default;
};

// The initializer of the one-argument init forms: an empty version frame declaring
// ("Core", 2).
class DefaultArchiveInitializer final : public ArchiveInitializer {
public:
    bool Initialize(Archive& archive) override;
    static DefaultArchiveInitializer& Instance();
};

class Archive {
public:
    static constexpr std::uint32_t kFlagWriting = 0x1;
    static constexpr std::uint32_t kFlagAlign = 0x2;
    static constexpr std::uint32_t kFlagError = 0x4;
    // Mode bits kept for the archive's users; the core only sets, clears and tests them.
    static constexpr std::uint32_t kFlagCompact = 0x800;
    static constexpr std::uint32_t kFlag2000 = 0x2000;
    static constexpr std::uint32_t kFlag4000 = 0x4000;
    static constexpr std::uint32_t kFlag8000 = 0x8000;

    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    virtual ~Archive();

    // Prepares for writing. The archive keeps its own block (reusing the memory) when it
    // holds one alone and the given slice is empty; otherwise the slice becomes the window.
    // Returns the initializer's result.
    virtual bool InitForWrite(ArchiveInitializer& initializer, const BufferSlice& slice);
    // Prepares for reading the slice.
    virtual bool InitForRead(ArchiveInitializer& initializer, const BufferSlice& slice);
    virtual void SetFlag4000(bool on);
    // Resets the context's frames, or creates a context when there is none.
    virtual void Reset();
    virtual void CreateDefaultContext();

    bool InitForWrite(const BufferSlice& slice = BufferSlice())
    {
        return InitForWrite(DefaultArchiveInitializer::Instance(), slice);
    }
    bool InitForRead(const BufferSlice& slice) { return InitForRead(DefaultArchiveInitializer::Instance(), slice); }
    // As InitForRead(slice) for a slice made only to be read: the window takes it over
    // instead of sharing it, which spares a count up and down on the shared block.
    bool InitForRead(BufferSlice&& slice);
    // As InitForRead(slice.SubSlice(start, length)); a window already on the slice's block
    // moves to the new part without counting the block up and down (a receive buffer read
    // datagram after datagram).
    bool InitForRead(BufferSlice& slice, std::uint32_t start, std::uint32_t length);

    // --- Cursor and bytes ---------------------------------------------------------------

    // n bytes at the cursor (the cursor advances), or null.
    std::uint8_t* GetBytes(std::uint32_t n)
    {
        std::uint8_t* p = GetBytesAt(m_cursor, n);
        if (p != nullptr) m_cursor += n;
        return p;
    }
    // n bytes at a window position, or null (E_FAIL recorded unless already in error).
    std::uint8_t* GetBytesAt(std::uint32_t position, std::uint32_t n)
    {
        const SharedBuffer* block = m_window.GetBlock();
        if ((m_flags & kFlagError) == 0 && block != nullptr) {
            const std::uint32_t length = m_window.GetLength();
            if (position <= length && n <= length - position) return m_window.GetData() + position;
            // Writing into room the block already has.
            const std::uint64_t end = std::uint64_t{position} + n;
            if ((m_flags & kFlagWriting) != 0 && block->IsGrowable() && end <= 0xFFFFFFFFu &&
                m_window.ExtendInPlace(static_cast<std::uint32_t>(end)))
                return m_window.GetData() + position;
        }
        return GetBytesAtSlow(position, n);
    }
    // Whether n bytes are available at the cursor; the cursor stays, no error is recorded
    // (a writing archive may already grow its window).
    bool HasBytes(std::uint32_t n);
    std::uint32_t GetBytesLeft() const noexcept
    {
        return m_cursor < m_window.GetLength() ? m_window.GetLength() - m_cursor : 0;
    }
    std::uint32_t GetCursor() const noexcept { return m_cursor; }
    void SetCursor(std::uint32_t cursor) noexcept { m_cursor = cursor; }
    // Mode 0 aligns the cursor's address to 4 bytes, mode 2 to 2; only with kFlagAlign.
    void Align(std::uint32_t mode);

    BufferSlice GetWrittenSlice() const;
    BufferSlice GetRemainingSlice() const;
    BufferSlice GetBufferSlice() const { return m_window; }
    // The window's first byte and a view of part of it, without a copy of the whole window
    // (each copy counts the shared block up and down).
    std::uint8_t* GetWindowData() const noexcept { return m_window.GetData(); }
    BufferSlice SubWindow(std::uint32_t start, std::uint32_t length) { return m_window.SubSlice(start, length); }
    void SetWindow(const BufferSlice& slice, std::uint32_t cursor);

    // --- Errors and modes ---------------------------------------------------------------

    // Runs the hooks, then records the code (see ArchiveErrorHook).
    void SetError(HRESULT code);
    HRESULT GetError() const noexcept { return m_error; }
    bool IsInError() const noexcept { return (m_flags & kFlagError) != 0; }
    bool IsWriting() const noexcept { return (m_flags & kFlagWriting) != 0; }
    bool IsReading() const noexcept { return (m_flags & kFlagWriting) == 0; }
    std::uint32_t GetFlags() const noexcept { return m_flags; }
    void SetFlags(std::uint32_t mask) noexcept { m_flags |= mask; }
    void ClearFlags(std::uint32_t mask) noexcept { m_flags &= ~mask; }
    bool HasFlag4000() const noexcept { return (m_flags & kFlag4000) != 0; }
    bool HasFlag8000() const noexcept { return (m_flags & kFlag8000) != 0; }

    void SetErrorHook(ArchiveErrorHook hook, std::uintptr_t userData) noexcept
    {
        m_errorHook = hook;
        m_errorHookData = userData;
    }
    // The program-wide hook, asked when the archive's own hook is absent or does not handle
    // an error. Set at start-up, before archives are used on other threads.
    static void SetGlobalErrorHook(ArchiveErrorHook hook, std::uintptr_t userData) noexcept;

    // --- Versions -----------------------------------------------------------------------

    // The version of a tag in the current frame; 0 without context or declaration.
    std::uint32_t QueryContext(std::uint32_t tag) const;
    // False at once when in error; otherwise E_FAIL recorded when the context refuses.
    bool DeclareVersion(std::uint32_t tag, std::uint32_t version);
    // A new frame holding a copy of the list; the invalid id (0) when in error or without
    // context (E_FAIL recorded for the latter).
    std::uint32_t PushVersionFrame(const VersionList& list);
    std::uint32_t PushEmptyVersionFrame();
    ArchiveContext* GetContext() const noexcept { return m_context; }
    // Attaches a context (a reference is taken; the old one is released).
    void SetContext(ArchiveContext* context);

    // --- Attached objects ---------------------------------------------------------------

    // Keeps a reference under the key (replacing an earlier object of that key). Objects
    // are released when the archive is re-initialised for reading, for writing into a new
    // window, or destroyed.
    void AttachObject(std::uint32_t key, RefCounted* object);
    RefCounted* GetAttachedObject(std::uint32_t key) const;

    // --- Primitive serializers (each returns the bytes it used, null on failure) --------

    std::uint8_t* SerializeUInt32(std::uint32_t& value)
    {
        std::uint8_t* p = GetBytes(4);
        if (p != nullptr) {
            if (IsWriting())
                serialize_detail::StoreLE32(p, value);
            else
                value = serialize_detail::LoadLE32(p);
        }
        return p;
    }
    // One byte, 0 or 1; reading any other byte records E_FAIL (and gives true).
    std::uint8_t* SerializeBool(bool& value);
    // Variable-length character count, then one byte per character.
    std::uint8_t* SerializeString(RefString& value);
    // Variable-length count, then little-endian UTF-16 units.
    std::uint8_t* SerializeWString(RefWString& value);

protected:
    Archive() noexcept = default;

private:
    std::uint8_t* GetBytesAtSlow(std::uint32_t position, std::uint32_t n);
    // The part of InitForRead after the window is set.
    bool BeginReading(ArchiveInitializer& initializer);
    void ReleaseAttachedObjects() noexcept;

    struct Attached {
        std::uint32_t key;
        RefCounted* object;
    };

    std::uint32_t m_flags = 0;
    HRESULT m_error = S_OK;
    BufferSlice m_window;
    std::uint32_t m_cursor = 0;
    std::vector<Attached> m_attached;
    ArchiveContext* m_context = nullptr;
    ArchiveErrorHook m_errorHook = nullptr;
    std::uintptr_t m_errorHookData = 0;
};

// The concrete archive over a BufferSlice. Constructed for reading the slice (an empty
// slice by default) with the default initializer.
class MemoryArchive : public Archive {
public:
    explicit MemoryArchive(const BufferSlice& slice = BufferSlice());
};

#include "core/serialize/Archive.h"

#include <utility>

#include "core/serialize/ArchiveContext.h"
#include "core/serialize/VarUInt.h"
#include "core/serialize/VersionList.h"
#include "core/string/RefString.h"

namespace archive_detail {

struct GlobalHook {
    ArchiveErrorHook hook = nullptr;
    std::uintptr_t userData = 0;
};
constinit GlobalHook g_globalHook{};

constexpr int kHookNotHandled = 0;
constexpr int kHookSuppress = 2;

// What a zero-byte request on an empty window without a block points at.
std::uint8_t g_noBytes[1] = {0};

} // namespace archive_detail

// --- Initializers ----------------------------------------------------------------------

bool DefaultArchiveInitializer::Initialize(Archive& archive)
{
    if (archive.IsInError()) return false;
    if (archive.PushEmptyVersionFrame() == ArchiveContext::kInvalidFrameId) return false;
    archive.DeclareVersion(kVersionTagCore, 2);
    return !archive.IsInError();
}

DefaultArchiveInitializer& DefaultArchiveInitializer::Instance()
{
    static DefaultArchiveInitializer instance;
    return instance;
}

// --- Life cycle ------------------------------------------------------------------------

Archive::~Archive()
{
    ReleaseAttachedObjects();
    m_window.Release();
    if (m_context != nullptr) {
        m_context->Release();
        m_context = nullptr;
    }
}

bool Archive::InitForWrite(ArchiveInitializer& initializer, const BufferSlice& slice)
{
    const SharedBuffer* block = m_window.GetBlock();
    if (block == nullptr || block->GetRefCount() != 1 || !slice.IsEmpty()) {
        ReleaseAttachedObjects();
        m_window = slice;
    } else {
        // Our own block, held alone: write over its memory again from the start.
        m_window.Reserve(0, BufferSlice::kReserveExactLength);
    }
    m_flags = (m_flags | kFlagWriting) & ~kFlagError;
    m_cursor = 0;
    m_error = S_OK;
    Reset();
    return initializer.Initialize(*this);
}

bool Archive::InitForRead(ArchiveInitializer& initializer, const BufferSlice& slice)
{
    ReleaseAttachedObjects();
    m_window = slice;
    return BeginReading(initializer);
}

bool Archive::InitForRead(BufferSlice&& slice)
{
    ReleaseAttachedObjects();
    m_window = std::move(slice);
    return BeginReading(DefaultArchiveInitializer::Instance());
}

bool Archive::InitForRead(BufferSlice& slice, std::uint32_t start, std::uint32_t length)
{
    ReleaseAttachedObjects();
    m_window.ViewPartOf(slice, start, length);
    return BeginReading(DefaultArchiveInitializer::Instance());
}

bool Archive::BeginReading(ArchiveInitializer& initializer)
{
    m_flags &= ~(kFlagWriting | kFlagError);
    m_cursor = 0;
    m_error = S_OK;
    Reset();
    return initializer.Initialize(*this);
}

void Archive::SetFlag4000(bool on)
{
    if (on)
        m_flags |= kFlag4000;
    else
        m_flags &= ~kFlag4000;
}

void Archive::Reset()
{
    if (m_context != nullptr)
        m_context->ResetFrames();
    else
        CreateDefaultContext();
}

void Archive::CreateDefaultContext()
{
    ArchiveContext* context = new ArchiveContext();
    SetContext(context);
    context->Release();
}

void Archive::SetContext(ArchiveContext* context)
{
    if (context != nullptr) context->AddRef();
    if (m_context != nullptr) m_context->Release();
    m_context = context;
}

// --- Bytes -----------------------------------------------------------------------------

std::uint8_t* Archive::GetBytesAtSlow(std::uint32_t position, std::uint32_t n)
{
    if ((m_flags & kFlagError) != 0) return nullptr;
    if ((m_flags & kFlagWriting) != 0 && m_window.IsGrowable()) {
        const std::uint64_t end = std::uint64_t{position} + n;
        if (end > 0xFFFFFFFFu || !m_window.EnsureLengthAppending(static_cast<std::uint32_t>(end))) {
            SetError(E_FAIL);
            return nullptr;
        }
        return m_window.GetData() + position;
    }
    const std::uint32_t length = m_window.GetLength();
    if (position > length || n > length - position) {
        SetError(E_FAIL);
        return nullptr;
    }
    // The fast path served every window with a block; what is left is an empty one.
    if (m_window.GetBlock() == nullptr && n == 0) return archive_detail::g_noBytes;
    if (m_window.GetBlock() == nullptr) {
        SetError(E_FAIL);
        return nullptr;
    }
    return m_window.GetData() + position;
}

bool Archive::HasBytes(std::uint32_t n)
{
    if (IsInError()) return false;
    const std::uint32_t length = m_window.GetLength();
    if (m_cursor <= length && n <= length - m_cursor) return true;
    if (IsWriting() && m_window.IsGrowable()) {
        const std::uint64_t end = std::uint64_t{m_cursor} + n;
        return end <= 0xFFFFFFFFu && m_window.EnsureLengthAppending(static_cast<std::uint32_t>(end));
    }
    return false;
}

void Archive::Align(std::uint32_t mode)
{
    if ((m_flags & kFlagAlign) == 0) return;
    std::uint32_t alignment = 0;
    switch (mode & 3) {
    case 0: alignment = 4; break;
    case 2: alignment = 2; break;
    default: return;
    }
    const SharedBuffer* block = m_window.GetBlock();
    const std::uintptr_t address =
        (block != nullptr ? reinterpret_cast<std::uintptr_t>(block->GetData()) : 0) + m_window.GetOffset() + m_cursor;
    const std::uint32_t remainder = static_cast<std::uint32_t>(address % alignment);
    if (remainder == 0) return;
    const std::uint32_t missing = alignment - remainder;
    std::uint8_t* p = GetBytesAt(m_cursor, missing);
    if (p == nullptr) {
        if (!IsInError()) SetError(E_FAIL);
        return;
    }
    m_cursor += missing;
    if (IsWriting()) std::memset(p, 0, missing);
}

BufferSlice Archive::GetWrittenSlice() const
{
    if (m_window.GetBlock() == nullptr) return BufferSlice();
    BufferSlice window = m_window;
    return window.SubSlice(0, m_cursor < window.GetLength() ? m_cursor : window.GetLength());
}

BufferSlice Archive::GetRemainingSlice() const
{
    if (m_window.GetBlock() == nullptr || m_cursor >= m_window.GetLength()) return BufferSlice();
    BufferSlice window = m_window;
    return window.SubSlice(m_cursor, window.GetLength() - m_cursor);
}

void Archive::SetWindow(const BufferSlice& slice, std::uint32_t cursor)
{
    m_window = slice;
    m_cursor = cursor;
}

// --- Errors ----------------------------------------------------------------------------

void Archive::SetGlobalErrorHook(ArchiveErrorHook hook, std::uintptr_t userData) noexcept
{
    archive_detail::g_globalHook.hook = hook;
    archive_detail::g_globalHook.userData = userData;
}

void Archive::SetError(HRESULT code)
{
    int handled = archive_detail::kHookNotHandled;
    if (m_errorHook != nullptr) handled = m_errorHook(*this, code, m_errorHookData);
    if (handled == archive_detail::kHookNotHandled && archive_detail::g_globalHook.hook != nullptr)
        handled = archive_detail::g_globalHook.hook(*this, code, archive_detail::g_globalHook.userData);
    if (handled == archive_detail::kHookSuppress) return;
    m_flags |= kFlagError;
    m_error = code;
}

// --- Versions --------------------------------------------------------------------------

std::uint32_t Archive::QueryContext(std::uint32_t tag) const
{
    return m_context != nullptr ? m_context->GetVersion(tag) : 0;
}

bool Archive::DeclareVersion(std::uint32_t tag, std::uint32_t version)
{
    if (IsInError()) return false;
    if (m_context != nullptr && m_context->Declare(tag, version)) return true;
    SetError(E_FAIL);
    return false;
}

std::uint32_t Archive::PushVersionFrame(const VersionList& list)
{
    if (IsInError()) return ArchiveContext::kInvalidFrameId;
    if (m_context == nullptr) {
        SetError(E_FAIL);
        return ArchiveContext::kInvalidFrameId;
    }
    return m_context->PushFrame(list);
}

std::uint32_t Archive::PushEmptyVersionFrame()
{
    if (IsInError()) return ArchiveContext::kInvalidFrameId;
    if (m_context == nullptr) {
        SetError(E_FAIL);
        return ArchiveContext::kInvalidFrameId;
    }
    return m_context->PushEmptyFrame();
}

// --- Attached objects ------------------------------------------------------------------

void Archive::AttachObject(std::uint32_t key, RefCounted* object)
{
    if (object != nullptr) object->AddRef();
    for (Attached& entry : m_attached) {
        if (entry.key == key) {
            if (entry.object != nullptr) entry.object->Release();
            entry.object = object;
            return;
        }
    }
    m_attached.push_back(Attached{key, object});
}

RefCounted* Archive::GetAttachedObject(std::uint32_t key) const
{
    for (const Attached& entry : m_attached) {
        if (entry.key == key) return entry.object;
    }
    return nullptr;
}

void Archive::ReleaseAttachedObjects() noexcept
{
    for (Attached& entry : m_attached) {
        if (entry.object != nullptr) entry.object->Release();
    }
    m_attached.clear();
}

// --- Primitive serializers -------------------------------------------------------------

std::uint8_t* Archive::SerializeBool(bool& value)
{
    std::uint8_t* p = GetBytes(1);
    if (p == nullptr) return nullptr;
    if (IsWriting()) {
        p[0] = value ? 1 : 0;
        return p;
    }
    if (p[0] > 1) SetError(E_FAIL);
    value = p[0] != 0;
    return p;
}

std::uint8_t* Archive::SerializeString(RefString& value)
{
    if (IsWriting()) {
        std::uint32_t length = value.Length();
        WriteVarUInt(length, *this);
        std::uint8_t* p = GetBytes(length);
        if (p != nullptr && length != 0) std::memcpy(p, value.CStr(), length);
        return p;
    }
    std::uint32_t length = 0;
    WriteVarUInt(length, *this);
    if (IsInError()) return nullptr;
    if (length > GetBytesLeft()) {
        SetError(E_FAIL);
        return nullptr;
    }
    std::uint8_t* p = GetBytes(length);
    if (p == nullptr) return nullptr;
    if (length == 0) {
        value = RefString();
        return p;
    }
    if (!value.PrepareBuffer(length)) {
        SetError(E_FAIL);
        return nullptr;
    }
    std::memcpy(value.GetBuffer(), p, length);
    value.SetLengthWord(length + 1);
    return p;
}

std::uint8_t* Archive::SerializeWString(RefWString& value)
{
    if (IsWriting()) {
        std::uint32_t length = value.Length();
        WriteVarUInt(length, *this);
        if (IsInError()) return nullptr;
        const std::uint64_t bytes = std::uint64_t{length} * 2;
        if (bytes > 0xFFFFFFFFu) {
            SetError(E_FAIL);
            return nullptr;
        }
        std::uint8_t* p = GetBytes(static_cast<std::uint32_t>(bytes));
        if (p != nullptr) {
            const char16_t* text = value.CStr();
            for (std::uint32_t i = 0; i < length; ++i)
                serialize_detail::StoreLE16(p + 2 * i, static_cast<std::uint16_t>(text[i]));
        }
        return p;
    }
    std::uint32_t length = 0;
    WriteVarUInt(length, *this);
    if (IsInError()) return nullptr;
    const std::uint64_t bytes = std::uint64_t{length} * 2;
    if (bytes > GetBytesLeft()) {
        SetError(E_FAIL);
        return nullptr;
    }
    std::uint8_t* p = GetBytes(static_cast<std::uint32_t>(bytes));
    if (p == nullptr) return nullptr;
    if (length == 0) {
        value = RefWString();
        return p;
    }
    if (!value.PrepareBuffer(length)) {
        SetError(E_FAIL);
        return nullptr;
    }
    char16_t* text = value.GetBuffer();
    for (std::uint32_t i = 0; i < length; ++i)
        text[i] = static_cast<char16_t>(serialize_detail::LoadLE16(p + 2 * i));
    value.SetLengthWord(length + 1);
    return p;
}

// --- BufferSlice in an archive ---------------------------------------------------------

void BufferSlice::Serialize(Archive& archive)
{
    if (archive.IsWriting()) {
        std::uint32_t length = archive.IsInError() ? 0 : m_length;
        archive.SerializeUInt32(length);
        std::uint8_t* p = archive.GetBytes(length);
        if (p != nullptr && length != 0) std::memcpy(p, GetData(), length);
        return;
    }
    std::uint32_t length = 0;
    if (archive.SerializeUInt32(length) == nullptr) return;
    if (length > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    if (m_length < length) {
        if (!IsGrowable() || !Reserve(length, kReserveExactLength)) {
            archive.SetError(E_FAIL);
            return;
        }
    }
    const std::uint8_t* p = archive.GetBytes(length);
    if (p == nullptr) return;
    if (length != 0) std::memcpy(GetData(), p, length);
    m_length = length;
}

// --- MemoryArchive ---------------------------------------------------------------------

MemoryArchive::MemoryArchive(const BufferSlice& slice)
{
    InitForRead(DefaultArchiveInitializer::Instance(), slice);
}

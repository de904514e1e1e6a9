/*
 * Keeps version declarations in a linked stack of frames, newest first. Pushing links a frame in
 * front of the current one. Lookups and declarations by tag touch only that newest frame and do
 * not fall back to older ones, while a frame can be found or removed by id anywhere in the stack.
 * One frame is stored inside the object and the others come from the heap, so both removal paths
 * must tell the two apart.
 */
#include "core/serialize/ArchiveContext.h"

ArchiveContext::~ArchiveContext()
{
    ResetFrames();
}

HRESULT ArchiveContext::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == InterfaceId || iid == IID_Base) {
        *out = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t ArchiveContext::AddRef()
{
    return static_cast<std::uint32_t>(m_refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

std::uint32_t ArchiveContext::Release()
{
    // The new count stays in a local because no member may be touched once delete has run.
    const std::int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return static_cast<std::uint32_t>(count);
}

std::uint32_t ArchiveContext::GetVersion(std::uint32_t tag)
{
    return m_current != nullptr ? m_current->list.GetVersion(tag) : 0;
}

bool ArchiveContext::Declare(std::uint32_t tag, std::uint32_t version)
{
    return m_current != nullptr && m_current->list.Declare(tag, version);
}

VersionFrame* ArchiveContext::NewFrame()
{
    VersionFrame* frame;
    if (m_current == nullptr && !m_ownFrameInUse) {
        frame = &m_ownFrame;
        // The built-in frame may still hold the declarations of its last use.
        frame->list.Clear();
        m_ownFrameInUse = true;
    } else {
        frame = new VersionFrame();
    }
    // Ids run 3, 5, 7 and carry on after ResetFrames, so an old id does not soon match a new
    // frame; staying odd, they miss 0 even on wrap-around.
    m_lastFrameId += 2;
    frame->id = m_lastFrameId;
    frame->previous = m_current;
    m_current = frame;
    return frame;
}

std::uint32_t ArchiveContext::PushFrame(const VersionList& list)
{
    VersionFrame* frame = NewFrame();
    frame->list = list;
    return frame->id;
}

std::uint32_t ArchiveContext::PushEmptyFrame()
{
    return NewFrame()->id;
}

void ArchiveContext::RemoveFrame(std::uint32_t id)
{
    // Walks the links, not the frames, so removing the newest frame updates m_current like any
    // other link; an unknown id changes nothing.
    for (VersionFrame** link = &m_current; *link != nullptr; link = &(*link)->previous) {
        VersionFrame* frame = *link;
        if (frame->id != id) continue;
        *link = frame->previous;
        frame->previous = nullptr;
        if (frame == &m_ownFrame)
            m_ownFrameInUse = false;
        else
            delete frame;
        return;
    }
}

VersionList* ArchiveContext::FindFrame(std::uint32_t id)
{
    for (VersionFrame* frame = m_current; frame != nullptr; frame = frame->previous) {
        if (frame->id == id) return &frame->list;
    }
    return nullptr;
}

std::uint32_t ArchiveContext::GetCurrentFrameId()
{
    return m_current != nullptr ? m_current->id : kInvalidFrameId;
}

void ArchiveContext::ResetFrames()
{
    while (m_current != nullptr) {
        VersionFrame* frame = m_current;
        m_current = frame->previous;
        frame->previous = nullptr;
        if (frame == &m_ownFrame)
            m_ownFrameInUse = false;
        else
            delete frame;
    }
}

// ArchiveContext: the version declarations an archive reads and writes by, kept as a stack
// of frames (the most recent is current).
//
// Reference-counted through the interface object model; answers its own interface id and
// IID_Base. Frame ids are odd numbers from 3 upwards (0 is the invalid id). The first frame
// pushed into an empty context lives inside the context, so the common one-frame archive
// allocates no frame. Used by one thread at a time, like its archive.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/object/Interface.h"
#include "core/serialize/VersionList.h"

class ArchiveContext : public IUnknown {
public:
    // {ABA73002-B4D8-44C3-BD2E-CFEC878DD12A}
    static constexpr IID InterfaceId = MakeGuid(0xABA73002, 0xB4D8, 0x44C3, 0xBD2E, 0xCFEC878DD12Aull);
    static constexpr std::uint32_t kInvalidFrameId = 0;

    // Count 1, no frames.
    ArchiveContext() = default;
    ArchiveContext(const ArchiveContext&) = delete;
    ArchiveContext& operator=(const ArchiveContext&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    // The tag's version in the current frame; 0 without frame or declaration.
    virtual std::uint32_t GetVersion(std::uint32_t tag);
    // Declares in the current frame; false without frame or on a conflicting version.
    virtual bool Declare(std::uint32_t tag, std::uint32_t version);
    // Pushes a frame holding a copy of the list, or an empty one; returns the new id.
    virtual std::uint32_t PushFrame(const VersionList& list);
    virtual std::uint32_t PushEmptyFrame();
    // Unlinks and frees a frame (the context's own frame is only unlinked).
    virtual void RemoveFrame(std::uint32_t id);
    // The frame's list, or null when no frame has the id.
    virtual VersionList* FindFrame(std::uint32_t id);
    virtual std::uint32_t GetCurrentFrameId();
    // Unlinks and frees every frame.
    virtual void ResetFrames();

protected:
    ~ArchiveContext() override;

private:
    VersionFrame* NewFrame();

    std::atomic<std::int32_t> m_refCount{1};
    VersionFrame* m_current = nullptr;
    VersionFrame m_ownFrame;
    bool m_ownFrameInUse = false;
    std::uint32_t m_lastFrameId = 1;
};

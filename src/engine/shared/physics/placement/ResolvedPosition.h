// ResolvedPosition: a Position handed to placement, with its time stamp, the placement
// options and an optional attached object that hears how the placement ended.
//
// The record owns one reference on the attachment; copies add one. Its archive form writes
// the flags word (variable length), the Position only when the flags are non-zero, the search
// settings only with flag 0x04, and the time and attachment unless the archive carries the
// compatibility flag 0x4000. A read record whose search settings are not finite or ask for
// more than kMaxPlacementRingSetting rings or samples is refused (E_FAIL). The attachment is
// archived by class id and created only from the classes registered for the
// PositionAttachment interface.
#pragma once

#include <cstdint>

#include "core/object/InterfaceHolder.h"
#include "core/object/SerializableObject.h"
#include "engine/shared/position/Position.h"

class Archive;
class WorldEntity;
struct ResolvedPosition;

class PositionAttachment : public IUnknown {
public:
    // {BCCB3F6C-2DED-47B4-90A8-82592EBE3B19}
    static constexpr IID InterfaceId = MakeGuid(0xBCCB3F6C, 0x2DED, 0x47B4, 0x90A8, 0x82592EBE3B19ull);
    // Told the result of the placement it travelled with.
    virtual void OnPlacementDone(WorldEntity* owner, const ResolvedPosition& position, std::uint32_t result) = 0;

protected:
    ~PositionAttachment() override = default;
};

// The attachment that an entity hands along with a position it resolves: a marker that
// travels with the record through archives (it stores nothing of its own) and is recreated
// on reading from its class id. Its factory sits in the ServiceRegistry under its class id.
class EntityPositionAttachment final : public PositionAttachment, public SerializableObject {
public:
    // {CB2741F8-1704-47BC-AC38-1C70F4B19BBE}
    static constexpr CLSID ClassId = MakeGuid(0xCB2741F8, 0x1704, 0x47BC, 0xAC38, 0x1C70F4B19BBEull);

    EntityPositionAttachment() = default;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;
    void OnPlacementDone(WorldEntity*, const ResolvedPosition&, std::uint32_t) override {}
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    bool CanSerialize(Archive&) override { return true; }

private:
    ~EntityPositionAttachment() override = default;
    std::uint32_t m_refCount = 1;
};

// Registers the attachment's class factory and allow-lists it for stored PositionAttachments.
void RegisterEntityPositionAttachmentClass();

enum : std::uint32_t {
    kPlaceAllowAdjust = 0x01,
    kPlaceSkipCheck = 0x02,
    kPlaceSearchFreeSpot = 0x04,
    kPlaceRecordOnly = 0x08,
    kPlaceSkipRequestedSpot = 0x20,
    kPlaceKeepDependents = 0x40,
    kPlaceMayDefer = 0x80,
};

// The largest ring count and samples per ring a stored record may ask for.
inline constexpr std::uint32_t kMaxPlacementRingSetting = 64;

struct ResolvedPosition {
    ResolvedPosition() = default;
    // The position as given: flags SkipCheck, time -1.0.
    explicit ResolvedPosition(const Position& source) : position(source), flags(kPlaceSkipCheck) {}

    void Serialize(Archive& archive);

    Position position;
    double time = -1.0;
    std::uint32_t flags = 0;
    float searchStep = 3.0f;
    std::int32_t samplesPerRing = 5;
    std::int32_t ringCount = 3;
    InterfaceHolder<PositionAttachment> attachment;
};

// The resolved position that entity queries hand to scripts: a ResolvedPosition, the word that
// goes with its attachment and a flag byte of the script's. The word belongs to the attachment:
// an assignment that changes the attachment resets it, one that keeps it leaves it alone.
// Archive form: the ResolvedPosition's, then the flag byte.
struct ResolvedPositionEx : ResolvedPosition {
    ResolvedPositionEx() = default;
    ResolvedPositionEx(const ResolvedPositionEx& other) = default;
    // Copies every field; the attachment is replaced only when it differs (the new one gains a
    // reference, the old one loses one, the attachment word becomes 0). Self-assignment
    // changes nothing.
    ResolvedPositionEx& operator=(const ResolvedPositionEx& source);

    void Serialize(Archive& archive);

    std::uint32_t attachmentWord = 0;
    std::uint8_t flag = 0;
};

/*
 * Copies, archives and frees a request together with the chain it owns through next. Copying
 * duplicates the extra properties and every link, while the attached object is passed on through
 * its holder. The per-request helpers CopyFields and SerializeOwn never touch next; their callers
 * walk the chain, so a new field belongs in the helpers and a change to the linking in the
 * callers.
 */
#include "engine/shared/entity/creation/CellRequest.h"

#include <new>

#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/property/PropertyCollection.h"

namespace cell_request_detail {

// A 32-bit field stored as one byte: the low byte is written; the byte read replaces the
// whole field unless the archive is writing or in error.
void SerializeByteWord(Archive& archive, std::uint32_t& value)
{
    std::uint8_t b = static_cast<std::uint8_t>(value);
    // Writing 0x1234 stores 0x34 and leaves the field at 0x1234; reading that byte back gives
    // 0x34. The copy back is limited to reading so that writing does not truncate the live value.
    if (SerializeByteField(archive, b) && archive.IsReading() && !archive.IsInError()) value = b;
}

} // namespace cell_request_detail

using namespace cell_request_detail;

// A new CellLocation is the invalid location.
CellRequest::CellRequest() = default;

CellRequest::CellRequest(const CellLocation& where) : CellRequest()
{
    location.CopyLocation(where);
}

// The delegated constructor leaves extraProperties and next null, which the assignment relies on
// because it deletes both before filling them.
CellRequest::CellRequest(const CellRequest& other) : CellRequest()
{
    *this = other;
}

// The explicit reset releases the object before the properties and the chain go; left to the
// holder's own destructor, it would be released last.
CellRequest::~CellRequest()
{
    object.Reset();
    delete extraProperties;
    DeleteChain();
}

void CellRequest::DeleteChain()
{
    // Unlinked one by one so that no destructor recurses into the rest of the chain.
    CellRequest* link = next;
    next = nullptr;
    while (link != nullptr) {
        CellRequest* following = link->next;
        link->next = nullptr;
        delete link;
        link = following;
    }
}

void CellRequest::CopyFields(const CellRequest& other)
{
    location.CopyLocation(other.location);
    kind = other.kind;
    bool1 = other.bool1;
    bool2 = other.bool2;
    bool3 = other.bool3;
    flags = other.flags;
    option1 = other.option1;
    option2 = other.option2;
    value1 = other.value1;
    if (object.Get() != other.object.Get()) object = other.object;
    value2 = other.value2;
    value3 = other.value3;
    option3 = other.option3;
    value4 = other.value4;
    // The old collection is freed before the other one is read, so a request must not be passed to
    // itself here; operator= returns early in that case.
    delete extraProperties;
    extraProperties = other.extraProperties != nullptr ? new PropertyCollection(*other.extraProperties) : nullptr;
}

CellRequest& CellRequest::operator=(const CellRequest& other)
{
    if (this == &other) return *this;
    CopyFields(other);
    DeleteChain();
    // For a source A, B, C this request already has A's fields, and the loop appends new copies of
    // B and C. With no links in the source, next stays null.
    CellRequest* tail = this;
    for (const CellRequest* from = other.next; from != nullptr; from = from->next) {
        tail->next = new CellRequest();
        tail->next->CopyFields(*from);
        tail = tail->next;
    }
    return *this;
}

// The request is copied with its own chain. An existing link is assigned in place, which also
// replaces everything after it, so nothing of the former chain remains in either case.
void CellRequest::SetNext(const CellRequest& request)
{
    if (next != nullptr)
        *next = request;
    else
        next = new CellRequest(request);
}

void CellRequest::SetExtraProperties(const PropertyCollection& collection)
{
    if (extraProperties != nullptr)
        *extraProperties = collection;
    else
        extraProperties = new PropertyCollection(collection);
}

void CellRequest::SetBlockLocation(const CellLocation& where)
{
    location.region = where.region;
    location.blockX = where.blockX;
    location.blockY = where.blockY;
    location.instance = where.instance;
    location.cell = CellOutside;
}

std::uint32_t CellRequest::GetChainLength() const
{
    std::uint32_t n = 0;
    for (const CellRequest* link = next; link != nullptr; link = link->next)
        ++n;
    return n;
}

// The call order is the archive layout. The kind field is not part of it, so reading leaves kind
// as it was, which is 1 in a newly made link.
void CellRequest::SerializeOwn(Archive& archive)
{
    // Reading starts from the invalid location, so a field that the compact form does not set
    // cannot keep an earlier value.
    if (archive.IsReading()) location.CopyLocation(CellLocation());
    location.SerializeCompact(archive);
    archive.SerializeBool(bool1);
    archive.SerializeBool(bool2);
    archive.SerializeBool(bool3);
    SerializeByteField(archive, flags);
    SerializeByteWord(archive, option1);
    SerializeByteWord(archive, option2);
    archive.SerializeUInt32(value1);
    archive.SerializeUInt32(value2);
    archive.SerializeUInt32(value3);
    SerializeByteWord(archive, option3);
    archive.SerializeUInt32(value4);
    SerializeInterface(archive, object);
    if (archive.IsInError()) return;
    // When writing, this is the byte stored; when reading, it is overwritten and decides whether a
    // collection follows.
    bool present = extraProperties != nullptr;
    archive.SerializeBool(present);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        delete extraProperties;
        extraProperties = nullptr;
        if (present) {
            extraProperties = new (std::nothrow) PropertyCollection();
            if (extraProperties == nullptr) {
                archive.SetError(E_FAIL);
                return;
            }
        }
    }
    if (present) extraProperties->Serialize(archive);
}

// A request with one link is stored as its own fields, 1, the link's fields, 0. The final 0 ends
// the loop on reading too.
void CellRequest::Serialize(Archive& archive)
{
    // Each request of the chain in turn, each followed by the presence byte of the next.
    CellRequest* link = this;
    while (link != nullptr) {
        link->SerializeOwn(archive);
        if (archive.IsInError()) return;
        bool present = link->next != nullptr;
        archive.SerializeBool(present);
        if (archive.IsInError()) return;
        if (archive.IsReading()) {
            // Dropped even when no link follows, so a request that already had a chain ends up
            // with exactly the one read.
            link->DeleteChain();
            if (present) {
                link->next = new (std::nothrow) CellRequest();
                if (link->next == nullptr) {
                    archive.SetError(E_FAIL);
                    return;
                }
            }
        }
        link = present ? link->next : nullptr;
    }
}

// CellRequest: the record that asks the world's cell and landblock services to bring a
// location into play — the location, a few options and values, an attached serialisable
// object, extra properties and a chain of further requests that the first one owns. It is
// also script value type 44 and travels in messages and saved data in its archive form.
// CellRequestHeader is the short form the landblock and rendering code hand to a cell.
//
// The chain comes from outside, so it is read, copied and deleted in loops, never by
// recursion: a long chain cannot overflow the stack, and the archive form is unchanged.
// Reading refuses bool bytes other than 0 and 1, an uncreatable collection or request and an
// attached object of a class not registered for SerializableObject (E_FAIL); the half-read
// chain is kept as far as it was read and freed with the record.
#pragma once

#include <cstdint>
#include <memory>

#include "core/object/InterfaceHolder.h"
#include "core/object/SerializableObject.h"
#include "engine/shared/position/Position.h"

class Archive;
class PropertyCollection;

class CellRequest {
public:
    CellRequest();
    explicit CellRequest(const CellLocation& where);
    CellRequest(const CellRequest& other);
    CellRequest& operator=(const CellRequest& other);
    ~CellRequest();

    void SetNext(const CellRequest& request);
    void SetExtraProperties(const PropertyCollection& collection);
    // The block of the location: its region, blocks and instance with the outside cell.
    void SetBlockLocation(const CellLocation& where);
    void Serialize(Archive& archive);
    // Links in the chain after this one.
    std::uint32_t GetChainLength() const;

    CellLocation location;
    std::uint32_t kind = 1;
    std::uint8_t flags = 0;
    std::uint32_t option1 = 0;
    std::uint32_t option2 = 0;
    std::uint32_t value1 = 0;
    InterfaceHolder<SerializableObject> object;
    PropertyCollection* extraProperties = nullptr;
    CellRequest* next = nullptr;
    std::uint32_t value2 = 0;
    std::uint32_t value3 = 0;
    std::uint32_t option3 = 0;
    std::uint32_t value4 = 10;
    bool bool1 = false;
    bool bool2 = true;
    bool bool3 = false;

private:
    void CopyFields(const CellRequest& other);
    void SerializeOwn(Archive& archive);
    void DeleteChain();
};

struct CellRequestHeader {
    explicit CellRequestHeader(const CellLocation& where) { location.CopyLocation(where); }
    CellLocation location;
    std::uint32_t kind = 1;
    std::uint32_t word = 0;
    std::uint32_t limit = 10;
};

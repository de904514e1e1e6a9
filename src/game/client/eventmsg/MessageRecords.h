// The records that event message bodies embed: script run requests and invocations, the
// motion record, map polylines, keyed property entries, timed bit masks, and the records
// whose inner form belongs to their owners (script run parameters, the movement records,
// the entries of a script run request).
//
// Owner-formed records are reached through EmbeddedRecord: the owner installs one provider
// that creates each kind with its defaults and reads and writes its own form. While no
// provider is installed such a record cannot be read, and a body holding one fails its
// archive (E_FAIL) and is dropped.
//
// Every count read from a body is checked against the bytes left before anything grows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/container/BitSet.h"
#include "core/math/Vec3.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyValue.h"

class Archive;

enum class EmbeddedRecordKind : std::uint8_t {
    ScriptRunParams,    // the parameters of a script run
    ScriptRunEntry,     // one entry of a script run request's list
    MovementProperties, // the movement properties of 0xED
    MovementState,      // the movement state of 0xCC
};

class EmbeddedRecord {
public:
    virtual ~EmbeddedRecord() = default;
    virtual std::unique_ptr<EmbeddedRecord> Clone() const = 0;
    // The record's own archive form, both directions.
    virtual void Serialize(Archive& archive) = 0;
};

class EmbeddedRecordProvider {
public:
    virtual ~EmbeddedRecordProvider() = default;
    // A new record of the kind with its defaults, or null.
    virtual std::unique_ptr<EmbeddedRecord> Create(EmbeddedRecordKind kind) = 0;
};

// The installed provider (not owned), or null.
void SetEmbeddedRecordProvider(EmbeddedRecordProvider* provider) noexcept;
EmbeddedRecordProvider* GetEmbeddedRecordProvider() noexcept;

// One owner-formed record held by value: created with its defaults when a provider exists.
class EmbeddedRecordSlot {
public:
    explicit EmbeddedRecordSlot(EmbeddedRecordKind kind);
    EmbeddedRecordSlot(const EmbeddedRecordSlot& other);
    EmbeddedRecordSlot& operator=(const EmbeddedRecordSlot& other);
    EmbeddedRecordSlot(EmbeddedRecordSlot&&) noexcept = default;
    EmbeddedRecordSlot& operator=(EmbeddedRecordSlot&&) noexcept = default;

    EmbeddedRecordKind Kind() const noexcept { return m_kind; }
    EmbeddedRecord* Get() const noexcept { return m_record.get(); }
    // The record's form; E_FAIL in the archive when there is no record to read or write.
    void Serialize(Archive& archive);

private:
    EmbeddedRecordKind m_kind;
    std::unique_ptr<EmbeddedRecord> m_record;
};

// A 32-bit id as its top byte, then its low 24 bits as a variable-length integer.
void SerializeCompactId(Archive& archive, std::uint32_t& id);
// A variable-length unsigned integer.
void SerializeVarUInt32(Archive& archive, std::uint32_t& value);
// The bit count as a variable-length integer, then the first ceil(count / 8) bytes of the
// words; a count whose bytes are not there fails before the array grows.
void SerializeBitMask(Archive& archive, BitSet& mask);

// The request of a script run on an entity: a presence mask, the parts it marks, then the
// keyed entries. Reading starts from the defaults, so a part whose bit is clear keeps its
// default rather than what the record held.
class ScriptRunRecord {
public:
    static constexpr std::uint32_t kHasInstance = 0x02;
    static constexpr std::uint32_t kHasFirst = 0x04;
    static constexpr std::uint32_t kHasSecond = 0x08;
    static constexpr std::uint32_t kHasThird = 0x10;
    static constexpr std::uint32_t kFirstFlag = 0x20;
    static constexpr std::uint32_t kSecondFlag = 0x40;
    // The smallest stored entry: its key and its own presence mask.
    static constexpr std::uint32_t kMinEntryBytes = 8;

    struct Entry {
        std::uint32_t key = 0;
        EmbeddedRecordSlot record{EmbeddedRecordKind::ScriptRunEntry};
    };

    // The third word's default, shared by every request.
    static std::uint32_t& DefaultThirdWord() noexcept;

    ScriptRunRecord();
    void ResetToDefaults();
    std::uint32_t PresenceMask() const;
    void Serialize(Archive& archive);

    InstanceID instance = kInvalidEntityInstanceID;
    std::uint32_t first = 0;
    EmbeddedRecordSlot params{EmbeddedRecordKind::ScriptRunParams};
    std::uint32_t second = 0;
    std::uint32_t third = 0;
    bool firstFlag = false;
    bool secondFlag = false;
    std::vector<Entry> entries;
};

// The motion record of 0xBD. Each one made takes the next sequence number of the process.
class MotionRecord {
public:
    static constexpr std::uint16_t kHasCells = 0x1;
    static constexpr std::uint16_t kHasHeading = 0x2;

    MotionRecord();
    // The sequence counter (tests set and read it).
    static std::uint32_t& SequenceCounter() noexcept;

    // Sequence (4), time (8), flags (2), heading (4) with kHasHeading, cells with kHasCells.
    void Serialize(Archive& archive);

    std::uint32_t sequence = 0;
    double time = -1.0;
    std::uint16_t flags = 0;
    float heading = 0.0f;
    std::vector<CellLocation> cells;
};

// One script run of 0x18 and the body of 0xA8: a data id, a value, parameters and a mask.
struct ScriptInvocation {
    std::uint32_t dataId = 0;
    std::uint32_t value = 0;
    EmbeddedRecordSlot params{EmbeddedRecordKind::ScriptRunParams};
    BitSet mask;

    void Serialize(Archive& archive);
};

// One entry of 0x63.
struct TimedMaskEntry {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    BitSet mask;
    double time = 0.0;

    void Serialize(Archive& archive);
};

// One value of the keyed property store.
struct KeyedValueEntry {
    std::uint32_t key = 0;
    std::uint32_t subkey = 0;
    PropertyValue value;

    void Serialize(Archive& archive);
};

// One line of a map visualisation: its points, then a packed colour.
class MapPolyline {
public:
    virtual ~MapPolyline() = default;
    virtual void Serialize(Archive& archive);

    std::vector<Vec3> points;
    std::uint32_t colour = 0;
};

// A property value's own form; a value that cannot be read or written fails the archive.
void SerializePropertyValueField(Archive& archive, PropertyValue& value);

// A position as its one-byte form code, then its form for that code.
void SerializePositionWithForm(Archive& archive, Position& position);

// The fewest bytes each stored element takes, for the bound on list counts.
inline constexpr std::uint32_t kMinScriptInvocationBytes = 3;
inline constexpr std::uint32_t kMinTimedMaskEntryBytes = 17;
inline constexpr std::uint32_t kMinKeyedValueEntryBytes = 9;
inline constexpr std::uint32_t kMinMapPolylineBytes = 8;

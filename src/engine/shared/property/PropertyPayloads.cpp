// The payload classes of the owning property types and the payload factory.
#include <cerrno>
#include <cmath>
#include <cstring>

#include "core/container/BitSet.h"
#include "core/math/Color.h"
#include "core/math/FloatSerialize.h"
#include "core/math/Vec3.h"
#include "core/pfile/MathNodes.h"
#include "core/pfile/PFileNode.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeContainers.h"
#include "core/string/NameHash.h"
#include "core/time/Clock.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyTimeBase.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "platform/crt/Numbers.h"
#include "platform/crt/Utf16.h"

namespace property_payload_detail {

// Largest absolute difference at which two floats still count as equal. It is fixed and does not
// scale with the size of the values, so for large numbers Near comes close to an exact comparison.
constexpr float kTolerance = 0.0002f;
// Written in place of kInvalidTime when a TimeStamp is stored relative to the time base. Reading
// compares against it exactly, which works because SerializeDouble moves the bit pattern without
// any rounding.
constexpr double kInvalidTimeMarker = 3.4028234663852886e38;

// Tolerant equality for the float-based kinds: 1.0 and 1.0001 match, 1.0 and 1.001 do not. The
// relation is not transitive: 0 matches 0.00015 and 0.00015 matches 0.0003, yet 0 does not match
// 0.0003, so do not use it as a key or sort criterion. With a NaN on either side the comparison is
// false, so a NaN does not even match itself.
bool Near(float a, float b)
{
    return std::fabs(a - b) <= kTolerance;
}

// Moves a 64-bit value as two 32-bit words, low word first: 0x1122334455667788 travels as
// 0x55667788, then 0x11223344. Writer and reader share this one path, so changing the order
// changes the stored form of every kind that uses it.
void Serialize64(Archive& archive, std::uint64_t& value)
{
    std::uint32_t low = static_cast<std::uint32_t>(value);
    std::uint32_t high = static_cast<std::uint32_t>(value >> 32);
    // Both halves have to go through before value is touched, so a read that stops after the first
    // word leaves the caller's old value whole rather than half replaced.
    if (archive.SerializeUInt32(low) == nullptr || archive.SerializeUInt32(high) == nullptr) return;
    // The high word is widened before the shift, because shifting a 32-bit operand by 32 is
    // undefined.
    if (archive.IsReading()) value = (std::uint64_t{high} << 32) | low;
}

// Sends the double as its raw 64-bit pattern, so the value read back is bit for bit the one
// written. memcpy is used because reading a double through an integer pointer would break the
// aliasing rules.
void SerializeDouble(Archive& archive, double& value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    Serialize64(archive, bits);
    if (archive.IsReading() && !archive.IsInError()) std::memcpy(&value, &bits, 8);
}

// The whole text of a node's leaf (or of the node itself when it has no leaf).
bool ReadNodeText(PFileNode* node, RefString& out)
{
    if (node == nullptr) return false;
    if (node->GetLeafText(out)) return true;
    return false;
}

// Adds a new child holding the text instead of replacing existing content, so calling it twice on
// one node leaves two children. Returns false, with nothing written, for a null node or when no
// child can be created.
bool WriteNodeText(PFileNode* node, const RefString& text)
{
    if (node == nullptr) return false;
    PFileNode* child = node->CreateChild();
    if (child == nullptr) return false;
    child->SetText(text);
    return true;
}

// Joins the names with single spaces and no trailing one. An empty list gives an empty string and
// still counts as success, so a value without named bits has a valid text. The result is built in
// a local, so earlier content of out does not leak into it.
bool JoinBitNames(const Buffer<RefString>& names, RefString& out)
{
    RefString text;
    for (std::uint32_t i = 0; i < names.Count(); ++i) {
        if (i != 0) text.Append(" ");
        text.AppendString(names[i]);
    }
    out = text;
    return true;
}

// Each colour component clamped to [0, 1] (NaN to 0) so that packing never spills a
// component into its neighbour's byte.
Color ClampColor(const Color& c)
{
    // The order of the tests matters for NaN: both comparisons are false for it, so it falls
    // through to 0. For example 1.7 gives 1, 0.25 stays 0.25 and -0.5 gives 0.
    auto clamp = [](float v) { return v >= 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f); };
    return Color(clamp(c.r), clamp(c.g), clamp(c.b), clamp(c.a));
}

// The packed form used both for storing a colour and for ordering two colours. Clamping comes
// first, so colours that differ only outside [0, 1] pack to the same number.
std::uint32_t PackColor(const Color& c)
{
    return ClampColor(c).ToPacked();
}

// ---- String ------------------------------------------------------------------------------

class StringPayload final : public PropertyPayload {
public:
    // Clone relies on the copy constructor throughout these classes: the base part starts the new
    // object at count 1 instead of copying the source's count, so the copy belongs to the caller
    // alone.
    PropertyPayload* Clone() const override { return new (std::nothrow) StringPayload(*this); }
    PropertyType GetKind() const noexcept override { return PropertyType::String; }
    // Equals passes false to the text comparison while IsEqual and IsNotEqual pass true, so Equals
    // and IsEqual are separate tests and may disagree on the same pair. IsEqual and IsNotEqual
    // share a flag and are opposites whenever the other side yields a text.
    bool Equals(const PropertyPayload& other) const override
    {
        RefString text;
        return other.GetString(text) && m_text.Equals(text, false);
    }
    bool IsEqual(const PropertyPayload& other) const override
    {
        RefString text;
        return other.GetString(text) && m_text.Equals(text, true);
    }
    // Not simply the negation of IsEqual: when the other payload has no text both answer false, so
    // a mismatch of kinds is neither equal nor unequal. The other classes that override IsNotEqual
    // follow the same rule.
    bool IsNotEqual(const PropertyPayload& other) const override
    {
        RefString text;
        return other.GetString(text) && !m_text.Equals(text, true);
    }
    bool IsSet() const override { return !m_text.IsEmpty(); }
    void Serialize(Archive& archive, const PropertyDefinition*) override { archive.SerializeString(m_text); }
    bool ReadFromNode(PFileNode* node) override { return ReadNodeText(node, m_text); }
    bool WriteToNode(PFileNode* node) const override { return WriteNodeText(node, m_text); }
    bool AssignFrom(const PropertyPayload& other) override { return other.GetString(m_text); }
    bool ToString(const PropertyDefinition*, RefString& out, bool) const override
    {
        out = m_text;
        return true;
    }
    bool GetString(RefString& out) const override
    {
        out = m_text;
        return true;
    }
    bool SetString(const RefString& value) override
    {
        m_text = value;
        return true;
    }

private:
    RefString m_text;
};

// ---- HashedName --------------------------------------------------------------------------

class HashedNamePayload final : public PropertyPayload {
public:
    PropertyPayload* Clone() const override { return new (std::nothrow) HashedNamePayload(*this); }
    PropertyType GetKind() const noexcept override { return PropertyType::HashedName; }
    // Two names with the same hash are equal even if one has a text and the other has none.
    bool Equals(const PropertyPayload& other) const override
    {
        std::uint32_t hash = 0;
        return other.GetNameHash(hash) && hash == m_hash;
    }
    bool IsSet() const override { return m_hash != 0; }
    // Only the hash is stored; the text is for display.
    void Serialize(Archive& archive, const PropertyDefinition*) override { archive.SerializeUInt32(m_hash); }
    // The node holds the text, not the hash, so the value goes through SetString to have the hash
    // recomputed. If the text cannot be read, both fields keep their old values.
    bool ReadFromNode(PFileNode* node) override
    {
        RefString text;
        if (!ReadNodeText(node, text)) return false;
        SetString(text);
        return true;
    }
    // Writes the display text. A value that was set through SetNameHash has no text, so the node
    // gets an empty one and the hash is not recorded there.
    bool WriteToNode(PFileNode* node) const override { return WriteNodeText(node, m_text); }
    // The hash decides whether the other payload is acceptable; the text is then taken along if
    // there is one, and otherwise cleared so that no text of the previous value stays beside the
    // new hash.
    bool AssignFrom(const PropertyPayload& other) override
    {
        std::uint32_t hash = 0;
        if (!other.GetNameHash(hash)) return false;
        m_hash = hash;
        RefString text;
        m_text = other.GetString(text) ? text : RefString();
        return true;
    }
    // The hash is padded to eight hex digits, so 0x2a prints as 0x0000002a. The text follows in
    // angle brackets only when detail is asked for and a text is known.
    bool ToString(const PropertyDefinition*, RefString& out, bool detail) const override
    {
        RefString text = RefString::FromFormat("0x%08x", m_hash);
        if (detail && !m_text.IsEmpty()) text.AppendFormat(" <%s>", m_text.CStr());
        out = text;
        return true;
    }
    bool GetNameHash(std::uint32_t& out) const override
    {
        out = m_hash;
        return true;
    }
    // A bare hash has no text.
    bool SetNameHash(std::uint32_t hash) override
    {
        m_hash = hash;
        m_text = RefString();
        return true;
    }
    // Succeeds even when the text is empty, as it is after SetNameHash. AssignFrom depends on this
    // getter to carry the text across, and it is also what lets StringPayload read a hashed name.
    bool GetString(RefString& out) const override
    {
        out = m_text;
        return true;
    }
    // The text and its NameHash.
    bool SetString(const RefString& text) override
    {
        m_text = text;
        // Hash and text are set together here; a method that changed only one of them would let
        // ToString show a text that does not belong to the hash.
        m_hash = NameHash(text.CStr());
        return true;
    }

private:
    std::uint32_t m_hash = 0;
    RefString m_text;
};

// ---- Waveform ----------------------------------------------------------------------------

class WaveformPayload final : public PropertyPayload {
public:
    PropertyPayload* Clone() const override { return new (std::nothrow) WaveformPayload(*this); }
    PropertyType GetKind() const noexcept override { return PropertyType::Waveform; }
    // The types must match before anything else is compared. Type 10 is judged by its key frames
    // alone, pair by pair in order; all other types are judged by the ten float parameters. Each
    // float may differ by the Near tolerance.
    bool Equals(const PropertyPayload& other) const override
    {
        Waveform w;
        if (!other.GetWaveform(w) || w.type != m_wave.type) return false;
        if (m_wave.type == 10) {
            const auto& a = m_wave.GetKeyFrames();
            const auto& b = w.GetKeyFrames();
            // Needed before the loop, which indexes both lists with the count of the first.
            if (a.Count() != b.Count()) return false;
            for (std::uint32_t i = 0; i < a.Count(); ++i)
                if (!Near(a[i].time, b[i].time) || !Near(a[i].value, b[i].value)) return false;
            return true;
        }
        return Near(m_wave.base, w.base) && Near(m_wave.amplitude, w.amplitude) && Near(m_wave.phase, w.phase) &&
               Near(m_wave.frequency, w.frequency) && Near(m_wave.roughness, w.roughness) &&
               Near(m_wave.baseVelocity, w.baseVelocity) && Near(m_wave.amplitudeVelocity, w.amplitudeVelocity) &&
               Near(m_wave.phaseVelocity, w.phaseVelocity) && Near(m_wave.frequencyVelocity, w.frequencyVelocity) &&
               Near(m_wave.roughnessVelocity, w.roughnessVelocity);
    }
    // Orders by the base field alone, ignoring the type and the other parameters. The comparison
    // is exact while Equals is tolerant, so bases of 1.0 and 1.0001 can be equal and still report
    // less as true. The return value says only whether the kinds matched; the answer is in less.
    bool CompareLess(const PropertyPayload& other, bool& less) const override
    {
        Waveform w;
        if (!other.GetWaveform(w)) return false;
        less = w.base > m_wave.base;
        return true;
    }
    bool IsSet() const override { return m_wave.type != 0; }
    void Serialize(Archive& archive, const PropertyDefinition*) override { m_wave.Serialize(archive); }
    bool ReadFromNode(PFileNode* node) override { return m_wave.ReadText(node); }
    bool WriteToNode(PFileNode* node) const override
    {
        if (node == nullptr) return false;
        m_wave.WriteText(node);
        return true;
    }
    bool AssignFrom(const PropertyPayload& other) override { return other.GetWaveform(m_wave); }
    bool ToString(const PropertyDefinition*, RefString& out, bool) const override
    {
        m_wave.ToString(out);
        return true;
    }
    bool GetWaveform(Waveform& out) const override
    {
        out.Assign(m_wave);
        return true;
    }
    bool SetWaveform(const Waveform& value) override
    {
        m_wave.Assign(value);
        return true;
    }

private:
    Waveform m_wave;
};

// ---- TimeStamp ---------------------------------------------------------------------------

class TimeStampPayload final : public PropertyPayload {
public:
    PropertyPayload* Clone() const override { return new (std::nothrow) TimeStampPayload(*this); }
    PropertyType GetKind() const noexcept override { return PropertyType::TimeStamp; }
    bool Equals(const PropertyPayload& other) const override
    {
        double v = 0;
        return other.GetDouble(v) && v == m_time;
    }
    bool IsEqual(const PropertyPayload& other) const override { return Equals(other); }
    bool IsNotEqual(const PropertyPayload& other) const override
    {
        double v = 0;
        return other.GetDouble(v) && v != m_time;
    }
    bool CompareLess(const PropertyPayload& other, bool& less) const override
    {
        double v = 0;
        if (!other.GetDouble(v)) return false;
        less = v > m_time;
        return true;
    }
    bool IsSet() const override { return m_time != kInvalidTime; }
    void Serialize(Archive& archive, const PropertyDefinition* definition) override
    {
        // Without the definition the two stored forms cannot be told apart, so the archive is put
        // into error instead of guessing one.
        if (definition == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
        // The absolute form stores m_time as it is, kInvalidTime included, with no marker and no
        // base.
        if ((definition->flags & PropertyDefinition::kFlagAbsoluteTime) != 0) {
            SerializeDouble(archive, m_time);
            return;
        }
        // The writer subtracts its own base and the reader adds its own, so the distance to the
        // base survives even if the two clocks differ. Written as 130 with base 100, the archive
        // holds 30; read with base 500, the result is 530.
        const double base = GetPropertyTimeBase();
        double stored = 0.0;
        // An invalid time must not be shifted by the base, or the reader would rebuild an ordinary
        // time from it. The marker replaces it on writing and is turned back into kInvalidTime on
        // reading.
        if (archive.IsWriting()) stored = m_time == kInvalidTime ? kInvalidTimeMarker : m_time - base;
        SerializeDouble(archive, stored);
        // On a failed read m_time keeps its old value; without this check the placeholder 0.0
        // would turn into the current base time.
        if (archive.IsReading() && !archive.IsInError())
            m_time = stored == kInvalidTimeMarker ? kInvalidTime : base + stored;
    }
    // The parsed time is stored before it is checked, and the method returns true even after
    // reporting an error, so the complaint reaches the node but does not stop the load.
    bool ReadFromNode(PFileNode* node) override
    {
        RefString text;
        if (!ReadNodeText(node, text)) return false;
        m_time = platform::StrToD(text.CStr(), nullptr);
        // node is not null here, since ReadNodeText has already refused a null node.
        if (m_time != kInvalidTime)
            node->ReportError(RefString("TimeStamp Properties are a runtime only mechanism for tracking server "
                                        "time. Only INVALID_TIME can be packed!"));
        return true;
    }
    bool WriteToNode(PFileNode* node) const override
    {
        return WriteNodeText(node, RefString::FromFormat("%lf", m_time));
    }
    bool AssignFrom(const PropertyPayload& other) override { return other.GetDouble(m_time); }
    bool ToString(const PropertyDefinition*, RefString& out, bool) const override
    {
        out = RefString::FromFormat("%lf", m_time);
        return true;
    }
    bool GetDouble(double& out) const override
    {
        out = m_time;
        return true;
    }
    bool SetDouble(double value) override
    {
        m_time = value;
        return true;
    }

private:
    double m_time = kInvalidTime;
};

// ---- Vector3 -----------------------------------------------------------------------------

class Vector3Payload final : public PropertyPayload {
public:
    PropertyPayload* Clone() const override { return new (std::nothrow) Vector3Payload(*this); }
    PropertyType GetKind() const noexcept override { return PropertyType::Vector3; }
    bool Equals(const PropertyPayload& other) const override
    {
        Vec3 v;
        return other.GetVector3(v) && Near(v.x, m_v.x) && Near(v.y, m_v.y) && Near(v.z, m_v.z);
    }
    bool IsEqual(const PropertyPayload& other) const override { return Equals(other); }
    // The negation covers only the component test, not the getter, so another kind answers false
    // here too. A NaN component makes this true even against an identical vector, because Near is
    // false for NaN.
    bool IsNotEqual(const PropertyPayload& other) const override
    {
        Vec3 v;
        return other.GetVector3(v) && !(Near(v.x, m_v.x) && Near(v.y, m_v.y) && Near(v.z, m_v.z));
    }
    bool CompareLess(const PropertyPayload& other, bool& less) const override
    {
        Vec3 v;
        if (!other.GetVector3(v)) return false;
        // Squared lengths are compared, which gives the same order as the lengths without a square
        // root: (3,0,0) has 9 and (0,4,0) has 16, so the first is less. Vectors of equal length,
        // such as (3,0,0) and (0,3,0), are not less either way although they are not equal.
        less = (v.x * v.x + v.y * v.y + v.z * v.z) > (m_v.x * m_v.x + m_v.y * m_v.y + m_v.z * m_v.z);
        return true;
    }
    void Serialize(Archive& archive, const PropertyDefinition*) override
    {
        SerializeFloat32(archive, m_v.x);
        SerializeFloat32(archive, m_v.y);
        SerializeFloat32(archive, m_v.z);
    }
    bool ReadFromNode(PFileNode* node) override { return node != nullptr && ReadVec3Node(node, m_v); }
    bool WriteToNode(PFileNode* node) const override { return node != nullptr && WriteVec3Node(node, m_v); }
    bool AssignFrom(const PropertyPayload& other) override { return other.GetVector3(m_v); }
    bool ToString(const PropertyDefinition*, RefString& out, bool) const override
    {
        out = RefString::FromFormat("%.3f %.3f %.3f", static_cast<double>(m_v.x), static_cast<double>(m_v.y),
                                    static_cast<double>(m_v.z));
        return true;
    }
    bool GetVector3(Vec3& out) const override
    {
        out = m_v;
        return true;
    }
    bool SetVector3(const Vec3& value) override
    {
        m_v = value;
        return true;
    }

private:
    Vec3 m_v{0.0f, 0.0f, 0.0f};
};

// ---- InstanceID --------------------------------------------------------------------------

class InstanceIDPayload final : public PropertyPayload {
public:
    PropertyPayload* Clone() const override { return new (std::nothrow) InstanceIDPayload(*this); }
    PropertyType GetKind() const noexcept override { return PropertyType::InstanceID; }
    bool Equals(const PropertyPayload& other) const override
    {
        std::uint64_t v = 0;
        return other.GetInstanceID(v) && v == m_id;
    }
    bool IsEqual(const PropertyPayload& other) const override { return Equals(other); }
    bool IsNotEqual(const PropertyPayload& other) const override
    {
        std::uint64_t v = 0;
        return other.GetInstanceID(v) && v != m_id;
    }
    bool IsSet() const override { return m_id != kInvalidInstanceID; }
    void Serialize(Archive& archive, const PropertyDefinition*) override { Serialize64(archive, m_id); }
    bool ReadFromNode(PFileNode* node) override
    {
        RefString text;
        if (!ReadNodeText(node, text)) return false;
        // Base 0 lets the prefix choose the number base, so the 0x form written by WriteToNode is
        // read back as hexadecimal, and plain decimal text is accepted too.
        m_id = platform::StrToUI64(text.CStr(), nullptr, 0);
        return true;
    }
    bool WriteToNode(PFileNode* node) const override
    {
        // Fixed width of 16 hex digits: an id of 5 is written as 0x0000000000000005. ToString uses
        // the same format.
        return WriteNodeText(node, RefString::FromFormat("0x%016I64X", static_cast<unsigned long long>(m_id)));
    }
    bool AssignFrom(const PropertyPayload& other) override { return other.GetInstanceID(m_id); }
    bool ToString(const PropertyDefinition*, RefString& out, bool) const override
    {
        out = RefString::FromFormat("0x%016I64X", static_cast<unsigned long long>(m_id));
        return true;
    }
    bool GetInstanceID(std::uint64_t& out) const override
    {
        out = m_id;
        return true;
    }
    bool SetInstanceID(std::uint64_t value) override
    {
        m_id = value;
        return true;
    }

private:
    std::uint64_t m_id = kInvalidInstanceID;
};

// ---- Array -------------------------------------------------------------------------------

class ArrayPayload final : public PropertyPayload {
public:
    ArrayPayload() = default;
    // The base copy constructor is named explicitly so that the new object starts with its own
    // count of 1.
    ArrayPayload(const ArrayPayload& other) : PropertyPayload(other), m_elements(other.m_elements) {}

    PropertyPayload* Clone() const override { return new (std::nothrow) ArrayPayload(*this); }
    PropertyType GetKind() const noexcept override { return PropertyType::Array; }
    // Elements are matched by position, on property ID and payload word, so the same elements in
    // another order make a different array. The counts are checked first because the loop uses one
    // index for both buffers.
    bool Equals(const PropertyPayload& other) const override
    {
        const Buffer<PropertyValue>* theirs = other.GetElements();
        if (theirs == nullptr || theirs->Count() != m_elements.Count()) return false;
        for (std::uint32_t i = 0; i < m_elements.Count(); ++i) {
            const PropertyValue& a = m_elements[i];
            const PropertyValue& b = (*theirs)[i];
            if (a.GetPropertyID() != b.GetPropertyID() ||
                !PayloadWordsEqual(a.GetType(), a.GetPayloadWord(), b.GetPayloadWord()))
                return false;
        }
        return true;
    }
    // Appends all of the other array's elements to this one; [a, b] plus [c] gives [a, b, c]. A
    // payload that is not an array changes nothing.
    void Add(const PropertyPayload& other) override
    {
        const Buffer<PropertyValue>* theirs = other.GetElements();
        if (theirs == nullptr) return;
        // Adding to m_elements while walking the same buffer could move the storage and would keep
        // extending the loop. With the copy, adding [a, b] to itself ends at [a, b, a, b].
        const Buffer<PropertyValue> copy(*theirs); // other may be this very payload
        for (const PropertyValue& v : copy) m_elements.Add(v);
    }
    bool Append(const PropertyValue& value) override { return m_elements.Add(value); }
    void Serialize(Archive& archive, const PropertyDefinition*) override
    {
        std::uint32_t count = m_elements.Count();
        if (archive.SerializeUInt32(count) == nullptr) return;
        if (archive.IsReading()) {
            // Each element takes at least its 4-byte header.
            if (std::uint64_t{count} * 4 > archive.GetBytesLeft()) {
                archive.SetError(E_FAIL);
                return;
            }
            // Clearing first drops the old elements, so each value that is read starts from a new
            // element and not from leftovers of the previous content.
            m_elements.Clear();
            if (!m_elements.Resize(count)) {
                archive.SetError(E_FAIL);
                return;
            }
        }
        // Stops at the first archive error. When reading, the array then already has its full
        // count, with the elements after the failing one left as Resize made them; callers have to
        // look at the archive's error state.
        for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) m_elements[i].Serialize(archive);
    }
    bool AssignFrom(const PropertyPayload& other) override
    {
        const Buffer<PropertyValue>* theirs = other.GetElements();
        if (theirs == nullptr) return false;
        m_elements = *theirs;
        return true;
    }
    bool ToString(const PropertyDefinition*, RefString& out, bool detail) const override
    {
        out = detail ? RefString::FromFormat("Array [%d items]", static_cast<int>(m_elements.Count()))
                     : RefString::FromFormat("%d", static_cast<int>(m_elements.Count()));
        return true;
    }
    bool GetCount(std::uint32_t& out) const override
    {
        out = m_elements.Count();
        return true;
    }
    bool GetAt(std::uint32_t index, PropertyValue& out) const override
    {
        if (index >= m_elements.Count()) return false;
        out = m_elements[index];
        return true;
    }
    // An index equal to the count appends, so an array can be filled in order from 0. With three
    // elements, index 2 replaces, index 3 appends and index 4 is refused, which keeps the array
    // free of gaps.
    bool SetAt(std::uint32_t index, const PropertyValue& value) override
    {
        if (index < m_elements.Count()) {
            m_elements[index] = value;
            return true;
        }
        if (index == m_elements.Count()) return m_elements.Add(value);
        return false;
    }
    // Moves the last element out before the shrink destroys its slot. On an empty array it returns
    // false and leaves out as it was.
    bool PopBack(PropertyValue& out) override
    {
        if (m_elements.IsEmpty()) return false;
        out = std::move(m_elements.Last());
        return m_elements.Resize(m_elements.Count() - 1);
    }
    std::uint32_t Count() const override { return m_elements.Count(); }
    Buffer<PropertyValue>* GetElements() override { return &m_elements; }
    const Buffer<PropertyValue>* GetElements() const override { return &m_elements; }
    PropertyValue* ElementAt(std::uint32_t index) override { return m_elements.Data() + index; }
    // Keeps the order of the rest by moving each later element down one slot, then drops the last:
    // removing index 1 from [a, b, c, d] gives [a, c, d]. The cost grows with the number of
    // elements after index.
    bool RemoveAt(std::uint32_t index) override
    {
        const std::uint32_t count = m_elements.Count();
        if (index >= count) return false;
        // Written as i + 1 < count rather than i < count - 1, so the unsigned arithmetic cannot
        // wrap.
        for (std::uint32_t i = index; i + 1 < count; ++i) m_elements[i] = std::move(m_elements[i + 1]);
        return m_elements.Resize(count - 1);
    }
    bool Swap(std::uint32_t i, std::uint32_t j) override
    {
        if (i >= m_elements.Count() || j >= m_elements.Count()) return false;
        std::swap(m_elements[i], m_elements[j]);
        return true;
    }

private:
    Buffer<PropertyValue> m_elements;
};

// ---- StringInfo --------------------------------------------------------------------------

class StringInfoPayload final : public PropertyPayload {
public:
    PropertyPayload* Clone() const override { return new (std::nothrow) StringInfoPayload(*this); }
    PropertyType GetKind() const noexcept override { return PropertyType::StringInfo; }
    bool Equals(const PropertyPayload& other) const override
    {
        StringInfo s;
        return other.GetStringInfo(s) && s == m_info;
    }
    bool IsEqual(const PropertyPayload& other) const override { return Equals(other); }
    bool IsNotEqual(const PropertyPayload& other) const override
    {
        StringInfo s;
        return other.GetStringInfo(s) && s != m_info;
    }
    // Both parts are required: a table other than InvalidDID and a StringInfo that is not empty.
    bool IsSet() const override { return m_info.GetTable() != InvalidDID && !m_info.IsEmpty(); }
    void Serialize(Archive& archive, const PropertyDefinition*) override { m_info.Serialize(archive); }
    bool ReadFromNode(PFileNode* node) override
    {
        RefString text;
        // The special word is looked for before the normal parse, without regard to case, because
        // it is not a regular string reference and must not be reported as a loading error.
        if (node != nullptr && node->GetLeafText(text) && platform::StrICmp(text.CStr(), "INVALID") == 0) {
            m_info = StringInfo();
            return true;
        }
        if (node == nullptr) return false;
        // Parsed into a local first, so a failed read leaves m_info with its previous value.
        StringInfo read;
        if (!read.ReadFromNode(node)) {
            node->ReportError(RefString("Error loading stringinfo!"));
            return false;
        }
        m_info = read;
        return true;
    }
    bool WriteToNode(PFileNode* node) const override
    {
        if (node == nullptr) return false;
        // Only a value that resolves is written in its normal form; anything else is written as
        // INVALID followed by -1.
        if (m_info.Resolve(false, false)) return m_info.WriteToNode(node);
        PFileNode* child = node->CreateChild();
        if (child == nullptr) return false;
        child->SetText(RefString("INVALID"));
        PFileNode* number = node->CreateChild();
        // The number is optional: if its node cannot be created, the word alone is kept and the
        // write still counts as done.
        if (number != nullptr) number->SetText(RefString("-1"));
        return true;
    }
    bool AssignFrom(const PropertyPayload& other) override { return other.GetStringInfo(m_info); }
    bool ToString(const PropertyDefinition* definition, RefString& out, bool detail) const override;
    bool GetStringInfo(StringInfo& out) const override
    {
        out = m_info;
        return true;
    }
    bool SetStringInfo(const StringInfo& value) override
    {
        m_info = value;
        return true;
    }

private:
    StringInfo m_info;
};

// Declared between the class and the body of ToString, which is why that method is defined outside
// the class.
bool FormatStringInfo(const StringInfo& info, RefString& out, bool detail);

bool StringInfoPayload::ToString(const PropertyDefinition*, RefString& out, bool detail) const
{
    return FormatStringInfo(m_info, out, detail);
}

// ---- Bitfield64 --------------------------------------------------------------------------

class Bitfield64Payload final : public PropertyPayload {
public:
    PropertyPayload* Clone() const override { return new (std::nothrow) Bitfield64Payload(*this); }
    PropertyType GetKind() const noexcept override { return PropertyType::Bitfield64; }
    bool Equals(const PropertyPayload& other) const override
    {
        std::uint64_t v = 0;
        return other.GetBits64(v) && v == m_bits;
    }
    bool IsEqual(const PropertyPayload& other) const override { return Equals(other); }
    bool IsNotEqual(const PropertyPayload& other) const override
    {
        std::uint64_t v = 0;
        return other.GetBits64(v) && v != m_bits;
    }
    // Orders the masks as unsigned numbers, so the highest differing bit decides; a mask with bit
    // 63 set is greater than any without it.
    bool CompareLess(const PropertyPayload& other, bool& less) const override
    {
        std::uint64_t v = 0;
        if (!other.GetBits64(v)) return false;
        less = m_bits < v;
        return true;
    }
    // True when each bit of the other mask is also set here: 0b1101 has all bits of 0b0101 but not
    // of 0b0010. An empty other mask is satisfied by any value.
    bool HasAllBits(const PropertyPayload& other) const override
    {
        std::uint64_t v = 0;
        return other.GetBits64(v) && (m_bits & v) == v;
    }
    void BitAnd(const PropertyPayload& other) override { Combine(other, [](std::uint64_t a, std::uint64_t b) { return a & b; }); }
    void BitOr(const PropertyPayload& other) override { Combine(other, [](std::uint64_t a, std::uint64_t b) { return a | b; }); }
    void BitXor(const PropertyPayload& other) override { Combine(other, [](std::uint64_t a, std::uint64_t b) { return a ^ b; }); }
    void SetBits(const PropertyPayload& other) override { BitOr(other); }
    // Removes the other mask's bits and keeps the rest: 0b1110 with 0b0110 cleared leaves 0b1000.
    void ClearBits(const PropertyPayload& other) override
    {
        Combine(other, [](std::uint64_t a, std::uint64_t b) { return a & ~b; });
    }
    void Complement() override { m_bits = ~m_bits; }
    void Serialize(Archive& archive, const PropertyDefinition*) override { Serialize64(archive, m_bits); }
    bool AssignFrom(const PropertyPayload& other) override { return other.GetBits64(m_bits); }
    bool ToString(const PropertyDefinition* definition, RefString& out, bool) const override
    {
        Buffer<RefString> names;
        // Bit names come from the property's definition, so without one there is no text and out
        // stays unchanged.
        if (definition == nullptr || !definition->GetBitNames64(m_bits, names)) return false;
        return JoinBitNames(names, out);
    }
    bool GetBits64(std::uint64_t& out) const override
    {
        out = m_bits;
        return true;
    }
    bool SetBits64(std::uint64_t value) override
    {
        m_bits = value;
        return true;
    }

private:
    // The other mask is copied into v before m_bits changes, so combining a payload with itself
    // works: xor gives 0, and and or leave the value as it is.
    template <class Op> void Combine(const PropertyPayload& other, Op op)
    {
        std::uint64_t v = 0;
        if (other.GetBits64(v)) m_bits = op(m_bits, v);
    }
    std::uint64_t m_bits = 0;
};

// ---- Color -------------------------------------------------------------------------------

class ColorPayload final : public PropertyPayload {
public:
    PropertyPayload* Clone() const override { return new (std::nothrow) ColorPayload(*this); }
    PropertyType GetKind() const noexcept override { return PropertyType::Color; }
    bool Equals(const PropertyPayload& other) const override
    {
        Color c;
        return other.GetColor(c) && Near(c.r, m_color.r) && Near(c.g, m_color.g) && Near(c.b, m_color.b) &&
               Near(c.a, m_color.a);
    }
    bool CompareLess(const PropertyPayload& other, bool& less) const override
    {
        Color c;
        if (!other.GetColor(c)) return false;
        less = PackColor(m_color) < PackColor(c);
        return true;
    }
    // Storing is lossy: components are clamped and packed into 32 bits, so a red of 2.0 comes back
    // as 1.0. A failed read leaves m_color unchanged.
    void Serialize(Archive& archive, const PropertyDefinition*) override
    {
        std::uint32_t packed = archive.IsWriting() ? PackColor(m_color) : 0;
        if (archive.SerializeUInt32(packed) != nullptr && archive.IsReading()) m_color = Color::FromPacked(packed);
    }
    // Three children (alpha 1) or four.
    bool ReadFromNode(PFileNode* node) override
    {
        return node != nullptr && ReadColorNode(node, m_color, node->GetChildCount() == 4, false);
    }
    bool WriteToNode(PFileNode* node) const override { return node != nullptr && WriteColorNode(node, m_color); }
    bool AssignFrom(const PropertyPayload& other) override { return other.GetColor(m_color); }
    bool ToString(const PropertyDefinition*, RefString& out, bool) const override
    {
        out = RefString::FromFormat("%.3f %.3f %.3f %.3f", static_cast<double>(m_color.r),
                                    static_cast<double>(m_color.g), static_cast<double>(m_color.b),
                                    static_cast<double>(m_color.a));
        return true;
    }
    bool GetColor(Color& out) const override
    {
        out = m_color;
        return true;
    }
    bool SetColor(const Color& value) override
    {
        m_color = value;
        return true;
    }

private:
    Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
};

// ---- Position ----------------------------------------------------------------------------

class PositionPayload final : public PropertyPayload {
public:
    PropertyPayload* Clone() const override { return new (std::nothrow) PositionPayload(*this); }
    PropertyType GetKind() const noexcept override { return PropertyType::Position; }
    bool Equals(const PropertyPayload& other) const override
    {
        Position p;
        return other.GetPosition(p) && p == m_position;
    }
    bool IsSet() const override { return m_position.IsValid(); }
    void Serialize(Archive& archive, const PropertyDefinition*) override { m_position.SerializeCompact(archive); }
    bool AssignFrom(const PropertyPayload& other) override { return other.GetPosition(m_position); }
    bool ToString(const PropertyDefinition*, RefString& out, bool) const override
    {
        m_position.ToString(out);
        return true;
    }
    bool GetPosition(Position& out) const override
    {
        out = m_position;
        return true;
    }
    bool SetPosition(const Position& value) override
    {
        m_position = value;
        return true;
    }

private:
    Position m_position;
};

// ---- Int64 -------------------------------------------------------------------------------

class Int64Payload final : public PropertyPayload {
public:
    PropertyPayload* Clone() const override { return new (std::nothrow) Int64Payload(*this); }
    PropertyType GetKind() const noexcept override { return PropertyType::Int64; }
    bool Equals(const PropertyPayload& other) const override { return Compare(other, [](auto a, auto b) { return a == b; }); }
    bool CompareLess(const PropertyPayload& other, bool& less) const override
    {
        std::int64_t v = 0;
        if (!other.GetInt64(v)) return false;
        less = m_value < v;
        return true;
    }
    // Two's complement wrap-around, computed unsigned so that overflow is defined.
    void Add(const PropertyPayload& other) override
    {
        // INT64_MAX plus 1 becomes INT64_MIN. Signed and unsigned addition, subtraction and
        // multiplication share the same low 64 bits, so negative operands come out right as well:
        // -2 times 3 gives -6.
        Apply(other, [](std::uint64_t a, std::uint64_t b) { return a + b; });
    }
    void Subtract(const PropertyPayload& other) override
    {
        Apply(other, [](std::uint64_t a, std::uint64_t b) { return a - b; });
    }
    void Multiply(const PropertyPayload& other) override
    {
        Apply(other, [](std::uint64_t a, std::uint64_t b) { return a * b; });
    }
    // Division by 0 and INT64_MIN / -1 leave the value unchanged.
    void Divide(const PropertyPayload& other) override
    {
        std::int64_t v = 0;
        if (!other.GetInt64(v) || v == 0 || (v == -1 && m_value == INT64_MIN)) return;
        // Division has to stay signed, unlike the operations above: -8 taken as unsigned and
        // halved would be a huge positive number instead of -4. The quotient is cut toward zero,
        // so -7 / 2 gives -3.
        m_value /= v;
    }
    bool IsGreater(const PropertyPayload& o) const override { return Compare(o, [](auto a, auto b) { return a > b; }); }
    bool IsGreaterOrEqual(const PropertyPayload& o) const override
    {
        return Compare(o, [](auto a, auto b) { return a >= b; });
    }
    bool IsLess(const PropertyPayload& o) const override { return Compare(o, [](auto a, auto b) { return a < b; }); }
    bool IsLessOrEqual(const PropertyPayload& o) const override
    {
        return Compare(o, [](auto a, auto b) { return a <= b; });
    }
    bool IsNotEqual(const PropertyPayload& o) const override { return Compare(o, [](auto a, auto b) { return a != b; }); }
    bool IsEqual(const PropertyPayload& o) const override { return Compare(o, [](auto a, auto b) { return a == b; }); }
    void Serialize(Archive& archive, const PropertyDefinition*) override
    {
        // Goes through an unsigned copy because Serialize64 works on unsigned words; a negative
        // value keeps its bit pattern both ways.
        std::uint64_t bits = static_cast<std::uint64_t>(m_value);
        Serialize64(archive, bits);
        if (archive.IsReading() && !archive.IsInError()) m_value = static_cast<std::int64_t>(bits);
    }
    bool ReadFromNode(PFileNode* node) override
    {
        if (node == nullptr) return false;
        RefString text;
        if (!node->GetLeafText(text)) {
            node->ReportError(RefString("Couldn't read value."));
            return false;
        }
        char* end = nullptr;
        // The conversion sets errno on overflow but does not clear it on success, so a stale
        // ERANGE from an earlier call would otherwise reject a good number.
        errno = 0;
        // Base 0 follows the C prefixes: "16" and "0x10" both give 16, while "010" is octal and
        // gives 8.
        const std::int64_t v = platform::StrToI64(text.CStr(), &end, 0);
        // Three ways to fail: no digits at all, which includes empty text; something left after
        // the number, as in "12x"; or a value out of range. In each case the error is reported and
        // m_value stays as it was.
        if (end == text.CStr() || *end != '\0' || errno == ERANGE) {
            node->ReportError(RefString("Not an int64."));
            return false;
        }
        m_value = v;
        return true;
    }
    bool WriteToNode(PFileNode* node) const override
    {
        return WriteNodeText(node, RefString::FromFormat("%I64d", static_cast<long long>(m_value)));
    }
    bool AssignFrom(const PropertyPayload& other) override { return other.GetInt64(m_value); }
    bool ToString(const PropertyDefinition*, RefString& out, bool detail) const override
    {
        const long long v = m_value;
        // With detail, 255 prints as 0x00000000000000FF (255) and -1 as 0xFFFFFFFFFFFFFFFF (-1);
        // without it, just the decimal number.
        out = detail ? RefString::FromFormat("0x%016I64X (%I64d)", v, v) : RefString::FromFormat("%I64d", v);
        return true;
    }
    bool GetInt64(std::int64_t& out) const override
    {
        out = m_value;
        return true;
    }
    bool SetInt64(std::int64_t value) override
    {
        m_value = value;
        return true;
    }

private:
    // Returns false when the other payload has no int64, whatever op is; this is why IsEqual and
    // IsNotEqual can both be false.
    template <class Op> bool Compare(const PropertyPayload& other, Op op) const
    {
        std::int64_t v = 0;
        return other.GetInt64(v) && op(m_value, v);
    }
    template <class Op> void Apply(const PropertyPayload& other, Op op)
    {
        std::int64_t v = 0;
        if (other.GetInt64(v))
            m_value = static_cast<std::int64_t>(op(static_cast<std::uint64_t>(m_value), static_cast<std::uint64_t>(v)));
    }
    std::int64_t m_value = 0;
};

// ---- BitSet ------------------------------------------------------------------------------

std::uint32_t WordsOf(const BitSet& set)
{
    return (set.BitCount() + 31) / 32;
}

// A bit mask of variable length. Several methods look at whole words, so bits in the last word
// beyond the bit count have to stay 0; otherwise Same, CompareLess and HasAllBits would see bits
// that are not part of the set.
class BitSetPayload final : public PropertyPayload {
public:
    PropertyPayload* Clone() const override { return new (std::nothrow) BitSetPayload(*this); }
    PropertyType GetKind() const noexcept override { return PropertyType::BitSet; }
    bool Equals(const PropertyPayload& other) const override
    {
        BitSet b;
        return other.GetBitSet(b) && Same(b);
    }
    bool IsEqual(const PropertyPayload& other) const override { return Equals(other); }
    bool IsNotEqual(const PropertyPayload& other) const override
    {
        BitSet b;
        return other.GetBitSet(b) && !Same(b);
    }
    // Words compared from the highest down (a missing word counts as 0).
    bool CompareLess(const PropertyPayload& other, bool& less) const override
    {
        BitSet b;
        if (!other.GetBitSet(b)) return false;
        less = false;
        const std::uint32_t n = std::max(WordsOf(m_bits), WordsOf(b));
        // Counts down with the decrement inside the test, so the unsigned index ends cleanly after
        // word 0 and the loop is skipped when n is 0.
        for (std::uint32_t i = n; i-- > 0;) {
            const std::uint32_t mine = Word(m_bits, i), theirs = Word(b, i);
            if (mine != theirs) {
                less = mine < theirs;
                break;
            }
        }
        return true;
    }
    // Walks the other set's words, since only its bits are required. If it is longer, the words
    // this set lacks read as 0, so a set bit up there makes the answer false.
    bool HasAllBits(const PropertyPayload& other) const override
    {
        BitSet b;
        if (!other.GetBitSet(b)) return false;
        for (std::uint32_t i = 0; i < WordsOf(b); ++i)
            if ((Word(m_bits, i) & b.Words()[i]) != b.Words()[i]) return false;
        return true;
    }
    void BitAnd(const PropertyPayload& other) override { Combine(other, false, [](auto a, auto b) { return a & b; }); }
    void BitOr(const PropertyPayload& other) override { Combine(other, true, [](auto a, auto b) { return a | b; }); }
    void BitXor(const PropertyPayload& other) override { Combine(other, true, [](auto a, auto b) { return a ^ b; }); }
    void SetBits(const PropertyPayload& other) override { BitOr(other); }
    // Needs no growth: bits beyond this set's end are already clear. If the other set is shorter,
    // its absent words read as 0 and leave this set's upper words unchanged.
    void ClearBits(const PropertyPayload& other) override
    {
        Combine(other, false, [](auto a, auto b) { return a & ~b; });
    }
    void Complement() override
    {
        const std::uint32_t bits = m_bits.BitCount();
        for (std::uint32_t i = 0; i < WordsOf(m_bits); ++i) m_bits.Words()[i] = ~m_bits.Words()[i];
        // Inverting whole words also turns on the unused bits of the last one, so they are masked
        // off. With 40 bits, 40 & 31 is 8 and the mask 0xFF is applied to word 1; with 64 bits the
        // last word is full and nothing needs masking.
        if ((bits & 31) != 0) m_bits.Words()[bits / 32] &= (1u << (bits & 31)) - 1;
    }
    void Serialize(Archive& archive, const PropertyDefinition*) override { SerializeBitSet(archive, m_bits); }
    bool AssignFrom(const PropertyPayload& other) override { return other.GetBitSet(m_bits); }
    bool ToString(const PropertyDefinition* definition, RefString& out, bool) const override
    {
        Buffer<RefString> names;
        if (definition == nullptr || !definition->GetBitNames(m_bits, names)) return false;
        return JoinBitNames(names, out);
    }
    bool GetBitSet(BitSet& out) const override
    {
        out = m_bits;
        return true;
    }
    bool SetBitSet(const BitSet& value) override
    {
        m_bits = value;
        return true;
    }

private:
    // Reads a word by index, giving 0 past the end, so that sets of different lengths can be
    // combined and compared.
    static std::uint32_t Word(const BitSet& set, std::uint32_t i) { return i < WordsOf(set) ? set.Words()[i] : 0u; }
    // Equal length is part of equality, and checking it first also keeps the loop within both word
    // arrays.
    bool Same(const BitSet& b) const
    {
        if (b.BitCount() != m_bits.BitCount()) return false;
        for (std::uint32_t i = 0; i < WordsOf(b); ++i)
            if (b.Words()[i] != m_bits.Words()[i]) return false;
        return true;
    }
    // grow: the result takes the longer bit count (or, xor); otherwise this set's count.
    template <class Op> void Combine(const PropertyPayload& other, bool grow, Op op)
    {
        BitSet b;
        if (!other.GetBitSet(b)) return;
        // If the set cannot be enlarged, the operation is dropped before any word is changed.
        // Or-ing a 40-bit set into a 32-bit one gives 40 bits, while and-ing the two keeps 32.
        if (grow && b.BitCount() > m_bits.BitCount() && !m_bits.Resize(b.BitCount())) return;
        for (std::uint32_t i = 0; i < WordsOf(m_bits); ++i) m_bits.Words()[i] = op(m_bits.Words()[i], Word(b, i));
    }
    BitSet m_bits;
};

} // namespace property_payload_detail

// Maps a type tag to a new payload holding that class's default. Null means either that the type
// has no payload class or that memory ran out; the caller cannot tell the two apart from the
// result. A new owning kind needs a case here.
PropertyPayload* CreatePropertyPayload(PropertyType type)
{
    using namespace property_payload_detail;
    switch (type) {
    case PropertyType::String: return new (std::nothrow) StringPayload();
    case PropertyType::HashedName: return new (std::nothrow) HashedNamePayload();
    case PropertyType::Waveform: return new (std::nothrow) WaveformPayload();
    case PropertyType::TimeStamp: return new (std::nothrow) TimeStampPayload();
    case PropertyType::Vector3: return new (std::nothrow) Vector3Payload();
    case PropertyType::InstanceID: return new (std::nothrow) InstanceIDPayload();
    case PropertyType::Struct: return new (std::nothrow) StructPayload();
    case PropertyType::Array: return new (std::nothrow) ArrayPayload();
    case PropertyType::StringInfo: return new (std::nothrow) StringInfoPayload();
    case PropertyType::Bitfield64: return new (std::nothrow) Bitfield64Payload();
    case PropertyType::Color: return new (std::nothrow) ColorPayload();
    case PropertyType::Position: return new (std::nothrow) PositionPayload();
    case PropertyType::Int64: return new (std::nothrow) Int64Payload();
    case PropertyType::BitSet: return new (std::nothrow) BitSetPayload();
    default: return nullptr;
    }
}

// ---- Time base ---------------------------------------------------------------------------

namespace {
// One process-wide source with no locking around it. While it is null, GetPropertyTimeBase falls
// back to the clock.
PropertyTimeSource g_propertyTimeSource = nullptr;
}

// Replaces the time base for all relative TimeStamp storage from the next call on. Passing null
// returns to the clock. A source has to stay callable for as long as it is installed.
void SetPropertyTimeSource(PropertyTimeSource source) noexcept
{
    g_propertyTimeSource = source;
}

// The reference point for TimeStampPayload::Serialize. An installed source comes first, then the
// clock if it is ready, then 0.0; with a base of 0.0 the relative form holds the time itself.
double GetPropertyTimeBase()
{
    if (g_propertyTimeSource != nullptr) return g_propertyTimeSource();
    return Clock::IsReady() ? Clock::Get()->GetTime() : 0.0;
}

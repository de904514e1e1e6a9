// Small script records of plain fields that scripts create, copy and save: ScriptRecord379
// (type 379), ScriptRecord1935 (1935), ScriptRecord1942 (1942), ScriptRecord396 (396),
// ScriptRecord3911 (3911, a list of timed id entries), GameRecord3710 (3710, a list of word triples),
// DescriptionChoiceList (395, a list of choice entries of type 392), GameRecord3346 (3346), ScriptEntityPoint (386),
// PropertyDataEntry (3181) and PlayerPropertyRecord (414 and 433).
//
// Saved forms: the fields in order, 4 bytes per word and float, one byte per flag (any byte
// other than 0 or 1 fails the read), 8 bytes per id and double; lists are a 32-bit count and
// the entries (a count larger than the bytes left fails and leaves the list as it was).
// ScriptRecord396 and ScriptEntityPoint save nothing: their script values only need to exist.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "engine/shared/database/DataIDPair.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

class VisualDesc;

class Archive;
struct SocialGroupMember;

class ScriptRecord379 {
public:
    ScriptRecord379() = default;
    ScriptRecord379(const ScriptRecord379&) = default;
    ScriptRecord379& operator=(const ScriptRecord379&) = default;
    virtual ~ScriptRecord379() = default;

    std::uint32_t GetID() const noexcept { return recordID; }
    void Serialize(Archive& archive);

    std::uint32_t recordID = 0;
    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;
    std::uint32_t word3 = 0;
    std::uint32_t word4 = 0;
    bool flag1 = true;
    std::uint32_t word5 = 0;
    std::uint32_t word6 = 0;
    bool flag2 = false;
    bool flag3 = false;
};

class ScriptRecord1935 {
public:
    ScriptRecord1935() = default;
    ScriptRecord1935(const ScriptRecord1935&) = default;
    ScriptRecord1935& operator=(const ScriptRecord1935&) = default;
    virtual ~ScriptRecord1935() = default;

    // The id, three texts of at least a byte each and four words.
    static constexpr std::uint32_t kMinSavedBytes = 4 + 3 + 16;

    std::uint32_t GetID() const noexcept { return recordID; }
    const StringInfo& GetName() const noexcept { return name; }
    void Reset() { *this = ScriptRecord1935(); }
    void Serialize(Archive& archive);

    std::uint32_t recordID = 0;
    StringInfo name;
    StringInfo text2;
    StringInfo text3;
    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;
    std::uint32_t word3 = 0;
    std::uint32_t word4 = 0;
};

class ScriptRecord1942 {
public:
    struct Pair {
        std::uint32_t id = 0;
        std::uint32_t value = 0;
        bool operator==(const Pair&) const = default;
    };

    ScriptRecord1942() = default;
    ScriptRecord1942(const ScriptRecord1942&) = default;
    ScriptRecord1942& operator=(const ScriptRecord1942&) = default;
    virtual ~ScriptRecord1942() = default;

    bool HasIdB() const noexcept { return idB != 0; }
    bool HasFirstPairId() const noexcept { return pairs[0].id != 0; }
    // Every field equal.
    bool operator==(const ScriptRecord1942& other) const noexcept;
    void Serialize(Archive& archive);

    std::uint32_t idA = 0;
    std::uint32_t idB = 0;
    std::uint32_t word = 0;
    bool flag = false;
    Pair pairs[4];
    std::uint32_t word2 = 0;
};

struct ScriptRecord396 {
    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;
};

// {InstanceID, two floats, time}: an empty slot is the invalid id, 0, 0 and -1.0.
struct TimedIdEntry {
    InstanceID id = kInvalidEntityInstanceID;
    float value1 = 0.0f;
    float value2 = 0.0f;
    double time = -1.0;

    bool operator==(const TimedIdEntry&) const = default;
    void Serialize(Archive& archive);
};

class ScriptRecord3911 {
public:
    ScriptRecord3911() = default;
    ScriptRecord3911(const ScriptRecord3911&) = default;
    ScriptRecord3911& operator=(const ScriptRecord3911&) = default;
    virtual ~ScriptRecord3911() = default;

    bool Append(InstanceID id, float value1, float value2, double time)
    {
        return entries.Add(TimedIdEntry{id, value1, value2, time});
    }
    void Serialize(Archive& archive);

    Buffer<TimedIdEntry> entries;
};

// Three plain words, stored as they are.
struct WordTriple {
    static constexpr std::uint32_t kMinSavedBytes = 12;
    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;
    std::uint32_t word3 = 0;

    bool operator==(const WordTriple&) const = default;
    void Serialize(Archive& archive);
};

// A list of word triples (type 3710); saved as the list.
class GameRecord3710 {
public:
    GameRecord3710() = default;
    GameRecord3710(const GameRecord3710&) = default;
    GameRecord3710& operator=(const GameRecord3710&) = default;
    virtual ~GameRecord3710() = default;

    bool Append(const WordTriple& entry) { return entries.Add(entry); }
    void Serialize(Archive& archive);

    Buffer<WordTriple> entries;
};

// The choice entry of a description (type 392): a record id and the chosen data id pair.
class DescriptionChoice {
public:
    DescriptionChoice() = default;
    DescriptionChoice(std::uint32_t id, const DataIDPair& value) : recordID(id), choice(value) {}
    DescriptionChoice(const DescriptionChoice&) = default;
    DescriptionChoice& operator=(const DescriptionChoice&) = default;
    virtual ~DescriptionChoice() = default;

    std::uint32_t GetID() const noexcept { return recordID; }
    void Serialize(Archive& archive);

    std::uint32_t recordID = 0;
    DataIDPair choice;
};

class DescriptionChoiceList {
public:
    DescriptionChoiceList() = default;
    DescriptionChoiceList(const DescriptionChoiceList&) = default;
    DescriptionChoiceList& operator=(const DescriptionChoiceList&) = default;
    virtual ~DescriptionChoiceList() = default;

    void Clear() { entries.Resize(0); }
    bool Append(std::uint32_t recordId, const DataIDPair& choice)
    {
        return entries.Add(DescriptionChoice(recordId, choice));
    }
    void Serialize(Archive& archive);
    // Each choice in order becomes a slot value of the description's root part: the entry's
    // record id names the appearance table, its pair the key and the value.
    void ApplyTo(VisualDesc& visual) const;

    Buffer<DescriptionChoice> entries;
};

class GameRecord3346 {
public:
    GameRecord3346() = default;
    GameRecord3346(const GameRecord3346&) = default;
    GameRecord3346& operator=(const GameRecord3346&) = default;
    virtual ~GameRecord3346() = default;

    // A version word (1 when writing, ignored when reading), the two words, the two doubles.
    void Serialize(Archive& archive);

    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;
    double time1 = -1.0;
    double time2 = -1.0;
};

struct ScriptEntityPoint {
    std::uint32_t words[5] = {0, 0, 0, 0, 0};
    InstanceID id = kInvalidEntityInstanceID;
    std::uint32_t last = 0;
};

// A property value with the kind and time it was recorded at; created all zero.
struct PropertyDataEntry {
    std::uint32_t kind = 0;
    std::uint32_t time = 0;
    PropertyValue value;

    void Serialize(Archive& archive);
    // "<local date and time> : <kind's name> Data <value>". The date is the localised text
    // when the string tables render it, else "YYYY-MM-DD hh:mm:ss", and left out when the
    // time cannot be converted; a kind without a name gives the empty name.
    RefWString Describe() const;
};

// What a chat participant record says about a player: its properties (already unpacked from the
// chat service's blobs; a blob that did not read is simply absent), its name, the value of the
// enumeration 0x10000DF0 and its id.
struct ChatParticipantSource {
    PropertyCollection properties;
    RefWString name;
    std::uint32_t enumValue = 0;
    InstanceID id = kInvalidEntityInstanceID;
};

// Another player character as a bag of properties: a complete property collection.
class PlayerPropertyRecord : public PropertyCollection {
public:
    static constexpr PropertyID kName = 0x354;
    static constexpr PropertyID kId = 0x4D2;
    static constexpr PropertyID kText = 0x10003086;
    static constexpr PropertyID kChatEnum = 0x10000DF0;

    using PropertyCollection::PropertyCollection;

    // Each setter stores nothing when the property is not defined with the expected type.
    bool SetName(const StringInfo& name) { return SetStringInfo(kName, name); }
    bool SetId(InstanceID id) { return SetInstanceID(kId, id); }
    bool SetTextProperty(const StringInfo& text) { return SetStringInfo(kText, text); }
    bool SetValue(const PropertyValue& value) { return Set(value); }
    // Every property of other, overwriting; merging a record into itself changes nothing.
    bool MergeFrom(const PropertyCollection& other) { return &other == this || CopyValuesFrom(other, true); }

    // The name, empty when absent or of another type.
    StringInfo GetName() const;
    // The id; out untouched when absent.
    bool GetId(InstanceID& out) const { return GetInstanceID(kId, out); }

    static bool GetTextOfValue(const PropertyValue& value, StringInfo& out) { return value.GetStringInfo(out); }

    // The id, then the source's properties, its enumeration and its name, each overwriting what
    // came before (so the name wins over a name among the properties).
    bool FillFromChatSource(const ChatParticipantSource& source);
    static PlayerPropertyRecord FromGroupMember(const SocialGroupMember& member);
};

// The global event messages that carry keyed property values for the process-wide keyed
// property store (0xFC, 0xFB), and 0x54, which the global event handler takes and ignores.
//
// Both ask their recipient for IGlobalEventSink first: without it the result is
// E_NOINTERFACE and nothing is applied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/string/RefWString.h"
#include "game/client/eventmsg/MessageRecords.h"
#include "net/message/NetMessage.h"

// The store of property values by (key, subkey) that two script natives read. Its owner
// installs it; ApplyEntries does nothing while none exists.
class KeyedPropertyStore {
public:
    virtual ~KeyedPropertyStore() = default;
    // Keeps one value per (key, subkey): a new one replaces or merges into the old.
    virtual void InsertOrMerge(std::uint32_t key, std::uint32_t subkey, const PropertyValue& value) = 0;

    static void SetCurrent(KeyedPropertyStore* store) noexcept;
    static KeyedPropertyStore* GetCurrent() noexcept;
    // Every entry in order to the current store's InsertOrMerge.
    static void ApplyEntries(const std::vector<KeyedValueEntry>& entries);
};

// The client's store: one value per (key, subkey), a later value taking the place of the earlier.
class KeyedPropertyTable final : public KeyedPropertyStore {
public:
    void InsertOrMerge(std::uint32_t key, std::uint32_t subkey, const PropertyValue& value) override;
    // False when nothing is kept under (key, subkey); out is then untouched.
    bool Find(std::uint32_t key, std::uint32_t subkey, PropertyValue& out) const;
    std::size_t Count() const noexcept { return m_values.size(); }

private:
    std::map<std::pair<std::uint32_t, std::uint32_t>, PropertyValue> m_values;
};

template <std::uint32_t TypeId> class KeyedEntriesMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = TypeId;
    KeyedEntriesMessage() : NetMessage(kTypeId) {}
    HRESULT Execute(MessageTarget* target) override;
    // A 32-bit count, then key, subkey and value per entry.
    void Serialize(Archive& archive) override;
    std::vector<KeyedValueEntry> entries;

private:
    ~KeyedEntriesMessage() override = default;
};

using Msg_00FC = KeyedEntriesMessage<0xFC>;
using Msg_00FB = KeyedEntriesMessage<0xFB>;

class Msg_0054 final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x54;
    Msg_0054() : NetMessage(kTypeId) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    std::uint32_t word1 = 0;
    RefWString text;
    std::vector<RefWString> texts;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    std::uint32_t word2 = 0;

private:
    ~Msg_0054() override = default;
};

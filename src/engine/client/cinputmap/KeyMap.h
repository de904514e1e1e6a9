// KeyMap: which control triggers which action. The device table that control keys index,
// the meta keys (controls that set a bit of the meta-key state while held) and the bindings,
// grouped into input maps by input-map id. The input manager owns one merged key map; the
// built-in ones are database objects of data type 44; key map files read into a temporary
// one.
//
// Control key: {device index (bits 24..31), sub-control (16..23), control code (0..15)}.
// Meta masks are stored bit-reversed against the file: meta key n is bit 1 << (32 - n).
//
// Guarantees: two bindings are equal when their control keys and meta masks are equal and
// their activations share a bit, and an input map never holds two equal bindings (the one
// already there wins). Merges translate device indices through the device table and leave
// out what cannot be translated. The archive reader checks every count against the bytes
// left and every bucket count before it allocates; a failed read keeps what was read.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/container/HashMap.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DBObject.h"
#include "platform/base/Guid.h"

constexpr std::uint32_t MakeControlKey(std::uint32_t device, std::uint32_t sub, std::uint32_t code)
{
    return ((device & 0xFF) << 24) | ((sub & 0xFF) << 16) | (code & 0xFFFF);
}
constexpr std::uint32_t ControlKeyDevice(std::uint32_t key)
{
    return key >> 24;
}
constexpr std::uint32_t ControlKeySub(std::uint32_t key)
{
    return (key >> 16) & 0xFF;
}
constexpr std::uint32_t ControlKeyCode(std::uint32_t key)
{
    return key & 0xFFFF;
}
constexpr std::uint32_t WithDevice(std::uint32_t key, std::uint32_t device)
{
    return (key & 0x00FFFFFF) | ((device & 0xFF) << 24);
}

// The meta-key flags of the file and the stored mask are bit-reversals of each other.
std::uint32_t ReverseBits32(std::uint32_t value);

struct KeyMapDevice {
    std::uint32_t kind = 0;
    GUID guid{};
};

struct MetaKeyRecord {
    std::uint32_t controlKey = 0;
    std::uint8_t extra = 0;
    std::uint32_t mask = 0;
};

// A binding as queries hand it out.
struct KeyBindingInfo {
    std::uint32_t controlKey = 0;
    std::uint8_t extra = 0;
    std::uint32_t metaMask = 0;
    std::uint32_t activation = 0;
    bool user = false;
    std::uint32_t action = 0;
};

// The binding record, chained by its control key.
struct KeyBindingNode {
    std::uint32_t key = 0; // the control key
    KeyBindingNode* next = nullptr;
    std::uint8_t extra = 0;
    std::uint32_t metaMask = 0;
    std::uint32_t activation = 0;
    std::uint32_t action = 0;
    bool user = false;
};

inline constexpr std::uint32_t kBindingFlagUser = 0x01;
inline constexpr std::uint32_t kBindingFlagFront = 0x02;

class InputMap {
public:
    explicit InputMap(std::uint32_t id) : m_id(id) {}
    ~InputMap();
    InputMap(const InputMap&) = delete;
    InputMap& operator=(const InputMap&) = delete;

    std::uint32_t GetId() const { return m_id; }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(m_order.size()); }
    const std::vector<std::unique_ptr<KeyBindingNode>>& Bindings() const { return m_order; }

    // True in every case; an equal binding already present stays and is moved instead.
    bool Add(const KeyBindingInfo& binding, std::uint32_t flags);
    bool Remove(std::uint32_t controlKey, std::uint32_t metaMask, std::uint32_t activation);
    bool RemoveAction(std::uint32_t action);
    bool RemoveDefaults();
    KeyBindingNode* FindEqual(std::uint32_t controlKey, std::uint32_t metaMask, std::uint32_t activation) const;
    // The first binding chained under the key (walk on with NextOfKey).
    KeyBindingNode* FirstOfKey(std::uint32_t controlKey) const { return m_byKey.FindNode(controlKey); }
    static KeyBindingNode* NextOfKey(const KeyBindingNode* node)
    {
        for (KeyBindingNode* n = node->next; n != nullptr; n = n->next)
            if (n->key == node->key) return n;
        return nullptr;
    }

private:
    void Unchain(KeyBindingNode* node);
    void Erase(std::size_t index);

    std::uint32_t m_id;
    HashMap<KeyBindingNode> m_byKey;
    std::vector<std::unique_ptr<KeyBindingNode>> m_order;
};

class KeyMap : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 44;
    static constexpr std::uint32_t kMapSelector = 8;

    KeyMap() = default;
    ~KeyMap() override;

    void Serialize(Archive& archive) override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new KeyMap(); }

    RefString name = RefString("User Defined Keymap");
    GUID guid{};
    std::vector<KeyMapDevice> devices;
    std::uint32_t definedMetaBits = 0;

    // ---- Devices ----
    // The index of the GUID in the device table, or -1.
    std::int32_t FindDevice(const GUID& guid) const;
    // The index of the GUID, appended with the kind when missing; -1 when the table is full.
    std::int32_t FindOrAddDevice(std::uint32_t kind, const GUID& guid);
    // The kind of a device index; 0 when there is no such device.
    std::uint32_t DeviceKind(std::uint32_t index) const { return index < devices.size() ? devices[index].kind : 0; }
    // Appends the eight built-in devices whose GUIDs are missing.
    void AddBuiltInDevices();

    // ---- Meta keys ----
    const std::vector<MetaKeyRecord>& MetaKeys() const { return m_metaOrder; }
    // Adds a record; a control already listed keeps its mask and moves to the end.
    void AddMetaKey(std::uint32_t controlKey, std::uint8_t extra, std::uint32_t mask);
    // The mask of a meta-key control, 0 when it is none.
    std::uint32_t MetaMaskOf(std::uint32_t controlKey) const
    {
        const auto* node = m_metaByKey.FindNode(controlKey);
        return node != nullptr ? node->value : 0;
    }
    // The control of the first meta key with exactly this mask; false when none.
    bool FindMetaKeyControl(std::uint32_t mask, std::uint32_t& controlKey) const;

    // ---- Input maps ----
    const std::vector<std::unique_ptr<InputMap>>& InputMaps() const { return m_maps; }
    InputMap* FindInputMap(std::uint32_t id) const
    {
        const auto* node = m_mapById.FindNode(id);
        return node != nullptr ? node->value : nullptr;
    }
    InputMap* GetOrCreateInputMap(std::uint32_t id);
    void RemoveInputMap(std::uint32_t id);

    bool AddBinding(std::uint32_t inputMap, std::uint32_t action, std::uint32_t controlKey, std::uint8_t extra,
                    std::uint32_t metaMask, std::uint32_t activation, std::uint32_t flags);
    bool RemoveBinding(std::uint32_t inputMap, const KeyBindingInfo& probe);
    bool RemoveActionBindings(std::uint32_t inputMap, std::uint32_t action);
    bool RemoveDefaultBindings();
    bool GetBindingsForAction(std::uint32_t inputMap, std::uint32_t action, std::vector<KeyBindingInfo>& out) const;
    bool GetBindingsForControl(std::uint32_t inputMap, const KeyBindingInfo& probe,
                               std::vector<KeyBindingInfo>& out) const;

    // Removes all meta keys and input maps; name, GUID and device table stay.
    void Clear();
    bool Merge(const KeyMap& source, bool lenient);
    KeyMap* Clone() const;
    bool Assign(const KeyMap& source);

private:
    void SerializeMetaKeys(Archive& archive);
    void SerializeInputMaps(Archive& archive);

    HashTable<HashMapNode<std::uint32_t, std::uint32_t>> m_metaByKey;
    std::vector<MetaKeyRecord> m_metaOrder;
    HashTable<HashMapNode<std::uint32_t, InputMap*>> m_mapById;
    std::vector<std::unique_ptr<InputMap>> m_maps;
};

// Files the data-type-44 object cache (the first registration wins).
bool RegisterKeyMapType();

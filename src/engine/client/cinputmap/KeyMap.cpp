/*
 * Holds control bindings grouped into input maps, together with the device table and meta keys
 * they refer to, and loads, saves and merges the whole set. A control key carries an index into
 * the device table, so keys from one KeyMap mean nothing in another until Merge has translated
 * them. Each InputMap keeps its bindings twice: m_order owns the nodes and fixes their order,
 * while m_byKey only links them for lookup by key, so each change must touch both. KeyMap pairs
 * m_maps with m_mapById, and m_metaOrder with m_metaByKey, in the same way.
 */
#include "engine/client/cinputmap/KeyMap.h"

#include <algorithm>

#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"
#include "engine/client/cinputmap/InputNames.h"
#include "engine/shared/database/DBTypeCache.h"

// Moves bit i to bit 31 - i by shifting bits out at the bottom of value and in at the bottom of
// out: 0x00000001 becomes 0x80000000 and 0x00000006 becomes 0x60000000. Applying it twice gives
// the value back.
std::uint32_t ReverseBits32(std::uint32_t value)
{
    std::uint32_t out = 0;
    for (int i = 0; i < 32; ++i) {
        out = (out << 1) | (value & 1u);
        value >>= 1;
    }
    return out;
}

namespace {

// Key and meta mask must agree exactly, but activations need only share a bit. A binding stored
// with 0x03 matches a probe of 0x01 or 0x02, while 0x01 and 0x02 do not match each other. A probe
// activation of 0 matches nothing.
bool Equal(const KeyBindingNode& node, std::uint32_t key, std::uint32_t metaMask, std::uint32_t activation)
{
    return node.key == key && node.metaMask == metaMask && (node.activation & activation) != 0;
}

KeyBindingInfo InfoOf(const KeyBindingNode& node)
{
    return KeyBindingInfo{node.key, node.extra, node.metaMask, node.activation, node.user, node.action};
}

// Handles both directions through one 16-byte window of the archive. When the window cannot be
// had, the GUID stays as it was and the caller finds out through IsInError.
void SerializeGuid(Archive& archive, GUID& guid)
{
    std::uint8_t* p = archive.GetBytes(16);
    if (p == nullptr) return;
    // A 32-bit word, two 16-bit words, then the eight bytes as one 64-bit value: little-endian
    // words, so the bytes of the last field come in their own order.
    if (archive.IsWriting()) {
        // Shifts rather than a memory copy fix the byte order whatever the host uses: Data1 =
        // 0x6F1D2B61 is stored as 61 2B 1D 6F.
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<std::uint8_t>(guid.Data1 >> (8 * i));
        p[4] = static_cast<std::uint8_t>(guid.Data2);
        p[5] = static_cast<std::uint8_t>(guid.Data2 >> 8);
        p[6] = static_cast<std::uint8_t>(guid.Data3);
        p[7] = static_cast<std::uint8_t>(guid.Data3 >> 8);
        for (int i = 0; i < 8; ++i)
            p[8 + i] = guid.Data4[i];
    } else {
        guid.Data1 = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                     (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        guid.Data2 = static_cast<std::uint16_t>(p[4] | (p[5] << 8));
        guid.Data3 = static_cast<std::uint16_t>(p[6] | (p[7] << 8));
        for (int i = 0; i < 8; ++i)
            guid.Data4[i] = p[8 + i];
    }
}

// Reads a bucket count and an entry count, refusing counts the bytes left cannot hold and
// bucket counts that could not be allocated for so few entries.
bool ReadCounts(Archive& archive, std::uint32_t& buckets, std::uint32_t& count, std::uint32_t entryBytes)
{
    // On a reading archive these calls fill the two variables in, despite the name; the values
    // passed in do not matter.
    WriteVarUInt(buckets, archive);
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return false;
    // With 11 buckets up to 22 entries are accepted and 23 are refused. The sums use 64 bits
    // because 0x20000000 entries of 8 bytes would wrap to 0 in 32 bits and pass the size test.
    if (std::uint64_t{count} > 2 * std::uint64_t{buckets} ||
        std::uint64_t{count} * entryBytes > archive.GetBytesLeft() || !HashMapBucketCountIsPlausible(buckets, count)) {
        archive.SetError(E_FAIL);
        return false;
    }
    return true;
}

} // namespace

// ---- InputMap ----------------------------------------------------------------------------

InputMap::~InputMap()
{
    // The nodes belong to m_order, so the table must let go of them without deleting any.
    m_byKey.UnlinkAll();
}

KeyBindingNode* InputMap::FindEqual(std::uint32_t controlKey, std::uint32_t metaMask, std::uint32_t activation) const
{
    // Walks only the nodes chained under this key; Equal then tells apart bindings that differ in
    // meta mask or activation.
    for (KeyBindingNode* node = m_byKey.FindNode(controlKey); node != nullptr; node = NextOfKey(node))
        if (Equal(*node, controlKey, metaMask, activation)) return node;
    return nullptr;
}

// Puts a binding at the front or back of the order and returns true in either case. The user mark
// comes from kBindingFlagUser in flags; the user field of the passed info is not looked at.
bool InputMap::Add(const KeyBindingInfo& binding, std::uint32_t flags)
{
    const bool front = (flags & kBindingFlagFront) != 0;
    // A matching binding is moved, not duplicated, and the node keeps its stored fields. Its
    // address does not change either, so the links in m_byKey stay valid and need no update.
    if (KeyBindingNode* existing = FindEqual(binding.controlKey, binding.metaMask, binding.activation)) {
        auto it = std::find_if(m_order.begin(), m_order.end(), [&](const auto& p) { return p.get() == existing; });
        // Ownership has to leave the vector before the slot is erased, or erasing it would destroy
        // the node.
        std::unique_ptr<KeyBindingNode> moved = std::move(*it);
        m_order.erase(it);
        if (front)
            m_order.insert(m_order.begin(), std::move(moved));
        else
            m_order.push_back(std::move(moved));
        return true;
    }
    auto node = std::make_unique<KeyBindingNode>();
    node->key = binding.controlKey;
    node->extra = binding.extra;
    node->metaMask = binding.metaMask;
    node->activation = binding.activation;
    node->action = binding.action;
    node->user = (flags & kBindingFlagUser) != 0;
    // Linked while node still holds the pointer, since the move into m_order below empties it. The
    // node itself stays at the same address.
    m_byKey.InsertNodeMulti(node.get());
    if (front)
        m_order.insert(m_order.begin(), std::move(node));
    else
        m_order.push_back(std::move(node));
    return true;
}

// Only unlinks the target; the node stays alive in m_order until Erase drops it.
void InputMap::Unchain(KeyBindingNode* target)
{
    // Take the key's chain apart and link back all but the target, keeping their order.
    KeyBindingNode* kept[64];
    // Overflow for keys with more than 64 other bindings; shorter chains need no allocation.
    std::vector<KeyBindingNode*> more;
    std::size_t count = 0;
    // Remove takes off one node of the key per call, so the loop ends when the chain is empty.
    while (KeyBindingNode* node = m_byKey.Remove(target->key)) {
        if (node == target) continue;
        if (count < 64)
            kept[count++] = node;
        else
            more.push_back(node);
    }
    // Nodes go back last to first. The overflow was taken off after the first 64, so it has to be
    // relinked before them.
    for (std::size_t i = more.size(); i-- > 0;)
        m_byKey.InsertNodeMulti(more[i]);
    for (std::size_t i = count; i-- > 0;)
        m_byKey.InsertNodeMulti(kept[i]);
}

void InputMap::Erase(std::size_t index)
{
    // Unlinking comes first because it reads the node's key, and because erasing the slot destroys
    // the node, which would leave m_byKey pointing at freed memory. index must be below
    // m_order.size().
    Unchain(m_order[index].get());
    m_order.erase(m_order.begin() + static_cast<std::ptrdiff_t>(index));
}

bool InputMap::Remove(std::uint32_t controlKey, std::uint32_t metaMask, std::uint32_t activation)
{
    // Searches in binding order and removes only the first match, even when a probe such as 0x03
    // overlaps several bindings of the key.
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        if (Equal(*m_order[i], controlKey, metaMask, activation)) {
            Erase(i);
            return true;
        }
    }
    return false;
}

bool InputMap::RemoveAction(std::uint32_t action)
{
    bool removed = false;
    // Runs from the end so that erasing entry i shifts only entries already visited.
    for (std::size_t i = m_order.size(); i-- > 0;) {
        if (m_order[i]->action == action) {
            Erase(i);
            removed = true;
        }
    }
    return removed;
}

bool InputMap::RemoveDefaults()
{
    bool removed = false;
    for (std::size_t i = m_order.size(); i-- > 0;) {
        // A default is a binding whose user mark is not set.
        if (!m_order[i]->user) {
            Erase(i);
            removed = true;
        }
    }
    return removed;
}

// ---- KeyMap ------------------------------------------------------------------------------

KeyMap::~KeyMap() = default;

void KeyMap::Reset()
{
    name = RefString("User Defined Keymap");
    guid = GUID{};
    devices.clear();
    Clear();
}

// The GUID alone identifies a device; its kind is not compared. The index returned is the one
// control keys carry.
std::int32_t KeyMap::FindDevice(const GUID& g) const
{
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (devices[i].guid == g) return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t KeyMap::FindOrAddDevice(std::uint32_t kind, const GUID& g)
{
    const std::int32_t found = FindDevice(g);
    // An entry with this GUID is returned even if its kind differs from the one asked for. Merge
    // compares the kinds itself.
    if (found >= 0) return found;
    // Serialize accepts at most 256 devices when reading, so the table stops there and a new GUID
    // gets -1.
    if (devices.size() >= 256) return -1;
    devices.push_back(KeyMapDevice{kind, g});
    return static_cast<std::int32_t>(devices.size() - 1);
}

// On an empty table the order fixes the indices: keyboard 0, mouse 1, virtual 2, joystick 3 and
// the gamepads 4 to 7. Devices already present keep their place, so calling this twice adds
// nothing.
void KeyMap::AddBuiltInDevices()
{
    const KeyMapDevice builtIn[] = {{kDeviceKindKeyboard, GUID_SysKeyboard}, {kDeviceKindMouse, GUID_SysMouse},
                                    {kDeviceKindVirtual, GUID_Virtual},      {kDeviceKindJoystick, GUID_SysJoystick},
                                    {kDeviceKindJoystick, GamepadGuid(0)},   {kDeviceKindJoystick, GamepadGuid(1)},
                                    {kDeviceKindJoystick, GamepadGuid(2)},   {kDeviceKindJoystick, GamepadGuid(3)}};
    for (const KeyMapDevice& device : builtIn)
        FindOrAddDevice(device.kind, device.guid);
}

void KeyMap::AddMetaKey(std::uint32_t controlKey, std::uint8_t extra, std::uint32_t mask)
{
    auto it = std::find_if(m_metaOrder.begin(), m_metaOrder.end(),
                           [&](const MetaKeyRecord& r) { return r.controlKey == controlKey; });
    if (it != m_metaOrder.end()) {
        // Copied before the erase, which invalidates the iterator. A known key moves to the end of
        // the order, which matters to FindMetaKeyControl when several keys share a mask.
        MetaKeyRecord kept = *it;
        m_metaOrder.erase(it);
        m_metaOrder.push_back(kept);
    } else {
        m_metaOrder.push_back(MetaKeyRecord{controlKey, extra, mask});
        m_metaByKey.Set(controlKey, mask);
    }
    definedMetaBits |= mask;
}

bool KeyMap::FindMetaKeyControl(std::uint32_t mask, std::uint32_t& controlKey) const
{
    for (const MetaKeyRecord& record : m_metaOrder) {
        // Compares the whole mask, not single bits, and the earliest record wins. controlKey is
        // left alone when nothing matches.
        if (record.mask == mask) {
            controlKey = record.controlKey;
            return true;
        }
    }
    return false;
}

InputMap* KeyMap::GetOrCreateInputMap(std::uint32_t id)
{
    if (InputMap* map = FindInputMap(id)) return map;
    // Each map is allocated on its own, so the pointers in m_mapById and those handed to callers
    // survive when m_maps grows.
    m_maps.push_back(std::make_unique<InputMap>(id));
    m_mapById.Set(id, m_maps.back().get());
    return m_maps.back().get();
}

void KeyMap::RemoveInputMap(std::uint32_t id)
{
    // The index entry goes before the map it points to, so the table is never left with a pointer
    // to a destroyed map.
    m_mapById.RemoveAndDelete(id);
    m_maps.erase(std::remove_if(m_maps.begin(), m_maps.end(), [&](const auto& m) { return m->GetId() == id; }),
                 m_maps.end());
}

// Creates the input map when the id is new, unlike the removing and querying methods, which treat
// an unknown id as "nothing found".
bool KeyMap::AddBinding(std::uint32_t inputMap, std::uint32_t action, std::uint32_t controlKey, std::uint8_t extra,
                        std::uint32_t metaMask, std::uint32_t activation, std::uint32_t flags)
{
    return GetOrCreateInputMap(inputMap)->Add(KeyBindingInfo{controlKey, extra, metaMask, activation, false, action},
                                              flags);
}

// Only the key, meta mask and activation of the probe take part; its action, extra and user fields
// are ignored.
bool KeyMap::RemoveBinding(std::uint32_t inputMap, const KeyBindingInfo& probe)
{
    InputMap* map = FindInputMap(inputMap);
    return map != nullptr && map->Remove(probe.controlKey, probe.metaMask, probe.activation);
}

bool KeyMap::RemoveActionBindings(std::uint32_t inputMap, std::uint32_t action)
{
    InputMap* map = FindInputMap(inputMap);
    return map != nullptr && map->RemoveAction(action);
}

bool KeyMap::RemoveDefaultBindings()
{
    bool removed = false;
    // The call stands left of the ||, so it runs for every map. The other way round, the first
    // success would skip the rest. Maps that end up empty are kept.
    for (std::size_t i = m_maps.size(); i-- > 0;)
        removed = m_maps[i]->RemoveDefaults() || removed;
    return removed;
}

// Appends to out without clearing it, so results from several input maps can be gathered in one
// vector. The return value speaks only of this call. GetBindingsForControl, by contrast, starts by
// clearing out.
bool KeyMap::GetBindingsForAction(std::uint32_t inputMap, std::uint32_t action, std::vector<KeyBindingInfo>& out) const
{
    const InputMap* map = FindInputMap(inputMap);
    if (map == nullptr) return false;
    bool found = false;
    for (const auto& node : map->Bindings()) {
        if (node->action == action) {
            out.push_back(InfoOf(*node));
            found = true;
        }
    }
    return found;
}

bool KeyMap::GetBindingsForControl(std::uint32_t inputMap, const KeyBindingInfo& probe,
                                   std::vector<KeyBindingInfo>& out) const
{
    out.clear();
    const InputMap* map = FindInputMap(inputMap);
    if (map == nullptr) return false;
    for (const auto& node : map->Bindings())
        if (Equal(*node, probe.controlKey, probe.metaMask, probe.activation)) out.push_back(InfoOf(*node));
    return !out.empty();
}

// Empties meta keys and input maps but leaves the name, GUID and device table; Reset replaces
// those as well.
void KeyMap::Clear()
{
    m_metaByKey.Clear();
    m_metaOrder.clear();
    m_mapById.Clear();
    m_maps.clear();
    definedMetaBits = 0;
}

// Adds the devices, meta keys and bindings of source to this map, in that order, because the later
// steps need the device translation. Strict mode returns false on the first conflict in a device
// kind or a meta mask. What was merged up to then stays, and name and GUID are not carried over.
bool KeyMap::Merge(const KeyMap& source, bool lenient)
{
    // Source device index -> target index; -1 where the source entry could not be placed.
    std::vector<std::int32_t> translate(source.devices.size(), -1);
    for (std::size_t i = 0; i < source.devices.size(); ++i) {
        const KeyMapDevice& device = source.devices[i];
        std::int32_t target = FindDevice(device.guid);
        if (target < 0) {
            target = FindOrAddDevice(device.kind, device.guid);
        } else if (devices[static_cast<std::size_t>(target)].kind != device.kind) {
            if (!lenient) return false;
            // In lenient mode the source decides the kind of a shared device, whereas a meta key
            // that differs keeps the mask it has here.
            devices[static_cast<std::size_t>(target)].kind = device.kind;
        }
        translate[i] = target;
    }
    // Rewrites the device index inside a key. If source device 1 is entry 3 here, a key for device
    // 1 comes out as one for device 3. Keys whose index is past the table, or whose device found
    // no room, give false and their records are skipped.
    auto translated = [&](std::uint32_t key, std::uint32_t& out) {
        const std::uint32_t index = ControlKeyDevice(key);
        if (index >= translate.size() || translate[index] < 0) return false;
        out = WithDevice(key, static_cast<std::uint32_t>(translate[index]));
        return true;
    };
    for (const MetaKeyRecord& record : source.m_metaOrder) {
        std::uint32_t key = 0;
        if (!translated(record.controlKey, key)) continue;
        const auto* existing = m_metaByKey.FindNode(key);
        if (existing == nullptr) {
            m_metaOrder.push_back(MetaKeyRecord{key, record.extra, record.mask});
            m_metaByKey.Set(key, record.mask);
            definedMetaBits |= record.mask;
        } else if (existing->value != record.mask && !lenient) {
            return false;
        }
    }
    for (const auto& map : source.m_maps) {
        InputMap* target = GetOrCreateInputMap(map->GetId());
        // Add appends at the back, so the source bindings end up behind those already here, in
        // their own order. One that matches an existing binding moves that binding to the back
        // instead.
        for (const auto& node : map->Bindings()) {
            std::uint32_t key = 0;
            if (!translated(node->key, key)) continue;
            target->Add(KeyBindingInfo{key, 0, node->metaMask, node->activation, node->user, node->action},
                        node->user ? kBindingFlagUser : 0);
        }
    }
    return true;
}

KeyMap* KeyMap::Clone() const
{
    auto* copy = new KeyMap();
    // Merge copies devices, meta keys and bindings but neither name nor GUID; Assign is the method
    // that sets those.
    copy->Merge(*this, false);
    return copy;
}

bool KeyMap::Assign(const KeyMap& source)
{
    name = source.name;
    guid = source.guid;
    // Merges into what this map already holds, without clearing it first. The name and GUID are
    // replaced before the merge and stay replaced if it returns false.
    return Merge(source, false);
}

// One path serves both directions: header, name, GUID, device table, meta keys, input maps.
// Devices come before the keys that index them.
void KeyMap::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    archive.SerializeString(name);
    SerializeGuid(archive, guid);
    if (archive.IsInError()) return;
    std::uint32_t count = static_cast<std::uint32_t>(devices.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // A stored device takes 17 bytes, one for the kind and 16 for the GUID, so 3 devices need
        // 51. The check comes before assign, so a false count cannot cause a large allocation.
        if (std::uint64_t{count} * 17 > archive.GetBytesLeft() || count > 256) {
            archive.SetError(E_FAIL);
            return;
        }
        devices.assign(count, KeyMapDevice{});
    }
    for (KeyMapDevice& device : devices) {
        std::uint8_t* kind = archive.GetBytes(1);
        if (kind == nullptr) return;
        if (archive.IsWriting())
            *kind = static_cast<std::uint8_t>(device.kind);
        else
            device.kind = *kind;
        SerializeGuid(archive, device.guid);
        if (archive.IsInError()) return;
    }
    SerializeMetaKeys(archive);
    if (archive.IsInError()) return;
    SerializeInputMaps(archive);
}

// Stores a bucket count, an entry count and then a key and mask word per record, in m_metaOrder
// order. The extra byte is not stored and reads back as 0.
void KeyMap::SerializeMetaKeys(Archive& archive)
{
    std::uint32_t buckets = m_metaByKey.BucketCount();
    std::uint32_t count = static_cast<std::uint32_t>(m_metaOrder.size());
    if (archive.IsWriting()) {
        WriteVarUInt(buckets, archive);
        WriteVarUInt(count, archive);
        for (MetaKeyRecord& record : m_metaOrder) {
            archive.SerializeUInt32(record.controlKey);
            archive.SerializeUInt32(record.mask);
        }
        return;
    }
    m_metaByKey.Clear();
    m_metaOrder.clear();
    // The bucket count is only checked and then dropped; the table is filled through Set.
    if (!ReadCounts(archive, buckets, count, 8)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t key = 0;
        std::uint32_t mask = 0;
        if (archive.SerializeUInt32(key) == nullptr || archive.SerializeUInt32(mask) == nullptr) return;
        // The first record of a key wins, so a repeated key cannot leave m_metaOrder and
        // m_metaByKey out of step.
        if (m_metaByKey.FindNode(key) != nullptr) continue;
        m_metaOrder.push_back(MetaKeyRecord{key, 0, mask});
        m_metaByKey.Set(key, mask);
        definedMetaBits |= mask;
    }
}

void KeyMap::SerializeInputMaps(Archive& archive)
{
    std::uint32_t buckets = m_mapById.BucketCount();
    std::uint32_t count = static_cast<std::uint32_t>(m_maps.size());
    if (archive.IsWriting()) {
        WriteVarUInt(buckets, archive);
        WriteVarUInt(count, archive);
        for (auto& map : m_maps) {
            std::uint32_t id = map->GetId();
            archive.SerializeUInt32(id);
            // The chain bucket count is computed from the number of bindings just for the file,
            // where ReadCounts expects one that fits the count beside it.
            std::uint32_t chainBuckets = PrimeBucketCountFor(map->Count());
            std::uint32_t bindings = map->Count();
            WriteVarUInt(chainBuckets, archive);
            WriteVarUInt(bindings, archive);
            for (const auto& node : map->Bindings()) {
                std::uint32_t words[4] = {node->key, node->metaMask, node->activation, node->action};
                for (std::uint32_t& w : words)
                    archive.SerializeUInt32(w);
            }
        }
        return;
    }
    m_mapById.Clear();
    m_maps.clear();
    // The smallest stored map takes 6 bytes: a 4-byte id and at least one byte for each of its two
    // counts.
    if (!ReadCounts(archive, buckets, count, 6)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t id = 0;
        if (archive.SerializeUInt32(id) == nullptr) return;
        std::uint32_t chainBuckets = 0;
        std::uint32_t bindings = 0;
        // A binding is four 32-bit words, hence 16 bytes: key, meta mask, activation, action.
        if (!ReadCounts(archive, chainBuckets, bindings, 16)) return;
        // An id that occurs twice adds its bindings to the map already made for it.
        InputMap* map = GetOrCreateInputMap(id);
        for (std::uint32_t j = 0; j < bindings; ++j) {
            std::uint32_t words[4] = {};
            for (std::uint32_t& w : words)
                if (archive.SerializeUInt32(w) == nullptr) return;
            // Neither the extra byte nor the user mark is stored, so bindings read here count as
            // defaults and RemoveDefaults would take them. Adding at the back keeps the file's
            // order.
            map->Add(KeyBindingInfo{words[0], 0, words[1], words[2], false, words[3]}, 0);
        }
    }
}

bool RegisterKeyMapType()
{
    return RegisterDefaultTypeCache<KeyMap>();
}

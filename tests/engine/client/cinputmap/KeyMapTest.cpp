/*
 * Tests the KeyMap container itself: when two bindings count as equal, how one map is merged into
 * another with a different device table, what Clear keeps, and the binary archive form. The
 * archive tests write a map to bytes with WriteKey and read it with ReadKey. The damaged inputs
 * are made by changing bytes of a good archive at computed offsets, so they depend on the exact
 * layout.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "engine/client/cinputmap/InputNames.h"
#include "engine/client/cinputmap/KeyMap.h"

namespace {

constexpr std::uint32_t kShift = 0x80000000u; // meta key 1
// Meta key 2, one bit below meta key 1.
constexpr std::uint32_t kControl = 0x40000000u;

// Copies the bindings in their list order. An unknown input map gives an empty result just as an
// empty one does, so callers check the size before they index.
std::vector<KeyBindingInfo> BindingsOf(const KeyMap& map, std::uint32_t id)
{
    std::vector<KeyBindingInfo> out;
    const InputMap* inputMap = map.FindInputMap(id);
    if (inputMap == nullptr) return out;
    for (const auto& node : inputMap->Bindings())
        out.push_back(
            KeyBindingInfo{node->key, node->extra, node->metaMask, node->activation, node->user, node->action});
    return out;
}

TEST(KeyMap, theSameBindingTwiceShouldLeaveOneAndTheFrontFlagShouldMoveIt)
{
    KeyMap map;
    map.AddBuiltInDevices();
    map.AddBinding(1, 100, MakeControlKey(0, 0, 0x11), 0, 0, 0x03, 0);
    map.AddBinding(1, 101, MakeControlKey(0, 0, 0x1E), 0, 0, 0x03, 0);
    // Same key as action 101, and 0x01 shares a bit with 0x03, so the two count as equal. The call
    // returns true although action 102 is never stored.
    EXPECT_TRUE(map.AddBinding(1, 102, MakeControlKey(0, 0, 0x1E), 0, 0, 0x01, kBindingFlagFront));
    const auto bindings = BindingsOf(map, 1);
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[0].action, 101u); // the existing one stayed and moved to the front
    EXPECT_EQ(bindings[1].action, 100u);
}

TEST(KeyMap, bindingsSharingAnActivationBitShouldBeEqualOthersNot)
{
    KeyMap map;
    map.AddBuiltInDevices();
    const std::uint32_t x = MakeControlKey(0, 0, 0x2D);
    map.AddBinding(1, 100, x, 0, kShift, 0x03, 0);
    map.AddBinding(1, 101, x, 0, kShift, 0x01, 0); // shares Down: dropped
    map.AddBinding(1, 102, x, 0, kShift, 0x04, 0); // Tap: a second binding
    map.AddBinding(1, 103, x, 0, kControl, 0x01, 0);
    // Left are 100, 102 and 103. Under shift, 0x04 & 0x03 is 0, so Tap stands beside 100; 103
    // shares a bit with 100 but has another meta mask.
    EXPECT_EQ(map.FindInputMap(1)->Count(), 3u);
    EXPECT_TRUE(map.RemoveActionBindings(1, 102));
    // The second call finds nothing left to remove and says so.
    EXPECT_FALSE(map.RemoveActionBindings(1, 102));
    EXPECT_EQ(map.FindInputMap(1)->Count(), 2u);
}

TEST(KeyMap, mergingAKnownGuidUnderAnotherKindShouldChangeItLenientlyAndFailStrictly)
{
    KeyMap target;
    // The mouse's GUID is filed under the wrong kind on purpose, so the merge meets a known GUID
    // with a different kind.
    target.devices.push_back({kDeviceKindJoystick, GUID_SysMouse});
    KeyMap source;
    source.devices.push_back({kDeviceKindMouse, GUID_SysMouse});
    source.AddBinding(1, 100, MakeControlKey(0, 0, 12), 0, 0, 0x03, kBindingFlagUser);

    KeyMap strict;
    // Copied before the lenient merge below changes the target's table, so both merges start from
    // the same devices.
    strict.devices = target.devices;
    EXPECT_FALSE(strict.Merge(source, false));
    // The refused merge must not have changed the kind.
    EXPECT_EQ(strict.devices[0].kind, kDeviceKindJoystick);

    EXPECT_TRUE(target.Merge(source, true));
    EXPECT_EQ(target.devices[0].kind, kDeviceKindMouse);
    ASSERT_EQ(BindingsOf(target, 1).size(), 1u);
    EXPECT_TRUE(BindingsOf(target, 1)[0].user);
}

// A control key holds an index into its own map's device table, so the same number can mean
// another device in the other map. The merge has to match devices by GUID and rewrite the index.
TEST(KeyMap, mergeShouldTranslateDeviceIndicesAndLeaveOutThoseWithoutADevice)
{
    KeyMap source;
    source.devices.push_back({kDeviceKindMouse, GUID_SysMouse});
    source.AddBinding(1, 100, MakeControlKey(0, 0, 12), 0, 0, 0x03, 0);
    source.AddBinding(1, 101, MakeControlKey(7, 0, 12), 0, 0, 0x03, 0); // no device 7
    source.AddMetaKey(MakeControlKey(9, 0, 0x2A), 0, kShift);           // no device 9
    KeyMap target;
    target.AddBuiltInDevices(); // the mouse is index 1 here
    // Entries whose device index has no device are left out without failing the merge, even in a
    // map that also has good ones.
    EXPECT_TRUE(target.Merge(source, true));
    const auto bindings = BindingsOf(target, 1);
    ASSERT_EQ(bindings.size(), 1u);
    // Index 0 in the source became 1, where the built-in table has the mouse.
    EXPECT_EQ(ControlKeyDevice(bindings[0].controlKey), 1u);
    EXPECT_TRUE(target.MetaKeys().empty());
}

// Control keys refer to devices by index, so keeping the table means that indices held by callers
// still fit after a Clear.
TEST(KeyMap, clearShouldKeepTheDeviceTable)
{
    KeyMap map;
    map.AddBuiltInDevices();
    map.AddMetaKey(MakeControlKey(0, 0, 0x2A), 0, kShift);
    map.AddBinding(1, 100, MakeControlKey(0, 0, 0x11), 0, 0, 0x03, 0);
    map.Clear();
    EXPECT_EQ(map.devices.size(), 8u);
    EXPECT_TRUE(map.InputMaps().empty());
    EXPECT_EQ(map.MetaMaskOf(MakeControlKey(0, 0, 0x2A)), 0u);
    // The summary of used meta bits is a separate field, so it has to be reset along with the meta
    // keys.
    EXPECT_EQ(map.definedMetaBits, 0u);
}

// Serialize works in both directions and the archive's mode decides which; InitForWrite makes it
// write. The bytes are copied into a vector, so the result does not depend on the local archive.
std::vector<std::uint8_t> WriteKey(KeyMap& map)
{
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    map.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    BufferSlice slice = archive.GetWrittenSlice();
    return {slice.GetData(), slice.GetData() + slice.GetLength()};
}

// A failed read shows only in the archive's error state, which this turns into the result.
bool ReadKey(const std::vector<std::uint8_t>& bytes, KeyMap& map)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    map.Serialize(archive);
    return !archive.IsInError();
}

TEST(KeyMap, theArchiveFormShouldRoundTripWithoutUserFlagsOrExtraBytes)
{
    KeyMap map;
    map.name = RefString("Defaults");
    map.guid = GamepadGuid(2);
    map.AddBuiltInDevices();
    map.AddMetaKey(MakeControlKey(0, 0, 0x2A), 0x10, kShift);
    // The extra byte 0x57 and the user flag are set so that their loss can be seen after reading.
    map.AddBinding(1, 100, MakeControlKey(0, 0, 0x11), 0x57, kShift, 0x03, kBindingFlagUser);
    map.AddBinding(2, 101, MakeControlKey(1, 1, 8), 0, 0, 0x18, 0);
    const auto bytes = WriteKey(map);
    KeyMap back;
    ASSERT_TRUE(ReadKey(bytes, back));
    EXPECT_EQ(back.name, RefString("Defaults"));
    EXPECT_EQ(back.guid, GamepadGuid(2));
    ASSERT_EQ(back.devices.size(), 8u);
    EXPECT_EQ(back.devices[4].guid, GamepadGuid(0));
    EXPECT_EQ(back.MetaMaskOf(MakeControlKey(0, 0, 0x2A)), kShift);
    const auto game = BindingsOf(back, 1);
    ASSERT_EQ(game.size(), 1u);
    EXPECT_EQ(game[0].action, 100u);
    EXPECT_EQ(game[0].metaMask, kShift);
    EXPECT_FALSE(game[0].user);
    EXPECT_EQ(game[0].extra, 0u);
    ASSERT_EQ(BindingsOf(back, 2).size(), 1u);
    EXPECT_EQ(BindingsOf(back, 2)[0].activation, 0x18u);
    // The map read back has no user flag and no extra byte, yet gives the same bytes, so neither
    // is part of the archive.
    EXPECT_EQ(WriteKey(back), bytes);
}

// Where the device count sits: the word 8 followed by the keyboard's kind byte.
std::size_t DeviceCountAt(const std::vector<std::uint8_t>& bytes)
{
    // Looks at the bytes from i to i + 4. Adding to i instead of subtracting from the size avoids
    // an unsigned wrap on short input. Without a match the size is returned, which the caller's
    // ASSERT_LT catches.
    for (std::size_t i = 0; i + 5 < bytes.size(); ++i)
        if (bytes[i] == 8 && bytes[i + 1] == 0 && bytes[i + 2] == 0 && bytes[i + 3] == 0 && bytes[i + 4] == 1) return i;
    return bytes.size();
}

TEST(KeyMap, archiveCountsBeyondTheBytesOrUnallocatableBucketCountsShouldFail)
{
    KeyMap map;
    map.AddBuiltInDevices();
    map.AddBinding(1, 100, MakeControlKey(0, 0, 0x11), 0, 0, 0x03, 0);
    const auto good = WriteKey(map);
    const std::size_t devices = DeviceCountAt(good);
    ASSERT_LT(devices, good.size());
    {
        auto bad = good;
        // The count is little-endian, so its third byte turns 8 into 0x00100008 = 1048584 devices,
        // far more than the bytes can hold.
        bad[devices + 2] = 0x10; // a device count of about a million
        KeyMap back;
        EXPECT_FALSE(ReadKey(bad, back));
    }
    {
        // The meta-key bucket count (1 byte for 23) becomes 0x3FFFFFFF with no entries.
        const std::size_t meta = devices + 4 + 8 * 17;
        // The device part is 4 count bytes and 8 entries of 17 bytes, a kind byte and a 16-byte
        // GUID: 140 in all. A value below 0x80 confirms that the bucket count takes one byte,
        // which the replacement below relies on.
        ASSERT_LT(good[meta], 0x80u);
        std::vector<std::uint8_t> bad(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(meta));
        // Four 0xFF bytes hold 32 bits, two of which mark the length and leave 30 for the value,
        // hence 0x3FFFFFFF.
        for (std::uint8_t b : {0xFFu, 0xFFu, 0xFFu, 0xFFu})
            bad.push_back(static_cast<std::uint8_t>(b));
        // Skips the one replaced byte, so all that follows is unchanged and the failure can come
        // only from the bucket count.
        bad.insert(bad.end(), good.begin() + static_cast<std::ptrdiff_t>(meta) + 1, good.end());
        KeyMap back;
        EXPECT_FALSE(ReadKey(bad, back));
    }
    {
        auto bad = good;
        bad.resize(bad.size() - 5); // a binding cut short
        KeyMap back;
        EXPECT_FALSE(ReadKey(bad, back));
    }
}

} // namespace

/*
 * Checks the conversion of address text to numbers, the list of local addresses and the byte form
 * of a socket address. The parsing tests run tables whose expected values are in host order and
 * are converted with HostToNetwork32 before comparing, because the parsers store network order.
 * The remaining tests cover the socket use count held by a LocalAddressList and a write and read
 * back through MemoryArchive.
 */
#include "net/socket/AddressText.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "support/Bytes.h"

namespace {

using platform::HostToNetwork32;

// hostOrder and used are compared only when ok is true; failing rows leave them 0.
struct TextAddressCase {
    const char* text;
    bool ok;
    std::uint32_t hostOrder;
    std::size_t used; // characters consumed
};

TEST(ParseAddress, numericTextsShouldParseAsTheLenientFormReadsThem)
{
    // Numbers fill the address from the top byte and missing ones are zero: 10.1 becomes
    // 0x0A010000. Parsing ends at the first character that does not fit, so 3com uses one
    // character and gives 3.0.0.0.
    const TextAddressCase cases[] = {
        {"192.168.1.2", true, 0xC0A80102u, 11},
        {"10", true, 0x0A000000u, 2},
        {"10.1", true, 0x0A010000u, 4},
        {"10.0.0.1:2900", true, 0x0A000001u, 8},
        {"3com", true, 0x03000000u, 1},
        {"127.0.0.1/8", true, 0x7F000001u, 9},
        {"!!!", false, 0, 0},
        {"", false, 0, 0},
        {"#10", false, 0, 0},
        {"99999999999", true, 0xFF000000u, 11}, // saturates at 0x7FFFFFFF before the shift
    };
    for (const TextAddressCase& c : cases) {
        // A start value that no row expects, so a parser that reports success without storing an
        // address is caught.
        std::uint32_t address = 0xDEADBEEF;
        const char* end = nullptr;
        EXPECT_EQ(ParseAddress(c.text, &address, &end), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(address, HostToNetwork32(c.hostOrder)) << c.text;
            EXPECT_EQ(static_cast<std::size_t>(end - c.text), c.used) << c.text;
        }
    }
}

TEST(ParseAddress, aHostNameShouldResolveAndStopAtTheFirstForeignCharacter)
{
    std::uint32_t address = 0;
    const char* text = "localhost:80";
    const char* end = nullptr;
    ASSERT_TRUE(ParseAddress(text, &address, &end));
    // Only the top byte is compared, so any 127.x.x.x result for localhost passes.
    EXPECT_EQ(platform::NetworkToHost32(address) >> 24, 127u);
    EXPECT_STREQ(end, ":80");
}

struct MaskCase {
    const char* text;
    bool requireMask;
    bool ok;
    std::uint32_t address;
    std::uint32_t mask;
};

TEST(ParseAddressWithMask, masksShouldComeFromTheSuffixOrTheDotsWritten)
{
    const MaskCase cases[] = {
        {"10.0.0.0/8", false, true, 0x0A000000u, 0xFF000000u},
        {"10.1.2.3/16", true, true, 0x0A010000u, 0xFFFF0000u},
        {"10.1.2.3/32", false, true, 0x0A010203u, 0xFFFFFFFFu},
        {"10.1.2.3/255.255.255.0", false, true, 0x0A010200u, 0xFFFFFF00u},
        {"10.1.2.3/0", false, true, 0x00000000u, 0x00000000u},
        {"192.168.1", false, true, 0xC0A80100u, 0xFFFFFF00u},
        {"10", false, true, 0x0A000000u, 0xFF000000u},
        {"10.9", false, true, 0x0A090000u, 0xFFFF0000u},
        {"127.0.0.1", false, true, 0x7F000001u, 0xFFFFFFFFu},
        {"127.0.0.1", true, false, 0, 0},
        {"10.0.0.0/!", false, false, 0, 0},
        {"!", false, false, 0, 0},
    };
    for (const MaskCase& c : cases) {
        std::uint32_t address = 1;
        std::uint32_t mask = 1;
        EXPECT_EQ(ParseAddressWithMask(c.text, &address, &mask, c.requireMask), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(address, HostToNetwork32(c.address)) << c.text;
            EXPECT_EQ(mask, HostToNetwork32(c.mask)) << c.text;
        }
    }
}

TEST(LocalAddressList, shouldHoldLoopbackAndOneSocketUse)
{
    // Compared relative to this count, so uses held elsewhere in the process do not matter.
    int before = platform::SocketUseCount();
    {
        // The inner block destroys the list before the final count is taken.
        LocalAddressList list;
        EXPECT_EQ(platform::SocketUseCount(), before + 1);
        bool hasLoopback = false;
        for (std::uint32_t a : list.GetAddresses())
            hasLoopback = hasLoopback || a == HostToNetwork32(0x7F000001u);
        EXPECT_TRUE(hasLoopback);
    }
    EXPECT_EQ(platform::SocketUseCount(), before);
}

TEST(SerializeSocketAddress, shouldWriteTheAddressThenThePortAsStored)
{
    platform::SocketAddress address;
    address.address = HostToNetwork32(0x0A000001u);
    address.port = platform::HostToNetwork16(5000);
    MemoryArchive writer;
    writer.InitForWrite();
    SerializeSocketAddress(address, writer);
    BufferSlice written = writer.GetWrittenSlice();
    // Four address bytes, then port 5000 as 0x1388, high byte first.
    EXPECT_BYTES_EQ(testsupport::HexBytes("0a 00 00 01 13 88"),
                    std::span<const std::uint8_t>(written.GetData(), written.GetLength()));

    MemoryArchive reader;
    reader.InitForRead(written);
    platform::SocketAddress back;
    // The six bytes carry no family, so the reader starts with a wrong one and must still compare
    // equal afterwards.
    back.family = 99;
    SerializeSocketAddress(back, reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(back, address);

    // One byte short of six: the address fits, but the port has only one of its two bytes.
    std::uint8_t shortBytes[5] = {};
    MemoryArchive shortReader;
    shortReader.InitForRead(BufferSlice(shortBytes, 5));
    SerializeSocketAddress(back, shortReader);
    EXPECT_TRUE(shortReader.IsInError());
}

} // namespace

/*
 * Checks the compressor with small dictionaries that the fixture turns into node blocks and loads.
 * A compressed block starts with a set flag bit and three bits counting the unused bits of its
 * last byte; codes follow from bit 4, lowest bit first. A stored block has the flag clear and
 * carries the raw bytes after its first byte. Hand-written blocks pin this form, and random ones
 * are decoded both by the compressor and by a slow decoder here that must agree with it. Further
 * tests cover the dictionaries Load refuses and the lookup of a dictionary object through a map
 * and a redirect.
 */
#include "net/message/DictionaryCompressor.h"

#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "net/message/DictionaryFixture.h"
#include "support/Bytes.h"

namespace {

using dictfixture::CodeEntry;
using dictfixture::CompressorPtr;
using dictfixture::LoadCompressor;
using testsupport::Bytes;
using testsupport::HexBytes;

std::span<const std::uint8_t> DcView(const BufferSlice& s)
{
    return {s.GetData(), s.GetLength()};
}
BufferSlice DcSliceOf(const Bytes& bytes)
{
    return BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone();
}
BufferSlice DcSliceOf(const std::string& text)
{
    return BufferSlice(text.data(), static_cast<std::uint32_t>(text.size())).Clone();
}

// 'a' = 0, 'b' = 10, "ab" = 11.
const std::vector<CodeEntry> kTiny = {{"a", "0"}, {"b", "10"}, {"ab", "11"}};

TEST(DictionaryCompressor, theNodeBlockLayoutShouldMatchTheStoredForm)
{
    // Written by hand: count, three code nodes (flag, n, bytes, b, b/8+1 code bytes), then
    // the root (bit 0 -> node 1 'a', bit 1 -> node 5) and the branch under "1".
    const Bytes golden = HexBytes("05000000"
                                  "01 01 61 01 00"
                                  "01 01 62 02 01"
                                  "01 02 61 62 02 03"
                                  "00 0100 0500"
                                  "00 0200 0300");
    // Child numbers in branch nodes are one-based, with 0 for none. The nodes are 'a', 'b', "ab",
    // the root and one more branch, so the root's 0500 names the fifth node. Code bits are packed
    // first bit lowest, so "10" is stored as length 02 and byte 01.
    EXPECT_BYTES_EQ(golden, dictfixture::BuildNodeData(kTiny));
    auto* c = new DictionaryCompressor();
    EXPECT_TRUE(c->Load(dictfixture::MakeDictionaryData(golden)));
    EXPECT_EQ(c->GetNodeCount(), 5u);
    c->Release();
}

// One input with the exact block it must become. The result is what Compress returns; Decompress
// must give S_OK for a stored block as well.
struct GoldenCase {
    const char* name;
    std::vector<CodeEntry> dictionary;
    std::string input;
    HRESULT result;
    const char* block;
};

TEST(DictionaryCompressor, blocksShouldMatchHandWrittenBytesAndRoundTrip)
{
    // 'x' has a 12-bit code 0xABC; "x" fills exactly L + 1 = 2 bytes and stays compressed.
    std::string x12;
    // Codes are written first bit first and the first bit is the lowest, so 0xABC is spelled from
    // bit 0 up. Its first bit is 0, which keeps it apart from the code "1" of 'y'.
    for (int k = 0; k < 12; ++k)
        x12 += ((0xABC >> k) & 1) ? '1' : '0';
    const std::vector<CodeEntry> wide = {{"x", x12}, {"y", "1"}};
    // Empty input leaves four unused bits: 4 << 1 | 1 = 0x09. "aab" splits into "a" and "ab", so
    // bits 0, 1, 1 land at positions 4 to 6 with one bit unused: 0x60 | 1 << 1 | 1 = 0x63. For
    // "x", 4 + 12 bits fill two bytes. "xx" needs 28 bits, so four bytes against a limit of three,
    // and is stored behind a 00 byte.
    const GoldenCase cases[] = {
        {"empty", kTiny, "", S_OK, "09"},
        {"longest match", kTiny, "aab", S_OK, "63"},
        {"exactly the limit", wide, "x", S_OK, "c1 ab"},
        {"larger than the limit is stored", wide, "xx", DictionaryCompressor::kResultStored, "00 78 78"},
    };
    for (const GoldenCase& c : cases) {
        CompressorPtr compressor = LoadCompressor(c.dictionary);
        ASSERT_TRUE(compressor) << c.name;
        BufferSlice block;
        EXPECT_EQ(compressor->Compress(DcSliceOf(c.input), block), c.result) << c.name;
        EXPECT_BYTES_EQ(HexBytes(c.block), DcView(block)) << c.name;
        BufferSlice back;
        EXPECT_EQ(compressor->Decompress(block, back), S_OK) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.GetData()), back.GetLength()), c.input) << c.name;
    }
}

TEST(DictionaryCompressor, aByteWithoutCodeShouldFailCompression)
{
    CompressorPtr compressor = LoadCompressor(kTiny);
    ASSERT_TRUE(compressor);
    BufferSlice block;
    // 'c' is missing from the dictionary, and the call must fail even though "ab" before it has a
    // code.
    EXPECT_EQ(compressor->Compress(DcSliceOf(std::string("abc")), block), E_UNEXPECTED);
}

TEST(DictionaryCompressor, aStoredBlockOfOneByteShouldDecodeToNothing)
{
    CompressorPtr compressor = LoadCompressor(kTiny);
    ASSERT_TRUE(compressor);
    BufferSlice out;
    // The clear flag bit marks a stored block, and no bytes follow the first one, so the output is
    // empty and the result still a success.
    EXPECT_EQ(compressor->Decompress(DcSliceOf(HexBytes("00")), out), S_OK);
    EXPECT_EQ(out.GetLength(), 0u);
}

struct BadBlock {
    const char* name;
    const char* block;
    HRESULT result;
};

TEST(DictionaryCompressor, malformedBlocksShouldFailCleanly)
{
    // 'a' = 0, 'b' = 10 and no code under 11: the branch below "1" lacks its second child.
    CompressorPtr gappy = LoadCompressor({{"a", "0"}, {"b", "10"}});
    ASSERT_TRUE(gappy);
    // "0f" claims 7 unused bits, so the data would end at bit 1, inside the header. "35" has 2
    // unused bits and the code bits 1, 1, which lead to the absent child. "17" has 3 unused bits
    // and a single code bit 1, which begins 'b' without finishing it.
    const BadBlock cases[] = {
        {"empty source", "", DictionaryCompressor::kResultTruncated},
        {"unused bits beyond the header", "0f", DictionaryCompressor::kResultTruncated},
        {"missing child", "35", DictionaryCompressor::kResultTruncated},
        {"ends inside a code", "17", DictionaryCompressor::kResultTruncated},
    };
    for (const BadBlock& c : cases) {
        BufferSlice out;
        EXPECT_EQ(gappy->Decompress(DcSliceOf(HexBytes(c.block)), out), c.result) << c.name;
    }
}

TEST(DictionaryCompressor, outputBeyondTheReceiveBufferShouldFail)
{
    // One-bit codes for four-byte sequences expand 32 times.
    CompressorPtr compressor = LoadCompressor({{"a", "10"}, {"aa", "110"}, {"aaa", "111"}, {"aaaa", "0"}});
    ASSERT_TRUE(compressor);
    Bytes block(2100, 0x00);
    block[0] = 0x01; // compressed, no unused bits: 16,796 zero bits of "aaaa"
    BufferSlice out;
    // The output would be 16,796 * 4 = 67,184 bytes, more than the default limit takes. The next
    // call passes a limit of 100,000 and the same block decodes.
    EXPECT_EQ(compressor->Decompress(DcSliceOf(block), out), DictionaryCompressor::kResultNoRoom);
    EXPECT_EQ(compressor->Decompress(DcSliceOf(block), out, 100000), S_OK);
    EXPECT_EQ(out.GetLength(), (2100u * 8 - 4) * 4);
}

TEST(DictionaryCompressor, aRealisticCodeShouldRoundTripRandomPayloads)
{
    // The fixture gives each of the 256 single bytes a code, so no random input can fail for want
    // of one. The runs of zeros and 0xff are listed with all their shorter prefixes, since a
    // dictionary lacking a prefix doesn't load.
    CompressorPtr compressor = LoadCompressor(dictfixture::HuffmanEntries({{std::string(1, '\0'), 4000},
                                                                           {std::string(2, '\0'), 900},
                                                                           {std::string(3, '\0'), 300},
                                                                           {std::string(4, '\0'), 800},
                                                                           {"\x01", 500},
                                                                           {"\xff", 300},
                                                                           {"\xff\xff", 120}}));
    ASSERT_TRUE(compressor);
    // A fixed seed repeats the same inputs on each run, so a failing round can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        Bytes input(random() % 1400);
        for (std::uint8_t& b : input)
            b = (random() % 3 == 0) ? static_cast<std::uint8_t>(random()) : 0;
        BufferSlice block;
        HRESULT hr = compressor->Compress(DcSliceOf(input), block);
        ASSERT_TRUE(hr == S_OK || hr == DictionaryCompressor::kResultStored);
        // Stored form costs one byte more than the input and is chosen when the codes would need
        // more than that, so it bounds the size of any block.
        EXPECT_LE(block.GetLength(), input.size() + 1);
        BufferSlice back;
        ASSERT_EQ(compressor->Decompress(block, back), S_OK);
        EXPECT_BYTES_EQ(input, DcView(back));
    }
}

// The decoding rules spelled out over the code list, one bit at a time.
HRESULT ReferenceDecode(const std::vector<CodeEntry>& codes, const Bytes& block, std::string& out)
{
    // The pending bits are compared with every code in the list, so no tree is needed. After a
    // failure, out may hold the sequences decoded up to that point.
    out.clear();
    if (block.empty()) return DictionaryCompressor::kResultTruncated;
    if ((block[0] & 1) == 0) {
        out.assign(block.begin() + 1, block.end());
        return S_OK;
    }
    // The unused bits are cut from the end of the last byte: two bytes with a count of 3 end at
    // bit 13.
    const std::size_t end = block.size() * 8 - ((block[0] >> 1) & 7);
    // A one-byte block with a count above 4 would end before its own four header bits do.
    if (end < 4) return DictionaryCompressor::kResultTruncated;
    std::string pending;
    for (std::size_t position = 4; position < end; ++position) {
        pending += ((block[position / 8] >> (position % 8)) & 1) ? '1' : '0';
        bool prefix = false;
        const CodeEntry* match = nullptr;
        for (const CodeEntry& c : codes) {
            if (c.code == pending)
                match = &c;
            else if (c.code.compare(0, pending.size(), pending) == 0)
                prefix = true;
        }
        if (match != nullptr) {
            out += match->sequence;
            pending.clear();
        } else if (!prefix) {
            // No code equals or begins with the pending bits, so further bits can't complete one.
            return DictionaryCompressor::kResultTruncated;
        }
    }
    // Bits left over at the end mean that the block stops inside a code.
    return pending.empty() ? S_OK : DictionaryCompressor::kResultTruncated;
}

TEST(DictionaryCompressor, anyBlockShouldDecodeExactlyAsTheBitByBitRulesSay)
{
    std::vector<CodeEntry> codes = dictfixture::HuffmanEntries({{std::string(1, '\0'), 500}, {"ab", 40}, {"a", 60}});
    // Leave gaps in the decoding tree: drop a few long codes.
    std::stable_sort(codes.begin(), codes.end(),
                     [](const CodeEntry& a, const CodeEntry& b) { return a.code.size() > b.code.size(); });
    // The list is sorted longest code first, so both erased entries are long codes. The second
    // erase works on the shortened list and removes what was at index 8. Common sequences keep
    // their codes, which lets many random blocks still decode.
    codes.erase(codes.begin() + 1);
    codes.erase(codes.begin() + 7);
    CompressorPtr compressor = LoadCompressor(codes);
    ASSERT_TRUE(compressor);
    std::mt19937 random(11);
    int successes = 0;
    for (int round = 0; round < 200; ++round) {
        Bytes block(random() % 90);
        for (std::uint8_t& b : block)
            b = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : 0);
        // Sets the compressed flag, draws an unused-bit count from 0 to 7, and keeps the first
        // four code bits. A stored block would bypass the tree and test nothing here. Empty blocks
        // stay empty, and both decoders must call them truncated.
        if (!block.empty()) block[0] = static_cast<std::uint8_t>(1 | (random() & 0x0E) | (block[0] & 0xF0));
        std::string expected;
        const HRESULT want = ReferenceDecode(codes, block, expected);
        BufferSlice out;
        const HRESULT got = compressor->Decompress(DcSliceOf(block), out);
        ASSERT_EQ(got, want) << testsupport::HexDump(block);
        // The text is compared after a success; for failures the result code has to match and
        // partial output is ignored.
        if (got == S_OK) {
            ++successes;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), out.GetLength()), expected);
        }
    }
    // Agreement on errors alone would prove little, so more than ten blocks must decode to the
    // end.
    EXPECT_GT(successes, 10);
}

TEST(DictionaryCompressor, oneCompressorShouldServeSeveralThreadsAtOnce)
{
    CompressorPtr compressor = LoadCompressor(dictfixture::HuffmanEntries({{std::string(1, '\0'), 900}}));
    ASSERT_TRUE(compressor);
    std::atomic<int> failures{0};
    // Each thread has its own generator, input and slices. What they share is the compressor under
    // test and the atomic failure counter.
    auto work = [&](std::uint32_t seed) {
        std::mt19937 random(seed);
        for (int round = 0; round < 100; ++round) {
            Bytes input(random() % 600);
            for (std::uint8_t& b : input)
                b = (random() % 2 == 0) ? static_cast<std::uint8_t>(random()) : 0;
            BufferSlice block;
            BufferSlice back;
            // FAILED is used for Compress because a stored block is a valid outcome besides S_OK.
            // A failed Compress skips the decoding, and the empty check keeps memcmp away from the
            // data pointers of empty buffers.
            if (FAILED(compressor->Compress(DcSliceOf(input), block)) || compressor->Decompress(block, back) != S_OK ||
                back.GetLength() != input.size() ||
                (!input.empty() && std::memcmp(back.GetData(), input.data(), input.size()) != 0))
                ++failures;
        }
    };
    std::thread a(work, 1);
    std::thread b(work, 2);
    // Both threads use locals of this test by reference, so they must end before the counter is
    // read and the locals go.
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
}

// A dictionary with one defect. The defaults supply the expected format and version, so a case
// with broken nodes sets nothing else.
struct BadDictionary {
    const char* name;
    Bytes nodes;
    bool formatOk = true;
    std::uint32_t version = 1;
};

TEST(DictionaryCompressor, brokenDictionariesShouldNotLoad)
{
    // The cases for length limits carry all the bytes they announce: a 32-bit code comes with its
    // 32 / 8 + 1 = 5 code bytes, so it must be refused for its length and not for missing data. In
    // "a longer code first", 'a' is 101 and 'b' is 10, so the clash must be found whichever code
    // comes first. In "child beyond the array", the child number 3 exceeds a count of 2.
    const BadDictionary cases[] = {
        {"wrong format id", dictfixture::BuildNodeData(kTiny), false},
        {"wrong version", dictfixture::BuildNodeData(kTiny), true, 2},
        {"count beyond the bytes", HexBytes("09000000 01 01 61 01 00"), true},
        {"short node", HexBytes("01000000 01 02 61"), true},
        {"prefix missing", HexBytes("01000000 01 02 61 62 01 00"), true},
        {"two codes for one sequence", HexBytes("02000000 01 01 61 01 00 01 01 61 01 01"), true},
        {"code after branch", HexBytes("02000000 00 0000 0000 01 01 61 01 00"), true},
        {"sequence of five", HexBytes("01000000 01 05 6161616161 01 00"), true},
        {"sequence of none", HexBytes("01000000 01 00 01 00 00"), true},
        {"code of 32 bits", HexBytes("01000000 01 01 61 20 0000000000"), true},
        {"child beyond the array", HexBytes("02000000 01 01 61 01 00 00 0100 0300"), true},
        // Codes that could not be told apart: what is compressed would not decode back.
        {"two symbols share a code", HexBytes("02000000 01 01 61 01 00 01 01 62 01 00"), true},
        {"a code prefixes another", HexBytes("02000000 01 01 61 01 00 01 01 62 02 00"), true},
        {"a longer code first", HexBytes("02000000 01 01 61 03 05 01 01 62 02 01"), true},
        // 'a' is "0" and 'b' is "1", but the tree decodes bit 0 as 'b'.
        {"tree disagrees with the codes", HexBytes("03000000 01 01 61 01 00 01 01 62 01 01 00 0200 0100"), true},
        {"no tree for the codes", HexBytes("02000000 01 01 61 01 00 01 01 62 01 01"), true},
    };
    for (const BadDictionary& c : cases) {
        DictionaryData data = dictfixture::MakeDictionaryData(c.nodes);
        if (!c.formatOk) data.formatId = GUID_NULL;
        // Written for every case, so the default 1 has to be the accepted version; otherwise the
        // node cases would be refused for the version and prove nothing.
        data.version = c.version;
        auto* compressor = new DictionaryCompressor();
        EXPECT_FALSE(compressor->Load(data)) << c.name;
        // A failed Load leaves the creation reference with the caller.
        compressor->Release();
    }
}

TEST(DictionaryCompressor, shouldAnswerItsThreeInterfaces)
{
    CompressorPtr compressor = LoadCompressor(kTiny);
    ASSERT_TRUE(compressor);
    for (const IID& iid : {IID_DictionaryCompressor, IID_Base, IID_PacketCodec}) {
        void* out = nullptr;
        EXPECT_EQ(compressor->QueryInterface(iid, &out), S_OK);
        // All three interfaces must come back as the same address, and each successful query adds
        // the reference released below.
        EXPECT_EQ(out, compressor.get());
        compressor->Release();
    }
    // Starting from a non-null value shows that the failed query itself clears the pointer.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(compressor->QueryInterface(IID_ClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

// An in-memory stand-in for the database: dictionaries by data id, map 3 by key.
class FakeDictionarySource final : public DictionarySource {
public:
    struct Entry {
        DictionaryData data;
        std::uint32_t redirect = 0;
    };
    std::map<std::uint32_t, Entry> objects;
    std::map<std::uint32_t, std::uint32_t> map3;
    // Ids in the order asked for, found or not; the redirect test reads the path taken from it.
    std::vector<std::uint32_t> loaded;

    bool GetDictionary(std::uint32_t id, DictionaryData& data, std::uint32_t& redirect) override
    {
        loaded.push_back(id);
        auto it = objects.find(id);
        if (it == objects.end()) return false;
        data = it->second.data;
        redirect = it->second.redirect;
        return true;
    }
    std::uint32_t LookupMappedDID(std::uint32_t key, std::uint32_t map) override
    {
        auto it = map3.find(key);
        // 0 stands for no mapping, both for an unknown key and for any other map.
        return map == kDictionaryMap && it != map3.end() ? it->second : 0;
    }
};

TEST(CreateDictionaryCompressor, shouldFollowOneRedirectAndRefuseBrokenObjects)
{
    FakeDictionarySource source;
    const Bytes nodes = dictfixture::BuildNodeData(kTiny);
    source.objects[0x0A000001] = {dictfixture::MakeDictionaryData(nodes, 1), 0x0A000002};
    source.objects[0x0A000002] = {dictfixture::MakeDictionaryData(nodes, 2), 0x0A000003};
    source.objects[0x0A000003] = {dictfixture::MakeDictionaryData(nodes, 3), 0};
    // The count says 255 nodes and none follow, so the object is found but can't be loaded.
    source.objects[0x0A000004] = {dictfixture::MakeDictionaryData(HexBytes("ff000000"), 4), 0};
    source.map3[0x10000002] = 0x0A000001;

    DictionaryCompressor* compressor = nullptr;
    ASSERT_TRUE(CreateMappedDictionaryCompressor(source, 0x10000002, &compressor));
    // The id tag 2 shows that the compressor was built from the redirect's target. That object
    // redirects to 0x0A000003 in turn, which must not be followed, as the two loaded ids confirm.
    EXPECT_EQ(*compressor->GetDictionaryId(), MakeGuid(0x1234ABCD, 0, 0, 0, 2));
    EXPECT_EQ(source.loaded, (std::vector<std::uint32_t>{0x0A000001, 0x0A000002}));
    // A count of 0 here means that the creating call handed out exactly one reference.
    EXPECT_EQ(compressor->Release(), 0u);

    // A non-null start value shows that the failed creation resets the pointer.
    compressor = reinterpret_cast<DictionaryCompressor*>(1);
    EXPECT_FALSE(CreateDictionaryCompressor(source, 0x0A000004, &compressor));
    EXPECT_EQ(compressor, nullptr);
    EXPECT_FALSE(CreateMappedDictionaryCompressor(source, 0x10000001, &compressor));
}

} // namespace

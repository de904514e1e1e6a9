/*
 * Exercises the reference-counted string in both widths, mainly through typed tests whose body
 * runs once for RefString and once for RefWString. Make widens ASCII literals into the string
 * under test and Ascii narrows the result for comparison. Block addresses from CStr tell sharing
 * from copying, while RefCount, Capacity and CachedHash expose the header, where a cached hash of
 * -1 means none is stored. Empty strings of one width share a single block that outlives each
 * test, so its count is checked only as a lower bound or against a baseline.
 */
#include "core/string/RefString.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/string/NameHash.h"

namespace {

// Builds a string of either width from ASCII text, so one test body serves both.
template <class S> S Make(const char* ascii)
{
    // Each char is cast by itself, which is right for ASCII only: a negative char would be
    // sign-extended into a different wide unit.
    std::basic_string<typename S::Char> text;
    for (const char* p = ascii; *p; ++p)
        text.push_back(static_cast<typename S::Char>(*p));
    // The local text dies on return, so the string needs its own copy. Callers that write
    // Make(...).CStr() hold a pointer that is valid only to the end of that full expression.
    return S::FromCString(text.c_str());
}

// The cast drops the upper bits of wide units, so this suits only tests whose texts are ASCII.
template <class S> std::string Ascii(const S& s)
{
    std::string out;
    for (auto c : s.GetView())
        out.push_back(static_cast<char>(c));
    return out;
}

// The temporary is gone when the pointer is returned; the address stays meaningful because the
// empty block does not belong to a single string.
template <class S> const typename S::Char* EmptyBlockText()
{
    return S().CStr();
}

} // namespace

template <class S> class RefStringBoth : public ::testing::Test {
};

using BothWidths = ::testing::Types<RefString, RefWString>;
// Has to come before the first TYPED_TEST of the suite, which takes its type list from here.
TYPED_TEST_SUITE(RefStringBoth, BothWidths);

// ---- The growth rule ----

struct GrowthCase {
    // Counts the text without its terminator, whereas capacity counts units with room for the
    // terminator.
    std::uint32_t characters;
    std::uint32_t capacity;
};

class RefStringGrowth : public ::testing::TestWithParam<GrowthCase> {};

// The rule counts characters, not bytes, so both widths must give the same figures.
TEST_P(RefStringGrowth, shouldFollowTheStringGrowthRule)
{
    EXPECT_EQ(RefString::GrowCapacity(GetParam().characters), GetParam().capacity);
    EXPECT_EQ(RefWString::GrowCapacity(GetParam().characters), GetParam().capacity);
}

// Up to 8,192 characters the capacity is the smallest power of two above twice the count: 5 gives
// 16, since 8 is not above 10. Beyond that it is the next multiple of 8,192 strictly above the
// count, so 16,384 gives 24,576. For 0xFFFFE000 that multiple would be 2^32, which wraps to 0.
INSTANTIATE_TEST_SUITE_P(Table, RefStringGrowth,
                         ::testing::ValuesIn(std::vector<GrowthCase>{
                             {0, 1},
                             {1, 4},
                             {2, 8},
                             {5, 16},
                             {100, 256},
                             {4096, 16384},
                             {8191, 16384},
                             {8192, 32768}, // the power-of-two branch still holds at exactly 8,192
                             {8193, 16384},
                             {16383, 16384},
                             {16384, 24576},
                             {20000, 24576},
                             {0xFFFFE000u, 0}, // would not fit 32 bits: refused
                         }));

TYPED_TEST(RefStringBoth, appendingToEmptyShouldAllocateByTheGrowthRuleThenWriteInPlace)
{
    TypeParam s;
    s.Append(Make<TypeParam>("abcde").CStr(), 5);
    EXPECT_EQ(s.Capacity(), 16u);
    // This also fills the cached hash; without it, the check for -1 after the second append would
    // prove nothing.
    EXPECT_EQ(s.GetHash(), NameHash("abcde"));

    const auto* block = s.CStr();
    s.Append(Make<TypeParam>("f").CStr(), 1);
    EXPECT_EQ(s.CStr(), block);
    EXPECT_EQ(s.CachedHash(), -1);
    EXPECT_EQ(Ascii(s), "abcdef");
}

TYPED_TEST(RefStringBoth, appendingLongTextShouldUseTheLargeBlockSteps)
{
    std::string big(8193, 'x');
    TypeParam exact;
    // The explicit length counts, not the terminator: 8,192 of the 8,193 characters are taken. One
    // character more, below, moves to the other branch and halves the capacity.
    exact.Append(Make<TypeParam>(big.c_str()).CStr(), 8192);
    EXPECT_EQ(exact.Capacity(), 32768u);
    EXPECT_EQ(exact.Length(), 8192u);

    TypeParam above;
    above.Append(Make<TypeParam>(big.c_str()).CStr(), 8193);
    EXPECT_EQ(above.Capacity(), 16384u);
}

// ---- The shared empty block ----

TYPED_TEST(RefStringBoth, emptyStringsShouldShareOneBlockAndNeverAllocate)
{
    using Char = typename TypeParam::Char;
    const Char nothing[1] = {0};
    TypeParam fromDefault;
    TypeParam fromNull = TypeParam::FromCString(nullptr);
    TypeParam fromEmpty = TypeParam::FromCString(nothing);
    TypeParam assigned = Make<TypeParam>("abc");
    assigned = nothing;

    for (const TypeParam* s : {&fromDefault, &fromNull, &fromEmpty, &assigned}) {
        EXPECT_EQ(s->CStr(), fromDefault.CStr());
        EXPECT_TRUE(s->IsEmpty());
        EXPECT_EQ(s->Length(), 0u);
        EXPECT_EQ(s->Capacity(), 1u);
        EXPECT_EQ(s->CStr()[0], Char{0});
    }
    // Four references are the locals above, the other two are held outside this test. A lower
    // bound is used because other empty strings may be alive at the same time.
    EXPECT_GE(fromDefault.RefCount(), 2 + 4);
}

TYPED_TEST(RefStringBoth, emptyResultsShouldShareTheEmptyBlock)
{
    TypeParam s = Make<TypeParam>("abcdef");
    // Mid(6, 8) starts right behind the last character and Mid(3, 2) ends before it starts; both
    // count as empty and are not errors.
    EXPECT_EQ(s.Mid(6, 8).CStr(), EmptyBlockText<TypeParam>());
    EXPECT_EQ(s.Mid(3, 2).CStr(), EmptyBlockText<TypeParam>());
    EXPECT_EQ(TypeParam::Concat(TypeParam(), TypeParam()).CStr(), EmptyBlockText<TypeParam>());
    EXPECT_EQ(s.Replace(Make<TypeParam>("abcdef").CStr(), Make<TypeParam>("").CStr()), 1);
    EXPECT_EQ(s.CStr(), EmptyBlockText<TypeParam>());
}

TYPED_TEST(RefStringBoth, changingAnEmptyStringShouldNeverWriteIntoTheSharedBlock)
{
    TypeParam a;
    TypeParam b;
    a.SetAt(0, 'x'); // at the terminator: appends
    EXPECT_EQ(Ascii(a), "x");
    EXPECT_TRUE(b.IsEmpty());
    // MakeUnique gives a private block even to an empty string, so an empty text alone does not
    // imply the shared address.
    b.MakeUnique();
    EXPECT_NE(b.CStr(), EmptyBlockText<TypeParam>());
    EXPECT_TRUE(TypeParam().IsEmpty());
}

// ---- Construction, copies and copy on write ----

TYPED_TEST(RefStringBoth, fromCStringShouldAllocateAnExactBlock)
{
    TypeParam s = Make<TypeParam>("abc");
    EXPECT_EQ(s.Length(), 3u);
    // Exact size, three characters plus the terminator; the growth rule would give 8. Only
    // operations that grow or unshare a text leave spare room.
    EXPECT_EQ(s.Capacity(), 4u);
    EXPECT_EQ(s.RefCount(), 1);
    EXPECT_EQ(s.CachedHash(), -1);
}

TYPED_TEST(RefStringBoth, copiesShouldShareTheBlockAndCountReferences)
{
    TypeParam a = Make<TypeParam>("shared");
    {
        TypeParam b = a;
        TypeParam c;
        c = b;
        EXPECT_EQ(b.CStr(), a.CStr());
        EXPECT_EQ(c.CStr(), a.CStr());
        EXPECT_EQ(a.RefCount(), 3);
        c = *&c; // self-assignment changes nothing
        EXPECT_EQ(a.RefCount(), 3);
    }
    EXPECT_EQ(a.RefCount(), 1);

    // A move hands over the reference without touching the count, so the block still has one
    // holder.
    TypeParam moved = std::move(a);
    EXPECT_EQ(moved.RefCount(), 1);
    EXPECT_TRUE(a.IsEmpty()); // NOLINT(bugprone-use-after-move): moved-from strings are empty
}

TYPED_TEST(RefStringBoth, changingASharedBlockShouldLeaveTheOtherHolderUnchanged)
{
    TypeParam a = Make<TypeParam>("abcdef");
    TypeParam b = a;
    // Writing to a shared block first copies it. That gives up one reference, which is why both
    // counts are 1 afterwards.
    b.SetAt(1, 'X');
    EXPECT_EQ(Ascii(a), "abcdef");
    EXPECT_EQ(Ascii(b), "aXcdef");
    EXPECT_EQ(a.RefCount(), 1);
    EXPECT_EQ(b.RefCount(), 1);
    EXPECT_EQ(b.Capacity(), 16u); // the copy is sized by the growth rule

    TypeParam c = a;
    c.Append(Make<TypeParam>("g").CStr(), 1);
    EXPECT_EQ(Ascii(a), "abcdef");
    EXPECT_EQ(Ascii(c), "abcdefg");

    TypeParam d = a;
    d = Make<TypeParam>("xy").CStr();
    EXPECT_EQ(Ascii(a), "abcdef");
}

TYPED_TEST(RefStringBoth, setAtWithTheSameCharacterShouldNotUnshare)
{
    TypeParam a = Make<TypeParam>("abc");
    TypeParam b = a;
    // Comparing before unsharing saves a copy when the character is already there, so both strings
    // keep one block.
    b.SetAt(1, 'b');
    b.SetAt(10, 'z'); // beyond the terminator: nothing
    EXPECT_EQ(a.CStr(), b.CStr());
}

TYPED_TEST(RefStringBoth, assignShouldReuseAPrivateBlockOnlyWhenTheTextFits)
{
    TypeParam roomy = Make<TypeParam>("0123456789"); // capacity 11
    const auto* block = roomy.CStr();
    roomy.GetHash();
    // Ten characters and the terminator need exactly the 11 units present, so the block is reused
    // and its old hash has to be cleared. The next case has 10 units, one too few, and gets a new
    // exact block.
    roomy = Make<TypeParam>("abcdefghij").CStr();
    EXPECT_EQ(roomy.CStr(), block);
    EXPECT_EQ(roomy.Capacity(), 11u);
    EXPECT_EQ(roomy.CachedHash(), -1);
    EXPECT_EQ(Ascii(roomy), "abcdefghij");

    TypeParam tight = Make<TypeParam>("012345678"); // capacity 10
    tight = Make<TypeParam>("abcdefghij").CStr();
    EXPECT_EQ(tight.Capacity(), 11u);
    EXPECT_EQ(Ascii(tight), "abcdefghij");

    TypeParam shared = Make<TypeParam>("0123456789");
    TypeParam holder = shared;
    shared = Make<TypeParam>("ab").CStr();
    EXPECT_EQ(shared.Capacity(), 3u); // a shared block is never reused
    EXPECT_EQ(Ascii(holder), "0123456789");
}

TYPED_TEST(RefStringBoth, assignAndAppendShouldAcceptTextFromTheirOwnBlock)
{
    TypeParam s = Make<TypeParam>("abcdef");
    // The source lies inside the target's own block. The text fits, so it is moved within that
    // block, and the copy must cope with overlapping ranges.
    s = s.CStr() + 2;
    EXPECT_EQ(Ascii(s), "cdef");

    TypeParam t = Make<TypeParam>("ab");
    // A block of capacity 3 cannot hold "abab", so a new one is needed; the old one may be
    // released only after its text has been copied twice.
    t.AppendString(t);
    t.AppendString(t);
    EXPECT_EQ(Ascii(t), "abababab");
}

// Appends of every length a short copy handles by size (1 to 40 characters: up to 80 bytes), onto
// texts of several lengths in blocks with room: the text must end exactly with the piece, the
// characters before it unchanged, and the terminator right after it.
TYPED_TEST(RefStringBoth, appendsOfEveryShortLengthShouldCopyExactlyThePiece)
{
    using Char = typename TypeParam::Char;
    for (std::uint32_t before = 0; before <= 9; ++before) {
        for (std::uint32_t length = 1; length <= 40; ++length) {
            std::basic_string<Char> expected, piece;
            for (std::uint32_t i = 0; i < before; ++i)
                expected.push_back(static_cast<Char>('a' + i));
            for (std::uint32_t i = 0; i < length; ++i)
                piece.push_back(static_cast<Char>('A' + i % 26));
            TypeParam s = TypeParam::FromCString(expected.c_str());
            // Leaves room for both appends below: the longest needs 2 * 40 = 80 characters and
            // gets at least 104. The block address can therefore stay the same throughout when the
            // text before is not empty.
            ASSERT_TRUE(s.Reserve(length + 64));
            const Char* block = s.CStr();
            // With no text before, s gives up its reserved block and shares this one. The second
            // append must then copy and not write into p.
            const TypeParam p = TypeParam::FromCString(piece.c_str());
            s.AppendString(p);
            expected += piece;
            SCOPED_TRACE(testing::Message() << before << " then " << length);
            // An empty text takes the piece's block; any other append with room stays in its own.
            EXPECT_EQ(s.CStr(), before == 0 ? p.CStr() : block);
            EXPECT_EQ(s.Length(), expected.size());
            EXPECT_EQ(std::basic_string<Char>(s.GetView()), expected);
            EXPECT_EQ(s.CStr()[s.Length()], Char{});
            // A second append of the piece from the block it grows: the copy ends where it starts.
            ASSERT_TRUE(s.Append(s.CStr() + before, length));
            EXPECT_EQ(std::basic_string<Char>(s.GetView()), expected + piece);
        }
    }
}

// ---- SetAt, Mid, Concat, Replace ----

TYPED_TEST(RefStringBoth, setAtNulShouldTruncateAndSetAtTheTerminatorShouldAppend)
{
    TypeParam s = Make<TypeParam>("abcdef");
    // A NUL shortens the text and also updates the stored length; otherwise Length would still say
    // 6.
    s.SetAt(3, 0);
    EXPECT_EQ(Ascii(s), "abc");
    EXPECT_EQ(s.Length(), 3u);

    TypeParam t = Make<TypeParam>("abcdef");
    // Index 6 equals the length, and the exact block of 7 units is full, so this append has to
    // grow the block.
    t.SetAt(6, 'g');
    EXPECT_EQ(Ascii(t), "abcdefg");
    t.SetAt(7, 0); // a NUL at the terminator is ignored
    EXPECT_EQ(t.Length(), 7u);
}

struct MidCase {
    std::uint32_t start;
    // Inclusive, unlike the usual half-open range: {1, 3} takes three characters and {0, 0} takes
    // one.
    std::uint32_t end;
    const char* expected;
};

TYPED_TEST(RefStringBoth, midShouldClampTheEndAndGiveEmptyPastTheText)
{
    const MidCase cases[] = {{2, 100, "cdef"}, {6, 8, ""}, {0, 0, "a"}, {1, 3, "bcd"}, {4, 3, ""}, {5, 5, "f"}};
    TypeParam s = Make<TypeParam>("abcdef");
    for (const MidCase& c : cases)
        EXPECT_EQ(Ascii(s.Mid(c.start, c.end)), c.expected) << c.start << ".." << c.end;
}

TYPED_TEST(RefStringBoth, concatShouldSizeTheBlockByTheGrowthRule)
{
    TypeParam s = TypeParam::Concat(Make<TypeParam>("abc"), Make<TypeParam>("de"));
    EXPECT_EQ(Ascii(s), "abcde");
    EXPECT_EQ(s.Capacity(), 16u);
}

TYPED_TEST(RefStringBoth, replaceShouldReplaceEveryOccurrenceLeftToRight)
{
    TypeParam s = Make<TypeParam>("a%sb%s");
    EXPECT_EQ(s.Replace(Make<TypeParam>("%s").CStr(), Make<TypeParam>("%hs").CStr()), 2);
    EXPECT_EQ(Ascii(s), "a%hsb%hs");

    TypeParam overlapping = Make<TypeParam>("aaaaa");
    // The search goes on behind each match: positions 0 and 2 match, the last "a" is left over,
    // and the result is "bba". Replacement text is not searched again.
    EXPECT_EQ(overlapping.Replace(Make<TypeParam>("aa").CStr(), Make<TypeParam>("b").CStr()), 2);
    EXPECT_EQ(Ascii(overlapping), "bba");

    TypeParam kept = Make<TypeParam>("abc");
    const auto* block = kept.CStr();
    EXPECT_EQ(kept.Replace(Make<TypeParam>("x").CStr(), Make<TypeParam>("y").CStr()), 0);
    // An empty search text matches nothing. Treating it as a match at each position would never
    // advance.
    EXPECT_EQ(kept.Replace(Make<TypeParam>("").CStr(), Make<TypeParam>("y").CStr()), 0);
    EXPECT_EQ(kept.CStr(), block);

    TypeParam holder = Make<TypeParam>("x-x");
    TypeParam shared = holder;
    EXPECT_EQ(shared.Replace(Make<TypeParam>("x").CStr(), Make<TypeParam>("yy").CStr()), 2);
    EXPECT_EQ(Ascii(shared), "yy-yy");
    EXPECT_EQ(Ascii(holder), "x-x");
}

// ---- Reserve, PrepareBuffer, AppendString ----

TYPED_TEST(RefStringBoth, reserveShouldKeepTextAndHash)
{
    TypeParam s = Make<TypeParam>("abc");
    // Reserve moves the text without changing it and carries the hash along, whereas MakeUnique
    // drops it.
    const std::uint32_t hash = s.GetHash();
    EXPECT_TRUE(s.Reserve(0));
    EXPECT_TRUE(s.Reserve(20));
    EXPECT_EQ(s.Capacity(), 64u); // growth rule for 3 + 20 characters: 2^6 > 46
    EXPECT_EQ(Ascii(s), "abc");
    EXPECT_EQ(static_cast<std::uint32_t>(s.CachedHash()), hash);

    const auto* block = s.CStr();
    EXPECT_TRUE(s.Reserve(10)); // private with room: nothing to do
    EXPECT_EQ(s.CStr(), block);
    // The argument is added to the current length: 3 + 0xFFFFFFFF wraps to 2 in 32 bits, so the
    // sum must be refused before it looks small enough to fit.
    EXPECT_FALSE(s.Reserve(0xFFFFFFFFu));
}

TYPED_TEST(RefStringBoth, prepareBufferShouldGiveAPrivateEmptyBufferToWriteInto)
{
    TypeParam s = Make<TypeParam>("abcdefgh");
    const auto* block = s.CStr();
    ASSERT_TRUE(s.PrepareBuffer(5)); // private and long enough: emptied in place
    EXPECT_EQ(s.CStr(), block);
    EXPECT_TRUE(s.IsEmpty());

    TypeParam holder = Make<TypeParam>("xyz");
    TypeParam t = holder;
    ASSERT_TRUE(t.PrepareBuffer(5)); // shared: an exact new block
    // Five characters plus the terminator: an exact size, not the 16 that the growth rule would
    // give.
    EXPECT_EQ(t.Capacity(), 6u);
    for (std::uint32_t i = 0; i < 5; ++i)
        t.GetBuffer()[i] = static_cast<typename TypeParam::Char>('0' + i);
    // The length word includes the terminator, so five characters need 6. It must be set after
    // writing, because PrepareBuffer leaves the string empty.
    t.SetLengthWord(6);
    EXPECT_EQ(Ascii(t), "01234");
    EXPECT_EQ(Ascii(holder), "xyz");
}

TYPED_TEST(RefStringBoth, appendStringToEmptyShouldShareTheOtherBlock)
{
    TypeParam other = Make<TypeParam>("text");
    TypeParam s;
    s.AppendString(other);
    EXPECT_EQ(s.CStr(), other.CStr());
    s.AppendString(TypeParam());
    EXPECT_EQ(s.CStr(), other.CStr());
    // By now s shares its block with other, so the source and the target of this append are the
    // same block, and other must come out unchanged.
    s.AppendString(other);
    EXPECT_EQ(Ascii(s), "texttext");
    EXPECT_EQ(Ascii(other), "text");
}

TEST(RefString, zeroInitialisedStringShouldCountAsEmptyForAppendString)
{
    // Strings inside zero-filled memory hold a null pointer until constructed.
    alignas(RefString) unsigned char storage[sizeof(RefString)] = {};
    auto* zeroed = reinterpret_cast<RefString*>(storage);
    EXPECT_TRUE(zeroed->IsEmpty());
    RefString s = "abc";
    s.AppendString(*zeroed);
    EXPECT_EQ(s.GetView(), "abc");
    // Takes a reference to the block of s through a pointer that was null, so there is no old
    // block to release.
    zeroed->AppendString(s);
    EXPECT_EQ(zeroed->CStr(), s.CStr());
    // Nothing destroys an object placed in raw storage. Without this call, the reference taken
    // above would never be given back.
    zeroed->~RefString();
}

// ---- Hash word and equality ----

TYPED_TEST(RefStringBoth, getHashShouldCacheInTheSharedHeaderAndChangesShouldResetIt)
{
    TypeParam a = Make<TypeParam>("hello");
    TypeParam b = a;
    EXPECT_EQ(a.CachedHash(), -1);
    const std::uint32_t hash = a.GetHash();
    // 104, then 104 * 16 + 101 = 1765, 28348, 453676 and finally 453676 * 16 + 111 = 7258927; the
    // value stays below 2^28, so nothing is folded.
    EXPECT_EQ(hash, 7258927u); // "hello" computed by hand with the name hash steps
    EXPECT_EQ(b.CachedHash(), static_cast<std::int32_t>(hash));

    b.SetAt(0, 'j');
    EXPECT_EQ(b.CachedHash(), -1);
    EXPECT_EQ(a.CachedHash(), static_cast<std::int32_t>(hash));

    // GetHash is called again before each change, so that every following -1 is caused by that
    // change.
    a.GetHash();
    a.SetAt(0, 'y'); // private block changed in place
    EXPECT_EQ(a.CachedHash(), -1);
    a.GetHash();
    a.Append(Make<TypeParam>("!").CStr(), 1);
    EXPECT_EQ(a.CachedHash(), -1);
    a.GetHash();
    // The block is already private and the text stays the same, yet the hash is dropped.
    a.MakeUnique();
    EXPECT_EQ(a.CachedHash(), -1);
}

TEST(RefWString, getHashShouldIgnoreLetterCase)
{
    EXPECT_EQ(RefWString(u"Hello").GetHash(), RefWString(u"hELLO").GetHash());
    // The wide hash folds letter case, so it matches the narrow hash of the lower-case text.
    EXPECT_EQ(RefWString(u"hello").GetHash(), 7258927u);
}

TYPED_TEST(RefStringBoth, equalityShouldCompareLengthThenHashThenCharacters)
{
    TypeParam a = Make<TypeParam>("abc");
    TypeParam b = Make<TypeParam>("abc");
    EXPECT_TRUE(a == b);
    // Now only one side has a hash. A missing hash must not count as a difference, so the
    // characters decide until both are set.
    a.GetHash();
    EXPECT_TRUE(a == b);
    b.GetHash();
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == Make<TypeParam>("abcd"));
    TypeParam c = Make<TypeParam>("abd");
    EXPECT_FALSE(a == c);
    c.GetHash();
    EXPECT_FALSE(a == c);
}

TYPED_TEST(RefStringBoth, equalityShouldTrustDifferingHashWordsWithoutComparingCharacters)
{
    // A hash word left stale by writing through GetBuffer shows that set, differing hash
    // words decide alone.
    TypeParam stale = Make<TypeParam>("abc");
    stale.GetHash();
    // The cached 26499 of "abc" stays in the header, while "xbc" hashes to 32387. The texts are
    // equal, but once both words are set they differ and the answer is false.
    stale.GetBuffer()[0] = 'x';
    TypeParam fresh = Make<TypeParam>("xbc");
    EXPECT_TRUE(stale == fresh); // fresh's hash not computed yet: characters decide
    fresh.GetHash();
    EXPECT_FALSE(stale == fresh);
}

TYPED_TEST(RefStringBoth, equalsShouldIgnoreCaseOnlyWithoutTheFlag)
{
    TypeParam a = Make<TypeParam>("ReadMe");
    TypeParam b = Make<TypeParam>("rEADmE");
    // The flag asks for exact case, so false is the tolerant comparison.
    EXPECT_TRUE(a.Equals(b, false));
    EXPECT_FALSE(a.Equals(b, true));
    EXPECT_TRUE(a.Equals(Make<TypeParam>("ReadMe"), true));
    EXPECT_FALSE(a.Equals(Make<TypeParam>("ReadMeX"), false));
}

TEST(RefString, equalsWithoutCaseShouldFoldOnlyAscii)
{
    RefString a = "\xC9t\xE9"; // Windows-1252 "Été"
    RefString b = "\xE9T\xE9"; // "étÉ": the accented letters differ in case
    EXPECT_FALSE(a.Equals(b, false));
    // Only "T" and "t" differ here; C9 and E9 are outside ASCII and have to match byte for byte.
    EXPECT_TRUE(RefString("\xC9T\xE9").Equals(a, false));
}

// ---- Threads ----

TEST(RefString, copiesTakenAndDroppedOnManyThreadsShouldKeepTheCountExact)
{
    RefString shared = "shared between threads";
    RefString empty;
    // Taken as a baseline, because other holders of the empty block make its absolute count
    // unpredictable.
    const std::int32_t emptyCount = empty.RefCount();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                RefString copy = shared;
                RefString other;
                // Each round takes two references to the shared block and one to the empty block,
                // then drops them all. A lost update would leave a wrong count or free the block
                // too early.
                other = copy;
                (void)other.GetHash();
            }
        });
    }
    // All threads must have ended before the counts are read, since their local copies still hold
    // references.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(shared.RefCount(), 1);
    EXPECT_EQ(empty.RefCount(), emptyCount);
    EXPECT_EQ(shared.GetView(), "shared between threads");
}

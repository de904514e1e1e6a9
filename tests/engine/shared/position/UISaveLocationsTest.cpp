/*
 * Checks a store of saved rectangles, keyed by layout id and then element id, in memory, in its
 * binary archive form and as XML. Rectangles use coordinates from -1 to 1 with up positive, while
 * the XML holds X, Y, Width and Height as fractions of the screen from the top left. The XML
 * fixture sets up a small in-memory database, because element names are looked up there in both
 * directions. The tests then cover round trips, damaged archives and XML entries that have to be
 * skipped.
 */
#include "engine/shared/position/UISaveLocations.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>

#include <memory>
#include <string>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "platform/xml/XmlPlatform.h"
#include "support/Bytes.h"

XERCES_CPP_NAMESPACE_USE

namespace {

using testsupport::HexBytes;

constexpr DID Master = 0x28000000, Sub7 = 0x28000007, Elements = 0x23000056;
// Unnamed is left out of the enumeration built in SetUp, so it can be stored but has no name to
// export.
constexpr std::uint32_t Chat = 101, Radar = 102, Unnamed = 103;

SavedRect Rect(float l, float t, float r, float b)
{
    SavedRect rect;
    rect.left = l;
    rect.top = t;
    rect.right = r;
    rect.bottom = b;
    return rect;
}

// The slice goes into the caller's variable, not a local one, so the caller still holds it while
// using the span. The archive test also reads back from it.
std::span<const std::uint8_t> Written(const Archive& archive, BufferSlice& keep)
{
    keep = archive.GetWrittenSlice();
    return {keep.GetData(), keep.GetLength()};
}

TEST(UISaveLocations, addKeepsAndSetReplacesARect)
{
    UISaveLocations store;
    SavedRect out;
    EXPECT_FALSE(store.GetRect(1, Chat, out));
    EXPECT_TRUE(store.AddRect(1, Chat, Rect(0, 0, 1, 1)));
    // AddRect refuses an existing entry and leaves it alone, as the next read shows; SetRect
    // overwrites it.
    EXPECT_FALSE(store.AddRect(1, Chat, Rect(0.5f, 0, 1, 1)));
    ASSERT_TRUE(store.GetRect(1, Chat, out));
    EXPECT_EQ(out, Rect(0, 0, 1, 1));
    EXPECT_TRUE(store.SetRect(1, Chat, Rect(0.5f, 0, 1, 1)));
    ASSERT_TRUE(store.GetRect(1, Chat, out));
    EXPECT_EQ(out.left, 0.5f);
    // A hit needs both keys: first the layout is unknown, then the element within a known layout.
    EXPECT_FALSE(store.GetRect(2, Chat, out));
    EXPECT_FALSE(store.GetRect(1, Radar, out));
}

TEST(UISaveLocations, aNewRectIsUnsetWithFlagOne)
{
    const SavedRect rect;
    // -3 lies outside the -1 to 1 range, so an unset rectangle cannot be mistaken for a placed
    // one.
    EXPECT_EQ(rect.left, -3.0f);
    EXPECT_EQ(rect.bottom, -3.0f);
    EXPECT_TRUE(rect.flag);
}

TEST(UISaveLocations, copiesAreIndependent)
{
    UISaveLocations store;
    store.SetRect(1, Chat, Rect(0, 0, 1, 1));
    UISaveLocations copy = store;
    // Changes an entry that both stores have and then adds a new layout. A copy that shared its
    // inner element maps would fail the first check below.
    copy.SetRect(1, Chat, Rect(-1, 1, 0, 0));
    copy.SetRect(2, Radar, Rect(-1, 1, 0, 0));
    SavedRect out;
    ASSERT_TRUE(store.GetRect(1, Chat, out));
    EXPECT_EQ(out, Rect(0, 0, 1, 1));
    EXPECT_FALSE(store.GetRect(2, Radar, out));
    store.Clear();
    EXPECT_TRUE(copy.GetRect(1, Chat, out));
}

TEST(UISaveLocations, archiveFormIsTheTwoLevelPrimeIndexedMap)
{
    UISaveLocations store;
    store.SetRect(5, 7, Rect(-1, 1, 0, 0));
    MemoryArchive writer;
    writer.InitForWrite();
    store.Serialize(writer);
    BufferSlice keep;
    // Layout map: index 1 (23 buckets), one entry: id 5, then its element map: index 1, one
    // entry: id 7, left -1, top 1, right 0, bottom 0, flag 1.
    EXPECT_BYTES_EQ(HexBytes("01 01  05 00 00 00  01 01  07 00 00 00"
                             "00 00 80 bf  00 00 80 3f  00 00 00 00  00 00 00 00  01"),
                    Written(writer, keep));

    UISaveLocations read;
    // This entry must be gone after the read: loading replaces the content and does not merge into
    // it.
    read.SetRect(9, 9, Rect(0, 0, 0, 0));
    MemoryArchive reader(keep);
    read.Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    SavedRect out;
    EXPECT_FALSE(read.GetRect(9, 9, out));
    ASSERT_TRUE(read.GetRect(5, 7, out));
    EXPECT_EQ(out, Rect(-1, 1, 0, 0));
}

TEST(UISaveLocations, damagedArchivesFailCleanly)
{
    // The rows break at ever deeper points of the form. In the fourth row the inner map claims 5
    // entries with only 4 bytes left. The last row has the full 29 bytes, and just its final byte,
    // 02, is wrong, so a length check alone would not catch it.
    const char* cases[] = {
        "17 01",                                               // bucket index above 22
        "01 ff ff",                                            // count far beyond the bytes left
        "01 01  05 00 00 00  01 05  07 00 00 00",              // inner count beyond the bytes left
        "01 01  05 00 00 00  01 01  07 00 00 00  00 00 80 bf", // rectangle cut short
        "01 01  05 00 00 00  01 01  07 00 00 00  00 00 80 bf 00 00 80 3f 00 00 00 00 00 00 00 00 02", // bad bool
    };
    for (const char* hex : cases) {
        const auto bytes = HexBytes(hex);
        MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        UISaveLocations store;
        store.Serialize(reader);
        EXPECT_TRUE(reader.IsInError()) << hex;
        EXPECT_EQ(reader.GetError(), E_FAIL) << hex;
    }
}

// XML forms with element names from the enumeration under key 56.
class UISaveLocationsXml : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Xerces must be initialized before any DOM call, including the document creation at the
        // end of this method.
        ASSERT_TRUE(InitializeXmlPlatform());
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        RegisterTypeCache(new DBTypeCache(&EnumMapper::Create, 77));
        RegisterTypeCache(new DBTypeCache(&DIDMap::Create, 73));
        cache->SetMasterDIDMap(Master);
        dbtest::DIDMapContent master;
        // The name lookup goes through two maps: key 7 in the master leads to Sub7, and key 56
        // there leads to the enumeration with the names. A wrong key at either step would leave
        // every element nameless.
        master.dids1 = {{7, Sub7}};
        store.Put(Master, dbtest::WriteDIDMap(Master, master));
        dbtest::DIDMapContent sub;
        sub.dids1 = {{56, Elements}};
        store.Put(Sub7, dbtest::WriteDIDMap(Sub7, sub));
        store.Put(Elements, dbtest::WriteEnumMapper(Elements, {InvalidDID, {{Chat, "Chat"}, {Radar, "Radar"}}, {}}));

        DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"Core");
        document = impl->createDocument(nullptr, u"Profile", nullptr);
    }
    void TearDown() override
    {
        // The document was created by this fixture, so it has to be released here. The cache's own
        // Release comes last because the two calls before it still use the cache; the file store
        // is a member and outlives them all.
        document->release();
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }

    DOMElement* AddLayout(const char16_t* id)
    {
        DOMElement* layout = document->createElement(u"Layout");
        // A null id leaves the attribute out altogether, which is not the same input as an empty
        // one. AddElement treats its arguments the same way.
        if (id != nullptr) layout->setAttribute(u"ID", id);
        document->getDocumentElement()->appendChild(layout);
        return layout;
    }
    DOMElement* AddElement(DOMElement* layout, const char16_t* id, const char16_t* x, const char16_t* y,
                           const char16_t* w, const char16_t* h)
    {
        DOMElement* element = document->createElement(u"Element");
        if (id != nullptr) element->setAttribute(u"ID", id);
        if (x != nullptr) element->setAttribute(u"X", x);
        if (y != nullptr) element->setAttribute(u"Y", y);
        if (w != nullptr) element->setAttribute(u"Width", w);
        if (h != nullptr) element->setAttribute(u"Height", h);
        layout->appendChild(element);
        return element;
    }
    static std::u16string Attr(const DOMNode* node, const char16_t* name)
    {
        // getAttribute returns an empty string for a missing attribute, so the export test counts
        // attributes where it has to prove that there are none. The node must be an element for
        // the cast to hold.
        return static_cast<const DOMElement*>(node)->getAttribute(name);
    }

    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
    DOMDocument* document = nullptr;
};

TEST_F(UISaveLocationsXml, exportWritesLayoutsAndNamedElementsInBucketOrder)
{
    UISaveLocations locations;
    // 24 and 1 share bucket 1 of 23; the later insertion heads the chain.
    locations.SetRect(24, Chat, Rect(-1, 1, 0, 0));
    locations.SetRect(1, Unnamed, Rect(-1, 1, 0, 0));
    DOMElement* root = document->getDocumentElement();
    ASSERT_TRUE(locations.ExportToXml(root, document));

    const DOMNodeList* layouts = root->getChildNodes();
    ASSERT_EQ(layouts->getLength(), 2u);
    // Layout 1 comes first because it was inserted later, not because its id is smaller. Ids are
    // written as eight hex digits, so 24 becomes 0x00000018.
    EXPECT_EQ(Attr(layouts->item(0), u"ID"), u"0x00000001");
    EXPECT_EQ(Attr(layouts->item(1), u"ID"), u"0x00000018");

    const DOMNode* unnamed = layouts->item(0)->getFirstChild();
    ASSERT_NE(unnamed, nullptr);
    // An element without a name is still written, but with neither an ID nor coordinates.
    EXPECT_EQ(static_cast<const DOMElement*>(unnamed)->getAttributes()->getLength(), 0u);

    const DOMNode* chat = layouts->item(1)->getFirstChild();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(Attr(chat, u"ID"), u"Chat");
    // X is (left + 1) / 2 = 0 and Y is (1 - top) / 2 = 0. The width is (0 - -1) / 2 = 0.5 and the
    // height (1 - 0) / 2 = 0.5.
    EXPECT_EQ(Attr(chat, u"X"), u"0.000000");
    EXPECT_EQ(Attr(chat, u"Y"), u"0.000000");
    EXPECT_EQ(Attr(chat, u"Width"), u"0.500000");
    EXPECT_EQ(Attr(chat, u"Height"), u"0.500000");

    // And back.
    UISaveLocations imported;
    EXPECT_TRUE(imported.ImportFromXml(root->getChildNodes()));
    SavedRect out;
    ASSERT_TRUE(imported.GetRect(24, Chat, out));
    EXPECT_EQ(out, Rect(-1, 1, 0, 0));
    EXPECT_TRUE(out.flag);
    // Without an ID the element cannot be matched on import, so it is lost in the round trip even
    // though the import succeeds.
    EXPECT_FALSE(imported.GetRect(1, Unnamed, out));
}

TEST_F(UISaveLocationsXml, importSkipsWhatItCannotUnderstandOneByOne)
{
    DOMElement* decimal = AddLayout(u"12");
    // The bad entry stands first on purpose: skipping it must not stop the ones after it. "radar"
    // in lower case must still match Radar.
    AddElement(decimal, u"Unknown", u"0.1", u"0.1", u"0.1", u"0.1");
    AddElement(decimal, u"radar", u"0.25", u"0.5", u"0.5", u"0.25");
    AddElement(decimal, nullptr, u"0", u"0", u"0", u"0");
    AddElement(decimal, u"Chat", nullptr, u"oops", nullptr, nullptr);
    DOMElement* zero = AddLayout(u"0x0");
    AddElement(zero, u"Chat", u"0", u"0", u"1", u"1");
    DOMElement* missing = AddLayout(nullptr);
    AddElement(missing, u"Chat", u"0", u"0", u"1", u"1");
    DOMElement* other = document->createElement(u"Window");
    // The id is usable, so only the tag name can keep this entry out.
    other->setAttribute(u"ID", u"5");
    document->getDocumentElement()->appendChild(other);

    UISaveLocations locations;
    EXPECT_TRUE(locations.ImportFromXml(document->getDocumentElement()->getChildNodes()));
    // Just layout 12 remains. The layout with id 0, the one without an id and the Window are
    // dropped, and the import still returns true.
    EXPECT_EQ(locations.GetLayouts().Count(), 1u);
    SavedRect out;
    ASSERT_TRUE(locations.GetRect(12, Radar, out));
    // left = 2 * 0.25 - 1 = -0.5 and top = 1 - 2 * 0.5 = 0; right adds 2 * 0.5 to left, and bottom
    // takes 2 * 0.25 from top.
    EXPECT_EQ(out, Rect(-0.5f, 0.0f, 0.5f, -0.5f));
    // Missing and non-numeric coordinates read as 0: the top-left corner, no size.
    ASSERT_TRUE(locations.GetRect(12, Chat, out));
    EXPECT_EQ(out, Rect(-1.0f, 1.0f, -1.0f, 1.0f));
    // Radar and Chat are the two; the unknown name and the element without an ID left nothing
    // behind.
    EXPECT_EQ(locations.GetLayouts().FindValue(12)->Count(), 2u);
}

} // namespace

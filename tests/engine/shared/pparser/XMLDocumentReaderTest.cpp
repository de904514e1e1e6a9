/*
 * Feeds XML from files and from memory to Xerces and checks the resulting document, the
 * diagnostics and the handling of entities. XMLDocumentReader is tested with files in a temporary
 * home, and XMLInputSource by reading its streams directly or by handing it to a SAX parser.
 * Xerces has to be initialised before use, so the tests of the source rely on an XMLDocumentReader
 * that is declared first and lives until the end of the test.
 */
#include "engine/shared/pparser/XMLDocumentReader.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/parsers/SAXParser.hpp>

#include "engine/shared/pparser/DiagnosticCapture.h"
#include "engine/shared/pparser/XMLErrorHandler.h"
#include "engine/shared/pparser/XMLInputSource.h"
#include "support/TempHome.h"

using testsupport::DiagnosticCapture;

namespace {

// Covers both a missing document and a document without a root element, so callers can compare
// names without a null check.
std::string RootName(xercesc::DOMDocument* document)
{
    if (document == nullptr || document->getDocumentElement() == nullptr) return "<none>";
    const char16_t* name = reinterpret_cast<const char16_t*>(document->getDocumentElement()->getTagName());
    return RefString::FromWide(RefWString(name), 0).CStr();
}

// No stream gives the largest size_t value, which keeps it apart from an empty stream with length
// 0. The caller owns the stream and deletes it.
std::size_t StreamLength(const XMLInputSource& source)
{
    xercesc::BinInputStream* stream = source.MakeStream();
    if (stream == nullptr) return static_cast<std::size_t>(-1);
    XMLByte buffer[64];
    std::size_t total = 0;
    // Reading three bytes at a time makes the stream keep its position between calls: six bytes
    // take two reads, and a third returns 0 and ends the loop.
    for (XMLSize_t n; (n = stream->readBytes(buffer, 3)) > 0;)
        total += n;
    delete stream;
    return total;
}

} // namespace

class XMLDocumentReaderTest : public testsupport::TempHomeTest {
protected:
    RefString P(const char* relative) const { return RefString(m_home.Path(relative).c_str()); }
};

TEST_F(XMLDocumentReaderTest, shouldOfferNoDocumentBeforeAParse)
{
    XMLDocumentReader reader;
    EXPECT_EQ(reader.GetDocument(), nullptr);
}

TEST_F(XMLDocumentReaderTest, shouldParseFilesAndReplaceTheDocument)
{
    ASSERT_TRUE(m_home.WriteFile("a.xml", "<?xml version=\"1.0\"?><first a=\"1\"/>"));
    ASSERT_TRUE(m_home.WriteFile("b.xml", "<second/>"));
    DiagnosticCapture capture;
    XMLDocumentReader reader;
    ASSERT_TRUE(reader.Parse(P("a.xml")));
    EXPECT_EQ(RootName(reader.GetDocument()), "first");
    ASSERT_TRUE(reader.Parse(P("b.xml")));
    EXPECT_EQ(RootName(reader.GetDocument()), "second");
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(XMLDocumentReaderTest, forMalformedOrMissingFilesShouldReportAndOfferNothing)
{
    ASSERT_TRUE(m_home.WriteFile("bad.xml", "<a>\n  <b></a>"));
    DiagnosticCapture capture;
    XMLDocumentReader reader;
    EXPECT_FALSE(reader.Parse(P("bad.xml")));
    EXPECT_EQ(reader.GetDocument(), nullptr);
    ASSERT_GE(capture.Count(), 1u);
    const std::string line = capture.Texts()[0];
    EXPECT_NE(line.find("bad.xml(2,"), std::string::npos) << line;
    EXPECT_NE(line.find("): error: fatal: "), std::string::npos) << line;

    // Dropping the earlier lines makes the next count speak for the missing file alone.
    capture.Clear();
    EXPECT_FALSE(reader.Parse(P("missing.xml")));
    EXPECT_EQ(reader.GetDocument(), nullptr);
    EXPECT_GE(capture.Count(), 1u);
}

TEST_F(XMLDocumentReaderTest, shouldNotFetchExternalEntities)
{
    ASSERT_TRUE(m_home.WriteFile("secret.txt", "SECRET"));
    const std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + m_home.Path("secret.txt") +
                            "\">]><r>&e;</r>";
    ASSERT_TRUE(m_home.WriteFile("ent.xml", xml));
    DiagnosticCapture capture;
    XMLDocumentReader reader;
    // The result is ignored: the parse may fail or may leave the entity out. What matters is that
    // no text of the other file reaches a document, if there is one.
    reader.Parse(P("ent.xml"));
    if (xercesc::DOMDocument* document = reader.GetDocument()) {
        const char16_t* text = reinterpret_cast<const char16_t*>(document->getDocumentElement()->getTextContent());
        EXPECT_EQ(std::u16string(text).find(u"SECRET"), std::u16string::npos);
    }
}

TEST_F(XMLDocumentReaderTest, shouldStopNestedEntityExpansionWithAClearError)
{
    // Nine levels of four references each: 4^8 expansions if nothing stops them.
    std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY l0 \"lol\">";
    // Each level names the one below four times, so l1 stands for 4 copies of "lol" and l8 for
    // 65,536, or 196,608 characters from a very short file.
    for (int level = 1; level <= 8; ++level) {
        const std::string below = "&l" + std::to_string(level - 1) + ";";
        xml += "<!ENTITY l" + std::to_string(level) + " \"" + below + below + below + below + "\">";
    }
    xml += "]><r>&l8;</r>";
    ASSERT_TRUE(m_home.WriteFile("laughs.xml", xml));
    // Ordinary documents with many character references still parse.
    std::string escapes = "<r>";
    // This makes 1,500 references, which must not count towards the limit on entity expansion,
    // since none of them leads to further entities.
    for (int i = 0; i < 500; ++i)
        escapes += "&amp;&lt;&#65;";
    escapes += "</r>";
    ASSERT_TRUE(m_home.WriteFile("escapes.xml", escapes));

    DiagnosticCapture capture;
    XMLDocumentReader reader;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(reader.Parse(P("laughs.xml")));
    // The time bound catches a parse that does fail, but only after a long expansion.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(reader.GetDocument(), nullptr);
    ASSERT_GE(capture.Count(), 1u);
    EXPECT_NE(capture.Texts()[0].find("laughs.xml"), std::string::npos) << capture.Texts()[0];

    capture.Clear();
    // The same reader is used again, so this also shows that a failed parse doesn't spoil the next
    // one.
    EXPECT_TRUE(reader.Parse(P("escapes.xml")));
    EXPECT_EQ(capture.Count(), 0u);
}

TEST(XMLInputSource, shouldPreferPathThenBufferThenTextThenWideText)
{
    XMLDocumentReader keepsThePlatformUp;
    XMLInputSource source;
    // With no source set there is nothing to open, and the result is null and not an empty stream.
    EXPECT_EQ(source.MakeStream(), nullptr);
    source.SetText(RefString("<abc/>"));
    EXPECT_EQ(StreamLength(source), 6u);
    source.SetWideText(RefWString(u"<abc/>"));
    // Wide text is streamed as UTF-16: 6 units of 2 bytes make 12.
    EXPECT_EQ(StreamLength(source), 12u);
    source.Reset();
    const char bytes[] = "<x/>";
    // The length 4 leaves out the terminating NUL of the array.
    source.SetDataBuffer(BufferSlice(bytes, 4).Clone());
    EXPECT_EQ(StreamLength(source), 4u);
    source.SetFilePath(RefString("/nonexistent/file.xml"));
    // The path wins over the buffer set before it, and a file that can't be opened gives null with
    // no return to that buffer.
    EXPECT_EQ(source.MakeStream(), nullptr);
}

TEST(XMLInputSource, shouldFeedSaxParsersFromEverySource)
{
    XMLDocumentReader keepsThePlatformUp;
    testsupport::TempHome home;
    ASSERT_TRUE(home.WriteFile("s.xml", "<s/>"));
    // The lambdas capture nothing, so they convert to plain function pointers. The second argument
    // is the home folder, which the file cases need to build their paths.
    struct Case {
        const char* name;
        bool good;
        void (*set)(XMLInputSource&, const std::string&);
    } const cases[] = {
        {"text", true, [](XMLInputSource& s, const std::string&) { s.SetText(RefString("<t>ok</t>")); }},
        {"bad text", false, [](XMLInputSource& s, const std::string&) { s.SetText(RefString("<t>")); }},
        {"wide", true, [](XMLInputSource& s, const std::string&) { s.SetWideText(RefWString(u"<w/>")); }},
        {"bad wide", false, [](XMLInputSource& s, const std::string&) { s.SetWideText(RefWString(u"<w")); }},
        {"buffer", true,
         [](XMLInputSource& s, const std::string&) {
             s.Reset();
             s.SetDataBuffer(BufferSlice("<b/>", 4).Clone());
         }},
        {"file", true, [](XMLInputSource& s, const std::string& root) { s.SetFilePath(RefString((root + "/s.xml").c_str())); }},
        {"missing file", false,
         [](XMLInputSource& s, const std::string& root) { s.SetFilePath(RefString((root + "/none.xml").c_str())); }},
    };
    for (const Case& c : cases) {
        DiagnosticCapture capture;
        XMLInputSource source;
        c.set(source, home.Root());
        xercesc::SAXParser parser;
        parser.setLoadExternalDTD(false);
        XMLErrorHandler handler;
        handler.resetErrors();
        handler.SetFileName(RefString(c.name));
        // The parser keeps a pointer and doesn't own the handler, so the handler must stay alive
        // until parse has returned.
        parser.setErrorHandler(&handler);
        try {
            parser.parse(source);
        } catch (...) {
            // Some failures arrive as exceptions and not through the handler. Reporting them here
            // adds to the same error count and log, so the two checks below hold for either kind;
            // catch (...) is needed because Xerces exceptions don't derive from std::exception.
            handler.ReportFailure(u"exception");
        }
        EXPECT_EQ(handler.GetErrorCount() == 0, c.good) << c.name;
        EXPECT_EQ(capture.Count() == 0, c.good) << c.name;
    }
}

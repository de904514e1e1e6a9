/*
 * Turns the bytes of a description file into the fields of a PluginInfo. The constructor goes
 * through ReadPluginFile, which loads the bytes, to ReadPluginDescription, which runs a SAX parse
 * over them. During the parse the handler only counts elements and gathers their text, with a
 * stack that has one entry for each open element. Counts are final only when the document has
 * ended, so the rules are checked and the fields stored afterwards, in Finish.
 */
#include "plugin/bindings/host/PluginInfo.h"

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/sax/SAXParseException.hpp>

#include "core/file/PathText.h"
#include "platform/fs/ContainedFile.h"
#include "platform/fs/Path.h"
#include "platform/xml/SafeSaxParser.h"

namespace {

using namespace xercesc;

// A description larger than this is no plug-in description.
constexpr std::size_t kMaxDescriptionFile = 1u << 20;

// The values index kRules, m_counts, m_texts, m_done and the targets in Finish, so all of them
// must keep this order. kName to kImage must stay contiguous, because startElement loops over that
// range; kPackage is matched apart from it.
enum Field { kName, kVersion, kAuthor, kDescription, kImage, kPackage, kFieldCount };

struct FieldRule {
    const char16_t* element;
    std::uint32_t limit;
    // True shortens a text over the limit, false makes the whole description invalid: of 130
    // characters, an Author keeps the first 120, while a Name is refused.
    bool cut;
};

constexpr FieldRule kRules[kFieldCount] = {{u"Name", PluginInfo::kNameLimit, false},
                                           {u"Version", PluginInfo::kNameLimit, false},
                                           {u"Author", PluginInfo::kNameLimit, true},
                                           {u"Description", PluginInfo::kDescriptionLimit, true},
                                           {u"Image", PluginInfo::kNameLimit, true},
                                           {u"Package", PluginInfo::kNameLimit, false}};

bool IsTrimmed(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t' || c == u'\f';
}

std::u16string Trimmed(const std::u16string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsTrimmed(text[begin])) ++begin;
    while (end > begin && IsTrimmed(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

class DescriptionReader final : public HandlerBase {
public:
    explicit DescriptionReader(PluginInfo& info) : m_info(info) { CreateSafeSaxParser(m_sax, this); }
    // The parser was given this object as its handler, so it is reset here, before the members the
    // callbacks use are destroyed.
    ~DescriptionReader() override { m_sax.Reset(); }

    bool Parse(const void* data, std::size_t size)
    {
        SAXParser* parser = m_sax.parser.get();
        if (parser == nullptr) return false;
        // The error callbacks below throw out of parse, so malformed XML arrives here as an
        // exception and becomes a plain false.
        try {
            MemBufInputSource source(static_cast<const XMLByte*>(data), size, "plugin", false);
            parser->parse(source);
            if (parser->getErrorCount() != 0) return false;
        } catch (...) {
            return false;
        }
        return Finish();
    }

    void startElement(const XMLCh* const name, AttributeList& attributes) override
    {
        const std::u16string_view element(name);
        const std::size_t depth = m_open.size();
        // Pushed before any return, since endElement pops one entry for each element. -1 means the
        // element is not a field; the branches below replace it when it is.
        m_open.push_back(-1);
        if (depth == 0) {
            m_rootOk = element == u"Plugin";
            return;
        }
        if (!m_rootOk) return;
        if (element == u"Information") {
            ++m_informationCount;
            // Only the first Information sets the depth; a second one is counted and makes Finish
            // fail.
            m_informationDepth = m_informationCount == 1 ? depth : m_informationDepth;
        } else if (element == u"Package") {
            // Package counts at any depth below the root, inside or outside Information.
            ++m_counts[kPackage];
            m_open.back() = kPackage;
            m_texts[kPackage].clear();
        } else if (element == u"Configuration") {
            ++m_configurationCount;
            if (const XMLCh* apartment = attributes.getValue(u"Apartment")) m_apartment = apartment;
            m_hasApartment = attributes.getValue(u"Apartment") != nullptr;
        }
        // The five fields are the direct children of the one "Information".
        if (m_informationCount == 1 && depth == m_informationDepth + 1 && m_insideInformation()) {
            for (int f = kName; f <= kImage; ++f) {
                if (element != kRules[f].element) continue;
                ++m_counts[f];
                m_open.back() = f;
                m_texts[f].clear();
            }
        }
    }
    void endElement(const XMLCh* const) override
    {
        const int field = m_open.back();
        m_open.pop_back();
        // The text is complete only when the element closes. Just the first of its kind is kept; a
        // repeat is refused in Finish by its count.
        if (field >= 0 && m_counts[field] == 1) m_done[field] = Trimmed(m_texts[field]);
        // After the pop the stack size is the depth of the element that just closed. With
        // Information directly below the root that depth is 1 and its fields are at 2; without the
        // flag, a Name inside a later sibling of Information would also be at 2 and count as a
        // field.
        if (m_open.size() == m_informationDepth && m_informationCount >= 1) m_informationClosed = true;
    }
    // The parser may deliver one text in several calls, so each chunk is appended. A chunk goes to
    // every open field: text of a Package nested in a Description reaches both.
    void characters(const XMLCh* const chars, const XMLSize_t length) override
    {
        // A field's text is all the text inside it, nested elements included.
        for (int open : m_open)
            if (open >= 0 && m_texts[open].size() < kMaxDescriptionFile) m_texts[open].append(chars, length);
    }
    void error(const SAXParseException& e) override { throw e; }
    void fatalError(const SAXParseException& e) override { throw e; }

private:
    bool m_insideInformation() const { return !m_informationClosed; }

    bool Finish()
    {
        if (!m_rootOk || m_informationCount != 1 || m_counts[kPackage] != 1 || m_configurationCount > 1) return false;
        RefWString* targets[kFieldCount] = {&m_info.name,  &m_info.version, &m_info.author,
                                            &m_info.description, &m_info.image, &m_info.package};
        for (int f = 0; f < kFieldCount; ++f) {
            // An absent element is passed over, but one that is present and blank after trimming
            // fails below.
            if (m_counts[f] == 0) continue;
            if (m_counts[f] > 1) return false;
            std::u16string text = m_done[f];
            if (text.empty()) return false;
            if (text.size() > kRules[f].limit) {
                if (!kRules[f].cut) return false;
                text.resize(kRules[f].limit);
            }
            *targets[f] = RefWString(text.c_str());
        }
        // The loop passes over a missing Name, so its presence is tested here.
        if (m_info.name.IsEmpty()) return false;
        if (m_hasApartment) m_info.apartment = RefWString(m_apartment.c_str());
        return true;
    }

    PluginInfo& m_info;
    SafeSaxParser m_sax;
    std::vector<int> m_open;
    bool m_rootOk = false;
    std::uint32_t m_informationCount = 0;
    std::size_t m_informationDepth = 0;
    bool m_informationClosed = false;
    std::uint32_t m_configurationCount = 0;
    bool m_hasApartment = false;
    std::u16string m_apartment;
    std::uint32_t m_counts[kFieldCount] = {};
    std::u16string m_texts[kFieldCount];
    std::u16string m_done[kFieldCount];
};

} // namespace

// The folder and path are set even when the description is invalid. Check valid before using the
// other fields: Finish stores them one by one, so a failure at a later field leaves the earlier
// ones filled.
PluginInfo::PluginInfo(const RefString& file) : folder(GetPathDirectory(file)), path(file)
{
    valid = ReadPluginFile(*this, file);
}

bool ReadPluginDescription(PluginInfo& info, const void* data, std::size_t size)
{
    DescriptionReader reader(info);
    // The size is tested first, so an oversized buffer never reaches the parser.
    info.valid = size <= kMaxDescriptionFile && reader.Parse(data, size);
    return info.valid;
}

bool ReadPluginFile(PluginInfo& info, const RefString& path)
{
    // A regular file only, opened without blocking: a description that is a FIFO or a terminal
    // is refused rather than waited for.
    std::string bytes;
    if (platform::ReadRegularFile(platform::ResolvePathCase(std::string_view(path.CStr())), kMaxDescriptionFile, bytes) !=
        platform::FileReadResult::kRead)
        return info.valid = false;
    return ReadPluginDescription(info, bytes.data(), bytes.size());
}

/*
 * Opens one of four kinds of source as a byte stream for Xerces. SetFilePath, SetText and
 * SetWideText clear the other sources first, and MakeStream picks the first one that is filled. A
 * file stream owns its FILE, while the memory streams share one read routine over a range held by
 * the derived class.
 */
#include "engine/shared/pparser/XMLInputSource.h"

#include <cstring>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLExceptMsgs.hpp>

XERCES_CPP_NAMESPACE_USE

namespace {
constexpr const char* kXmlInputSourceFile = "src/engine/shared/pparser/XMLInputSource";
}

// A failed close is not raised: Xerces destroys streams while unwinding its own errors,
// where an exception from a destructor would end the process. The file was only read.
XMLFileStream::~XMLFileStream()
{
    if (m_file != nullptr) std::fclose(m_file);
}

XMLFilePos XMLFileStream::curPos() const
{
    if (m_file == nullptr) return static_cast<XMLFilePos>(-1);
    const long position = std::ftell(m_file);
    if (position < 0)
        throw XMLPlatformUtilsException(kXmlInputSourceFile, __LINE__, XMLExcepts::File_CouldNotGetCurPos);
    return static_cast<XMLFilePos>(position);
}

XMLSize_t XMLFileStream::readBytes(XMLByte* toFill, XMLSize_t maxToRead)
{
    if (m_file == nullptr) return static_cast<XMLSize_t>(-1);
    // A short count without ferror is the end of the file, and a count of 0 tells Xerces that the
    // input is over.
    const std::size_t read = std::fread(toFill, 1, maxToRead, m_file);
    if (std::ferror(m_file))
        throw XMLPlatformUtilsException(kXmlInputSourceFile, __LINE__, XMLExcepts::File_CouldNotReadFromFile);
    return read;
}

XMLSize_t XMLMemoryStream::readBytes(XMLByte* toFill, XMLSize_t maxToRead)
{
    // m_position never passes m_length, so left cannot wrap. Ten bytes read four at a time give 4,
    // 4, 2 and then 0.
    const XMLSize_t left = m_length - m_position;
    const XMLSize_t n = maxToRead < left ? maxToRead : left;
    if (n > 0) std::memcpy(toFill, m_data + m_position, n);
    m_position += n;
    return n;
}

// fgMemoryManager is set by the initialisation of the Xerces platform, which must come first.
XMLInputSource::XMLInputSource() : InputSource(XMLPlatformUtils::fgMemoryManager) {}

void XMLInputSource::Reset()
{
    // A path left behind would win over a newly set text in MakeStream.
    m_filePath = RefString();
    m_buffer = BufferSlice();
    m_text = RefString();
    m_wideText = RefWString();
}

void XMLInputSource::SetFilePath(const RefString& path)
{
    Reset();
    m_filePath = path;
}

void XMLInputSource::SetText(const RefString& text)
{
    Reset();
    m_text = text;
}

void XMLInputSource::SetWideText(const RefWString& text)
{
    Reset();
    m_wideText = text;
}

// The caller owns the stream. Null means that the file did not open or that no source is filled;
// an empty text counts as none.
BinInputStream* XMLInputSource::MakeStream() const
{
    if (!m_filePath.IsEmpty()) {
        std::FILE* file = std::fopen(m_filePath.CStr(), "rb");
        if (file == nullptr) return nullptr;
        return new XMLFileStream(file);
    }
    if (m_buffer.GetLength() > 0) return new XMLBufferStream(m_buffer);
    if (!m_text.IsEmpty()) return new XMLTextStream(m_text);
    if (!m_wideText.IsEmpty()) return new XMLWideTextStream(m_wideText);
    return nullptr;
}

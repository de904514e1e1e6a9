// XMLInputSource: a Xerces input source that reads from a file, a memory buffer, a narrow
// text or a wide (UTF-16) text, in that order of preference, and the byte streams behind
// it. It is handed to the DOM reader here and to SAX parsers by other subsystems.
//
// Guarantees: a stream delivers exactly the bytes of its source (a text without its
// terminator, a wide text as two bytes per character); a file stream's read, position and
// close failures raise Xerces' platform exception, which the parser turns into an error.
#pragma once

#include <cstdio>

#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>

#include "core/serialize/SharedBuffer.h"
#include "core/string/RefString.h"

class XMLFileStream final : public xercesc::BinInputStream {
public:
    explicit XMLFileStream(std::FILE* file) : m_file(file) {}
    ~XMLFileStream() override;
    XMLFilePos curPos() const override;
    XMLSize_t readBytes(XMLByte* toFill, XMLSize_t maxToRead) override;
    const XMLCh* getContentType() const override { return nullptr; }

private:
    std::FILE* m_file;
};

// Delivers the bytes of a memory range that the stream keeps alive.
class XMLMemoryStream : public xercesc::BinInputStream {
public:
    XMLFilePos curPos() const override { return m_position; }
    XMLSize_t readBytes(XMLByte* toFill, XMLSize_t maxToRead) override;
    const XMLCh* getContentType() const override { return nullptr; }

protected:
    void SetRange(const void* data, XMLSize_t length)
    {
        m_data = static_cast<const XMLByte*>(data);
        m_length = length;
    }

private:
    const XMLByte* m_data = nullptr;
    XMLSize_t m_length = 0;
    XMLSize_t m_position = 0;
};

class XMLBufferStream final : public XMLMemoryStream {
public:
    explicit XMLBufferStream(const BufferSlice& slice) : m_slice(slice) { SetRange(m_slice.GetData(), m_slice.GetLength()); }

private:
    BufferSlice m_slice;
};

class XMLTextStream final : public XMLMemoryStream {
public:
    explicit XMLTextStream(const RefString& text) : m_text(text) { SetRange(m_text.CStr(), m_text.Length()); }

private:
    RefString m_text;
};

class XMLWideTextStream final : public XMLMemoryStream {
public:
    explicit XMLWideTextStream(const RefWString& text) : m_text(text)
    {
        SetRange(m_text.CStr(), XMLSize_t{m_text.Length()} * 2);
    }
    // The bytes are UTF-16LE whatever the text declares; without this a text that does not
    // start with a declaration would be taken for UTF-8.
    const XMLCh* getEncoding() const override { return u"UTF-16LE"; }

private:
    RefWString m_text;
};

class XMLInputSource final : public xercesc::InputSource {
public:
    XMLInputSource();
    ~XMLInputSource() override = default;

    void Reset();
    void SetFilePath(const RefString& path);
    void SetText(const RefString& text);
    void SetWideText(const RefWString& text);
    // Set directly by users after a Reset.
    void SetDataBuffer(const BufferSlice& buffer) { m_buffer = buffer; }

    xercesc::BinInputStream* MakeStream() const;
    xercesc::BinInputStream* makeStream() const override { return MakeStream(); }

private:
    RefString m_filePath;
    BufferSlice m_buffer;
    RefString m_text;
    RefWString m_wideText;
};

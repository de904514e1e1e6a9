// XML documents: bytes parsed by the document reader from a memory source, then the
// document walked to its last node; the same bytes are then read as a file, the way option
// profiles and skins are opened.
#include <cstdint>
#include <span>
#include <string>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include "core/serialize/SharedBuffer.h"
#include "engine/shared/pparser/XMLDocumentReader.h"
#include "engine/shared/pparser/XMLInputSource.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

std::size_t CountNodes(const xercesc::DOMNode* node, int depth)
{
    if (node == nullptr || depth > 200) return 0;
    std::size_t count = 1;
    for (const xercesc::DOMNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
        count += CountNodes(child, depth + 1);
    return count;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(xml)(const uint8_t* data, size_t size)
{
    static XMLDocumentReader* reader = new XMLDocumentReader();
    XMLInputSource source;
    source.Reset();
    source.SetDataBuffer(BufferSlice(data, static_cast<std::uint32_t>(size)).Clone());
    if (reader->ParseSource(source, RefString("fuzz.xml"))) {
        volatile std::size_t nodes = CountNodes(reader->GetDocument(), 0);
        (void)nodes;
    }
    const fuzzsupport::ScratchFolder scratch;
    const std::string path = scratch.Write("document.xml", std::span<const std::uint8_t>(data, size));
    if (reader->Parse(RefString(path.c_str()))) {
        volatile std::size_t nodes = CountNodes(reader->GetDocument(), 0);
        (void)nodes;
    }
    return 0;
}

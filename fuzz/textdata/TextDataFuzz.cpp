// Text data files with includes: framed parts are the main file and three files it may
// include (a.txt, b.txt, c.txt), all written to a scratch folder and read from there. A
// tree that reads through is written back as text and read again.
#include <cstdint>
#include <string>

#include "core/pfile/PFileNode.h"
#include "engine/shared/pparser/NewParser.h"
#include "engine/shared/pparser/PFileParser.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

// Keeps every include inside the scratch folder: no parent-folder steps.
std::string Confined(std::string text)
{
    for (std::size_t at = text.find(".."); at != std::string::npos; at = text.find("..", at))
        text[at + 1] = '_';
    return text;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(textdata)(const uint8_t* data, size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    fuzzsupport::ScratchFolder scratch;
    const char* names[] = {"main.txt", "a.txt", "b.txt", "c.txt"};
    for (const char* name : names) {
        const std::string text = Confined(input.PartString());
        scratch.Write(name,
                      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }

    PFileNode* root = PFileNode::Create();
    List<RefString> included;
    PFileParser parser(&included);
    parser.SetOpenAttempts(1);
    const bool read = parser.ReadFile(root, RefString(scratch.File("main.txt").c_str()), false);
    if (read) {
        RefString written;
        if (parser.WriteString(root, written)) {
            PFileNode* again = PFileNode::Create();
            PFileParser second;
            second.GetReader().ParseString(again, written, RefString("-written-"), RefString());
            again->Release();
        }
    }
    root->Release();
    return 0;
}

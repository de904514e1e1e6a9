// What the document windows need outside their element trees: the game scripts that fetch, read
// and store a document and give the default maximum length, the confirmation dialog, and the
// text element's pagination. The defaults reach the bound scripts and the UI; tests swap in
// their own. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/stringtable/StringInfo.h"

class UIElement_Text;
class UIMessageHandlerBase;

// A document as the server gave it.
struct DocumentContent {
    StringInfo title;
    StringInfo author;
    std::vector<StringInfo> bodies;
    bool editable = false;
    std::int32_t maxLength = -1;
    std::uint32_t icon = 0;
};

struct DocumentServices {
    // Asks the server; the answer comes as notice 0x100001F4.
    void (*request)(std::uint64_t document);
    // The document that arrived; false when it cannot be read.
    bool (*read)(std::uint64_t document, DocumentContent& out);
    bool (*store)(std::uint64_t document, const StringInfo& title, const std::vector<StringInfo>& bodies);
    std::int32_t (*defaultMaxLength)();
    // A yes/no question; its request number (0: none shown).
    std::uint32_t (*confirm)(UIMessageHandlerBase* host, std::uint32_t token, std::uint32_t table);
    void (*closeDialog)(std::uint32_t request);
    // The page's laid-out text cut into strings that each fill the page.
    void (*paginate)(UIElement_Text& page, std::vector<RefWString>& pages);
};

DocumentServices DefaultDocumentServices();
const DocumentServices& GetDocumentServices();
// Answers the previous services.
DocumentServices SetDocumentServices(const DocumentServices& services);

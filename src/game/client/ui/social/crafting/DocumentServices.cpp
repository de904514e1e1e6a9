/*
 * Puts the document windows' needs behind a replaceable table of functions: requesting, reading
 * and storing a document, length limits, dialogs and pagination. The script wrappers turn output
 * parameters into return values and convert between the scripts' List and the windows'
 * std::vector. Documents are requested and read in separate calls, and a read answers false when
 * the script reports no success.
 */
#include "game/client/ui/social/crafting/DocumentServices.h"

#include "core/container/List.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

constexpr std::uint32_t kYesNoDialog = 2;
constexpr PropertyID kDocumentDialogKind = 0x517, kDocumentDialogQuestion = 0x472;

void RequestByScript(std::uint64_t document)
{
    InvokeScript_017C_0001(document);
}

// Title and author are written straight into out, so they may change even when the answer is
// false. The remaining fields are copied only on success, which makes the return value the test
// for using any of them.
bool ReadByScript(std::uint64_t document, DocumentContent& out)
{
    List<StringInfo> bodies;
    bool editable = false, success = false;
    std::int32_t maxLength = -1, icon = 0;
    InvokeScript_017C_0002(document, out.title, out.author, bodies, editable, maxLength, icon, success);
    if (!success) return false;
    // Old pages are removed first, so reusing the same DocumentContent does not append to them.
    out.bodies.clear();
    for (const StringInfo& body : bodies) out.bodies.push_back(body);
    out.editable = editable;
    out.maxLength = maxLength;
    out.icon = static_cast<std::uint32_t>(icon);
    return true;
}

bool StoreByScript(std::uint64_t document, const StringInfo& title, const std::vector<StringInfo>& bodies)
{
    List<StringInfo> list;
    for (const StringInfo& body : bodies) list.PushBack(body);
    // Starts as false, so a script that does not set it counts as a failed store and the editor
    // keeps its unsaved text.
    bool success = false;
    InvokeScript_017C_0003(document, title, list, success);
    return success;
}

std::int32_t DefaultMaxLengthByScript()
{
    // -1 is what the caller gets if the script leaves the length unset.
    std::int32_t length = -1;
    InvokeScript_017C_0004(length);
    return length;
}

// Returns as soon as the question is up; the yes or no comes later in a notice carrying the
// returned request number.
std::uint32_t ConfirmInUI(UIMessageHandlerBase* host, std::uint32_t token, std::uint32_t table)
{
    PropertyCollection properties;
    properties.SetEnum(kDocumentDialogKind, kYesNoDialog);
    StringInfo question;
    question.SetTokenAndTable(token, table);
    properties.SetStringInfo(kDocumentDialogQuestion, question);
    return ShowUIDialog(host, properties);
}

void CloseDialogInUI(std::uint32_t request)
{
    // 0 stands for no open dialog, so callers can pass their stored number without testing it.
    if (request != 0) CloseUIDialog(request);
}

void PaginateText(UIElement_Text& page, std::vector<RefWString>& pages)
{
    page.Paginate(pages);
}

DocumentServices g_documentServices = DefaultDocumentServices();

} // namespace

DocumentServices DefaultDocumentServices()
{
    // The order has to match the fields of DocumentServices, since the initialiser is positional.
    return {RequestByScript, ReadByScript,     StoreByScript,   DefaultMaxLengthByScript,
            ConfirmInUI,     CloseDialogInUI,  PaginateText};
}

const DocumentServices& GetDocumentServices()
{
    return g_documentServices;
}

DocumentServices SetDocumentServices(const DocumentServices& services)
{
    // The copy is taken before the overwrite, so a caller can put the former functions back
    // afterwards.
    const DocumentServices previous = g_documentServices;
    g_documentServices = services;
    return previous;
}

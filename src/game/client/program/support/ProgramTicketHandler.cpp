/*
 * Keeps one ticket handler and gives it access to the account's properties through a store object.
 * The handler asks the store for the current ticket and its label, writes a new ticket back and
 * has it announced by a notice. Create must come before configure, and update does its work only
 * while a handler exists; the free functions share g_handler without any locking, so they belong
 * on one thread.
 */
#include "game/client/program/support/ProgramTicketHandler.h"

#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "shell/web/GLSTicketHandler.h"

namespace program_ticket_detail {

constexpr PropertyID kAuthTicketProperty = 0x18a; // Account_AuthTicket_Property
constexpr PropertyID kTicketLabelProperty = 0x747;

// The current account is addressed by the empty owner name.
class AccountTicketStore final : public TicketAccountStore {
public:
    RefString GetTicket() override
    {
        PropertyValue value;
        RefWString text;
        // The ticket counts only when the property exists, is of type String and gives its text;
        // any other case reads as an empty ticket.
        if (!AccountProperties::Inq(RefString(), kAuthTicketProperty, value, 0) ||
            value.GetType() != PropertyType::String || !value.GetText(text))
            return RefString();
        return RefString::FromWideAnsi(text.CStr());
    }
    bool StoreTicket(const RefString& ticket) override
    {
        PropertyValue value;
        if (value.InitForProperty(kAuthTicketProperty) && value.GetType() == PropertyType::String)
            value.SetText(RefWString::FromAnsi(ticket.CStr()));
        return AccountProperties::Set(RefString(), value, 0);
    }
    bool ReadTicketLabel(RefString& text) override
    {
        PropertyValue value;
        StringInfo label;
        // On failure the caller's text is left untouched, so the return value has to be checked
        // before using it.
        if (!AccountProperties::Inq(RefString(), kTicketLabelProperty, value, 0) || !value.GetStringInfo(label))
            return false;
        text = RefString::FromWideAnsi(label.GetText().CStr());
        return true;
    }
    void AnnounceTicket(const RefString& ticket, const RefString& label) override
    {
        ECM_Session::SendNotice_0000001E(ticket, label);
    }
};

// The handler is constructed over this object, whose static storage keeps it alive until the
// program ends.
AccountTicketStore g_store;
GLSTicketHandler* g_handler = nullptr;

} // namespace program_ticket_detail

using namespace program_ticket_detail;

bool CreateProgramTicketHandler()
{
    // A second create changes nothing and returns false, so true means that this very call made
    // the handler.
    if (g_handler != nullptr) return false;
    g_handler = new GLSTicketHandler(g_store);
    return true;
}

void ConfigureProgramTicketHandler(const RefString& ticket, const RefWString& serviceUrl, std::uint32_t lifetime)
{
    if (g_handler == nullptr) return;
    // Ticket and address are in place before Start, so the schedule does not begin without them.
    g_handler->SetAuthTicket(ticket);
    g_handler->SetServiceURL(serviceUrl);
    g_handler->Start(lifetime);
}

void UpdateProgramTicketHandler()
{
    if (g_handler != nullptr) g_handler->Update();
}

void ReleaseProgramTicketHandler()
{
    GLSTicketHandler* handler = g_handler;
    // The global is cleared before the release, so GetProgramTicketHandler already returns null
    // while the handler is being let go.
    g_handler = nullptr;
    if (handler != nullptr) handler->Release();
}

GLSTicketHandler* GetProgramTicketHandler()
{
    return g_handler;
}

// Replies of the ticket service: any bytes reach the SOAP reply parser of the ticket refresh as
// a successful transfer. Nothing may crash, hang or load anything from outside.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/FuzzTarget.h"
#include "shell/web/GLSTicketHandler.h"

namespace {

class FuzzStore final : public TicketAccountStore {
public:
    RefString GetTicket() override { return ticket; }
    bool StoreTicket(const RefString& t) override
    {
        ticket = t;
        return true;
    }
    bool ReadTicketLabel(RefString& text) override
    {
        text = RefString("label");
        return true;
    }
    void AnnounceTicket(const RefString&, const RefString&) override {}
    RefString ticket{"T0"};
};

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(ticket_reply)(const std::uint8_t* data, std::size_t size)
{
    static FuzzStore store;
    static GLSTicketHandler* const handler = new GLSTicketHandler(store);
    handler->OnResponse(S_OK, std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}

// GLSTicketHandler: keeps the session ticket fresh. Before the ticket's lifetime runs out it
// posts the current ticket to the authentication service over SOAP ("RefreshTicket") and
// stores the ticket of the reply; a new ticket is announced (client notice 0x1e).
//
// Schedule, with lifetime L and a ticket stored at time T (seconds of FrameTimerSeconds): the
// first attempt goes out on the first frame after T + L/2; a failed one is retried after
// T + 3L/4 and T + 7L/8; after three attempts nothing more is tried until a ticket is stored.
// The line "LAST Ticket refresh: ..." precedes the third attempt.
//
// Replies are parsed with a Xerces SAX parser that loads no external DTD and resolves no
// external entity. The ticket is the text of the first "RefreshTicketResult" element (no
// namespace prefix), collected across every character callback and trimmed of
// " \n\r\t\f"; it is applied only once the whole reply has parsed, so a reply that is not
// well-formed is a failed attempt and never ends the program. The ticket never reaches a
// log: the body of a failed transfer is logged with the current ticket masked and cut short.
//
// Main thread only: Update runs in the frame, replies arrive from the HTTP pump.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/string/RefString.h"
#include "core/string/RefWString.h"
#include "shell/web/HttpTransferManager.h"

// Where the handler reads and stores the ticket: account property 0x18a and the text of
// property 0x747 in the program, a fake in tests.
class TicketAccountStore {
public:
    virtual ~TicketAccountStore() = default;
    // The current ticket; empty when there is none.
    virtual RefString GetTicket() = 0;
    // False when the ticket cannot be stored.
    virtual bool StoreTicket(const RefString& ticket) = 0;
    // The rendered text of the account's label property; false when it cannot be read.
    virtual bool ReadTicketLabel(RefString& text) = 0;
    // A new ticket was stored (the program fires client notice 0x1e).
    virtual void AnnounceTicket(const RefString& ticket, const RefString& label) = 0;
};

// Sends one SOAP request for the handler: the listener gets the reply. The program's sender
// is HttpTransferManager::StartSoapRequest.
using TicketSoapSender = HRESULT (*)(IHttpRequestListener* listener, const RefString& url, const RefString& ns,
                                     const RefString& action, const RefString& body);

// The namespace of the ticket service's "RefreshTicket" when no setting names another.
inline constexpr char kDefaultTicketServiceNamespace[] = "urn:qorin:authentication";

class GLSTicketHandler final : public IHttpRequestListener {
public:
    // The store must outlive the handler. A null sender uses the HTTP transfer manager.
    explicit GLSTicketHandler(TicketAccountStore& store, TicketSoapSender sender = nullptr);
    GLSTicketHandler(const GLSTicketHandler&) = delete;
    GLSTicketHandler& operator=(const GLSTicketHandler&) = delete;

    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;

    // The refresh schedule; once per frame.
    void Update();
    RefString GetAuthTicket() { return m_store.GetTicket(); }
    void SetAuthTicket(const RefString& ticket);
    void Start(std::uint32_t lifetime);
    void SetServiceURL(const RefWString& url);
    void SetNamespaceURI(const RefString& ns) { m_namespace = ns; }
    void SendRefresh(const RefString& accountText, const RefString& ticket);
    // The end of a transfer (also called at once when the request cannot be sent).
    void OnResponse(HRESULT result, const std::string& reply);
    void OnRefreshResult(HRESULT result, const RefString& ticket);

    // The request body for a ticket (the XML declaration, the SOAP 1.1 envelope and
    // RefreshTicket with its ticket element, two spaces per level, LF line ends).
    std::string BuildRequestBody(const RefString& ticket) const;

    std::uint32_t GetLifetime() const { return m_lifetime; }
    std::uint32_t GetAttemptCount() const { return m_attempts; }
    double GetRetryInterval() const { return m_retryInterval; }
    double GetStoredTime() const { return m_storedTime; }
    const RefString& GetServiceURL() const { return m_serviceUrl; }

    // IHttpRequestListener
    std::int32_t OnRequestStarted(std::uintptr_t) override { return 1; }
    std::int32_t OnRequestProgress(std::uint64_t) override { return 1; }
    void OnRequestFailed(HRESULT) override {}
    void OnRequestCompleted(HRESULT status, const std::string& body) override { OnResponse(status, body); }

private:
    class ReplyParser;

    ~GLSTicketHandler() override;
    void LogRetry();

    TicketAccountStore& m_store;
    TicketSoapSender m_sender;
    std::uint32_t m_refCount = 1;
    RefString m_serviceUrl;
    RefString m_namespace{kDefaultTicketServiceNamespace};
    std::uint32_t m_lifetime = 0;
    double m_storedTime = 0.0;
    std::uint32_t m_attempts = 0;
    double m_retryInterval = 0.0;
    std::unique_ptr<ReplyParser> m_parser;
};

// How much of a failed transfer's body reaches the log.
inline constexpr std::size_t kTicketReplyLogLimit = 256;

// SupportTicketService: files support tickets and asks whether the account's tickets have
// news, through two SOAP requests to the customer-support web service, and tells the
// player the outcome.
//
// "NewTicket" carries the session ticket, so it is posted only to an https address (or to
// a loopback address, which never leaves the machine); any other address is refused with
// E_ACCESSDENIED and the player is told that filing failed. The ticket is never logged.
// Replies are parsed with a Xerces SAX parser over the reply bytes in memory, with
// external DTDs, external entities and unbounded entity expansion off; a malformed reply
// is logged (without its text) and counts as no answer.
//
// The service reaches the rest of the client only through SupportTicketNeighbours (the
// account and world properties, the local player, the application's settings, plug-ins,
// system messages and game event 42), so tests drive it with fakes.
//
// One object per process, reference counted, main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/string/RefString.h"
#include "core/string/RefWString.h"
#include "shell/web/HttpTransferManager.h"

// A system message for the player: a string-table token, optionally with one variable.
struct SupportTicketMessage {
    std::uint32_t table = 0;
    std::uint32_t token = 0;
    std::uint32_t variable = 0; // 0: none
    RefString value;            // the variable's text
};

// String table and tokens of the support-ticket texts.
inline constexpr std::uint32_t kSupportTicketStringTable = 0x10000048;
inline constexpr std::uint32_t kTokenTicketFiled = 0x0C1A3C24;
inline constexpr std::uint32_t kTokenTicketFailed = 0x0C8CB0A4;
inline constexpr std::uint32_t kTokenRequestError = 0x0DDFFD24;
inline constexpr std::uint32_t kVariableTicketNumber = 0x06A69AD4;
inline constexpr std::uint32_t kVariableStatus = 0x004A7742;
// The game event fired when the account has updated tickets.
inline constexpr std::uint32_t kGameEventTicketsUpdated = 42;

class SupportTicketNeighbours {
public:
    virtual ~SupportTicketNeighbours() = default;
    // Account property 394 (8-bit); empty when absent.
    virtual RefString GetSessionTicket() = 0;
    // Account property 1015, UTF-8.
    virtual RefString GetAccountName() = 0;
    // World property 1126 (the shard), UTF-8.
    virtual RefString GetWorldName() = 0;
    virtual bool HasLocalPlayer() = 0;
    // The local player's name, UTF-8.
    virtual RefString GetLocalPlayerName() = 0;
    // The application's game type (8-bit, ANSI).
    virtual RefString GetGameType() = 0;
    // The name of the application's language value in enumeration 74.
    virtual RefString GetLanguageName() = 0;
    // The application's support-service address; empty disables the service.
    virtual RefString GetSupportServiceAddress() = 0;
    // The loaded plug-ins as text, UTF-8.
    virtual RefString GetLoadedPluginsText() = 0;
    // Game notice 0x10000111 to the local player.
    virtual void SendSystemMessage(const SupportTicketMessage& message) = 0;
    // Game event 42 with an empty property collection.
    virtual void FireTicketsUpdated() = 0;
};

// The fields of a new ticket.
struct NewTicketRequest {
    std::int32_t requestType = 0;
    RefString characterRace;
    RefString characterClass;
    std::int32_t characterLevel = 0;
    RefString characterLocation;
    RefString reportee;
    RefWString description;
};

class SupportTicketService : public IHttpRequestListener {
public:
    // The neighbours must outlive the service.
    explicit SupportTicketService(SupportTicketNeighbours& neighbours);

    // Request listener (the "NewTicket" replies).
    std::int32_t OnRequestStarted(std::uintptr_t argument) override;
    std::int32_t OnRequestProgress(std::uint64_t totalBytes) override;
    void OnRequestFailed(HRESULT status) override;
    void OnRequestCompleted(HRESULT status, const std::string& body) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    // Becomes the process-wide ticket service unless one is registered; false then.
    bool RegisterAsService();
    static SupportTicketService* GetRegistered();

    void SetServiceUrl(const RefWString& url);
    const RefString& GetServiceUrl() const { return m_serviceUrl; }
    // The namespace URIs of the two requests (deployment settings).
    void SetNewTicketNamespace(const RefString& ns) { m_newTicketNamespace = ns; }
    void SetUpdatedTicketsNamespace(const RefWString& ns) { m_updatedTicketsNamespace = ns; }
    const RefString& GetNewTicketNamespace() const { return m_newTicketNamespace; }
    const RefWString& GetUpdatedTicketsNamespace() const { return m_updatedTicketsNamespace; }

    bool IsAvailable();
    // S_FALSE when the service is not available; E_ACCESSDENIED when the service address
    // would carry the ticket in clear; else the start result of the transfer.
    HRESULT NewTicket(const NewTicketRequest& request);
    HRESULT AccountHasUpdatedTickets();

    // The request bodies (exposed for tests).
    RefString BuildNewTicketBody(const NewTicketRequest& request);
    RefWString BuildUpdatedTicketsBody();

    // Whether a reply may be trusted with the ticket: https, or http to a loopback host.
    static bool IsTicketSafeUrl(const RefString& url);

    // Parse state, as the reply handler leaves it (tests).
    struct ParseState {
        bool inNewTicketResult = false;
        bool newTicketResultSeen = false;
        std::string newTicketResult;
        bool inUpdatedResult = false;
        bool updatedResultSeen = false;
        std::u16string updatedResult;
    };
    const ParseState& GetParseState() const { return m_state; }

    class ReplyHandler;
    class UpdatedTicketsListener;

private:
    ~SupportTicketService() override;

    void HandleReply(HRESULT status, const std::string& body, bool fromUpdatedTickets);
    bool ParseReply(const std::string& body);
    void SendMessage(std::uint32_t token, std::uint32_t variable, const RefString& value);

    std::uint32_t m_refCount = 1;
    SupportTicketNeighbours& m_neighbours;
    std::unique_ptr<ReplyHandler> m_handler;
    RefString m_serviceUrl;
    RefString m_newTicketNamespace;
    RefWString m_updatedTicketsNamespace;
    ParseState m_state;
    UpdatedTicketsListener* m_updatedListener = nullptr;
};

// The percent encoders of the request fields (they stand in for the game-UI helpers of the
// same names until those land).
namespace support_ticket_detail {
// Every byte as "%xx" (lower-case hexadecimal).
RefString PercentEncodeAll(const RefString& text);
// ASCII letters and digits kept, bytes with the high bit set as "?", others as "%xx".
RefString PercentEncodeText(const RefString& text);
} // namespace support_ticket_detail

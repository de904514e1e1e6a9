// HttpTransferManager: posts HTTP(S) requests without blocking the frame.
//
// One process-wide manager drives every transfer through libcurl's multi interface; the
// frame function pumps it twice per frame, and each request's listener hears of the
// start of the reply, the bytes received so far, a failure and the completion, always
// from inside Pump on the main thread.
//
// Guarantees:
//   - only http and https are spoken, and redirects are never followed (a redirect reply
//     reaches the listener as it came); TLS peers and host names are verified;
//   - a reply body is capped at kMaxBodyBytes; a longer one fails the transfer with
//     libcurl's write error (0x80043000 + CURLE_WRITE_ERROR);
//   - request bodies, headers and replies are never logged (they may carry the session
//     ticket);
//   - Pump with nothing running returns 1 at once without calling libcurl;
//   - curl_global_init and curl_global_cleanup run only in Startup and Shutdown, which the
//     start-up and shutdown sequence call once each.
//
// Status codes handed to listeners: 0 success; E_FAIL for an empty successful body;
// 0x80043000 + a libcurl easy error; 0x80042000 + a libcurl multi error; 0x80044000 + an
// HTTP status of 400 or more. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/string/RefString.h"
#include "core/string/RefWString.h"
#include "platform/base/Result.h"

// The receiver of one request's progress. Owners count references; a request holds one
// reference on its listener until it is deleted. A listener may start new requests from
// its operations, but must not shut the manager down.
class IHttpRequestListener {
public:
    // The first bytes of the reply arrived; the argument is the request's creator parameter.
    virtual std::int32_t OnRequestStarted(std::uintptr_t argument) = 0;
    // Total bytes received so far; the result is ignored.
    virtual std::int32_t OnRequestProgress(std::uint64_t totalBytes) = 0;
    // The transfer failed (negative status); completion follows.
    virtual void OnRequestFailed(HRESULT status) = 0;
    // The transfer is over: status and the received body (zero-terminated, maybe empty).
    virtual void OnRequestCompleted(HRESULT status, const std::string& body) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    virtual ~IHttpRequestListener() = default;
};

// Status code families.
constexpr HRESULT kHttpCurlEasyErrorBase = MakeHResult(0x80043000u);
constexpr HRESULT kHttpCurlMultiErrorBase = MakeHResult(0x80042000u);
constexpr HRESULT kHttpStatusErrorBase = MakeHResult(0x80044000u);
constexpr HRESULT HttpCurlEasyError(std::int32_t code) { return kHttpCurlEasyErrorBase + code; }
constexpr HRESULT HttpCurlMultiError(std::int32_t code) { return kHttpCurlMultiErrorBase + code; }
constexpr HRESULT HttpStatusError(std::int32_t httpStatus) { return kHttpStatusErrorBase + httpStatus; }

class HttpTransferManager;

// One transfer; owned by the manager while active.
class HttpRequest {
public:
    HttpRequest(HttpTransferManager* manager, IHttpRequestListener* listener, const RefString& url);
    virtual ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    IHttpRequestListener* GetListener() const { return m_listener; }
    const RefString& GetUrl() const { return m_url; }
    const std::string& GetBody() const { return m_received; }
    HRESULT GetStatus() const { return m_status; }
    void SetStatus(HRESULT status) { m_status = status; }
    std::uintptr_t GetCreatorParameter() const { return m_creatorParameter; }
    void SetCreatorParameter(std::uintptr_t value) { m_creatorParameter = value; }

    // Appends a header line ("Name: value").
    bool AddHeader(const char* line);
    struct curl_slist* GetHeaders() const { return m_headers; }
    void* GetEasyHandle() const { return m_easy; }
    void SetEasyHandle(void* easy) { m_easy = easy; }

    // The receive step: false when the body would exceed the cap (the transfer then fails).
    bool Receive(const char* data, std::size_t bytes);

private:
    HttpTransferManager* m_manager;
    struct curl_slist* m_headers = nullptr;
    IHttpRequestListener* m_listener;
    RefString m_url;
    void* m_easy = nullptr;
    std::string m_received;
    bool m_flag = false;
    HRESULT m_status = -1;
    std::uintptr_t m_creatorParameter = 0;
};

// A SOAP 1.1 request: the "SOAPAction" header text and the UTF-8 body it posts.
class SoapRequest : public HttpRequest {
public:
    SoapRequest(HttpTransferManager* manager, IHttpRequestListener* listener, const RefString& url,
                const RefString& action, const RefString& body)
        : HttpRequest(manager, listener, url), m_action(action), m_body(body)
    {
    }
    const RefString& GetAction() const { return m_action; }
    const RefString& GetRequestBody() const { return m_body; }

private:
    RefString m_action;
    RefString m_body; // must outlive the transfer: libcurl reads it in place
};

class HttpTransferManager {
public:
    static constexpr std::uint32_t kMaxBodyBytes = 1024 * 1024;
    static constexpr long kTimeoutSeconds = 30;

    // E_UNEXPECTED when the manager exists; 0x80043000 + code when curl_global_init fails.
    static HRESULT Startup();
    // E_UNEXPECTED without a manager; otherwise destroys it and cleans libcurl up.
    static HRESULT Shutdown();
    // The manager, or null before Startup and after Shutdown.
    static HttpTransferManager* Get();

    // 0 when finished work was processed, 1 when nothing runs or the bandwidth wait is not
    // over, or an error status. Static so the frame can pump without checking for a manager
    // (E_UNEXPECTED without one).
    static HRESULT Pump();

    // Wide texts are converted to UTF-8, then StartSoapRequest.
    static HRESULT PostSoap(IHttpRequestListener* listener, const RefWString& url, const RefWString& ns,
                            const RefWString& action, const RefWString& body,
                            const std::vector<RefWString>& extraHeaders);
    // Starts a SOAP POST: headers "Content-Type: text/xml; charset=utf-8", "SOAPAction:
    // \"<ns>/<action>\"", then the extra lines. E_UNEXPECTED without a manager.
    static HRESULT StartSoapRequest(IHttpRequestListener* listener, const RefString& url, const RefString& ns,
                                    const RefString& action, const RefString& body,
                                    const std::vector<RefString>& extraHeaders);

    // Receive bandwidth limit in bytes per second (0 = none).
    void SetBandwidthLimit(std::uint32_t bytesPerSecond) { m_bandwidthLimit = bytesPerSecond; }
    std::uint32_t GetBandwidthLimit() const { return m_bandwidthLimit; }
    // Extra libcurl options applied to every new request (integer and text valued). The
    // protocol, redirect and verification settings are applied after them and always hold.
    void AddExtraOption(std::int32_t option, long value) { m_extraLongOptions.push_back({option, value}); }
    void AddExtraTextOption(std::int32_t option, const RefString& value) { m_extraTextOptions.push_back({option, value}); }

    std::uint32_t GetActiveCount() const { return static_cast<std::uint32_t>(m_active.size()); }
    std::int32_t GetRunningCount() const { return m_running; }
    std::int32_t GetPendingCount() const { return m_pending; }

    // Called by a request when bytes arrive (bandwidth wait).
    void NoteReceived(std::size_t bytes);

private:
    HttpTransferManager();
    ~HttpTransferManager();

    HRESULT PumpInstance();
    HRESULT StartRequest(SoapRequest* request);
    HRESULT FinishTransfer(void* easy, std::int32_t curlResult);

    void* m_multi = nullptr;
    std::int32_t m_running = 0;
    std::int32_t m_pending = 0;
    std::uint32_t m_bandwidthLimit = 0;
    std::uint64_t m_waitStartMs = 0;
    std::uint64_t m_waitMs = 0;
    std::unordered_map<void*, HttpRequest*> m_active;
    std::vector<std::pair<std::int32_t, long>> m_extraLongOptions;
    std::vector<std::pair<std::int32_t, RefString>> m_extraTextOptions;
};

// Escapes "&" first, then "<", ">", the double quote and "'" as XML entities.
RefWString EscapeXmlText(const RefWString& text);

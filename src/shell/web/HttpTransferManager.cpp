/*
 * Runs SOAP posts through one libcurl multi handle that the frame pumps. Starting a request ties a
 * SoapRequest to a new easy handle and enters both in the manager's table, but nothing is sent
 * until Pump runs. Pump lets libcurl move data, which calls back into the request to collect the
 * body, and then ends each completed transfer: the outcome becomes one status, the listener is
 * told and the request is destroyed. Startup must come first; Shutdown drops whatever is still in
 * flight without a completion call.
 */
#include "shell/web/HttpTransferManager.h"

#include <chrono>
#include <new>

#include <curl/curl.h>

#include "platform/crt/Utf16.h"

namespace http_detail {

HttpTransferManager* g_manager = nullptr;

std::uint64_t MonotonicMilliseconds()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// user is the pointer stored with CURLOPT_WRITEDATA. Returning a count other than the one offered
// makes libcurl abort the transfer, which is how the body cap takes effect.
std::size_t WriteReceived(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* request = static_cast<HttpRequest*>(user);
    // size is 1 for libcurl's write callback; guard the product all the same.
    if (size != 0 && count > SIZE_MAX / size) return 0;
    const std::size_t bytes = size * count;
    if (!request->Receive(data, bytes)) return 0; // fails the transfer with CURLE_WRITE_ERROR
    return bytes;
}

RefString ToUtf8(const RefWString& text)
{
    const std::string utf8 = platform::Utf16ToUtf8Lossy(text.GetView());
    return RefString::FromChars(utf8.data(), static_cast<std::uint32_t>(utf8.size()));
}

} // namespace http_detail

// --- HttpRequest -------------------------------------------------------------------------

HttpRequest::HttpRequest(HttpTransferManager* manager, IHttpRequestListener* listener, const RefString& url)
    : m_manager(manager), m_listener(listener), m_url(url)
{
    if (m_listener != nullptr) m_listener->AddRef();
}

HttpRequest::~HttpRequest()
{
    if (m_headers != nullptr) curl_slist_free_all(m_headers);
    if (m_listener != nullptr) m_listener->Release();
}

bool HttpRequest::AddHeader(const char* line)
{
    // curl_slist_append returns null on failure and leaves the old list intact, so m_headers is
    // replaced only on success and the destructor can still free it.
    curl_slist* list = curl_slist_append(m_headers, line);
    if (list == nullptr) return false;
    m_headers = list;
    return true;
}

bool HttpRequest::Receive(const char* data, std::size_t bytes)
{
    if (m_manager != nullptr) m_manager->NoteReceived(bytes);
    // m_received never grows past the cap, so the subtraction cannot wrap. With 1,048,000 bytes
    // held, 576 more are accepted (1,048,576 in all) and 577 are refused.
    if (bytes > HttpTransferManager::kMaxBodyBytes - m_received.size()) return false;
    if (!m_flag) {
        m_flag = true;
        if (m_listener != nullptr) m_listener->OnRequestStarted(m_creatorParameter);
    }
    m_received.append(data, bytes);
    if (m_listener != nullptr) m_listener->OnRequestProgress(m_received.size());
    return true;
}

// --- HttpTransferManager -----------------------------------------------------------------

HttpTransferManager::HttpTransferManager() : m_multi(curl_multi_init()) {}

HttpTransferManager::~HttpTransferManager()
{
    // Each easy handle is detached before its clean-up, as libcurl requires, and goes before its
    // request, whose header list and body it uses in place. Listeners lose their reference but get
    // no OnRequestCompleted.
    for (auto& [easy, request] : m_active) {
        if (m_multi != nullptr) curl_multi_remove_handle(static_cast<CURLM*>(m_multi), static_cast<CURL*>(easy));
        curl_easy_cleanup(static_cast<CURL*>(easy));
        request->SetEasyHandle(nullptr);
        delete request;
    }
    m_active.clear();
    if (m_multi != nullptr) curl_multi_cleanup(static_cast<CURLM*>(m_multi));
    m_multi = nullptr;
}

HRESULT HttpTransferManager::Startup()
{
    if (http_detail::g_manager != nullptr) return E_UNEXPECTED;
    const CURLcode code = curl_global_init(CURL_GLOBAL_ALL);
    if (code != CURLE_OK) return HttpCurlEasyError(code);
    http_detail::g_manager = new (std::nothrow) HttpTransferManager();
    if (http_detail::g_manager == nullptr) {
        curl_global_cleanup();
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT HttpTransferManager::Shutdown()
{
    HttpTransferManager* manager = http_detail::g_manager;
    if (manager == nullptr) return E_UNEXPECTED;
    // Cleared before the delete: the destructor releases listeners, and one that calls Pump or
    // StartSoapRequest from its own clean-up then gets E_UNEXPECTED instead of a half-destroyed
    // manager.
    http_detail::g_manager = nullptr;
    delete manager;
    curl_global_cleanup();
    return S_OK;
}

HttpTransferManager* HttpTransferManager::Get() { return http_detail::g_manager; }

void HttpTransferManager::NoteReceived(std::size_t bytes)
{
    if (m_bandwidthLimit == 0) return;
    m_waitStartMs = http_detail::MonotonicMilliseconds();
    // The time these bytes take at the limit: 16384 bytes at 50000 bytes per second give 327 ms,
    // counted from now. Until it is over, PumpInstance holds back every transfer, not just this
    // one.
    m_waitMs = static_cast<std::uint64_t>(1000.0 / m_bandwidthLimit * static_cast<double>(bytes));
}

HRESULT HttpTransferManager::Pump()
{
    HttpTransferManager* manager = http_detail::g_manager;
    if (manager == nullptr) return E_UNEXPECTED;
    return manager->PumpInstance();
}

HRESULT HttpTransferManager::PumpInstance()
{
    if (m_waitMs != 0 && http_detail::MonotonicMilliseconds() - m_waitStartMs < m_waitMs) return 1;
    m_waitMs = 0;
    if (m_multi == nullptr) return E_UNEXPECTED;
    auto* multi = static_cast<CURLM*>(m_multi);
    do {
        // New transfers count as running before the perform call, so one that ends within it is
        // still noticed: with 1 running and 1 pending, m_running is 2, and a stillRunning of 1
        // shows that something finished.
        m_running += m_pending;
        m_pending = 0;
        if (m_running == 0) return 1;
        int stillRunning = 0;
        const CURLMcode mc = curl_multi_perform(multi, &stillRunning);
        if (mc != CURLM_OK && mc != CURLM_CALL_MULTI_PERFORM) return HttpCurlMultiError(mc);
        if (stillRunning < m_running) {
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                // The message becomes invalid once its easy handle is removed, so FinishTransfer
                // gets the handle and the result by value and the pointer is not used afterwards.
                const HRESULT hr = FinishTransfer(message->easy_handle, message->data.result);
                if (hr != S_OK) {
                    m_running = stillRunning;
                    return hr;
                }
            }
        }
        // Listeners may have started requests in the loop above. Those sit in m_pending, so the
        // outer loop goes round again and they get going within this pump.
        m_running = stillRunning;
    } while (m_pending > 0);
    return 0;
}

HRESULT HttpTransferManager::FinishTransfer(void* easyHandle, std::int32_t curlResult)
{
    auto* easy = static_cast<CURL*>(easyHandle);
    char* privateData = nullptr;
    const CURLcode infoCode = curl_easy_getinfo(easy, CURLINFO_PRIVATE, &privateData);
    if (infoCode != CURLE_OK) return HttpCurlEasyError(infoCode);
    auto* request = reinterpret_cast<HttpRequest*>(privateData);
    long responseCode = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &responseCode);

    // A libcurl error wins over the HTTP status, and either wins over E_FAIL for an empty body. A
    // timeout (28) gives 0x8004301C, a 404 gives 0x80044194 with or without a body, and a 302 with
    // a body stays S_OK.
    HRESULT status = S_OK;
    if (curlResult != CURLE_OK)
        status = HttpCurlEasyError(curlResult);
    else if (responseCode >= 400)
        status = HttpStatusError(static_cast<std::int32_t>(responseCode));
    if (request->GetBody().empty() && status >= 0) status = E_FAIL;
    request->SetStatus(status);

    // The request stays registered while its listener runs, so a listener that starts new
    // work finds a consistent table. (Listeners must not shut the manager down.)
    IHttpRequestListener* listener = request->GetListener();
    if (listener != nullptr) {
        listener->AddRef();
        if (status < 0) listener->OnRequestFailed(status);
        listener->OnRequestCompleted(status, request->GetBody());
        listener->Release();
    }

    // The result is kept and returned only after everything is freed, so a failed removal does not
    // leak the request. Deleting the request drops its listener reference, which may destroy the
    // listener.
    const CURLMcode removeCode = curl_multi_remove_handle(static_cast<CURLM*>(m_multi), easy);
    m_active.erase(easyHandle);
    curl_easy_cleanup(easy);
    request->SetEasyHandle(nullptr);
    delete request;
    if (removeCode != CURLM_OK) return HttpCurlMultiError(removeCode);
    return S_OK;
}

HRESULT HttpTransferManager::PostSoap(IHttpRequestListener* listener, const RefWString& url, const RefWString& ns,
                                      const RefWString& action, const RefWString& body,
                                      const std::vector<RefWString>& extraHeaders)
{
    std::vector<RefString> headers;
    headers.reserve(extraHeaders.size());
    for (const RefWString& line : extraHeaders)
        headers.push_back(http_detail::ToUtf8(line));
    return StartSoapRequest(listener, http_detail::ToUtf8(url), http_detail::ToUtf8(ns), http_detail::ToUtf8(action),
                            http_detail::ToUtf8(body), headers);
}

HRESULT HttpTransferManager::StartSoapRequest(IHttpRequestListener* listener, const RefString& url,
                                              const RefString& ns, const RefString& action, const RefString& body,
                                              const std::vector<RefString>& extraHeaders)
{
    HttpTransferManager* manager = http_detail::g_manager;
    if (manager == nullptr || manager->m_multi == nullptr) return E_UNEXPECTED;
    // Owned here until StartRequest returns S_OK; after that the table owns it, and FinishTransfer
    // or the manager's destructor deletes it. When the start fails, the listener gets no callback,
    // so the caller must look at the return value.
    auto* request = new (std::nothrow) SoapRequest(manager, listener, url, action, body);
    if (request == nullptr) return E_OUTOFMEMORY;
    std::string soapAction = "SOAPAction: \"";
    soapAction.append(ns.CStr());
    soapAction.push_back('/');
    soapAction.append(action.CStr());
    soapAction.push_back('"');
    bool headersOk = request->AddHeader("Content-Type: text/xml; charset=utf-8") && request->AddHeader(soapAction.c_str());
    for (const RefString& line : extraHeaders)
        headersOk = headersOk && request->AddHeader(line.CStr());
    if (!headersOk) {
        delete request;
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = manager->StartRequest(request);
    if (hr != S_OK) delete request;
    return hr;
}

HRESULT HttpTransferManager::StartRequest(SoapRequest* request)
{
    CURL* easy = curl_easy_init();
    if (easy == nullptr) return E_HANDLE;
    CURLcode code = CURLE_OK;
    // The first failure stays in code and the remaining options are skipped, so one check after
    // the list is enough. libcurl reads numbers from variable arguments as long, so they must be
    // passed with that type.
    auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK) code = curl_easy_setopt(easy, option, value);
    };
    set(CURLOPT_TIMEOUT, kTimeoutSeconds);
    set(CURLOPT_URL, request->GetUrl().CStr());
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_HTTPHEADER, request->GetHeaders());
    set(CURLOPT_POSTFIELDSIZE, static_cast<long>(request->GetRequestBody().Length()));
    set(CURLOPT_POSTFIELDS, request->GetRequestBody().CStr());
    set(CURLOPT_WRITEFUNCTION, &http_detail::WriteReceived);
    set(CURLOPT_WRITEDATA, static_cast<void*>(static_cast<HttpRequest*>(request)));
    set(CURLOPT_PRIVATE, reinterpret_cast<char*>(static_cast<HttpRequest*>(request)));
    for (const auto& [option, value] : m_extraLongOptions)
        set(static_cast<CURLoption>(option), value);
    for (const auto& [option, value] : m_extraTextOptions)
        set(static_cast<CURLoption>(option), value.CStr());
    // The address comes from the command line: speak nothing but HTTP(S), never follow a
    // redirect somewhere else, and always verify the TLS peer and its name.
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_NOSIGNAL, 1L);
    if (code != CURLE_OK) {
        curl_easy_cleanup(easy);
        return HttpCurlEasyError(code);
    }
    const CURLMcode mc = curl_multi_add_handle(static_cast<CURLM*>(m_multi), easy);
    if (mc != CURLM_OK) {
        curl_easy_cleanup(easy);
        return HttpCurlMultiError(mc);
    }
    request->SetEasyHandle(easy);
    // Registered only once libcurl has accepted the handle, so the failure paths above leave no
    // table entry behind. m_pending makes the next pump call libcurl even if nothing was running.
    m_active.emplace(easy, request);
    ++m_pending;
    return S_OK;
}

// --- EscapeXmlText -----------------------------------------------------------------------

RefWString EscapeXmlText(const RefWString& text)
{
    std::u16string out;
    const auto view = text.GetView();
    out.reserve(view.size());
    // One pass gives the same result as replacing "&" first and the others after it: no
    // entity produced here is looked at again.
    for (char16_t c : view) {
        // The input must be raw text: an ampersand is escaped even where it already begins an
        // entity, so escaping the same text twice changes it twice.
        switch (c) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        case u'\'': out += u"&apos;"; break;
        default: out.push_back(c); break;
        }
    }
    return RefWString::FromChars(out.data(), static_cast<std::uint32_t>(out.size()));
}

/*
 * Serves canned replies from one background thread, which the constructor starts and the
 * destructor stops. Run accepts connections and hands them one at a time to Serve, which reads a
 * request, records it, then picks and sends the reply. The recorded requests are shared with the
 * test's thread under m_lock, and m_stop ends the loops in both methods.
 */
#include "shell/web/TestHttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

TestHttpServer::TestHttpServer(std::vector<std::string> replies) : m_replies(std::move(replies))
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    // Port 0 lets the system choose, so getsockname must read the real port back. On failure
    // m_socket returns to -1 and no thread starts.
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(m_socket, 8) != 0 ||
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(m_socket);
        m_socket = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Run(); });
}

TestHttpServer::~TestHttpServer()
{
    m_stop = true;
    // The join comes before the close because Run polls the socket until it sees m_stop. The
    // thread is not joinable when construction failed.
    if (m_thread.joinable()) m_thread.join();
    if (m_socket >= 0) ::close(m_socket);
}

std::string TestHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> TestHttpServer::Requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

std::size_t TestHttpServer::RequestCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests.size();
}

std::string TestHttpServer::Reply(int status, const std::string& reason, const std::string& body,
                                  const std::string& extraHeaders)
{
    // Extra headers go in verbatim, so each must end with its own \r\n.
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: text/xml; charset=utf-8\r\n" +
           extraHeaders + "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

void TestHttpServer::Run()
{
    while (!m_stop) {
        pollfd fd{m_socket, POLLIN, 0};
        if (::poll(&fd, 1, 20) <= 0) continue;
        const int client = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        Serve(client);
        ::close(client);
    }
}

void TestHttpServer::Serve(int client)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::string request;
    std::size_t wanted = std::string::npos;
    while (!m_stop && std::chrono::steady_clock::now() < deadline) {
        if (wanted != std::string::npos && request.size() >= wanted) break;
        pollfd fd{client, POLLIN, 0};
        if (::poll(&fd, 1, 20) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
        const std::size_t headerEnd = request.find("\r\n\r\n");
        if (wanted == std::string::npos && headerEnd != std::string::npos) {
            std::size_t contentLength = 0;
            const std::size_t at = request.find("Content-Length: ");
            if (at != std::string::npos && at < headerEnd)
                contentLength = std::strtoul(request.c_str() + at + 16, nullptr, 10);
            // The 4 covers the blank line's bytes: a headerEnd of 100 and a length of 20 give 124.
            // Without a Content-Length match the request ends with its headers.
            wanted = headerEnd + 4 + contentLength;
        }
    }
    std::string reply;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Recording before sending means that a client holding its reply already finds the request
        // in Requests().
        m_requests.push_back(request);
        // With two replies, the third connection has m_next 2 and gets index 1 again. An empty
        // list sends nothing.
        if (!m_replies.empty()) reply = m_replies[std::min(m_next, m_replies.size() - 1)];
        ++m_next;
    }
    std::size_t sent = 0;
    while (sent < reply.size() && !m_stop && std::chrono::steady_clock::now() < deadline) {
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE; a partial send
        // resumes at sent.
        const ssize_t n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(client, SHUT_WR);
}

} // namespace testsupport

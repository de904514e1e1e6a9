// A tiny HTTP/1.1 server on 127.0.0.1 (port chosen by the system) for tests of the HTTP
// transfer code: it answers each connection with the next canned reply (the last one
// repeats), records the raw requests, and closes the connection. Every wait is bounded.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class TestHttpServer {
public:
    explicit TestHttpServer(std::vector<std::string> replies);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool IsListening() const { return m_socket >= 0; }
    std::uint16_t GetPort() const { return m_port; }
    std::string Url(const std::string& path = "/service") const;
    std::vector<std::string> Requests() const;
    std::size_t RequestCount() const;

    // A complete reply with the status line, Content-Length and the body.
    static std::string Reply(int status, const std::string& reason, const std::string& body,
                             const std::string& extraHeaders = "");

private:
    void Run();
    void Serve(int client);

    int m_socket = -1;
    std::uint16_t m_port = 0;
    std::vector<std::string> m_replies;
    std::size_t m_next = 0;
    mutable std::mutex m_lock;
    std::vector<std::string> m_requests;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace testsupport

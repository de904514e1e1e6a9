// A request listener for tests: counts references and records every call in order.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "shell/web/HttpTransferManager.h"

namespace testsupport {

class RecordingListener : public IHttpRequestListener {
public:
    std::int32_t OnRequestStarted(std::uintptr_t) override
    {
        events.push_back("started");
        return 1;
    }
    std::int32_t OnRequestProgress(std::uint64_t total) override
    {
        lastProgress = total;
        return 1;
    }
    void OnRequestFailed(HRESULT status) override
    {
        events.push_back("failed");
        failedStatus = status;
    }
    void OnRequestCompleted(HRESULT status, const std::string& replyBody) override
    {
        events.push_back("completed");
        completedStatus = status;
        body = replyBody;
        done = true;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }

    std::vector<std::string> events;
    HRESULT failedStatus = 0;
    HRESULT completedStatus = 0;
    std::string body;
    std::uint64_t lastProgress = 0;
    bool done = false;
    std::uint32_t refs = 1;
};

// Pumps the manager until the flag is set or five seconds pass; true when it was set.
inline bool PumpUntil(const bool& flag)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!flag && std::chrono::steady_clock::now() < deadline) {
        HttpTransferManager::Pump();
        if (!flag) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return flag;
}

} // namespace testsupport

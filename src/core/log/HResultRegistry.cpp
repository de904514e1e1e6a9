#include "core/log/HResultRegistry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/base/Result.h"

namespace hresult_detail {

struct Tables {
    std::mutex lock;
    std::vector<HResultText> records;           // sorted by code as signed numbers
    std::vector<HResultTextFunction> functions; // in registration order
};

Tables& GetTables()
{
    static Tables tables;
    return tables;
}

void CopyText(char* target, std::size_t size, const char* text)
{
    std::snprintf(target, size, "%s", text != nullptr ? text : "");
}

// The errno that the Win32 error stands for: the inverse of the one errno-to-Win32 table,
// so both directions stay in step. Errors without an errno give 0.
int ErrnoFromWin32Error(std::uint32_t error)
{
    // Where several errno values share one Win32 error, the closest one comes first.
    for (int err : {EACCES, EMFILE, ENOSPC, ENOTSUP}) {
        if (platform::Win32ErrorFromErrno(err) == error) return err;
    }
    constexpr int kHighestErrno = 133;
    for (int err = 1; err <= kHighestErrno; ++err) {
        const std::uint32_t mapped = platform::Win32ErrorFromErrno(err);
        if (mapped == error && (mapped != ::ERROR_INVALID_FUNCTION)) return err;
    }
    return 0;
}

} // namespace hresult_detail

bool HResultRegistry::Describe(HResultText& text)
{
    auto& tables = hresult_detail::GetTables();
    std::vector<HResultTextFunction> functions;
    {
        std::lock_guard<std::mutex> guard(tables.lock);
        auto found = std::lower_bound(tables.records.begin(), tables.records.end(), text.code,
                                      [](const HResultText& record, std::int32_t code) { return record.code < code; });
        if (found != tables.records.end() && found->code == text.code) {
            text = *found;
            return true;
        }
        functions = tables.functions;
    }
    // Asked outside the lock: a function may describe its code through the registry.
    for (auto it = functions.rbegin(); it != functions.rend(); ++it) {
        if ((*it)(text)) return true;
    }

    const auto code = static_cast<std::uint32_t>(text.code);
    const std::uint32_t low = code & 0xFFFFu;
    if ((code & 0xFFFF0000u) == 0x80070000u) {
        const int err = hresult_detail::ErrnoFromWin32Error(low);
        if (err != 0) {
            char buffer[512];
            const char* message = strerror_r(err, buffer, sizeof buffer);
            if (message != nullptr && message[0] != '\0') {
                hresult_detail::CopyText(text.systemText, sizeof text.systemText, message);
                std::snprintf(text.summary, sizeof text.summary, ": Windows error %d", static_cast<int>(low));
                return true;
            }
        }
    }

    text.systemText[0] = '\0';
    std::snprintf(text.summary, sizeof text.summary, "0x%08X: %s, Facility %d, code %d", code,
                  text.code < 0 ? "Failure" : "Success", static_cast<int>((code >> 16) & 0x1FFFu),
                  static_cast<int>(low));
    return false;
}

void HResultRegistry::RegisterText(std::int32_t code, const char* summary, const char* systemText)
{
    HResultText record;
    record.code = code;
    hresult_detail::CopyText(record.summary, sizeof record.summary, summary);
    hresult_detail::CopyText(record.systemText, sizeof record.systemText, systemText);
    auto& tables = hresult_detail::GetTables();
    std::lock_guard<std::mutex> guard(tables.lock);
    auto found = std::lower_bound(tables.records.begin(), tables.records.end(), code,
                                  [](const HResultText& r, std::int32_t c) { return r.code < c; });
    if (found != tables.records.end() && found->code == code)
        *found = record;
    else
        tables.records.insert(found, record);
}

void HResultRegistry::RegisterTextFunction(HResultTextFunction function)
{
    if (function == nullptr) return;
    auto& tables = hresult_detail::GetTables();
    std::lock_guard<std::mutex> guard(tables.lock);
    if (std::find(tables.functions.begin(), tables.functions.end(), function) == tables.functions.end())
        tables.functions.push_back(function);
}

void HResultRegistry::UnregisterTextFunction(HResultTextFunction function)
{
    auto& tables = hresult_detail::GetTables();
    std::lock_guard<std::mutex> guard(tables.lock);
    tables.functions.erase(std::remove(tables.functions.begin(), tables.functions.end(), function),
                           tables.functions.end());
}

void HResultRegistry::ResetForTesting()
{
    auto& tables = hresult_detail::GetTables();
    std::lock_guard<std::mutex> guard(tables.lock);
    tables.records.clear();
    tables.functions.clear();
}

RefString HResultToText(std::int32_t code)
{
    HResultText text;
    text.code = code;
    HResultRegistry::Describe(text);
    return RefString(text.summary);
}

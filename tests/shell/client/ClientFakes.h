// Test doubles of the client's neighbours, recording every call in one log so tests can
// check the order of what the shell drives, and a capturing log sink.
#pragma once

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/log/LogSystem.h"
#include "shell/client/ClientNeighbours.h"

namespace clienttest {

using CallLog = std::vector<std::string>;

// Its count starts at one for the reference the test holds, and Release only counts down without
// deleting, so an instance can be a plain local. After code under test has run, a Count() of 1
// means every reference it took was given back.
class FakeDataObject final : public IGameDataObject {
public:
    explicit FakeDataObject(std::uint8_t fill) { m_id.fill(fill); }
    HRESULT QueryInterface(REFIID, void** out) override
    {
        // QueryInterface refuses each request, and clears the result first so the caller is not
        // left holding a stale pointer.
        if (out != nullptr)
            *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++m_count; }
    std::uint32_t Release() override { return --m_count; } // owned by the test
    std::array<std::uint8_t, 16> GetIdentifier() override { return m_id; }
    std::uint32_t Count() const { return m_count; }

private:
    std::array<std::uint8_t, 16> m_id{};
    std::uint32_t m_count = 1;
};

// Counts references in the same way as FakeDataObject: it starts at one and is not deleted by
// Release.
class FakeNetworkObject final : public INetworkObject {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        if (out != nullptr)
            *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++m_count; }
    std::uint32_t Release() override { return --m_count; }
    std::uint32_t Count() const { return m_count; }

private:
    std::uint32_t m_count = 1;
};

// Tests set the public fields to choose the answers, then read the shared log for the calls. The
// fake keeps only a reference to that log, so the log must outlive it.
class FakeNeighbours final : public ClientNeighbours {
public:
    explicit FakeNeighbours(CallLog& log) : m_log(log) {}

    void SetDisplaySafeSettings() override { m_log.push_back("display.safe"); }
    void SetRenderSafeSettings() override { m_log.push_back("render.safe"); }
    RefString GetNetworkCompatibilityVersion() override { return compatibility; }
    bool GetCacheVersionStamp(RefString& guidText, std::uint32_t& number) override
    {
        // An empty stampGuid stands for a cache without a stamp. Both out-parameters are then left
        // as the caller had them.
        if (stampGuid.IsEmpty())
            return false;
        guidText = stampGuid;
        number = stampNumber;
        return true;
    }
    IGameDataObject* FindMappedObject(std::uint32_t id) override
    {
        // Logged before the lookup, so a miss shows up in the log as well as a hit.
        m_log.push_back("cache.find " + std::to_string(id));
        auto it = mapped.find(id);
        if (it == mapped.end())
            return nullptr;
        // The caller receives a reference of its own and has to release it; the map's pointer is
        // not counted.
        it->second->AddRef();
        return it->second;
    }
    INetworkObject* GetNetworkObject() override
    {
        // As in FindMappedObject, a non-null result carries a new reference for the caller. The
        // call itself is not logged.
        if (network != nullptr)
            network->AddRef();
        return network;
    }
    bool SetAccountTicketProperty(const RefString& ticket) override
    {
        m_log.push_back(std::string("account.ticket ") + ticket.CStr());
        return true;
    }
    void FireTicketChanged(const RefWString&, const RefString& ticket) override
    {
        m_log.push_back(std::string("events.ticketChanged ") + ticket.CStr());
    }
    void RegisterInputMethodFlag() override { m_log.push_back("input.ime"); }

    RefString compatibility = "INVALID_VERSION";
    RefString stampGuid;
    std::uint32_t stampNumber = 0;
    std::map<std::uint32_t, IGameDataObject*> mapped;
    INetworkObject* network = nullptr;

private:
    CallLog& m_log;
};

// An input manager's key map held as "key=action" lines; a file with any other line is not
// a key map and loads nothing.
class FakeKeyMapInput final : public KeyMapInput {
public:
    explicit FakeKeyMapInput(CallLog& log) : m_log(log) {}

    void ClearKeyMap() override
    {
        m_log.push_back("input.clear");
        bindings.clear();
    }
    bool LoadKeyMap(const RefString& path) override
    {
        // The attempt is logged before the file is opened, so a missing file still leaves an
        // entry.
        m_log.push_back(std::string("input.load ") + path.CStr());
        std::ifstream in(path.CStr());
        if (!in)
            return false;
        // Lines are gathered here first, so a bad line halfway through leaves the current bindings
        // untouched.
        std::map<std::string, std::string> read;
        std::string line;
        while (std::getline(in, line)) {
            // The first '=' splits the line: "a=b=c" gives key "a" and action "b=c". An empty line
            // or "=jump" makes the whole load fail, while "jump=" is accepted with an empty
            // action.
            const auto eq = line.find('=');
            if (eq == std::string::npos || eq == 0)
                return false;
            read[line.substr(0, eq)] = line.substr(eq + 1);
        }
        // Loaded keys replace equal ones and the rest stay, so a caller wanting only the file's
        // bindings has to call ClearKeyMap first.
        for (auto& [key, action] : read)
            bindings[key] = action;
        return true;
    }
    void RebuildActiveBindings() override { m_log.push_back("input.rebuild"); }
    void AddBuiltInBindings(std::uint32_t id) override
    {
        m_log.push_back("input.builtin " + std::to_string(id));
        // emplace leaves an existing key alone, so a "builtin7" loaded from a file keeps its
        // action when id 7 is added.
        bindings.emplace("builtin" + std::to_string(id), "default");
    }
    bool SaveKeyMap(const RefString& path) override
    {
        m_log.push_back(std::string("input.save ") + path.CStr());
        std::ofstream out(path.CStr(), std::ios::trunc);
        // Writes the form LoadKeyMap reads. The map is sorted by key, so equal bindings give an
        // identical file.
        for (auto& [key, action] : bindings)
            out << key << '=' << action << '\n';
        return static_cast<bool>(out);
    }

    std::map<std::string, std::string> bindings;

private:
    CallLog& m_log;
};

class CapturingSink final : public LogSink {
public:
    std::int32_t Write(std::int32_t, std::uint32_t, const char* text) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stores a copy of the text, so the line outlives the caller's buffer.
        lines.emplace_back(text);
        return 1;
    }
    // Joins the lines with nothing between them and returns a copy, so searches work on a
    // snapshot. Line ends appear only where the messages carry them.
    std::string All()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string all;
        for (const std::string& l : lines)
            all += l;
        return all;
    }
    std::vector<std::string> lines;

private:
    std::mutex m_mutex;
};

} // namespace clienttest

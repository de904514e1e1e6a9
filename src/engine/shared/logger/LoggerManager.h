// LoggerManager: which log categories are written and where. It keeps a table of named
// categories (channel = NameHash of the name), attaches the log system's outputs to a
// category's channel (printing, file logging and further outputs registered by id), and
// keeps the channel enabled exactly while at least one output is attached. As a service it
// registers the program's default categories when started and removes them when stopped.
//
// Guarantees: an output is attached at most once per category and slot; removing a
// category detaches everything it attached; nothing is attached twice by repeated "on".
// Main thread only.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/container/HashMap.h"
#include "core/object/Interface.h"
#include "core/string/RefString.h"

class LogSink;

inline constexpr CLSID CLSID_LoggerManager = MakeGuid(0xF5A21BCC, 0x3ACD, 0x4AFE, 0xB1F8, 0x564255816A4Aull);
inline constexpr IID IID_LoggerManager = MakeGuid(0xA49151F8, 0x99E1, 0x46FE, 0xB635, 0x30C2550B305Full);

// One category. Called LoggerCategory because the core log system's LogCategory is the
// address of a log line.
struct LoggerCategory;

class LoggerManager : public IUnknown {
public:
    static constexpr IID InterfaceId = IID_LoggerManager;

    LoggerManager();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    std::uint32_t AddCategory(const RefString& name);
    void RemoveCategory(std::uint32_t hash);
    void SetPrinting(std::uint32_t hash, bool on);
    void SetFileLogging(std::uint32_t hash, bool on);
    void SetOutput(std::uint32_t hash, std::uint32_t outputId, bool on);
    void DetachAll(std::uint32_t hash);
    bool HasCategory(std::uint32_t hash) const;
    bool UpdateChannel(std::uint32_t hash);

    // Makes an output available to SetOutput under the id (a reference is taken).
    void RegisterOutput(std::uint32_t outputId, LogSink* output);

    void RegisterDefaultCategories();
    void UnregisterDefaultCategories();
    // The service's start and stop operations (the client's manager extends them).
    virtual void Start();
    virtual void Stop();

protected:
    ~LoggerManager() override;

private:

    std::atomic<std::uint32_t> m_refCount{1};
    HashTable<HashMapNode<std::uint32_t, LoggerCategory*>> m_categories;
    HashTable<HashMapNode<std::uint32_t, LogSink*>> m_outputs;
};

// Registers a new LoggerManager in the service registry under CLSID_LoggerManager.
bool RegisterLoggerManagerService();

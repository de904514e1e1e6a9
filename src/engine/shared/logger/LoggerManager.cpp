/*
 * Keeps log categories in a table keyed by name hash, and that hash is also the channel number
 * given to the log system. SetPrinting, SetFileLogging and SetOutput record a sink handle in the
 * category or drop it, then finish in UpdateChannel, which derives the channel's state from the
 * handles held. The category must therefore be added first: for an unknown hash these calls do
 * nothing. Removal runs the other way, with DetachAll giving up the handles while the category can
 * still be found. Start and Stop drive this for a fixed set of names.
 */
#include "engine/shared/logger/LoggerManager.h"

#include "core/log/LogSystem.h"
#include "core/object/ServiceRegistry.h"
#include "core/string/NameHash.h"

struct LoggerCategory {
    RefString name;
    // In both handles 0 means "not attached"; the setters test for it before they attach or remove
    // a sink.
    std::int32_t fileHandle = 0;
    std::int32_t printHandle = 0;
    // Maps an output id to its sink handle. SetOutput never stores a 0 here, so a non-empty table
    // means that something is attached.
    HashTable<HashMapNode<std::uint32_t, std::int32_t>> outputs{23};
};

namespace logger_detail {

// The output printing and file logging attach: the program's log.
std::int32_t AttachDefaultOutput(std::uint32_t channel)
{
    // The reference obtained here is given back below, and the caller keeps only the handle.
    // Without a file sink the result is 0, which reads as "not attached", so a later "on" tries
    // again.
    LogSink* output = LogGetFileSink();
    if (output == nullptr) return 0;
    const std::int32_t handle = LogAddSink(channel, output);
    output->Release();
    return handle;
}

// Must name the same categories as RegisterDefaultCategories, because removal walks this list.
// "StorySystem" is absent since Start and Stop handle it themselves.
const char* const kDefaultCategories[] = {"MessageSystem", "AnimationSystem", "AnimationSystemLoud", "ScriptLog"};

} // namespace logger_detail

using namespace logger_detail;

LoggerManager::LoggerManager() : m_categories(23), m_outputs(23) {}

LoggerManager::~LoggerManager()
{
    // The table holds plain pointers, so the categories are deleted before the nodes that lead to
    // them are cleared.
    for (auto it = m_categories.Begin(); it != m_categories.End(); ++it)
        delete it.GetNode()->value;
    m_categories.Clear();
    for (auto it = m_outputs.Begin(); it != m_outputs.End(); ++it)
        if (it.GetNode()->value != nullptr) it.GetNode()->value->Release();
    m_outputs.Clear();
}

HRESULT LoggerManager::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == IID_Base || iid == IID_LoggerManager) {
        AddRef();
        *out = static_cast<IUnknown*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t LoggerManager::AddRef()
{
    return ++m_refCount;
}

std::uint32_t LoggerManager::Release()
{
    // The count is kept in a local because m_refCount no longer exists once the object has deleted
    // itself.
    const std::uint32_t count = --m_refCount;
    if (count == 0) delete this;
    return count;
}

std::uint32_t LoggerManager::AddCategory(const RefString& name)
{
    const std::uint32_t hash = NameHash(name.CStr());
    // Adding a known name keeps the existing category with its attached sinks and just returns the
    // hash again.
    if (m_categories.FindNode(hash) == nullptr) {
        LoggerCategory* category = new LoggerCategory();
        category->name = name;
        m_categories.InsertNode(new HashMapNode<std::uint32_t, LoggerCategory*>(hash, category));
    }
    UpdateChannel(hash);
    return hash;
}

void LoggerManager::RemoveCategory(std::uint32_t hash)
{
    auto* node = m_categories.FindNode(hash);
    if (node == nullptr) return;
    // Must come before the node is removed: DetachAll looks the category up by hash and would
    // otherwise return without removing its sinks.
    DetachAll(hash);
    // Read the pointer first, since the next call deletes the node that holds it.
    LoggerCategory* category = node->value;
    m_categories.RemoveAndDelete(hash);
    delete category;
}

void LoggerManager::SetPrinting(std::uint32_t hash, bool on)
{
    auto* node = m_categories.FindNode(hash);
    if (node == nullptr) return;
    std::int32_t& handle = node->value->printHandle;
    if (on && handle == 0) handle = AttachDefaultOutput(hash);
    else if (!on && handle != 0) {
        LogRemoveSink(handle);
        handle = 0;
    }
    UpdateChannel(hash);
}

void LoggerManager::SetFileLogging(std::uint32_t hash, bool on)
{
    auto* node = m_categories.FindNode(hash);
    if (node == nullptr) return;
    std::int32_t& handle = node->value->fileHandle;
    if (on && handle == 0) handle = AttachDefaultOutput(hash);
    else if (!on && handle != 0) {
        LogRemoveSink(handle);
        handle = 0;
    }
    UpdateChannel(hash);
}

void LoggerManager::RegisterOutput(std::uint32_t outputId, LogSink* output)
{
    if (output == nullptr) return;
    // Taken before the old output is released, so registering the same object again under its id
    // cannot drop its last reference.
    output->AddRef();
    if (auto* node = m_outputs.FindNode(outputId)) {
        node->value->Release();
        node->value = output;
        return;
    }
    m_outputs.InsertNode(new HashMapNode<std::uint32_t, LogSink*>(outputId, output));
}

void LoggerManager::SetOutput(std::uint32_t hash, std::uint32_t outputId, bool on)
{
    auto* output = m_outputs.FindNode(outputId);
    auto* node = m_categories.FindNode(hash);
    if (node == nullptr) return;
    auto& outputs = node->value->outputs;
    auto* attached = outputs.FindNode(outputId);
    if (on) {
        if (output != nullptr && attached == nullptr) {
            // A refused attach (handle 0) is not recorded, so the next "on" tries again. Switching
            // off needs just the recorded handle and works without a registered output.
            const std::int32_t handle = LogAddSink(hash, output->value);
            if (handle != 0) outputs.InsertNode(new HashMapNode<std::uint32_t, std::int32_t>(outputId, handle));
        }
    } else if (attached != nullptr) {
        LogRemoveSink(attached->value);
        outputs.RemoveAndDelete(outputId);
    }
    UpdateChannel(hash);
}

void LoggerManager::DetachAll(std::uint32_t hash)
{
    auto* node = m_categories.FindNode(hash);
    if (node == nullptr) return;
    SetPrinting(hash, false);
    SetFileLogging(hash, false);
    auto& outputs = node->value->outputs;
    // Takes the first entry anew each round, because removing an entry would leave a running
    // iterator pointing at a deleted node.
    while (!outputs.IsEmpty()) {
        const std::uint32_t id = outputs.Begin().GetNode()->key;
        LogRemoveSink(outputs.Begin().GetNode()->value);
        outputs.RemoveAndDelete(id);
    }
    UpdateChannel(hash);
}

bool LoggerManager::HasCategory(std::uint32_t hash) const
{
    return m_categories.FindNode(hash) != nullptr;
}

bool LoggerManager::UpdateChannel(std::uint32_t hash)
{
    auto* node = m_categories.FindNode(hash);
    if (node == nullptr) return false;
    const LoggerCategory& category = *node->value;
    if (category.fileHandle != 0 || category.printHandle != 0 || !category.outputs.IsEmpty())
        LogEnableChannel(hash);
    else
        LogDisableChannel(hash);
    return true;
}

void LoggerManager::RegisterDefaultCategories()
{
    SetPrinting(AddCategory(RefString("MessageSystem")), true);
    SetPrinting(AddCategory(RefString("AnimationSystem")), false);
    SetPrinting(AddCategory(RefString("AnimationSystemLoud")), false);
    SetPrinting(AddCategory(RefString("ScriptLog")), true);
}

void LoggerManager::UnregisterDefaultCategories()
{
    for (const char* name : kDefaultCategories)
        RemoveCategory(NameHash(name));
}

void LoggerManager::Start()
{
    RegisterDefaultCategories();
    SetPrinting(AddCategory(RefString("StorySystem")), true);
}

void LoggerManager::Stop()
{
    UnregisterDefaultCategories();
    RemoveCategory(NameHash("StorySystem"));
}

bool RegisterLoggerManagerService()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return false;
    LoggerManager* manager = new LoggerManager();
    const HRESULT result = registry->Register(CLSID_LoggerManager, manager);
    // Gives back the reference the object was created with, whatever the result; from here on it
    // lives only through references held elsewhere.
    manager->Release();
    return result == S_OK;
}

/*
 * Keeps one entry per element in a map keyed by the element's address, and records in the entry
 * which effect was started last and how often. Callers get the manager from Get, then an entry
 * from AddElement, and call StartEffect on it.
 */
#include "game/client/ui/blocks/services/element/ElementEffectManager.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElement.h"

namespace {

std::unique_ptr<ElementEffectManager> g_manager;

} // namespace

void ElementEffectEntry::StartEffect(std::uint32_t effect)
{
    m_effect = effect;
    // Counts restarts too, so starting the same effect twice still shows as a change.
    ++m_starts;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ElementEffectManager: effect %u started on element 0x%08X\n",
                     effect, m_element != nullptr ? m_element->GetElementID() : 0u);
}

ElementEffectManager* ElementEffectManager::Create()
{
    if (!g_manager) g_manager = std::make_unique<ElementEffectManager>();
    return g_manager.get();
}

void ElementEffectManager::Destroy() { g_manager.reset(); }

ElementEffectManager* ElementEffectManager::Get() { return g_manager.get(); }

ElementEffectEntry* ElementEffectManager::FindEntry(const UIElement* element)
{
    const auto it = m_entries.find(element);
    return it != m_entries.end() ? it->second.get() : nullptr;
}

ElementEffectEntry* ElementEffectManager::AddElement(UIElement* element)
{
    if (element == nullptr) return nullptr;
    // The lookup inserts an empty slot for a new element, filled just below; asking again returns
    // the same entry.
    std::unique_ptr<ElementEffectEntry>& entry = m_entries[element];
    if (!entry) entry = std::make_unique<ElementEffectEntry>(element);
    return entry.get();
}

// Destroys the entry, so pointers from AddElement or FindEntry end here. An unknown element is
// ignored.
void ElementEffectManager::RemoveElement(const UIElement* element) { m_entries.erase(element); }

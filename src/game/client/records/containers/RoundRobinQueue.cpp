/*
 * Serves queued items key by key along a ring of slots, where a key's share is the number of slots
 * it fills. AddKey has to come first, since Enqueue refuses a key without a weight. Take then
 * walks the ring with a running counter and pops the head of the list it lands on. Taking and
 * removing both go through DropItemNode, which keeps the total and the queue map in step.
 * RotationStep works out a new item's turn from the same counter and slots.
 */
#include "game/client/records/containers/RoundRobinQueue.h"

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeBuffer.h"
#include "core/serialize/SerializeWords.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/records/containers/ValueListForm.h"

bool RoundRobinQueue::AddKey(std::uint32_t key, std::uint32_t weight)
{
    // Testing the weight alone first keeps the subtraction from wrapping. With weight 65530 the
    // ring may already hold 6 slots but not 7.
    if (weight > kMaxRingSlots || m_ring.Count() > kMaxRingSlots - weight) return false;
    // Read before the ring grows, so it is the index of the first slot appended below.
    // RotationStep counts on the key's slots being one unbroken run from there.
    m_firstSlots.Set(key, m_ring.Count());
    for (std::uint32_t i = 0; i < weight; ++i) m_ring.Add(key);
    return m_weights.Set(key, weight);
}

bool RoundRobinQueue::Enqueue(Item item, std::uint32_t key)
{
    if (!m_weights.Contains(key)) return false;
    ItemList* list = m_queues.FindValue(key);
    if (list == nullptr) {
        list = GetOrCreateList(key, ItemList());
        if (list == nullptr) return false;
    }
    if (!list->PushBack(item)) {
        // A list just created for this item would stay behind empty, and a key may be in the map
        // only while it has items.
        if (list->IsEmpty()) m_queues.RemoveAndDelete(key);
        return false;
    }
    ++m_total;
    return true;
}

void RoundRobinQueue::DropItemNode(std::uint32_t key, ItemList& list, ItemList::Node* node)
{
    list.EraseNode(node);
    --m_total;
    // Deleting the entry destroys the list as well, so callers must not use the list, the node or
    // a map iterator on it afterwards; they return at once.
    if (list.IsEmpty()) m_queues.RemoveAndDelete(key);
}

bool RoundRobinQueue::Take(Item& out)
{
    const std::uint32_t ringCount = m_ring.Count();
    if (m_total == 0 || ringCount == 0) return false;
    // One full cycle visits every slot once; a queued item whose key has no slot is never found.
    for (std::uint32_t visit = 0; visit < ringCount; ++visit) {
        const std::uint32_t key = m_ring[m_counter % ringCount];
        ++m_counter;
        ItemList* list = m_queues.FindValue(key);
        if (list == nullptr || list->IsEmpty()) continue;
        out = list->Head()->value;
        DropItemNode(key, *list, list->Head());
        return true;
    }
    return false;
}

bool RoundRobinQueue::RemoveItemOfKey(Item item, std::uint32_t key)
{
    ItemList* list = m_queues.FindValue(key);
    if (list == nullptr) return false;
    for (ItemList::Node* node = list->Head(); node != nullptr; node = node->next) {
        if (node->value == item) {
            DropItemNode(key, *list, node);
            return true;
        }
    }
    return false;
}

bool RoundRobinQueue::RemoveItem(Item item)
{
    for (auto it = m_queues.Begin(); it != m_queues.End(); ++it) {
        auto* entry = it.GetNode();
        for (ItemList::Node* node = entry->value.Head(); node != nullptr; node = node->next) {
            if (node->value == item) {
                DropItemNode(entry->key, entry->value, node);
                return true;
            }
        }
    }
    return false;
}

RoundRobinQueue::ItemList* RoundRobinQueue::GetOrCreateList(std::uint32_t key, const ItemList& templateList)
{
    if (ItemList* list = m_queues.FindValue(key)) return list;
    if (!m_queues.Insert(key, templateList)) return nullptr;
    return m_queues.FindValue(key);
}

void RoundRobinQueue::ClearQueues()
{
    m_queues.Clear();
    m_total = 0;
}

bool RoundRobinQueue::Contains(Item item) const
{
    for (auto it = m_queues.Begin(); it != m_queues.End(); ++it) {
        if (it.GetNode()->value.IndexOf(item) >= 0) return true;
    }
    return false;
}

void RoundRobinQueue::Serialize(Archive& archive)
{
    archive.SerializeUInt32(m_counter);
    SerializeBuffer(archive, m_ring);
    if (archive.IsReading()) m_queues.Clear();
    // A queue takes at least its 4-byte count.
    SerializeHashMapPrimeIndexed(
        archive, m_queues,
        [](Archive& a, QueueTable::NodeType& node) {
            SerializeValueList(a, node.value);
            return !a.IsInError();
        },
        4);
    SerializeWordHashTable(archive, m_weights);
    SerializeWordHashTable(archive, m_firstSlots);
    archive.SerializeUInt32(m_total);
}

std::uint32_t RotationStep(std::uint32_t f, std::uint32_t c, std::uint32_t b, std::uint32_t d, std::uint32_t e) noexcept
{
    if (c == 0 || b == 0) return 0;
    const std::uint32_t g = f % c;
    if (d < g) {
        // The key's run ends at slot d + b - 1 and g is past it, so its turns start in the next
        // cycle. With f=4, c=5, b=2, d=0, e=3 the turns come at 5, 6, 10 and 11, and the formula
        // gives 1 + 5 * 2 + 4 + 0 - 4 = 11.
        if (g >= b + d) return (e % b) + c * (e / b + 1) + f + d - g;
        // Slots of the run already passed count like items ahead. With f=2, c=5, b=3, d=1, e=2, e
        // becomes 3 and the result is 0 + 5 * 1 + 2 + 1 - 2 = 6, after turns at 2 and 3.
        e += g - d;
    }
    return (e % b) + c * (e / b) + f + d - g;
}

std::uint32_t RotationStep(const RoundRobinQueue& queue, std::uint32_t key) noexcept
{
    const std::uint32_t* weight = queue.GetWeights().FindValue(key);
    const std::uint32_t* firstSlot = queue.GetFirstSlots().FindValue(key);
    if (weight == nullptr || firstSlot == nullptr) return 0;
    const RoundRobinQueue::ItemList* list = queue.GetQueues().FindValue(key);
    return RotationStep(queue.GetCounter(), queue.GetRingCount(), *weight, *firstSlot,
                        list != nullptr ? list->Count() : 0);
}

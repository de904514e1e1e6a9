/*
 * Stores records in singly linked chains whose nodes the set owns: Insert allocates them, Remove
 * and Clear delete them, and Grow only relinks them. Every lookup derives its chain from
 * m_bucketCount, so that number and the bucket vector must change together.
 */
#include "game/client/ui/items/npc/SlotRecordSet.h"

#include "core/container/HashMap.h"

SlotRecordSet::SlotRecordSet(std::uint32_t requestedBuckets) : m_bucketCount(PrimeBucketCountFor(requestedBuckets)) {}

SlotRecordSet::~SlotRecordSet()
{
    Clear();
}

std::uint32_t SlotRecordSet::BucketOf(const Record& record, std::uint32_t bucketCount)
{
    // Words 3 and 4 don't take part, so records differing only there share a chain. {1, 2, 3, x,
    // y} gives 0x010203 = 66051, which is bucket 18 of 23.
    const std::uint32_t key = ((record[0] << 8 | (record[1] & 0xFFu)) << 8) | (record[2] & 0xFFu);
    return key % bucketCount;
}

bool SlotRecordSet::Contains(const Record& record) const
{
    // Before the first insertion there is no bucket to index.
    if (m_buckets.empty()) return false;
    for (const Node* node = m_buckets[BucketOf(record, m_bucketCount)]; node != nullptr; node = node->next)
        if (node->record == record) return true;
    return false;
}

void SlotRecordSet::Grow()
{
    const std::uint32_t index = PrimeTableIndexFor(m_bucketCount);
    const std::uint32_t next = index + 1 < kPrimeTableSize ? PrimeTable[index + 1] : PrimeTable[kPrimeTableSize - 1];
    // At the last prime growth stops and the chains simply lengthen.
    if (next == m_bucketCount) return;
    std::vector<Node*> buckets(next, nullptr);
    for (Node* head : m_buckets)
        while (head != nullptr) {
            Node* node = head;
            head = head->next;
            // Must use the new count, because a node's bucket changes with it.
            Node*& slot = buckets[BucketOf(node->record, next)];
            node->next = slot;
            slot = node;
        }
    m_buckets.swap(buckets);
    m_bucketCount = next;
}

bool SlotRecordSet::Insert(const Record& record)
{
    if (m_buckets.empty()) m_buckets.assign(m_bucketCount, nullptr);
    // With 23 buckets this first holds at 46 records. It precedes taking slot, which Grow would
    // leave dangling.
    if (2 * m_bucketCount < m_count + 1) Grow();
    if (Contains(record)) return false;
    Node*& slot = m_buckets[BucketOf(record, m_bucketCount)];
    slot = new Node{record, slot};
    ++m_count;
    return true;
}

bool SlotRecordSet::Remove(const Record& record)
{
    if (m_buckets.empty()) return false;
    // Walks the links rather than the nodes, so a chain's head is unlinked like any other node.
    for (Node** link = &m_buckets[BucketOf(record, m_bucketCount)]; *link != nullptr; link = &(*link)->next) {
        if ((*link)->record != record) continue;
        Node* node = *link;
        *link = node->next;
        delete node;
        --m_count;
        return true;
    }
    return false;
}

void SlotRecordSet::Clear()
{
    // The reference leaves each bucket null, so the set stays usable.
    for (Node*& head : m_buckets)
        while (head != nullptr) {
            Node* node = head;
            head = head->next;
            delete node;
        }
    m_count = 0;
}

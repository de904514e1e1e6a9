// SlotRecordSet: the set of selected inventory slots the item tally window keeps, each a record
// of five 32-bit words. A chained hash set: a record's bucket is ((w0 << 8 | w1 & 0xFF) << 8 |
// w2 & 0xFF) modulo the bucket count, two records are equal when all five words are; the
// bucket counts come from the shared prime table, the buckets are made on the first insertion
// and grow to the next prime once the records would outnumber twice the buckets. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class SlotRecordSet {
public:
    using Record = std::array<std::uint32_t, 5>;

    explicit SlotRecordSet(std::uint32_t requestedBuckets = 23);
    virtual ~SlotRecordSet();
    SlotRecordSet(const SlotRecordSet&) = delete;
    SlotRecordSet& operator=(const SlotRecordSet&) = delete;

    // False (and nothing added) when an equal record is there.
    bool Insert(const Record& record);
    bool Remove(const Record& record);
    bool Contains(const Record& record) const;
    void Clear();

    std::uint32_t Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    std::uint32_t BucketCount() const { return m_bucketCount; }
    static std::uint32_t BucketOf(const Record& record, std::uint32_t bucketCount);

private:
    struct Node {
        Record record;
        Node* next;
    };
    void Grow();

    std::uint32_t m_bucketCount;
    std::uint32_t m_count = 0;
    std::vector<Node*> m_buckets; // empty until the first insertion
};

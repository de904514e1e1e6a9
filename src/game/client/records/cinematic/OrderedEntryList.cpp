#include "game/client/records/cinematic/OrderedEntryList.h"

#include "core/serialize/Archive.h"

bool OrderedEntryList::InsertOrdered(const gmSceneInfo& scene)
{
    List<gmSceneInfo>::Node* node = m_entries.Head();
    while (node != nullptr && scene.actId >= node->value.actId) node = node->next;
    return m_entries.InsertBefore(node, scene) != nullptr;
}

void OrderedEntryList::Serialize(Archive& archive)
{
    if (archive.IsInError()) return;
    std::uint32_t count = m_entries.Count();
    if (archive.IsWriting()) {
        if (archive.SerializeUInt32(count) == nullptr) return;
        for (gmSceneInfo& scene : m_entries) {
            scene.Serialize(archive);
            if (archive.IsInError()) return;
        }
        return;
    }
    m_entries.Clear();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (count > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        gmSceneInfo scene;
        scene.Serialize(archive);
        if (archive.IsInError()) return;
        if (!m_entries.PushBack(scene)) {
            archive.SetError(E_FAIL);
            return;
        }
    }
}

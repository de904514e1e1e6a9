/*
 * Manages and stores two optional physics payloads: tree code shared by reference count, and a
 * bounds block with a single owner. Reading tree code builds a new object and hands it to the
 * holder only if the archive has no error.
 */
#include "engine/shared/physics/KitObjectSerialize.h"

#include <cstring>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

using platform::physkit::KitTreeCode;

void KitObjectHolder::Release()
{
    if (m_code != nullptr) m_code->RemoveReference();
    m_code = nullptr;
}

void KitObjectHolder::Set(KitTreeCode* code)
{
    // Taken before the old reference is dropped; otherwise setting the code already held could
    // destroy it when this is its last reference.
    if (code != nullptr) code->AddReference();
    Release();
    m_code = code;
}

void KitObjectHolder::Serialize(Archive& archive)
{
    // Reader and writer must agree on this context value, since the trailing byte is in the stream
    // only when it is nonzero.
    const bool withBuildType = archive.QueryContext(kArchiveContextKitBuildType) != 0;
    if (archive.IsWriting()) {
        // A holder without code writes a default one, so the stored layout is the same either way.
        KitTreeCode empty;
        const KitTreeCode& code = m_code != nullptr ? *m_code : empty;
        float info[4] = {code.info[0], code.info[1], code.info[2], code.info[3]};
        for (float& f : info)
            SerializeFloatField(archive, f);
        std::uint32_t size = static_cast<std::uint32_t>(code.bytes.size());
        archive.SerializeUInt32(size);
        if (size != 0) {
            std::uint8_t* out = archive.GetBytes(size);
            if (out != nullptr) std::memcpy(out, code.bytes.data(), size);
        }
        std::uint8_t buildType = code.buildType;
        if (withBuildType) SerializeByteField(archive, buildType);
        return;
    }
    Release();
    auto* code = new KitTreeCode();
    for (float& f : code->info)
        SerializeFloatField(archive, f);
    std::uint32_t size = 0;
    archive.SerializeUInt32(size);
    // A size beyond the remaining bytes fails here, before any buffer is allocated for it.
    if (!archive.IsInError() && size > archive.GetBytesLeft()) archive.SetError(E_FAIL);
    if (!archive.IsInError() && size != 0) {
        const std::uint8_t* in = archive.GetBytes(size);
        if (in != nullptr) code->bytes.assign(in, in + size);
    }
    code->buildType = 1;
    // A failed read may leave the byte changed, so the default is put back.
    if (withBuildType && !SerializeByteField(archive, code->buildType)) code->buildType = 1;
    if (archive.IsInError()) {
        // Drops the new object's only reference; the holder stays empty, as its old code was
        // released above.
        code->RemoveReference();
        return;
    }
    m_code = code;
}

void KitBoundsBlock::Release()
{
    delete m_block;
    m_block = nullptr;
}

KitBounds& KitBoundsBlock::Create()
{
    Release();
    m_block = new KitBounds();
    return *m_block;
}

void KitBoundsBlock::Serialize(Archive& archive)
{
    bool present = m_block != nullptr;
    archive.SerializeBool(present);
    if (archive.IsReading()) Create();
    if (!present || m_block == nullptr) return;
    archive.SerializeUInt32(m_block->word0);
    archive.SerializeUInt32(m_block->word1);
    for (auto& v : m_block->vectors) {
        for (int i = 0; i < 3; ++i)
            SerializeFloatField(archive, v[i]);
        // The fourth component is not stored, and is zeroed when writing too.
        v[3] = 0.0f;
    }
}

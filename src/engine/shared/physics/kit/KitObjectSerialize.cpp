/*
 * Moves physics kit data through an Archive, one Serialize method serving both directions
 * according to the archive's mode. A tree code travels through KitObjectHolder, which owns one
 * reference. The packfile functions find a class by name in kClasses, and that entry's functions
 * use a temporary holder to write or read the object inside a framed record. Saving and loading
 * both run the record through a separate memory archive and must declare the same build type
 * context, or the object's bytes no longer line up.
 */
#include "engine/shared/physics/kit/KitObjectSerialize.h"

#include <cstring>
#include <string_view>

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
    // The new reference is taken before the old one is dropped, so setting the code already held
    // cannot destroy it in between.
    if (code != nullptr) code->AddReference();
    Release();
    m_code = code;
}

void KitObjectHolder::Serialize(Archive& archive)
{
    const bool withBuildType = archive.QueryContext(kArchiveContextKitBuildType) != 0;
    if (archive.IsWriting()) {
        KitTreeCode empty;
        // An empty holder is written as a default code, so it reads back as a held code without
        // bytes, not as null. Without the build type that is 16 bytes of floats and a 4-byte size
        // of 0, 20 in all.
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
    // Checked before the copy: a claimed size of 500 with 80 bytes left fails here, and nothing is
    // allocated for it.
    if (!archive.IsInError() && size > archive.GetBytesLeft()) archive.SetError(E_FAIL);
    if (!archive.IsInError() && size != 0) {
        const std::uint8_t* in = archive.GetBytes(size);
        if (in != nullptr) code->bytes.assign(in, in + size);
    }
    code->buildType = 1;
    if (withBuildType && !SerializeByteField(archive, code->buildType)) code->buildType = 1;
    // The holder was emptied before reading began and takes the new code only on success, so
    // dropping the creation reference here leaves it null.
    if (archive.IsInError()) {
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
    // A read replaces the old block even when the stored flag is false, so pointers from an
    // earlier Get or Create are dead afterwards.
    if (archive.IsReading()) Create();
    if (!present || m_block == nullptr) return;
    archive.SerializeUInt32(m_block->word0);
    archive.SerializeUInt32(m_block->word1);
    for (auto& v : m_block->vectors) {
        for (int i = 0; i < 3; ++i)
            SerializeFloatField(archive, v[i]);
        // Runs when writing too, which keeps the fourth component at 0 in memory although it is
        // never stored.
        v[3] = 0.0f;
    }
}

namespace kit_packfile {

constexpr std::uint8_t kMagic[4] = {'Q', 'K', 'P', 'F'};

struct PackfileClass {
    std::string_view name;
    // False when the object is not of the class.
    bool (*write)(Archive& archive, platform::physkit::KitReferencedObject& object);
    platform::physkit::KitReferencedObject* (*read)(Archive& archive);
};

bool WriteTreeCode(Archive& archive, platform::physkit::KitReferencedObject& object)
{
    auto* code = dynamic_cast<KitTreeCode*>(&object);
    if (code == nullptr) return false;
    KitObjectHolder holder;
    holder.Set(code);
    holder.Serialize(archive);
    return true;
}

platform::physkit::KitReferencedObject* ReadTreeCode(Archive& archive)
{
    KitObjectHolder holder;
    holder.Serialize(archive);
    KitTreeCode* code = holder.Get();
    // The holder's destructor drops its reference on return; this extra one (1 to 2, then back to
    // 1) is what the caller receives.
    if (code != nullptr) code->AddReference();
    return code;
}

// Names must fit the record's single length byte, so at most 255 characters.
const PackfileClass kClasses[] = {{kKitPackfileTreeCodeClass, &WriteTreeCode, &ReadTreeCode}};

const PackfileClass* FindClass(std::string_view name)
{
    for (const PackfileClass& c : kClasses)
        if (c.name == name) return &c;
    return nullptr;
}

} // namespace kit_packfile

platform::physkit::KitReferencedObject* LoadKitPackfile(Archive& archive, const char* className)
{
    const kit_packfile::PackfileClass* wanted = className != nullptr ? kit_packfile::FindClass(className) : nullptr;
    std::uint32_t length = 0;
    archive.SerializeUInt32(length);
    if (archive.IsInError()) return nullptr;
    if (!archive.IsReading() || wanted == nullptr || length > archive.GetBytesLeft() || length > kKitPackfileMaxBytes) {
        archive.SetError(E_FAIL);
        return nullptr;
    }
    const std::uint8_t* bytes = archive.GetBytes(length);
    if (bytes == nullptr) {
        archive.SetError(E_FAIL);
        return nullptr;
    }
    // The body reads from its own bytes only: a record never reaches into what follows it.
    MemoryArchive body(BufferSlice(bytes, length));
    body.DeclareVersion(kArchiveContextKitBuildType, 1);
    const std::uint8_t* magic = body.GetBytes(4);
    std::uint8_t format = 0;
    std::uint8_t nameLength = 0;
    const bool headerOk = magic != nullptr && std::memcmp(magic, kit_packfile::kMagic, 4) == 0 &&
                          SerializeByteField(body, format) && format < kKitPackfileFormatCount &&
                          SerializeByteField(body, nameLength);
    const std::uint8_t* name = headerOk ? body.GetBytes(nameLength) : nullptr;
    if (name == nullptr ||
        std::string_view(reinterpret_cast<const char*>(name), nameLength) != wanted->name) {
        archive.SetError(E_FAIL);
        return nullptr;
    }
    platform::physkit::KitReferencedObject* object = wanted->read(body);
    // Leftover bytes count as failure, so the object must end exactly where the length says. For a
    // tree code of 100 bytes that is 4 + 1 + 1 + 11 for the header and 16 + 4 + 100 + 1 for the
    // object, 138 in all.
    if (object == nullptr || body.IsInError() || body.GetBytesLeft() != 0) {
        if (object != nullptr) object->RemoveReference();
        archive.SetError(E_FAIL);
        return nullptr;
    }
    return object;
}

void SaveKitPackfile(Archive& archive, platform::physkit::KitReferencedObject& object, const char* className,
                     std::uint32_t format)
{
    const kit_packfile::PackfileClass* found = className != nullptr ? kit_packfile::FindClass(className) : nullptr;
    // The format is tested at full width, before it is narrowed to a byte below: 256 would
    // otherwise be stored as 0 and pass the reader's check.
    if (!archive.IsWriting() || found == nullptr || format >= kKitPackfileFormatCount) {
        archive.SetError(E_FAIL);
        return;
    }
    // Built apart because the length has to go first, and so that a refused object leaves an error
    // in the archive but no bytes.
    MemoryArchive body;
    body.InitForWrite();
    body.DeclareVersion(kArchiveContextKitBuildType, 1);
    std::uint8_t* magic = body.GetBytes(4);
    if (magic != nullptr) std::memcpy(magic, kit_packfile::kMagic, 4);
    std::uint8_t formatByte = static_cast<std::uint8_t>(format);
    SerializeByteField(body, formatByte);
    std::uint8_t nameLength = static_cast<std::uint8_t>(found->name.size());
    SerializeByteField(body, nameLength);
    std::uint8_t* name = body.GetBytes(nameLength);
    if (name != nullptr) std::memcpy(name, found->name.data(), nameLength);
    if (!found->write(body, object) || body.IsInError()) {
        archive.SetError(E_FAIL);
        return;
    }
    const BufferSlice written = body.GetWrittenSlice();
    std::uint32_t length = written.GetLength();
    archive.SerializeUInt32(length);
    std::uint8_t* out = archive.GetBytes(length);
    if (out != nullptr && length != 0) std::memcpy(out, written.GetData(), length);
}

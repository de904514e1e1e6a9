// The typed values of property-file nodes, from the texts data files and scripts give them and
// from their stream form. The first byte picks the kind; then come the text (a framed part) and
// the stream bytes (the rest). A text that parses prints to a text that parses again into the
// same kind, and a value copied through a short text takes it; a stream that reads writes back
// to a form that reads again.
#include <cstdint>
#include <new>
#include <string>

#include "core/pfile/PFileValue.h"
#include "core/serialize/Archive.h"
#include "core/string/RefString.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

constexpr std::uint32_t kKinds[] = {
    kPFileText,  kPFileUInt32, kPFileInt32,  kPFileDouble, kPFileFloat,     kPFileUInt16, kPFileHex64,     kPFileBool,
    kPFileHex32, kPFileBlob,   kPFileUInt64, kPFileInt64,  kPFileHexUInt64, kPFileGuid,   kPFileShortText, kPFileNone};

// A value built in place in its own storage, destroyed with it.
class HeldValue {
public:
    explicit HeldValue(std::uint32_t kind) : m_value(CreatePFileValue(m_storage, kind)) {}
    ~HeldValue()
    {
        if (m_value != nullptr) m_value->~PFileValue();
    }
    HeldValue(const HeldValue&) = delete;
    HeldValue& operator=(const HeldValue&) = delete;
    PFileValue* operator->() const { return m_value; }
    explicit operator bool() const { return m_value != nullptr; }
    PFileValue& operator*() const { return *m_value; }

private:
    alignas(kPFileValueAlign) unsigned char m_storage[kPFileValueStorage];
    PFileValue* m_value;
};

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(pfilevalue)(const uint8_t* data, size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    const std::uint32_t kind = kKinds[input.Byte() % std::size(kKinds)];
    const std::string text = input.PartString();
    const auto stream = input.Rest();

    HeldValue value(kind);
    if (!value) return 0;
    if (value->ParseText(RefString(text.c_str()))) {
        const RefString printed = value->ToText();
        HeldValue again(kind);
        fuzzsupport::Check(again->ParseText(printed));
        HeldValue shortText(kPFileShortText);
        if (static_cast<ShortTextValue&>(*shortText).Set(printed.CStr(), printed.Length())) {
            HeldValue assigned(kind);
            assigned->AssignFrom(*shortText);
        }
    }
    value->ParseChars(text.c_str());

    HeldValue read(kind);
    MemoryArchive archive(BufferSlice(stream.data(), static_cast<std::uint32_t>(stream.size())));
    read->Serialize(archive);
    if (archive.IsInError()) return 0;
    MemoryArchive out;
    out.InitForWrite();
    read->Serialize(out);
    fuzzsupport::Check(!out.IsInError());
    HeldValue back(kind);
    MemoryArchive reread(out.GetWrittenSlice());
    back->Serialize(reread);
    fuzzsupport::Check(!reread.IsInError());
    return 0;
}

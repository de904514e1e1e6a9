// The Direct3D 9 device's query handles: one or two Direct3D queries per kind.
#include "engine/client/render/core/RenderQuery.h"
#include "engine/client/render/d3d9/RenderD3D.h"

using namespace platform::d9;

namespace d3d9query_detail {

// The value of E_FAIL, returned when the Direct3D query to be read does not exist.
constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005u);

// Kinds 0 to 3 use only m_first. Kind 4 pairs a disjoint query (first) with the timer frequency
// (second); kind 5 takes a timestamp at Begin (first) and one at End (second). A query that cannot
// be created stays null, which shows only later, when GetData returns kFail.
class D3D9Query final : public QueryHandle {
public:
    explicit D3D9Query(std::uint32_t kind) : m_kind(kind)
    {
        RenderDeviceD3D9* owner = GetCurrentD3D9Device();
        IDirect3DDevice9* device = owner != nullptr ? owner->GetDevice() : nullptr;
        if (device == nullptr) return;
        const auto create = [&](D3DQUERYTYPE type, IDirect3DQuery9*& out) {
            if (device->CreateQuery(type, &out) != D3D_OK) out = nullptr;
        };
        switch (kind) {
        case 0: create(D3DQUERYTYPE_OCCLUSION, m_first); break;
        case 1: create(D3DQUERYTYPE_TIMESTAMP, m_first); break;
        case 2: create(D3DQUERYTYPE_TIMESTAMPFREQ, m_first); break;
        case 3: create(D3DQUERYTYPE_TIMESTAMPDISJOINT, m_first); break;
        case 4:
            create(D3DQUERYTYPE_TIMESTAMPFREQ, m_second);
            create(D3DQUERYTYPE_TIMESTAMPDISJOINT, m_first);
            break;
        case 5:
            create(D3DQUERYTYPE_TIMESTAMP, m_second);
            create(D3DQUERYTYPE_TIMESTAMP, m_first);
            break;
        default: break;
        }
    }
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    void Begin() override
    {
        // Only occlusion and disjoint queries have a begin. Timestamp and frequency queries are
        // issued with END alone, even when that happens here in Begin.
        if (m_first != nullptr && (m_kind == 0 || m_kind == 3 || m_kind == 4)) m_first->Issue(D3DISSUE_BEGIN);
        if (m_kind == 4 && m_second != nullptr) m_second->Issue(D3DISSUE_END);
        if (m_kind == 5 && m_first != nullptr) m_first->Issue(D3DISSUE_END);
    }
    std::int32_t End() override
    {
        // Kind 5 stamps its end time with the second query; issuing the first again would
        // overwrite the start time.
        IDirect3DQuery9* query = m_kind == 5 ? m_second : m_first;
        if (query != nullptr) query->Issue(D3DISSUE_END);
        return 0;
    }
    // Returns the Direct3D result. S_FALSE means the data is not ready yet and is not negative, so
    // a caller must tell it apart from S_OK before using value. A lost device is also reported
    // through lost.
    std::int32_t GetData(std::uint64_t& value, bool& flag, bool& lost, bool flush) override
    {
        value = 0;
        flag = lost = false;
        const DWORD flags = flush ? D3DGETDATA_FLUSH : 0;
        const auto read = [&](IDirect3DQuery9* query, void* data, DWORD size) {
            const HRESULT hr = query->GetData(data, size, flags);
            if (hr == D3DERR_DEVICELOST) lost = true;
            return hr;
        };
        if (m_kind == 5) {
            std::uint64_t begin = 0;
            if (m_first != nullptr) {
                const HRESULT hr = read(m_first, &begin, 8);
                if (lost || hr < 0) return hr;
            }
            if (m_second == nullptr) return kFail;
            std::uint64_t end = 0;
            const HRESULT hr = read(m_second, &end, 8);
            if (lost || hr < 0) return hr;
            // Elapsed timer ticks: a start of 1000 and an end of 1750 give 750.
            value = end - begin;
            return hr;
        }
        if (m_kind == 4) {
            if (m_first != nullptr) {
                std::uint32_t disjoint = 0;
                const HRESULT hr = read(m_first, &disjoint, 4);
                if (lost) return hr;
                flag = disjoint != 0;
                if (hr < 0) return hr;
            }
            if (m_second == nullptr) return kFail;
            std::uint64_t frequency = 0;
            const HRESULT hr = read(m_second, &frequency, 8);
            if (lost) return hr;
            if (hr >= 0) value = frequency;
            return hr;
        }
        if (m_first == nullptr) return kFail;
        // Occlusion and disjoint results are four bytes wide, timestamps and frequencies eight, so
        // the two groups are read separately.
        if (m_kind == 3 || m_kind == 0) {
            std::uint32_t word = 0;
            const HRESULT hr = read(m_first, &word, 4);
            if (lost) return hr;
            if (m_kind == 3)
                flag = word != 0;
            else
                value = word;
            return hr;
        }
        std::uint64_t wide = 0;
        const HRESULT hr = read(m_first, &wide, 8);
        if (lost) return hr;
        value = wide;
        return hr;
    }

private:
    // Private, so a query can be destroyed only through Release, when the count that started at 1
    // reaches zero.
    ~D3D9Query() override
    {
        if (m_first != nullptr) m_first->Release();
        if (m_second != nullptr) m_second->Release();
    }
    std::uint32_t m_references = 1;
    std::uint32_t m_kind;
    IDirect3DQuery9* m_first = nullptr;
    IDirect3DQuery9* m_second = nullptr;
};

} // namespace d3d9query_detail

// On entry handle must be null or hold a valid query, because its share is released here. The new
// query starts with one reference, which belongs to the caller. The result is 0 even if Direct3D
// refused the query, so support has to be asked through SupportsQuery.
std::int32_t RenderDeviceD3D9::CreateQuery(QueryHandle*& handle, std::uint32_t kind)
{
    QueryHandle* created = new d3d9query_detail::D3D9Query(kind);
    if (handle != nullptr && handle != created) handle->Release();
    handle = created;
    return 0;
}

bool RenderDeviceD3D9::SupportsQuery(std::uint32_t kind)
{
    if (m_device == nullptr) return false;
    // With a null output pointer Direct3D only reports whether the type is supported and creates
    // nothing.
    const auto test = [&](D3DQUERYTYPE type) { return m_device->CreateQuery(type, nullptr) >= 0; };
    switch (kind) {
    case 0: return test(D3DQUERYTYPE_OCCLUSION);
    case 1:
    // Kind 5 uses two queries of the same type, so one test covers both.
    case 5: return test(D3DQUERYTYPE_TIMESTAMP);
    case 2: return test(D3DQUERYTYPE_TIMESTAMPFREQ);
    case 4: return test(D3DQUERYTYPE_TIMESTAMPDISJOINT) && test(D3DQUERYTYPE_TIMESTAMPFREQ);
    default: return false;
    }
}

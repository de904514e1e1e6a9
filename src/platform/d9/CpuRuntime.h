// The CPU side shared by every back end of the Direct3D 9 layer: the objects of the null
// runtime (surfaces, textures, buffers, declarations, shaders, queries, swap chain, device and
// the runtime object) and the hook through which a pixel back end joins them.
//
// Every resource keeps its CPU copy whatever the back end, so locks, UpdateTexture,
// GetRenderTargetData and StretchRect behave the same everywhere. A device created with a
// GpuBackend hands clears, draws and presents to it; surfaces track which copy is newer
// (cpuNewer: written through the CPU and not yet uploaded; gpuNewer: drawn into by the back
// end and not yet read back) and ask the back end to read pixels back before the CPU looks
// at them. Without a back end nothing of that happens and the runtime is the null one.
//
// Internal to platform/d9 and its back ends; callers use D3D9.h.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/d9/Formats.h"
#include "platform/d9/NullRuntime.h"
#include "platform/d9shader/ShaderCode.h"
#include "platform/d9/RefCounted.h"
#include "platform/kernel/Clock.h"

namespace platform::d9::cpu {

// ---- process-wide state -----------------------------------------------------------------

struct NullGlobals {
    // NullDirect3D reads this at the time of a call and a default DeviceCore points at it, so a
    // change here also reaches null devices that already exist. Adapter data is the exception,
    // because NullDevice keeps a copy.
    NullConfig config = DefaultNullConfig();
    // Counters are used up through Take and queues such as present are popped from the front, so
    // one entry serves one call. queriesLost and queryNotReady are read without being consumed and
    // stay in force until somebody changes them.
    NullFaults faults;
    std::vector<D3DCall> log;
    // Calls that came in after the log had reached callLogLimit: the log keeps the oldest calls
    // and this tells how many followed.
    std::size_t dropped = 0;
    // Starts at 1 because SerialOf returns 0 for a null object, so a recorded 0 means that nothing
    // was passed or bound.
    std::uint32_t nextSerial = 1;
};

// Namespace-scope rather than function-local: every recorded call reads it, and a
// function-local static costs a guard check per call.
inline NullGlobals g_globals;

inline NullGlobals& Globals()
{
    return g_globals;
}

// Record casts its arguments to 32-bit integers, which would cut 0.5f down to 0. Passing a float
// through here keeps its bits instead: 1.0f is recorded as 0x3F800000.
inline std::uint32_t FloatBits(float f)
{
    return std::bit_cast<std::uint32_t>(f);
}

// Narrows the arguments to 32 bits and stores them in call order next to their count. A pointer
// argument has to be turned into a serial or a yes/no value first, as the callers here do.
template <typename... A> inline void Record(const char* name, A... arguments)
{
    NullGlobals& g = Globals();
    if (!g.config.recordCalls) return;
    // With a limit of 1000 the log stops at 1000 entries and the next call raises dropped to 1
    // without allocating.
    if (g.log.size() >= g.config.callLogLimit) {
        ++g.dropped;
        return;
    }
    g.log.push_back(D3DCall{name, static_cast<std::uint8_t>(sizeof...(A)), {static_cast<std::uint32_t>(arguments)...}});
}

template <typename T> inline bool Contains(const std::vector<T>& list, T format)
{
    return std::find(list.begin(), list.end(), format) != list.end();
}

// Consumes one injected failure from a counter.
inline bool Take(std::uint32_t& counter)
{
    // A counter at 0 must stay there: decrementing it would wrap to 0xFFFFFFFF and inject failures
    // almost without end. A counter of 2 fails the next two calls and lets the third through.
    if (counter == 0) return false;
    --counter;
    return true;
}

// ---- reference counting -----------------------------------------------------------------

// What a pixel back end keeps with an object (its OpenGL names, for instance); it lives and
// dies with the object.
struct GpuData {
    // SerialTag and TextureStore own back end data through a pointer to this base, so deletion
    // needs the virtual destructor to reach the derived type.
    virtual ~GpuData() = default;
};

// Base without a template parameter for the runtime's objects. It lets a back end take objects of
// different interfaces as one type, as AcceptShader does, and reach both the serial and the data
// it keeps with the object.
class SerialTag {
public:
    virtual ~SerialTag() = default;
    std::uint32_t Serial() const { return m_serial; }
    std::unique_ptr<GpuData> gpu;

protected:
    // Taken at construction, so a new object can be told from a freed one even when it gets the
    // same address. That is why the state record stores serials and not pointers.
    std::uint32_t m_serial = Globals().nextSerial++;
};

// Joins an interface's reference count with the serial. RuntimeSerial exposes the serial through
// the public interface, which is how SerialOf can record an object without knowing its class.
template <typename Interface> class NullObject : public RefCounted<Interface>, public SerialTag {
public:
    std::uint32_t RuntimeSerial() const override { return Serial(); }

protected:
    // Protected, so an object cannot be deleted through a NullObject pointer; its life is meant to
    // end with its last Release.
    ~NullObject() override = default;
};

// Owning pointer to a reference-counted object. Building it from a raw pointer adds a reference
// and destroying it drops one, so a bound texture or buffer stays alive after the program has
// released its own reference.
template <typename T> class Ref {
public:
    Ref() = default;
    // Takes over the creation reference.
    static Ref Adopt(T* p)
    {
        // Goes through the default constructor so that AddRef is not called. An object fresh from
        // new already carries one reference; adding another here would leave it at 1, and alive,
        // after its owner was gone.
        Ref r;
        r.m_p = p;
        return r;
    }
    Ref(T* p) : m_p(p)
    {
        if (m_p) m_p->AddRef();
    }
    Ref(const Ref& o) : Ref(o.m_p) {}
    Ref& operator=(const Ref& o)
    {
        // The new object gains its reference before the old one loses its own, which happens when
        // copy dies at the end. With this order, assigning a Ref to itself cannot bring the count
        // to zero midway.
        Ref copy(o);
        std::swap(m_p, copy.m_p);
        return *this;
    }
    ~Ref()
    {
        if (m_p) m_p->Release();
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // Hands out one more reference.
    T* Share() const
    {
        // Used to fill out parameters: the caller owns the reference it gets and must Release it.
        // Null passes through as null.
        if (m_p) m_p->AddRef();
        return m_p;
    }

private:
    T* m_p = nullptr;
};

inline std::uint32_t SerialOf(IUnknown9* object)
{
    return object != nullptr ? object->RuntimeSerial() : 0;
}

class GpuBackend;

// What a device and its resources share: memory accounting, the state record, where the
// hardware answers and injected faults come from, and the pixel back end (null for the null
// runtime).
struct DeviceCore {
    // This pointer and the one to the faults own nothing, so what they point at must outlive the
    // core. The defaults name the process-wide objects; whoever makes a core for a back end can
    // point them elsewhere.
    const NullConfig* config = &Globals().config;
    NullFaults* faults = &Globals().faults;
    // Switches the log for one device. Log and Present test it first, and Record then still
    // applies the process-wide recordCalls.
    bool record = true;
    // Attached surfaces hold a share as well, so a surface the program keeps after the device is
    // gone can still have its pixels read back.
    std::shared_ptr<GpuBackend> backend;
    // Its stamps start a cache line of their own: every draw reads them.
    alignas(64) NullDeviceState state;
    D3DPRESENT_PARAMETERS params;
    UINT adapter = 0;
    // Sum of the live PoolCharge amounts. ReserveMemory compares it with the configured limit and
    // GetAvailableTextureMem subtracts it from that limit.
    std::uint64_t videoBytes = 0;
    std::uint32_t defaultPoolObjects = 0; // besides the implicit back buffers and depth buffer
};

// Creation check shared by every resource: sizes in 64 bits, injected and real shortage.
inline HRESULT ReserveMemory(DeviceCore& core, std::uint64_t bytes, D3DPOOL pool)
{
    // Despite its name the function changes no total: the charge is made by the PoolCharge of the
    // object created next. Sizes beyond 32 bits are refused in whatever pool, before an injected
    // failure is used up.
    if (bytes > 0xFFFFFFFFu) return D3DERR_OUTOFVIDEOMEMORY;
    if (pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED) {
        // An injected shortage is consumed by default-pool and managed requests. A system-memory
        // creation passes by and leaves the counter for the next request that qualifies.
        if (Take(core.faults->outOfVideoMemory)) return D3DERR_OUTOFVIDEOMEMORY;
    }
    if (pool == D3DPOOL_DEFAULT) {
        // With 100 bytes available and 60 in use, a request for 40 passes and one for 41 fails.
        // The sum is done in 64 bits, and bytes is at most 0xFFFFFFFF here.
        if (core.videoBytes + bytes > core.config->availableTextureMemory) return D3DERR_OUTOFVIDEOMEMORY;
    }
    return D3D_OK;
}

// A default-pool resource holds its share of video memory until destroyed.
class PoolCharge {
public:
    // Charges on construction and refunds on destruction, so the totals follow the life of the
    // object that holds it. The shared core keeps those totals valid for a resource that outlives
    // its device. Outside the default pool both parts become zero and the charge has no effect.
    PoolCharge(std::shared_ptr<DeviceCore> core, D3DPOOL pool, std::uint64_t bytes, bool counted)
        : m_core(std::move(core)), m_bytes(pool == D3DPOOL_DEFAULT ? bytes : 0),
          m_counted(counted && pool == D3DPOOL_DEFAULT)
    {
        if (!m_core) return;
        m_core->videoBytes += m_bytes;
        if (m_counted) ++m_core->defaultPoolObjects;
    }
    ~PoolCharge()
    {
        if (!m_core) return;
        m_core->videoBytes -= m_bytes;
        if (m_counted) --m_core->defaultPoolObjects;
    }
    // A copy would refund the same bytes a second time when it was destroyed.
    PoolCharge(const PoolCharge&) = delete;
    PoolCharge& operator=(const PoolCharge&) = delete;

private:
    std::shared_ptr<DeviceCore> m_core;
    std::uint64_t m_bytes;
    // False for the implicit back buffers and the automatic depth buffer. They use video memory,
    // but Reset replaces them itself and must not be held up by them.
    bool m_counted;
};

// ---- the pixel back end hook ------------------------------------------------------------

class NullSurface;
class TextureStore;
class NullSwapChain;
class NullDevice;

// One record for both draw calls. indexed tells which fields were filled; the others keep their
// zeros.
struct DrawCall {
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    bool indexed = false;
    UINT startVertex = 0; // DrawPrimitive
    INT baseVertex = 0;   // DrawIndexedPrimitive from here on
    UINT minIndex = 0;
    UINT vertexCount = 0;
    UINT startIndex = 0;
    UINT primitiveCount = 0;
};

// Called by the CPU objects once a call has passed their checks; the CPU copy of each
// resource stays the reference for everything the CPU reads.
class GpuBackend {
public:
    virtual ~GpuBackend() = default;
    // Copies what the back end drew into `surface` into its CPU copy and clears gpuNewer.
    virtual void Download(NullSurface& surface) = 0;
    // `areas` are already clipped to the viewport.
    virtual void Clear(NullDevice& device, const std::vector<RECT>& areas, DWORD flags, D3DCOLOR colour, float z,
                       DWORD stencil) = 0;
    // The result goes straight back to the caller of DrawPrimitive or DrawIndexedPrimitive. The
    // device has already raised drawCount by then.
    virtual HRESULT Draw(NullDevice& device, const DrawCall& call) = 0;
    // Called with the first back buffer, once an injected failure has been ruled out and
    // presentCount raised. The result becomes the result of the swap chain's Present.
    virtual HRESULT Present(NullSwapChain& chain, NullSurface& backBuffer, const D3DGAMMARAMP& gamma) = 0;
    // Fills the desktop-sized A8R8G8B8 `dest` with the last presented picture.
    virtual HRESULT GetFrontBufferData(NullSwapChain& chain, NullSurface& dest) = 0;
    // Null when the type is not supported.
    virtual IDirect3DQuery9* CreateQuery(D3DQUERYTYPE type) = 0;
    // A shader the core has validated; false refuses its creation (code the back end cannot
    // draw with fails at creation, as a real runtime's does, not at every draw).
    virtual bool AcceptShader(SerialTag& shader, const std::vector<DWORD>& tokens, d9shader::ShaderType type) = 0;
};

// Whether two objects hold the same bytes. Compared a word at a time in line: the state a draw
// checks (a matrix, a viewport, a table of serials) is compared on every call, and a call
// into memcmp for 16 to 100 bytes costs more than the comparison.
template <class T> bool SameBytes(const T& a, const T& b)
{
    // Raw bytes can stand for the value only in trivially copyable types. The test is stricter
    // than ==: 0.0f and -0.0f differ, and so do two values with different padding, which at worst
    // causes an upload that was not needed.
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    // Differences are gathered with OR and tested once at the end, so the loops have no early
    // exit. A 20-byte type takes two 8-byte words and then four single bytes.
    std::uint64_t diff = 0;
    std::size_t i = 0;
    for (; i + 8 <= sizeof(T); i += 8) {
        std::uint64_t u, v;
        // memcpy reads the word without assuming 8-byte alignment, which a struct of floats need
        // not have, and without breaking the aliasing rules.
        std::memcpy(&u, x + i, 8);
        std::memcpy(&v, y + i, 8);
        diff |= u ^ v;
    }
    for (; i < sizeof(T); ++i)
        diff |= static_cast<std::uint64_t>(x[i] ^ y[i]);
    return diff == 0;
}

// Stores a state value, and a fresh change stamp in serial when the value differs: setting
// what is already set changes nothing a back end must upload again.
template <class T> void StoreStamped(T& slot, const T& value, std::uint64_t& serial)
{
    // The early return leaves the old stamp in place. Several states can share one serial, as
    // render states and lights share environmentSerial, so a change to one of them marks the whole
    // group as changed.
    if (SameBytes(slot, value)) return;
    slot = value;
    serial = NextNullStateSerial();
}

// The state a Direct3D 9 device starts with. A pixel back end draws from it, so its devices
// start (and reset) to these values; the null device keeps its zeroed record.
inline void ApplyDirect3DDefaults(NullDeviceState& s, bool autoDepth)
{
    // The record stores render states as DWORDs, so float states hold the bits of the float:
    // f(64.0f) is 0x42800000. A plain conversion would store the integer 64.
    auto f = [](float v) { return std::bit_cast<DWORD>(v); };
    auto& rs = s.renderStates;
    // States missing from this table keep what the record already holds, so the record should be a
    // fresh one; Reset builds a new NullDeviceState before it calls this.
    const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
        {D3DRS_ZENABLE, autoDepth ? D3DZB_TRUE : D3DZB_FALSE},
        {D3DRS_FILLMODE, D3DFILL_SOLID},
        {D3DRS_SHADEMODE, 2},
        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_LASTPIXEL, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_FOGEND, f(1.0f)},
        {D3DRS_FOGDENSITY, f(1.0f)},
        {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
        {D3DRS_STENCILMASK, 0xFFFFFFFFu},
        {D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu},
        {D3DRS_CLIPPING, TRUE},
        {D3DRS_LIGHTING, TRUE},
        {D3DRS_COLORVERTEX, TRUE},
        {D3DRS_LOCALVIEWER, TRUE},
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
        {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
        {D3DRS_POINTSIZE, f(1.0f)},
        {D3DRS_POINTSIZE_MIN, f(1.0f)},
        {D3DRS_POINTSCALE_A, f(1.0f)},
        {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
        {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFFu},
        {D3DRS_POINTSIZE_MAX, f(64.0f)},
        {D3DRS_COLORWRITEENABLE, 0xF},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_CCW_STENCILPASS, D3DSTENCILOP_KEEP},
        {D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS},
        {D3DRS_BLENDFACTOR, 0xFFFFFFFFu},
    };
    for (auto [state, value] : states)
        rs[state] = value;
    for (DWORD stage = 0; stage < kTextureStageCount; ++stage) {
        auto& st = s.stageStates[stage];
        // Stage 0 multiplies the texture by the current colour, which at the first stage is the
        // diffuse colour. The later stages start disabled, and a disabled stage ends the chain.
        st[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        st[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        st[D3DTSS_COLORARG1] = st[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        st[D3DTSS_COLORARG2] = st[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        st[D3DTSS_COLORARG0] = st[D3DTSS_ALPHAARG0] = st[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        // A stage reads the texture coordinate set with its own number by default: stage 2 uses
        // set 2.
        st[D3DTSS_TEXCOORDINDEX] = stage;
    }
    for (auto& sampler : s.samplerStates) {
        sampler[D3DSAMP_ADDRESSU] = sampler[D3DSAMP_ADDRESSV] = sampler[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_MAGFILTER] = sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MAXANISOTROPY] = 1;
    }
    D3DMATRIX identity;
    // Sets the diagonal alone and so relies on D3DMATRIX starting out zeroed.
    for (int i = 0; i < 4; ++i)
        identity.m[i][i] = 1.0f;
    s.world = s.view = s.projection = identity;
    s.textureTransforms.fill(identity);
}

// ---- surfaces ---------------------------------------------------------------------------

class NullSurface final : public NullObject<IDirect3DSurface9> {
public:
    // Works out pitch and size but allocates no pixels: m_bits stays empty until Materialise.
    NullSurface(const D3DSURFACE_DESC& desc, bool lockable)
        : m_desc(desc), m_pitch(static_cast<std::uint32_t>(RowPitch(desc.Format, desc.Width))), m_lockable(lockable),
          m_byteCount(static_cast<std::size_t>(SurfaceBytes(desc.Format, desc.Width, desc.Height)))
    {
        // One pixel can stand for the whole surface only if it takes a whole number of bytes. A
        // 32-bit format gets 4 zero bytes here; a block-compressed one gets none and so has no
        // uniform state.
        const FormatInfo* info = FindFormat(desc.Format);
        if (info != nullptr && !IsBlockCompressed(desc.Format) && info->bitsPerPixel % 8 == 0)
            m_uniform.assign(info->bitsPerPixel / 8, 0);
    }
    // Joins the surface to a device's pixel back end; `owner` is the texture whose level it is.
    void AttachBackend(std::shared_ptr<GpuBackend> backend, TextureStore* owner, UINT face, UINT level)
    {
        m_backend = std::move(backend);
        m_owner = owner;
        m_face = face;
        m_level = level;
    }
    GpuBackend* Backend() const { return m_backend.get(); }
    TextureStore* Owner() const { return m_owner; }
    // The owner is a plain pointer that keeps nothing alive. The texture's destructor calls this,
    // or FinishCpuWrite on a level the program still holds would write through a dangling pointer.
    void Orphan() { m_owner = nullptr; }
    UINT Face() const { return m_face; }
    UINT Level() const { return m_level; }
    // Before the CPU reads or partly rewrites the pixels.
    void PrepareCpuAccess()
    {
        // Needed even before writing just a part: FinishCpuWrite declares the CPU copy the newest,
        // so the pixels left alone must be current too. Code that replaces the whole surface can
        // leave it out, as UpdateTexture does.
        if (gpuNewer && m_backend) m_backend->Download(*this);
    }
    // After the CPU wrote pixels: the back end uploads them before their next use.
    inline void FinishCpuWrite();
    inline void Materialise();
    // The two flags name the newer copy, so FinishCpuWrite sets this one and clears gpuNewer in
    // the same step.
    bool cpuNewer = false;
    bool gpuNewer = false;
    // For a surface that is a resource of its own (not a texture level).
    void Charge(std::shared_ptr<DeviceCore> core, bool counted)
    {
        // Texture levels do without this because the texture's own PoolCharge covers them, and
        // charging both would count the memory twice. The amount is the full pixel size even while
        // no storage exists.
        m_charge = std::make_unique<PoolCharge>(std::move(core), m_desc.Pool, m_byteCount, counted);
    }

    HRESULT GetDesc(D3DSURFACE_DESC* desc) override
    {
        if (!desc) return D3DERR_INVALIDCALL;
        *desc = m_desc;
        return D3D_OK;
    }

    // Hands out a pointer into the CPU copy. One lock can be open at a time: a second LockRect
    // before UnlockRect fails, unlike buffers, which count their locks. A null rect means the
    // whole surface.
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override
    {
        if (!locked || m_locked || !m_lockable) return D3DERR_INVALIDCALL;
        std::uint32_t x = 0, y = 0;
        if (rect) {
            // right and bottom are exclusive, so a 64-wide surface accepts right = 64. left and
            // top are tested for negative values first, which makes right and bottom positive by
            // the time they are cast to UINT.
            if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
                static_cast<UINT>(rect->right) > m_desc.Width || static_cast<UINT>(rect->bottom) > m_desc.Height)
                return D3DERR_INVALIDCALL;
            x = static_cast<std::uint32_t>(rect->left);
            y = static_cast<std::uint32_t>(rect->top);
            if (IsBlockCompressed(m_desc.Format)) {
                // Block levels lock whole blocks: the corner must sit on a block boundary.
                if (x % 4 || y % 4) return D3DERR_INVALIDCALL;
                // The pitch covers a row of blocks, each 4 pixels high, so pixel row 8 becomes
                // storage row 2.
                y /= 4;
            }
        }
        // Byte offset of x within its row. DXT1 has 8 bytes a block, so x = 8 is two blocks in, at
        // byte 16; in a 32-bit format x = 8 gives 8 × 32 / 8 = 32. The factor x > 0 forces 0 at
        // the left edge, whatever RowPitch returns for a width of 0.
        const std::uint64_t column = IsBlockCompressed(m_desc.Format)
                                         ? RowPitch(m_desc.Format, x) * (x > 0)
                                         : std::uint64_t{x} * FindFormat(m_desc.Format)->bitsPerPixel / 8;
        // Placed after the checks, so a refused lock causes no read back, and before Bits(), so
        // the caller sees current pixels. Read-only locks need it as much as writing ones.
        PrepareCpuAccess();
        locked->Pitch = static_cast<INT>(m_pitch);
        locked->pBits = Bits() + std::uint64_t{y} * m_pitch + column;
        m_locked = true;
        // UnlockRect receives no flags, so it looks here to learn whether the pixels may have
        // changed.
        m_lockFlags = flags;
        return D3D_OK;
    }

    HRESULT UnlockRect() override
    {
        if (!m_locked) return D3DERR_INVALIDCALL;
        m_locked = false;
        // A read-only lock must not mark the CPU copy as newer, or the back end would upload
        // pixels nobody changed.
        if (!(m_lockFlags & D3DLOCK_READONLY)) FinishCpuWrite();
        return D3D_OK;
    }

    const D3DSURFACE_DESC& Desc() const { return m_desc; }
    std::uint32_t Pitch() const { return m_pitch; }
    // The pixels, made on first use: a surface nobody reads or writes pixel by pixel (a
    // render target or depth buffer that is only cleared and drawn to) costs no memory and
    // no clearing time.
    std::uint8_t* Bits()
    {
        // m_bits is filled once and not resized afterwards, so a pointer obtained here stays valid
        // as long as the surface lives.
        Materialise();
        return m_bits.data();
    }
    // For block-compressed formats y counts rows of blocks and not of pixels; CopyPixels divides
    // by 4 before it calls this.
    std::uint8_t* Row(std::uint32_t y) { return Bits() + std::uint64_t{y} * m_pitch; }
    bool IsRenderTarget() const { return (m_desc.Usage & D3DUSAGE_RENDERTARGET) != 0; }
    // A surface of zero bytes counts as having storage, which keeps it out of the uniform-pixel
    // path.
    bool HasStorage() const { return !m_bits.empty() || m_byteCount == 0; }
    std::size_t StorageBytes() const { return m_bits.size(); }
    // While the surface has no storage every pixel holds these bytes (one pixel's worth);
    // null for formats without whole-byte pixels.
    const std::uint8_t* UniformPixel() const { return HasStorage() || m_uniform.empty() ? nullptr : m_uniform.data(); }
    // A clear noted in the uniform pixel while there is no storage: a clear of the whole
    // surface sets it, a clear of a part that writes what every pixel already holds (a world
    // viewport's depth cleared to 1 each frame) changes nothing. False when the caller must
    // fill the pixels itself.
    bool ClearWithoutStorage(bool whole, bool colourClear, D3DCOLOR colour, bool clearDepth, float z,
                             bool clearStencil, DWORD stencil)
    {
        if (HasStorage() || m_uniform.empty()) return false;
        const FormatInfo* info = FindFormat(m_desc.Format);
        if (info == nullptr) return false;
        std::uint8_t pixel[16];
        if (m_uniform.size() > sizeof pixel) return false;
        // Starts from the bytes already held, because a clear of depth alone has to leave the
        // stencil part of the pixel as it was, and the reverse.
        std::memcpy(pixel, m_uniform.data(), m_uniform.size());
        if (colourClear) {
            if (!CanConvertPixels(info->format)) return false;
            PackRow(*info, &colour, 1, pixel);
        } else {
            FillDepth(*info, clearDepth, z, clearStencil, stencil, pixel, 1);
        }
        // One value stands for the whole surface, so a partial clear can be noted only if it
        // changes nothing. With depth at 1.0 throughout, clearing a 320×240 corner to 1.0 succeeds
        // here; clearing it to 0.5 returns false, and the caller's use of Row() then creates the
        // real pixels.
        if (!whole && std::memcmp(pixel, m_uniform.data(), m_uniform.size()) != 0) return false;
        std::memcpy(m_uniform.data(), pixel, m_uniform.size());
        return true;
    }

private:
    D3DSURFACE_DESC m_desc;
    std::uint32_t m_pitch;
    bool m_lockable;
    bool m_locked = false;
    DWORD m_lockFlags = 0;
    std::size_t m_byteCount;
    std::vector<std::uint8_t> m_bits;
    // Keeps its last value once storage exists but is not read again after that: UniformPixel and
    // ClearWithoutStorage both test HasStorage first.
    std::vector<std::uint8_t> m_uniform;
    std::unique_ptr<PoolCharge> m_charge;
    std::shared_ptr<GpuBackend> m_backend;
    TextureStore* m_owner = nullptr;
    UINT m_face = 0, m_level = 0;
};

// Null both for a null pointer and for a surface of another implementation. A caller that accepts
// null, such as SetDepthStencilSurface, has to look at the original pointer to tell the two apart.
inline NullSurface* AsNullSurface(IDirect3DSurface9* surface)
{
    return dynamic_cast<NullSurface*>(surface);
}

inline bool SurfaceLockable(D3DPOOL pool, DWORD usage, D3DFORMAT format)
{
    // Usage decides before the pool does. A D24S8 depth texture cannot be locked, a default-pool
    // texture needs D3DUSAGE_DYNAMIC, and managed or system-memory ones can be locked. Back
    // buffers and separate depth surfaces do not come through here; their creators pass the flag
    // themselves.
    if (usage & D3DUSAGE_DEPTHSTENCIL) return format == D3DFMT_D16_LOCKABLE;
    if (usage & D3DUSAGE_RENDERTARGET) return false;
    if (pool == D3DPOOL_DEFAULT) return (usage & D3DUSAGE_DYNAMIC) != 0;
    return true;
}

inline D3DSURFACE_DESC MakeDesc(D3DFORMAT format, DWORD usage, D3DPOOL pool, UINT width, UINT height,
                         D3DMULTISAMPLE_TYPE multiSample = D3DMULTISAMPLE_NONE, DWORD quality = 0)
{
    D3DSURFACE_DESC desc;
    desc.Format = format;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = usage;
    desc.Pool = pool;
    desc.MultiSampleType = multiSample;
    desc.MultiSampleQuality = quality;
    desc.Width = width;
    desc.Height = height;
    return desc;
}

// Pixel copies between surfaces, by rectangle, converting and scaling as StretchRect does.
inline bool CopyPixels(NullSurface& source, const RECT& from, NullSurface& dest, const RECT& to, bool linear)
{
    // The caller must pass rectangles that lie inside their surfaces and bring the CPU copies up
    // to date first. False means that no pixel was written, since the refusals come before the
    // loops.
    const D3DFORMAT sf = source.Desc().Format, df = dest.Desc().Format;
    const std::uint32_t sw = static_cast<std::uint32_t>(from.Width()), sh = static_cast<std::uint32_t>(from.Height());
    const std::uint32_t dw = static_cast<std::uint32_t>(to.Width()), dh = static_cast<std::uint32_t>(to.Height());
    // With equal format and size the rows are copied as bytes. This path does not ask
    // CanConvertPixels, so a format without a conversion can still be copied unscaled.
    if (sf == df && sw == dw && sh == dh) {
        const FormatInfo* info = FindFormat(sf);
        if (info->kind == FormatInfo::Block) {
            // A 4×4 block is the smallest unit that can be copied, so both corners must sit on
            // multiples of 4.
            if (from.left % 4 || from.top % 4 || to.left % 4 || to.top % 4) return false;
            const std::uint64_t rowBytes = RowPitch(sf, sw);
            // Byte offsets of the two left edges, with 0 forced at x = 0 in the same way as in
            // LockRect.
            const std::uint64_t sx = RowPitch(sf, static_cast<std::uint32_t>(from.left)) * (from.left > 0);
            const std::uint64_t dx = RowPitch(sf, static_cast<std::uint32_t>(to.left)) * (to.left > 0);
            for (std::uint32_t r = 0; r < StorageRows(sf, sh); ++r)
                std::memcpy(dest.Row(static_cast<std::uint32_t>(to.top) / 4 + r) + dx,
                            source.Row(static_cast<std::uint32_t>(from.top) / 4 + r) + sx, rowBytes);
            return true;
        }
        const std::uint32_t bpp = info->bitsPerPixel / 8;
        for (std::uint32_t r = 0; r < sh; ++r)
            std::memcpy(dest.Row(static_cast<std::uint32_t>(to.top) + r) + std::uint64_t{bpp} * to.left,
                        source.Row(static_cast<std::uint32_t>(from.top) + r) + std::uint64_t{bpp} * from.left,
                        std::uint64_t{bpp} * sw);
        return true;
    }
    // From here on pixels pass through rows of 8-bit-per-channel D3DCOLOR, so conversion and
    // scaling share one path. Channels deeper than 8 bits lose precision on the way.
    if (!CanConvertPixels(sf) || !CanConvertPixels(df)) return false;
    const FormatInfo& sinfo = *FindFormat(sf);
    const FormatInfo& dinfo = *FindFormat(df);
    const std::uint32_t sbpp = sinfo.bitsPerPixel / 8, dbpp = dinfo.bitsPerPixel / 8;
    std::vector<D3DCOLOR> rowA(sw), rowB(sw), out(dw);
    for (std::uint32_t y = 0; y < dh; ++y) {
        if (!linear || (sw == dw && sh == dh)) {
            // Picks the nearest source row in integers. Shrinking 4 rows to 2 gives (0 + 1) / 2 =
            // 0 and (4 + 1) / 2 = 2; stretching 2 rows to 4 gives 0, 0, 1, 1. The min below keeps
            // the result on the last row of the rectangle.
            const std::uint32_t syRow = static_cast<std::uint32_t>((std::uint64_t{y} * sh + sh / (2 * dh)) / dh);
            UnpackRow(sinfo,
                      source.Row(static_cast<std::uint32_t>(from.top) + std::min(syRow, sh - 1)) +
                          std::uint64_t{sbpp} * from.left,
                      sw, rowA.data());
            // Shrinking 8 columns to 4 takes source columns 0, 2, 4 and 6. At equal width each
            // column maps to itself, which leaves a pure format conversion.
            for (std::uint32_t x = 0; x < dw; ++x)
                out[x] = rowA[std::min<std::uint32_t>(static_cast<std::uint32_t>(std::uint64_t{x} * sw / dw), sw - 1)];
        } else {
            // Matches pixel centres: shrinking 4 rows to 2 puts row 0 at 0.5 × 4 / 2 − 0.5 = 0.5,
            // halfway between source rows 0 and 1. Stretching gives a negative position at the top
            // edge, which max raises to 0 before the cast to unsigned.
            const float fy = std::max(0.0f, (y + 0.5f) * sh / dh - 0.5f);
            // y1 stops at the last row, so the bottom edge blends a row with itself instead of
            // reading beyond the rectangle.
            const std::uint32_t y0 = std::min(static_cast<std::uint32_t>(fy), sh - 1), y1 = std::min(y0 + 1, sh - 1);
            const float ty = fy - static_cast<float>(y0);
            UnpackRow(sinfo, source.Row(static_cast<std::uint32_t>(from.top) + y0) + std::uint64_t{sbpp} * from.left,
                      sw, rowA.data());
            UnpackRow(sinfo, source.Row(static_cast<std::uint32_t>(from.top) + y1) + std::uint64_t{sbpp} * from.left,
                      sw, rowB.data());
            for (std::uint32_t x = 0; x < dw; ++x) {
                // The same mapping across: stretching 2 pixels to 4 puts x = 3 at 3.5 × 2 / 4 −
                // 0.5 = 1.25, where x0 and x1 are both 1 and the edge colour is used as it is.
                const float fx = std::max(0.0f, (x + 0.5f) * sw / dw - 0.5f);
                const std::uint32_t x0 = std::min(static_cast<std::uint32_t>(fx), sw - 1),
                                    x1 = std::min(x0 + 1, sw - 1);
                const float tx = fx - static_cast<float>(x0);
                D3DCOLOR c = 0;
                // Blends the four channels one by one, first along the two rows and then between
                // them. The weights lie between 0 and 1, so a result stays within 0..255 and
                // cannot spill into the neighbouring channel.
                for (int shift = 0; shift < 32; shift += 8) {
                    auto ch = [shift](D3DCOLOR v) { return static_cast<float>(v >> shift & 0xFF); };
                    const float top = ch(rowA[x0]) + (ch(rowA[x1]) - ch(rowA[x0])) * tx;
                    const float bottom = ch(rowB[x0]) + (ch(rowB[x1]) - ch(rowB[x0])) * tx;
                    c |= static_cast<D3DCOLOR>(std::lround(top + (bottom - top) * ty)) << shift;
                }
                out[x] = c;
            }
        }
        PackRow(dinfo, out.data(), dw,
                dest.Row(static_cast<std::uint32_t>(to.top) + y) + std::uint64_t{dbpp} * to.left);
    }
    return true;
}

inline bool RectInside(const RECT& r, const D3DSURFACE_DESC& desc)
{
    // Empty and inverted rectangles are refused along with those that stick out, because right has
    // to exceed left and bottom has to exceed top. A rectangle equal to the surface passes.
    return r.left >= 0 && r.top >= 0 && r.right > r.left && r.bottom > r.top &&
           static_cast<UINT>(r.right) <= desc.Width && static_cast<UINT>(r.bottom) <= desc.Height;
}

inline RECT WholeRect(const D3DSURFACE_DESC& desc)
{
    return RECT{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
}

// Returns false with nothing written for a format that has no colour conversion. The rectangle
// must already lie inside the surface, as it is not checked here.
inline bool FillColour(NullSurface& surface, const RECT& rect, D3DCOLOR colour)
{
    const FormatInfo* info = FindFormat(surface.Desc().Format);
    if (!info || !CanConvertPixels(info->format)) return false;
    const std::uint32_t bpp = info->bitsPerPixel / 8;
    const std::uint32_t width = static_cast<std::uint32_t>(rect.Width());
    // The row is packed once and then copied to each line, so the format conversion runs for a
    // single row however tall the rectangle is.
    std::vector<D3DCOLOR> colours(width, colour);
    std::vector<std::uint8_t> packed(std::size_t{width} * bpp);
    PackRow(*info, colours.data(), width, packed.data());
    for (LONG y = rect.top; y < rect.bottom; ++y)
        std::memcpy(surface.Row(static_cast<std::uint32_t>(y)) + std::uint64_t{bpp} * rect.left, packed.data(),
                    packed.size());
    return true;
}

// ---- textures ---------------------------------------------------------------------------

// Levels of a texture, face-major: face f, level l at f × levels + l.
class TextureStore {
public:
    TextureStore(UINT width, UINT height, UINT faces, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                 const std::shared_ptr<GpuBackend>& backend)
        : m_levels(levels), m_usage(usage), m_format(format), m_pool(pool)
    {
        const bool lockable = SurfaceLockable(pool, usage & ~D3DUSAGE_AUTOGENMIPMAP, format);
        for (UINT f = 0; f < faces; ++f)
            for (UINT l = 0; l < levels; ++l) {
                // The level's description takes over only the usages that concern a surface;
                // D3DUSAGE_AUTOGENMIPMAP, for one, stays with the texture.
                auto* surface = new NullSurface(
                    MakeDesc(format, usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC | D3DUSAGE_DEPTHSTENCIL), pool,
                             MipSize(width, l), MipSize(height, l)),
                    lockable);
                // System-memory textures never reach the back end: they are copied with UpdateTexture.
                if (backend && pool != D3DPOOL_SYSTEMMEM && pool != D3DPOOL_SCRATCH) {
                    // A new level counts as newer on the CPU side, so that its initial zeros are
                    // uploaded before the back end samples it. dirty announces the same for the
                    // texture as a whole.
                    surface->AttachBackend(backend, this, f, l);
                    surface->cpuNewer = true;
                    dirty = true;
                }
                // Adopt takes over the reference that came with new, so the store is the sole
                // owner until a level is handed out.
                m_surfaces.push_back(Ref<NullSurface>::Adopt(surface));
            }
    }
    ~TextureStore()
    {
        // A level the caller still holds outlives its texture.
        for (auto& s : m_surfaces)
            s->Orphan();
    }
    // The levels hold a pointer back to this object, so it must stay where it was built; with the
    // copy operations deleted it cannot be moved either.
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;
    // Some level was written through the CPU since the back end last uploaded.
    bool dirty = false;
    std::unique_ptr<GpuData> gpu;
    // Static, so the size can be checked before a texture exists, and in 64 bits, so ReserveMemory
    // sees totals that do not fit in 32. In a 32-bit format a 4×4 texture with 3 levels takes 64 +
    // 16 + 4 = 84 bytes, and a cube of that size six times as much.
    static std::uint64_t Bytes(UINT width, UINT height, UINT faces, UINT levels, D3DFORMAT format)
    {
        std::uint64_t total = 0;
        for (UINT l = 0; l < levels; ++l)
            total += SurfaceBytes(format, MipSize(width, l), MipSize(height, l));
        return total * faces;
    }
    UINT Levels() const { return m_levels; }
    // Derived from the number of surfaces, so m_levels must be at least 1. A cube with 3 levels
    // holds 18 surfaces, which gives 6 faces.
    UINT Faces() const { return static_cast<UINT>(m_surfaces.size()) / m_levels; }
    NullSurface* Surface(UINT face, UINT level) const
    {
        // The texture methods rely on this test: a bad level or face comes back as null, which
        // they turn into D3DERR_INVALIDCALL. With 3 levels, face 2 level 1 is entry 2 × 3 + 1 = 7.
        if (level >= m_levels || face >= Faces()) return nullptr;
        return m_surfaces[face * m_levels + level].get();
    }
    D3DPOOL Pool() const { return m_pool; }
    D3DFORMAT Format() const { return m_format; }
    DWORD Usage() const { return m_usage; }

private:
    UINT m_levels;
    DWORD m_usage;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
    std::vector<Ref<NullSurface>> m_surfaces;
};

// Turns the noted uniform pixel into real storage when pixels are first asked for. Without that
// step a surface cleared to white before it had storage would read back as black. Later calls
// return at once.
inline void NullSurface::Materialise()
{
    if (!m_bits.empty() || m_byteCount == 0) return;
    // Zeros are already the finished result when the uniform pixel is zero or the format has none,
    // so the fill pixel by pixel is left for the other cases.
    m_bits.assign(m_byteCount, 0);
    if (m_uniform.empty() || std::all_of(m_uniform.begin(), m_uniform.end(), [](std::uint8_t b) { return b == 0; }))
        return;
    const std::size_t bytes = m_uniform.size();
    for (std::uint32_t y = 0; y < m_desc.Height; ++y) {
        std::uint8_t* row = m_bits.data() + std::uint64_t{y} * m_pitch;
        for (std::uint32_t x = 0; x < m_desc.Width; ++x)
            std::memcpy(row + std::size_t{x} * bytes, m_uniform.data(), bytes);
    }
}

// Stands after TextureStore because it needs the complete class to reach dirty. With that flag a
// back end can tell that some level changed without looking at each of them.
inline void NullSurface::FinishCpuWrite()
{
    if (!m_backend) return;
    cpuNewer = true;
    gpuNewer = false;
    if (m_owner) m_owner->dirty = true;
}

class NullTexture final : public NullObject<IDirect3DTexture9> {
public:
    // m_store reads core->backend before m_charge takes core by move. Members are initialised in
    // the order they are declared, so m_store has to stay declared ahead of m_charge; with the two
    // swapped, core would be null when it is read.
    NullTexture(std::shared_ptr<DeviceCore> core, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                D3DPOOL pool)
        : m_store(width, height, 1, levels, usage, format, pool, core->backend),
          m_charge(std::move(core), pool, TextureStore::Bytes(width, height, 1, levels, format), true)
    {
    }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return m_store.Levels(); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override
    {
        NullSurface* s = m_store.Surface(0, level);
        return s ? s->GetDesc(desc) : D3DERR_INVALIDCALL;
    }
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override
    {
        if (!surface) return D3DERR_INVALIDCALL;
        // The out pointer is written on failure too, where it becomes null. On success the level
        // gets a reference of its own, so the surface can outlive the texture.
        NullSurface* s = m_store.Surface(0, level);
        *surface = s;
        if (!s) return D3DERR_INVALIDCALL;
        s->AddRef();
        return D3D_OK;
    }
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override
    {
        // The lock is kept by the level's surface, so different levels can be locked at the same
        // time.
        NullSurface* s = m_store.Surface(0, level);
        return s ? s->LockRect(locked, rect, flags) : D3DERR_INVALIDCALL;
    }
    HRESULT UnlockRect(UINT level) override
    {
        NullSurface* s = m_store.Surface(0, level);
        return s ? s->UnlockRect() : D3DERR_INVALIDCALL;
    }
    // Accepted and ignored: changed areas are not tracked, and UpdateTexture copies whole levels.
    HRESULT AddDirtyRect(const RECT*) override { return D3D_OK; }
    TextureStore& Store() { return m_store; }

private:
    TextureStore m_store;
    PoolCharge m_charge;
};

class NullCubeTexture final : public NullObject<IDirect3DCubeTexture9> {
public:
    // Six square faces share one store and one charge. The order of m_store and m_charge matters
    // here as it does in NullTexture.
    NullCubeTexture(std::shared_ptr<DeviceCore> core, UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                    D3DPOOL pool)
        : m_store(edge, edge, 6, levels, usage, format, pool, core->backend),
          m_charge(std::move(core), pool, TextureStore::Bytes(edge, edge, 6, levels, format), true)
    {
    }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    DWORD GetLevelCount() override { return m_store.Levels(); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override
    {
        // The faces have the same sizes, so face 0 answers for the others.
        NullSurface* s = m_store.Surface(0, level);
        return s ? s->GetDesc(desc) : D3DERR_INVALIDCALL;
    }
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override
    {
        if (!surface) return D3DERR_INVALIDCALL;
        NullSurface* s = m_store.Surface(face, level);
        *surface = s;
        if (!s) return D3DERR_INVALIDCALL;
        s->AddRef();
        return D3D_OK;
    }
    HRESULT AddDirtyRect(D3DCUBEMAP_FACES face, const RECT*) override
    {
        return face <= D3DCUBEMAP_FACE_NEGATIVE_Z ? D3D_OK : D3DERR_INVALIDCALL;
    }
    TextureStore& Store() { return m_store; }

private:
    TextureStore m_store;
    PoolCharge m_charge;
};

// Null for a null pointer and for a texture that is neither of the two classes above, so
// UpdateTexture can refuse both with one test.
inline TextureStore* StoreOf(IDirect3DBaseTexture9* texture)
{
    if (auto* t = dynamic_cast<NullTexture*>(texture)) return &t->Store();
    if (auto* c = dynamic_cast<NullCubeTexture*>(texture)) return &c->Store();
    return nullptr;
}

// ---- buffers ----------------------------------------------------------------------------

template <typename Interface, typename Desc> class NullBuffer final : public NullObject<Interface> {
public:
    // The data starts as zeros and counts as changed over its whole length, so a buffer the
    // program never locks still has defined contents to upload.
    NullBuffer(std::shared_ptr<DeviceCore> core, const Desc& desc)
        : dirtyEnd(desc.Size), m_desc(desc), m_data(desc.Size), m_charge(std::move(core), desc.Pool, desc.Size, true)
    {
    }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override
    {
        if (!data) return D3DERR_INVALIDCALL;
        *data = nullptr;
        // Added in 64 bits: offset 16 with size 0xFFFFFFF8 would wrap to 8 in 32 bits and pass the
        // test.
        if (offset > m_data.size() || (size != 0 && std::uint64_t{offset} + size > m_data.size()))
            return D3DERR_INVALIDCALL;
        // The range grows when the lock is taken, not at Unlock. It is a single span, so after
        // ClearDirty locks of bytes 0 to 64 and 256 to 320 leave 0 to 320 to upload. Read-only
        // locks do not touch it.
        if (!(flags & D3DLOCK_READONLY)) {
            // Size 0 locks to the end of the buffer.
            const std::size_t end = size == 0 ? m_data.size() : std::size_t{offset} + size;
            // Stays set until ClearDirty, even if later locks do not ask for a discard.
            if (flags & D3DLOCK_DISCARD) discarded = true;
            dirtyBegin = std::min<std::size_t>(dirtyBegin, offset);
            dirtyEnd = std::max(dirtyEnd, end);
        }
        // Discard and no-overwrite keep the same CPU block: nothing reads it behind the caller.
        *data = m_data.data() + offset;
        // Locks are counted, so several can be open at once; Unlock fails when none is left.
        ++m_locks;
        return D3D_OK;
    }
    HRESULT Unlock() override
    {
        if (m_locks == 0) return D3DERR_INVALIDCALL;
        --m_locks;
        return D3D_OK;
    }
    HRESULT GetDesc(Desc* desc) override
    {
        if (!desc) return D3DERR_INVALIDCALL;
        *desc = m_desc;
        return D3D_OK;
    }

    const Desc& Description() const { return m_desc; }
    const std::uint8_t* Data() const { return m_data.data(); }
    std::size_t Size() const { return m_data.size(); }
    bool Dirty() const { return dirtyEnd > dirtyBegin; }
    void ClearDirty()
    {
        // SIZE_MAX and 0 stand for an empty range, because the min and max of the next lock then
        // take over its bounds unchanged.
        dirtyBegin = SIZE_MAX;
        dirtyEnd = 0;
        discarded = false;
    }
    // Bytes written through locks since the back end last uploaded: a new buffer is all dirty.
    std::size_t dirtyBegin = 0;
    std::size_t dirtyEnd = 0;
    bool discarded = false;

private:
    Desc m_desc;
    std::vector<std::uint8_t> m_data;
    PoolCharge m_charge;
    std::uint32_t m_locks = 0;
};
using NullVertexBuffer = NullBuffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC>;
using NullIndexBuffer = NullBuffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC>;

class NullDeclaration final : public NullObject<IDirect3DVertexDeclaration9> {
public:
    explicit NullDeclaration(std::vector<D3DVERTEXELEMENT9> elements) : m_elements(std::move(elements)) {}
    // Holds the elements without the end marker, which CreateVertexDeclaration does not copy.
    const std::vector<D3DVERTEXELEMENT9>& Elements() const { return m_elements; }

private:
    std::vector<D3DVERTEXELEMENT9> m_elements;
};

// A shader keeps its token stream for the back end that will translate it.
template <typename Interface> class NullShader final : public NullObject<Interface> {
public:
    explicit NullShader(std::vector<DWORD> tokens) : m_tokens(std::move(tokens)) {}
    const std::vector<DWORD>& Tokens() const { return m_tokens; }

private:
    std::vector<DWORD> m_tokens;
};

// Validates shader byte code as a real runtime does at creation and copies it up to its end
// token; empty when refused. The create calls carry no size, so the walk is capped and stops
// at the end token.
inline std::vector<DWORD> CopyShaderTokens(const DWORD* function, d9shader::ShaderType type)
{
    if (!function) return {};
    d9shader::DecodedShader decoded;
    if (!d9shader::DecodeShader({function, d9shader::kMaxShaderTokens}, type, decoded)) return {};
    // decoded.tokenCount is the length the walk found, so nothing beyond it is kept. Since the
    // tokens are copied, the caller may free its array once the create call has returned.
    return std::vector<DWORD>(function, function + decoded.tokenCount);
}

// ---- queries ----------------------------------------------------------------------------

class NullQuery final : public NullObject<IDirect3DQuery9> {
public:
    explicit NullQuery(D3DQUERYTYPE type) : m_type(type) {}
    HRESULT Issue(DWORD flags) override
    {
        // Recorded whatever a device's record flag says, because a query keeps no link to a device
        // core.
        Record("Issue", SerialOf(this), flags);
        if (flags & D3DISSUE_END) {
            // Ending a query again restarts its delay and takes a new timestamp. A call without
            // D3DISSUE_END changes nothing, as the results here do not depend on what is drawn in
            // between.
            m_ended = true;
            m_notReady = Globals().faults.queryNotReady;
            m_timestamp = GetClockSource().NowNanoseconds();
        }
        return D3D_OK;
    }
    HRESULT GetData(void* data, DWORD size, DWORD /*flags*/) override
    {
        const NullGlobals& g = Globals();
        // The tests come in a fixed order: loss hides everything else, then a query that was not
        // ended or still has a delay answers S_FALSE, and only then are the arguments looked at.
        if (g.faults.queriesLost) return D3DERR_DEVICELOST;
        if (!m_ended) return S_FALSE;
        // A delay of 2 makes the first two GetData calls return S_FALSE and the third one answer.
        // Calls with size 0 use it up as well, since the size is tested further down.
        if (m_notReady > 0) {
            --m_notReady;
            return S_FALSE;
        }
        // Size 0 is a plain poll: the caller learns that the result is ready and gets no data.
        if (size == 0) return D3D_OK;
        if (!data) return D3DERR_INVALIDCALL;
        std::uint64_t value = 0;
        // Results take 4 bytes except for the timestamp and its frequency, which take 8. The
        // caller's size has to match exactly, or the call is refused after the switch.
        DWORD expected = 4;
        switch (m_type) {
        case D3DQUERYTYPE_OCCLUSION: value = g.config.queries.occlusionPixels; break;
        case D3DQUERYTYPE_TIMESTAMP: value = m_timestamp, expected = 8; break;
        case D3DQUERYTYPE_TIMESTAMPFREQ: value = g.config.queries.timestampFrequency, expected = 8; break;
        case D3DQUERYTYPE_TIMESTAMPDISJOINT: value = static_cast<std::uint32_t>(g.config.queries.disjoint); break;
        case D3DQUERYTYPE_EVENT: value = TRUE; break;
        }
        if (size != expected) return D3DERR_INVALIDCALL;
        if (expected == 8) {
            std::memcpy(data, &value, 8);
        } else {
            const std::uint32_t v32 = static_cast<std::uint32_t>(value);
            std::memcpy(data, &v32, 4);
        }
        return D3D_OK;
    }

private:
    D3DQUERYTYPE m_type;
    bool m_ended = false;
    std::uint32_t m_notReady = 0;
    std::uint64_t m_timestamp = 0;
};

// ---- swap chain -------------------------------------------------------------------------

inline D3DGAMMARAMP IdentityRamp()
{
    D3DGAMMARAMP ramp;
    // Multiplying by 257 spreads 0..255 over the full 16 bits: 128 × 257 = 32896 and 255 × 257 =
    // 65535.
    for (int i = 0; i < 256; ++i)
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<WORD>(i * 257);
    return ramp;
}

class NullSwapChain final : public NullObject<IDirect3DSwapChain9> {
public:
    NullSwapChain(std::shared_ptr<DeviceCore> core, const D3DPRESENT_PARAMETERS& params, D3DDISPLAYMODE desktop)
        : m_core(std::move(core)), m_desktop(desktop), m_gamma(IdentityRamp())
    {
        const bool lockable = (params.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
        for (UINT i = 0; i < params.BackBufferCount; ++i) {
            auto* surface = new NullSurface(MakeDesc(params.BackBufferFormat, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                                                     params.BackBufferWidth, params.BackBufferHeight,
                                                     params.MultiSampleType, params.MultiSampleQuality),
                                            lockable);
            surface->Charge(m_core, false);
            if (m_core->backend) surface->AttachBackend(m_core->backend, nullptr, 0, 0);
            m_backBuffers.push_back(Ref<NullSurface>::Adopt(surface));
        }
        // In full screen the display takes the back buffer's size, so the front picture and the
        // surface GetFrontBufferData accepts follow it. In a window the desktop mode passed in
        // stays.
        if (!params.Windowed)
            m_desktop = {params.BackBufferWidth, params.BackBufferHeight, params.FullScreen_RefreshRateInHz,
                         params.BackBufferFormat};
        m_frontFill = 0xFF000000u;
    }

    HRESULT Present(const RECT* source, const RECT* dest, HWND window, const void*, DWORD flags) override
    {
        if (m_core->record) Record("Present", source != nullptr, dest != nullptr, window, flags);
        NullFaults& faults = *m_core->faults;
        // One entry is used up per call, and D3D_OK in the queue lets that call go on. A queue of
        // D3D_OK and D3DERR_DEVICELOST therefore fails the second present and not the first.
        if (!faults.present.empty()) {
            const HRESULT hr = faults.present.front();
            faults.present.pop_front();
            if (hr != D3D_OK) return hr;
        }
        // Stands after the injected failures, so those are not counted. A present that the back
        // end then fails is counted all the same.
        ++m_core->state.presentCount;
        NullSurface& back = *m_backBuffers.front().get();
        if (m_core->backend) return m_core->backend->Present(*this, back, m_gamma);
        // The presented back buffer becomes the visible picture, placed at the desktop's origin.
        const FormatInfo* info = FindFormat(back.Desc().Format);
        // A format without a colour conversion still presents with success; the front picture just
        // stays as it was.
        if (!info || !CanConvertPixels(info->format)) return D3D_OK;
        // The smaller size wins in each direction. A 1920-wide back buffer on a 1280-wide desktop
        // shows its first 1280 columns, and a smaller back buffer leaves the rest of the picture
        // as it was.
        const std::uint32_t w = std::min(back.Desc().Width, m_desktop.Width);
        const std::uint32_t h = std::min(back.Desc().Height, m_desktop.Height);
        if (const std::uint8_t* pixel = back.UniformPixel()) {
            // A back buffer of one colour is noted, not copied: the picture is made only when
            // someone reads it (GetFrontBufferData).
            D3DCOLOR colour = 0;
            UnpackRow(*info, pixel, 1, &colour);
            NoteFrontFill(w, h, colour);
            return D3D_OK;
        }
        // The noted fills have to be drawn first, or they would later be painted over this newer
        // picture. The call also gives m_front its full size before rows are written into it.
        MaterialiseFront();
        for (std::uint32_t y = 0; y < h; ++y)
            UnpackRow(*info, back.Row(y), w, m_front.data() + std::size_t{y} * m_desktop.Width);
        return D3D_OK;
    }

    HRESULT GetFrontBufferData(IDirect3DSurface9* dest) override
    {
        NullFaults& faults = *m_core->faults;
        // A queue of its own, used one entry per call like the one for Present.
        if (!faults.frontBuffer.empty()) {
            const HRESULT hr = faults.frontBuffer.front();
            faults.frontBuffer.pop_front();
            if (hr != D3D_OK) return hr;
        }
        NullSurface* d = AsNullSurface(dest);
        // The destination must match the desktop in size and not the back buffer: with an 800×600
        // window on a 1920×1080 desktop the caller needs a 1920×1080 surface.
        if (!d || d->Desc().Format != D3DFMT_A8R8G8B8 || d->Desc().Pool != D3DPOOL_SYSTEMMEM ||
            d->Desc().Width != m_desktop.Width || d->Desc().Height != m_desktop.Height)
            return D3DERR_INVALIDCALL;
        if (m_core->backend) {
            const HRESULT hr = m_core->backend->GetFrontBufferData(*this, *d);
            d->FinishCpuWrite();
            return hr;
        }
        MaterialiseFront();
        // m_front already has the A8R8G8B8 layout, so its rows can be copied at 4 bytes a pixel
        // without a conversion.
        for (std::uint32_t y = 0; y < m_desktop.Height; ++y)
            std::memcpy(d->Row(y), m_front.data() + std::size_t{y} * m_desktop.Width, std::size_t{m_desktop.Width} * 4);
        return D3D_OK;
    }

    HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override
    {
        if (!surface) return D3DERR_INVALIDCALL;
        *surface = nullptr;
        if (index >= m_backBuffers.size() || type != D3DBACKBUFFER_TYPE_MONO) return D3DERR_INVALIDCALL;
        *surface = m_backBuffers[index].Share();
        return D3D_OK;
    }

    // Returns a plain pointer without a new reference, for use inside the runtime; GetBackBuffer
    // is the call that hands out a reference.
    NullSurface* BackBuffer(UINT i) const { return i < m_backBuffers.size() ? m_backBuffers[i].get() : nullptr; }
    D3DGAMMARAMP& Gamma() { return m_gamma; }
    const D3DDISPLAYMODE& Desktop() const { return m_desktop; }
    DeviceCore& Core() const { return *m_core; }

private:
    // Areas of one colour presented since the picture was last made, each at the desktop's
    // origin, oldest first.
    struct FrontFill {
        std::uint32_t width, height;
        D3DCOLOR colour;
    };
    static constexpr std::size_t kMaxFrontFills = 8;

    void NoteFrontFill(std::uint32_t width, std::uint32_t height, D3DCOLOR colour)
    {
        if (width >= m_desktop.Width && height >= m_desktop.Height) {
            // The whole picture is one colour again: whatever was there is gone.
            m_front.clear();
            // clear alone would keep the capacity, so this asks for the desktop-sized block to be
            // given back.
            m_front.shrink_to_fit();
            m_frontFills.clear();
            m_frontFill = colour;
            return;
        }
        // Fills share the origin, so a new one hides the older ones that are no wider and no
        // taller. With 640×480 and 320×600 in the list, a new 640×480 removes the first but keeps
        // the second, which still shows below row 480.
        std::erase_if(m_frontFills, [&](const FrontFill& f) { return f.width <= width && f.height <= height; });
        // Drawing the list into the picture empties it, so it holds at most kMaxFrontFills entries
        // however many odd sizes are presented.
        if (m_frontFills.size() >= kMaxFrontFills) MaterialiseFront();
        m_frontFills.push_back({width, height, colour});
    }

    void MaterialiseFront()
    {
        const std::size_t pixels = std::size_t{m_desktop.Width} * m_desktop.Height;
        // The base colour is used only when there is no picture yet; an existing one is kept and
        // the fills go on top of it.
        if (m_front.size() != pixels) m_front.assign(pixels, m_frontFill);
        // Runs from the oldest to the newest, so a later fill covers an earlier one where they
        // overlap.
        for (const FrontFill& f : m_frontFills)
            for (std::uint32_t y = 0; y < f.height; ++y)
                std::fill_n(m_front.data() + std::size_t{y} * m_desktop.Width, f.width, f.colour);
        m_frontFills.clear();
    }

    std::shared_ptr<DeviceCore> m_core;
    std::vector<Ref<NullSurface>> m_backBuffers;
    D3DDISPLAYMODE m_desktop;
    // The visible picture, A8R8G8B8 at the desktop's size; empty while it is m_frontFill
    // everywhere, with m_frontFills over it.
    std::vector<D3DCOLOR> m_front;
    D3DCOLOR m_frontFill = 0xFF000000u;
    std::vector<FrontFill> m_frontFills;
    D3DGAMMARAMP m_gamma;
};

// ---- device -----------------------------------------------------------------------------

class NullDevice final : public NullObject<IDirect3DDevice9> {
public:
    // `core` carries the configuration, faults and pixel back end (a fresh null core when absent).
    NullDevice(UINT adapter, const NullAdapter& info, const D3DPRESENT_PARAMETERS& params, BOOL software,
               std::shared_ptr<DeviceCore> core = nullptr)
        : m_core(core ? std::move(core) : std::make_shared<DeviceCore>()), m_adapterInfo(info)
    {
        m_core->adapter = adapter;
        m_core->state.softwareVertexProcessing = software;
        // EnableAutoDepthStencil decides the starting D3DRS_ZENABLE: depth testing begins switched
        // on only when the device makes its own depth buffer.
        if (m_core->backend) ApplyDirect3DDefaults(m_core->state, params.EnableAutoDepthStencil);
        BuildBuffers(params);
    }

    const NullDeviceState& State() const { return m_core->state; }
    DeviceCore& Core() const { return *m_core; }
    // Null for an empty slot; index must be below the 4 slots of m_renderTargets.
    NullSurface* RenderTarget(std::size_t index) const { return m_renderTargets[index].get(); }
    NullSurface* DepthStencil() const { return m_depthStencil.get(); }
    IDirect3DBaseTexture9* Texture(std::size_t slot) const { return m_textures[slot].get(); }
    IDirect3DVertexDeclaration9* Declaration() const { return m_declaration.get(); }
    // The bound objects as this runtime's own (null for none or a foreign one), looked up once
    // when bound: a back end reads them on every draw.
    NullDeclaration* OwnDeclaration() const { return m_ownDeclaration; }
    NullIndexBuffer* OwnIndices() const { return m_ownIndices; }
    struct StreamBinding {
        Ref<IDirect3DVertexBuffer9> buffer;
        UINT offset = 0, stride = 0;
        // Needs no reference of its own, because buffer keeps the same object alive. The two have
        // to be set together, as SetStreamSource does.
        NullVertexBuffer* own = nullptr; // `buffer` as this runtime's own, or null
    };
    const StreamBinding& Stream(std::size_t index) const { return m_streams[index]; }
    IDirect3DIndexBuffer9* Indices() const { return m_indices.get(); }
    IDirect3DVertexShader9* VertexShader() const { return m_vertexShader.get(); }
    IDirect3DPixelShader9* PixelShader() const { return m_pixelShader.get(); }
    NullSwapChain* SwapChain() const { return m_swapChain.get(); }
    const NullAdapter& AdapterInfo() const { return m_adapterInfo; }
    const D3DPRESENT_PARAMETERS& Params() const { return m_core->params; }

    HRESULT TestCooperativeLevel() override
    {
        NullFaults& faults = *m_core->faults;
        // An empty queue means the device is usable. Queued results come out one per call, so
        // D3DERR_DEVICELOST followed by D3DERR_DEVICENOTRESET plays through a loss and its
        // recovery step by step.
        if (faults.cooperativeLevel.empty()) return D3D_OK;
        const HRESULT hr = faults.cooperativeLevel.front();
        faults.cooperativeLevel.pop_front();
        return hr;
    }

    UINT GetAvailableTextureMem() override
    {
        const std::uint64_t total = m_core->config->availableTextureMemory;
        // The charges can exceed the limit, since the swap chain and the automatic depth buffer
        // are charged without asking ReserveMemory. The comparison keeps the unsigned subtraction
        // from wrapping.
        return static_cast<UINT>(total > m_core->videoBytes ? total - m_core->videoBytes : 0);
    }

    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override
    {
        Log("Reset", params ? params->BackBufferWidth : 0, params ? params->BackBufferHeight : 0,
               params ? params->Windowed : 0);
        NullFaults& faults = *m_core->faults;
        // Injected results come before the argument checks. A refused Reset leaves the device as
        // it was, because nothing in it is changed until the checks below have passed.
        if (Take(faults.resetLost)) return D3DERR_DEVICELOST;
        if (Take(faults.resetFailures)) return faults.resetFailure;
        if (!params) return D3DERR_INVALIDCALL;
        // Direct3D refuses to reset while the program still holds default-pool resources.
        if (m_core->defaultPoolObjects > 0) return D3DERR_INVALIDCALL;
        // Writes missing values into the caller's structure, so after a successful Reset it shows
        // the size, format and buffer count in use.
        const HRESULT hr = CheckPresentParameters(*m_core->config, m_adapterInfo, *params);
        if (FAILED(hr)) return hr;
        // The running present count and the vertex processing mode are carried over the wipe
        // below; the rest of the record starts afresh.
        const std::uint32_t presents = m_core->state.presentCount;
        const BOOL software = m_core->state.softwareVertexProcessing;
        // Has to come before BuildBuffers, which writes the new targets, viewport and change
        // stamps into this record.
        m_core->state = NullDeviceState{};
        m_core->state.presentCount = presents;
        m_core->state.softwareVertexProcessing = software;
        if (m_core->backend) ApplyDirect3DDefaults(m_core->state, params->EnableAutoDepthStencil);
        // The old buffers are let go before new ones are made, so unless the program still holds
        // them their memory charge is returned first and the two sets are not charged together.
        m_renderTargets = {};
        m_depthStencil = {};
        m_swapChain = {};
        BuildBuffers(*params);
        return D3D_OK;
    }

    HRESULT GetSwapChain(UINT index, IDirect3DSwapChain9** swapChain) override
    {
        if (!swapChain) return D3DERR_INVALIDCALL;
        *swapChain = index == 0 ? m_swapChain.Share() : nullptr;
        return index == 0 ? D3D_OK : D3DERR_INVALIDCALL;
    }

    void SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) override
    {
        Log("SetGammaRamp", swapChain, flags);
        // A null ramp or another chain number is ignored, as the method has no result to report it
        // with. The stored ramp reaches a back end with the next Present.
        if (swapChain == 0 && ramp) m_swapChain->Gamma() = *ramp;
    }

    HRESULT SetDialogBoxMode(BOOL enable) override
    {
        Log("SetDialogBoxMode", enable);
        m_core->state.dialogBoxMode = enable;
        return D3D_OK;
    }

    HRESULT BeginScene() override
    {
        Log("BeginScene");
        // BeginScene and EndScene have to alternate. A second BeginScene fails and leaves the open
        // scene open.
        if (m_core->state.inScene) return D3DERR_INVALIDCALL;
        m_core->state.inScene = true;
        return D3D_OK;
    }

    HRESULT EndScene() override
    {
        Log("EndScene");
        if (!m_core->state.inScene) return D3DERR_INVALIDCALL;
        m_core->state.inScene = false;
        return D3D_OK;
    }

    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override
    {
        Log("Clear", count, flags, color, FloatBits(z), stencil);
        // Count and pointer must agree: 0 with null clears the viewport, a count with rectangles
        // clears parts of it, and a mix of the two is refused.
        if ((count > 0) != (rects != nullptr)) return D3DERR_INVALIDCALL;
        NullSurface* target = m_renderTargets[0].get();
        NullSurface* depth = m_depthStencil.get();
        if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depth) return D3DERR_INVALIDCALL;
        // Stencil can be cleared only in a format that has stencil bits. depth is not null here,
        // because the test above has already refused that case.
        if (flags & D3DCLEAR_STENCIL) {
            const D3DFORMAT df = depth->Desc().Format;
            if (df != D3DFMT_D24S8 && df != D3DFMT_D24X4S4 && df != D3DFMT_D15S1) return D3DERR_INVALIDCALL;
        }
        const D3DVIEWPORT9& vp = m_core->state.viewport;
        RECT area{static_cast<LONG>(vp.X), static_cast<LONG>(vp.Y), static_cast<LONG>(vp.X + vp.Width),
                  static_cast<LONG>(vp.Y + vp.Height)};
        std::vector<RECT> areas;
        if (count == 0) areas.push_back(area);
        // The rectangles are cut to the viewport: with a viewport from 0 to 640, one from 600 to
        // 700 becomes 600 to 640. One that lies outside ends up with right below left, which is
        // what the IsEmpty tests below are for.
        for (DWORD i = 0; i < count; ++i)
            areas.push_back(RECT{std::max(area.left, rects[i].x1), std::max(area.top, rects[i].y1),
                                 std::min(area.right, rects[i].x2), std::min(area.bottom, rects[i].y2)});
        // With a back end the CPU copies stay untouched, so the pixel loops below serve the null
        // runtime alone.
        if (m_core->backend) {
            m_core->backend->Clear(*this, areas, flags, color, z, stencil);
            return D3D_OK;
        }
        for (RECT r : areas) {
            if ((flags & D3DCLEAR_TARGET) && target) {
                RECT t = Clip(r, target->Desc());
                // A clear of the whole target can be noted as one pixel value. FillColour runs
                // only when ClearWithoutStorage refuses, and its use of Row() then creates the
                // pixels.
                const bool whole = t == WholeRect(target->Desc());
                if (!t.IsEmpty() && !target->ClearWithoutStorage(whole, true, color, false, 0.0f, false, 0))
                    FillColour(*target, t, color);
            }
            if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && depth) {
                // The depth buffer may differ in size from render target 0, to which the viewport
                // belongs, so the area is clipped again for this surface.
                RECT t = Clip(r, depth->Desc());
                const FormatInfo& info = *FindFormat(depth->Desc().Format);
                const bool whole = t == WholeRect(depth->Desc());
                if (!t.IsEmpty() && depth->ClearWithoutStorage(whole, false, 0, flags & D3DCLEAR_ZBUFFER, z,
                                                               flags & D3DCLEAR_STENCIL, stencil))
                    continue;
                if (!t.IsEmpty())
                    for (LONG y = t.top; y < t.bottom; ++y)
                        FillDepth(info, flags & D3DCLEAR_ZBUFFER, z, flags & D3DCLEAR_STENCIL, stencil,
                                  depth->Row(static_cast<std::uint32_t>(y)) +
                                      std::uint64_t{info.bitsPerPixel / 8u} * static_cast<std::uint64_t>(t.left),
                                  static_cast<std::uint32_t>(t.Width()));
            }
        }
        return D3D_OK;
    }

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, void*) override
    {
        if (!texture) return D3DERR_INVALIDCALL;
        *texture = nullptr;
        UINT count = 0;
        // count receives the real number of levels, which both the memory check and the
        // constructor need: a caller's levels of 0 stands for the full chain.
        const HRESULT hr = CheckTexture(width, height, levels, usage, format, pool, &count);
        if (FAILED(hr)) return hr;
        const HRESULT memory = ReserveMemory(*m_core, TextureStore::Bytes(width, height, 1, count, format), pool);
        if (FAILED(memory)) return memory;
        *texture = new NullTexture(m_core, width, height, count, usage, format, pool);
        return D3D_OK;
    }

    HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** texture, void*) override
    {
        if (!texture) return D3DERR_INVALIDCALL;
        *texture = nullptr;
        UINT count = 0;
        const HRESULT hr = CheckTexture(edge, edge, levels, usage, format, pool, &count);
        if (FAILED(hr)) return hr;
        // The six faces are checked as one request, with the face count the constructor uses for
        // its charge.
        const HRESULT memory = ReserveMemory(*m_core, TextureStore::Bytes(edge, edge, 6, count, format), pool);
        if (FAILED(memory)) return memory;
        *texture = new NullCubeTexture(m_core, edge, count, usage, format, pool);
        return D3D_OK;
    }

    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               void*) override
    {
        if (!buffer) return D3DERR_INVALIDCALL;
        *buffer = nullptr;
        if (length == 0 || pool == D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
        const HRESULT memory = ReserveMemory(*m_core, length, pool);
        if (FAILED(memory)) return memory;
        D3DVERTEXBUFFER_DESC desc;
        desc.Usage = usage;
        desc.Pool = pool;
        desc.Size = length;
        desc.FVF = fvf;
        *buffer = new NullVertexBuffer(m_core, desc);
        return D3D_OK;
    }

    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                              void*) override
    {
        if (!buffer) return D3DERR_INVALIDCALL;
        *buffer = nullptr;
        if (length == 0 || pool == D3DPOOL_SCRATCH || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
            return D3DERR_INVALIDCALL;
        const HRESULT memory = ReserveMemory(*m_core, length, pool);
        if (FAILED(memory)) return memory;
        D3DINDEXBUFFER_DESC desc;
        desc.Format = format;
        desc.Usage = usage;
        desc.Pool = pool;
        desc.Size = length;
        *buffer = new NullIndexBuffer(m_core, desc);
        return D3D_OK;
    }

    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD quality, BOOL, IDirect3DSurface9** surface, void*) override
    {
        if (!surface) return D3DERR_INVALIDCALL;
        *surface = nullptr;
        if (width == 0 || height == 0 || !IsDepthFormat(format) || !MultiSampleOk(multiSample, quality))
            return D3DERR_INVALIDCALL;
        const HRESULT memory = ReserveMemory(*m_core, SurfaceBytes(format, width, height), D3DPOOL_DEFAULT);
        if (FAILED(memory)) return memory;
        auto* s = new NullSurface(
            MakeDesc(format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, width, height, multiSample, quality),
            format == D3DFMT_D16_LOCKABLE);
        // Counted, unlike the automatic depth buffer: the program owns this surface and has to
        // release it before Reset can succeed.
        s->Charge(m_core, true);
        if (m_core->backend) s->AttachBackend(m_core->backend, nullptr, 0, 0);
        *surface = s;
        return D3D_OK;
    }

    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, void*) override
    {
        if (!surface) return D3DERR_INVALIDCALL;
        *surface = nullptr;
        const FormatInfo* info = FindFormat(format);
        if (width == 0 || height == 0 || !info || info->kind == FormatInfo::Index || info->kind == FormatInfo::Depth ||
            pool == D3DPOOL_MANAGED)
            return D3DERR_INVALIDCALL;
        const HRESULT memory = ReserveMemory(*m_core, SurfaceBytes(format, width, height), pool);
        if (FAILED(memory)) return memory;
        auto* s = new NullSurface(MakeDesc(format, 0, pool, width, height), true);
        // No back end is attached, so the pixels live in CPU memory even in the default pool, and
        // the hooks around CPU access do nothing for this surface.
        s->Charge(m_core, true);
        *surface = s;
        return D3D_OK;
    }

    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override
    {
        if (!elements || !declaration) return D3DERR_INVALIDCALL;
        *declaration = nullptr;
        std::vector<D3DVERTEXELEMENT9> list;
        // The array comes without a length. The walk ends at the element whose Stream is 0xFF and
        // allows up to 64 elements before it; 65 elements without that marker make the call fail.
        for (std::size_t i = 0; i < 65; ++i) {
            if (elements[i].Stream == 0xFF) {
                *declaration = new NullDeclaration(std::move(list));
                return D3D_OK;
            }
            if (elements[i].Type > D3DDECLTYPE_UNUSED) return D3DERR_INVALIDCALL;
            list.push_back(elements[i]);
        }
        return D3DERR_INVALIDCALL;
    }

    HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override
    {
        if (!shader) return D3DERR_INVALIDCALL;
        *shader = nullptr;
        std::vector<DWORD> tokens = CopyShaderTokens(function, d9shader::ShaderType::Vertex);
        // CopyShaderTokens returns an empty list both for a null pointer and for code it refuses,
        // so one test covers the two.
        if (tokens.empty()) return D3DERR_INVALIDCALL;
        auto* created = new NullShader<IDirect3DVertexShader9>(std::move(tokens));
        if (m_core->backend &&
            !m_core->backend->AcceptShader(*created, created->Tokens(), d9shader::ShaderType::Vertex)) {
            // Drops the creation reference and with it the shader, including data the back end may
            // have attached to it before refusing.
            created->Release();
            return D3DERR_INVALIDCALL;
        }
        *shader = created;
        return D3D_OK;
    }

    HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override
    {
        if (!shader) return D3DERR_INVALIDCALL;
        *shader = nullptr;
        std::vector<DWORD> tokens = CopyShaderTokens(function, d9shader::ShaderType::Pixel);
        if (tokens.empty()) return D3DERR_INVALIDCALL;
        auto* created = new NullShader<IDirect3DPixelShader9>(std::move(tokens));
        // As with vertex shaders, the out pointer stays null until the back end has accepted the
        // code.
        if (m_core->backend &&
            !m_core->backend->AcceptShader(*created, created->Tokens(), d9shader::ShaderType::Pixel)) {
            created->Release();
            return D3DERR_INVALIDCALL;
        }
        *shader = created;
        return D3D_OK;
    }

    HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override
    {
        // The configured list is asked first, and a back end can still refuse a type that is on
        // it. query may be null, in which case the call only tells whether the type is supported.
        if (!Contains(m_core->config->queryTypes, type)) return D3DERR_NOTAVAILABLE;
        if (m_core->backend) {
            IDirect3DQuery9* q = m_core->backend->CreateQuery(type);
            if (!q) return D3DERR_NOTAVAILABLE;
            // Without an out pointer nobody would own the new query, so it is released at once.
            if (query)
                *query = q;
            else
                q->Release();
            return D3D_OK;
        }
        if (query) *query = new NullQuery(type);
        return D3D_OK;
    }

    HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) override
    {
        Log("UpdateTexture", SerialOf(source), SerialOf(dest));
        TextureStore* s = StoreOf(source);
        TextureStore* d = StoreOf(dest);
        // The two textures must be of one kind and one format. Equal kinds also mean equal face
        // counts, so the copy loop can use one face index for both.
        if (!s || !d || source->GetType() != dest->GetType() || s->Pool() != D3DPOOL_SYSTEMMEM ||
            d->Pool() != D3DPOOL_DEFAULT || s->Format() != d->Format())
            return D3DERR_INVALIDCALL;
        // The source may have more levels than the destination: its level whose size matches
        // the destination's top level is copied first.
        UINT first = 0;
        // With a 256-wide source of 4 levels and a 64-wide destination, 256 and 128 are passed
        // over and first becomes 2. Two source levels are left then, so a destination with 3 is
        // refused below.
        while (first < s->Levels() && s->Surface(0, first)->Desc().Width > d->Surface(0, 0)->Desc().Width)
            ++first;
        // The search looked at widths alone, so the heights have to be compared as well.
        if (first >= s->Levels() || s->Surface(0, first)->Desc().Width != d->Surface(0, 0)->Desc().Width ||
            s->Surface(0, first)->Desc().Height != d->Surface(0, 0)->Desc().Height)
            return D3DERR_INVALIDCALL;
        const UINT levels = (d->Usage() & D3DUSAGE_AUTOGENMIPMAP) ? 1 : d->Levels();
        if (s->Levels() - first < levels) return D3DERR_INVALIDCALL;
        // The destination needs no PrepareCpuAccess, because its levels are overwritten
        // completely. Equal formats and sizes give equal layouts, which allows one memcpy per
        // level.
        for (UINT face = 0; face < d->Faces(); ++face)
            for (UINT level = 0; level < levels; ++level) {
                NullSurface* from = s->Surface(face, first + level);
                NullSurface* to = d->Surface(face, level);
                std::memcpy(
                    to->Bits(), from->Bits(),
                    static_cast<std::size_t>(SurfaceBytes(to->Desc().Format, to->Desc().Width, to->Desc().Height)));
                to->FinishCpuWrite();
            }
        return D3D_OK;
    }

    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) override
    {
        Log("GetRenderTargetData", SerialOf(renderTarget), SerialOf(dest));
        NullSurface* s = AsNullSurface(renderTarget);
        NullSurface* d = AsNullSurface(dest);
        // Size and format must agree, so CopyPixels takes its plain copy path and neither scales
        // nor converts.
        if (!s || !d || !s->IsRenderTarget() || s->Desc().MultiSampleType != D3DMULTISAMPLE_NONE ||
            d->Desc().Pool != D3DPOOL_SYSTEMMEM || s->Desc().Width != d->Desc().Width ||
            s->Desc().Height != d->Desc().Height || s->Desc().Format != d->Desc().Format)
            return D3DERR_INVALIDCALL;
        // This is where drawn pixels reach the CPU: if the back end has drawn into the target
        // since the last read back, it downloads them now.
        s->PrepareCpuAccess();
        CopyPixels(*s, WholeRect(s->Desc()), *d, WholeRect(d->Desc()), false);
        d->FinishCpuWrite();
        return D3D_OK;
    }

    HRESULT GetFrontBufferData(UINT swapChain, IDirect3DSurface9* dest) override
    {
        Log("GetFrontBufferData", swapChain, SerialOf(dest));
        if (swapChain != 0) return D3DERR_INVALIDCALL;
        return m_swapChain->GetFrontBufferData(dest);
    }

    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override
    {
        Log("StretchRect", SerialOf(source), SerialOf(dest), filter);
        NullSurface* s = AsNullSurface(source);
        NullSurface* d = AsNullSurface(dest);
        // The filter may be none, point or linear, and the first two both give nearest sampling in
        // CopyPixels. A surface cannot be copied onto itself, so the row copies there do not
        // overlap.
        if (!s || !d || s == d || s->Desc().Pool != D3DPOOL_DEFAULT || d->Desc().Pool != D3DPOOL_DEFAULT ||
            filter > D3DTEXF_LINEAR)
            return D3DERR_INVALIDCALL;
        const RECT from = sourceRect ? *sourceRect : WholeRect(s->Desc());
        const RECT to = destRect ? *destRect : WholeRect(d->Desc());
        if (!RectInside(from, s->Desc()) || !RectInside(to, d->Desc())) return D3DERR_INVALIDCALL;
        s->PrepareCpuAccess();
        // The destination is brought up to date as well: the rectangle may cover only a part of
        // it, and the rest has to survive the upload that follows.
        d->PrepareCpuAccess();
        if (!CopyPixels(*s, from, *d, to, filter == D3DTEXF_LINEAR)) return D3DERR_INVALIDCALL;
        d->FinishCpuWrite();
        return D3D_OK;
    }

    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override
    {
        Log("ColorFill", SerialOf(surface), color);
        NullSurface* s = AsNullSurface(surface);
        if (!s || s->Desc().Pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
        const RECT area = rect ? *rect : WholeRect(s->Desc());
        if (!RectInside(area, s->Desc())) return D3DERR_INVALIDCALL;
        // Needed for a fill of part of the surface, because the whole CPU copy counts as the
        // newest afterwards.
        s->PrepareCpuAccess();
        if (!FillColour(*s, area, color)) return D3DERR_INVALIDCALL;
        s->FinishCpuWrite();
        return D3D_OK;
    }

    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override
    {
        Log("SetRenderTarget", index, SerialOf(surface));
        NullSurface* s = AsNullSurface(surface);
        // Slot 0 must hold a surface, which SetViewport relies on; the other slots can be emptied
        // with null. The second bound follows NumSimultaneousRTs, raised to 1 if the adapter
        // reports 0. A foreign surface is refused because s is null while surface is not.
        if (index >= m_renderTargets.size() || index >= std::max<DWORD>(1, m_adapterInfo.caps.NumSimultaneousRTs) ||
            (index == 0 && !s) || (surface && (!s || !s->IsRenderTarget())))
            return D3DERR_INVALIDCALL;
        m_renderTargets[index] = Ref<NullSurface>(s);
        // The serial in the record and the reference in m_renderTargets have to change together:
        // the record is what gets compared, the reference is what keeps the surface alive.
        m_core->state.renderTargets[index] = SerialOf(s);
        m_core->state.bindingSerial = NextNullStateSerial();
        // A new first target sets viewport and scissor to its full size, so a viewport meant for
        // part of it has to be set after the target. The viewport stamp moves only if the values
        // differ.
        if (index == 0) {
            StoreStamped(m_core->state.viewport, D3DVIEWPORT9{0, 0, s->Desc().Width, s->Desc().Height, 0.0f, 1.0f},
                         m_core->state.viewportSerial);
            m_core->state.scissor = WholeRect(s->Desc());
        }
        return D3D_OK;
    }

    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override
    {
        if (!surface || index >= m_renderTargets.size()) return D3DERR_INVALIDCALL;
        *surface = m_renderTargets[index].Share();
        // An empty slot is reported as D3DERR_NOTFOUND with a null surface, which tells it apart
        // from bad arguments.
        return *surface ? D3D_OK : D3DERR_NOTFOUND;
    }

    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override
    {
        Log("SetDepthStencilSurface", SerialOf(surface));
        NullSurface* s = AsNullSurface(surface);
        // Null is allowed and unbinds the depth buffer; a Clear that asks for depth or stencil
        // then fails.
        if (surface && (!s || !(s->Desc().Usage & D3DUSAGE_DEPTHSTENCIL))) return D3DERR_INVALIDCALL;
        m_depthStencil = Ref<NullSurface>(s);
        m_core->state.depthStencil = SerialOf(s);
        m_core->state.bindingSerial = NextNullStateSerial();
        return D3D_OK;
    }

    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override
    {
        if (!surface) return D3DERR_INVALIDCALL;
        *surface = m_depthStencil.Share();
        return *surface ? D3D_OK : D3DERR_NOTFOUND;
    }

    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override
    {
        // Tested before the call is logged, because logging reads the fields through the pointer.
        if (!viewport) return D3DERR_INVALIDCALL;
        Log("SetViewport", viewport->X, viewport->Y, viewport->Width, viewport->Height, FloatBits(viewport->MinZ),
               FloatBits(viewport->MaxZ));
        const D3DSURFACE_DESC& target = m_renderTargets[0]->Desc();
        // Added in 64 bits, so X = 0xFFFFFFFF with Width = 1 cannot wrap to 0 and pass. Slot 0 can
        // be used without a test because SetRenderTarget refuses to empty it.
        if (std::uint64_t{viewport->X} + viewport->Width > target.Width ||
            std::uint64_t{viewport->Y} + viewport->Height > target.Height)
            return D3DERR_INVALIDCALL;
        StoreStamped(m_core->state.viewport, *viewport, m_core->state.viewportSerial);
        return D3D_OK;
    }

    HRESULT SetScissorRect(const RECT* rect) override
    {
        if (!rect) return D3DERR_INVALIDCALL;
        Log("SetScissorRect", rect->left, rect->top, rect->right, rect->bottom);
        // Stored without a comparison, so setting the same rectangle again still counts as a
        // change to the bindings.
        m_core->state.scissor = *rect;
        m_core->state.bindingSerial = NextNullStateSerial();
        return D3D_OK;
    }

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override
    {
        Log("SetTransform", state);
        if (!matrix) return D3DERR_INVALIDCALL;
        NullDeviceState& s = m_core->state;
        // World, view and projection have a stamp each, while the eight texture matrices share
        // environmentSerial. One world matrix is kept, so D3DTS_WORLD plus an index falls through
        // to the refusal.
        if (state == D3DTS_WORLD)
            StoreStamped(s.world, *matrix, s.worldSerial);
        else if (state == D3DTS_VIEW)
            StoreStamped(s.view, *matrix, s.viewSerial);
        else if (state == D3DTS_PROJECTION)
            StoreStamped(s.projection, *matrix, s.projectionSerial);
        else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
            StoreStamped(s.textureTransforms[state - D3DTS_TEXTURE0], *matrix, s.environmentSerial);
        else
            return D3DERR_INVALIDCALL;
        return D3D_OK;
    }

    HRESULT SetMaterial(const D3DMATERIAL9* material) override
    {
        Log("SetMaterial");
        if (!material) return D3DERR_INVALIDCALL;
        StoreStamped(m_core->state.material, *material, m_core->state.environmentSerial);
        return D3D_OK;
    }

    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override
    {
        Log("SetLight", index);
        // The cap bounds how far a stray index can grow the lists: 4095 is the highest that is
        // accepted.
        if (!light || index >= 4096) return D3DERR_INVALIDCALL;
        NullDeviceState& s = m_core->state;
        // lights and lightEnabled grow together, so an index that fits one fits the other.
        // LightEnable tests the size of lights alone and depends on that.
        if (s.lights.size() <= index) {
            s.lights.resize(index + 1);
            s.lightEnabled.resize(index + 1);
        }
        StoreStamped(s.lights[index], *light, s.environmentSerial);
        return D3D_OK;
    }

    HRESULT LightEnable(DWORD index, BOOL enable) override
    {
        Log("LightEnable", index, enable);
        if (index >= 4096) return D3DERR_INVALIDCALL;
        NullDeviceState& s = m_core->state;
        if (s.lights.size() <= index) {
            // Enabling a light that was never set gives it the default light, as Direct3D does.
            s.lights.resize(index + 1);
            s.lightEnabled.resize(index + 1);
        }
        // The comparison with FALSE turns values such as 2 into true first, so enabling a light
        // that is already on does not count as a change.
        if (s.lightEnabled[index] != (enable != FALSE)) {
            s.lightEnabled[index] = enable != FALSE;
            s.environmentSerial = NextNullStateSerial();
        }
        return D3D_OK;
    }

    HRESULT SetClipPlane(DWORD index, const float* plane) override
    {
        Log("SetClipPlane", index);
        if (!plane || index >= m_core->state.clipPlanes.size()) return D3DERR_INVALIDCALL;
        // Four floats are read from plane. Gathering them in an array lets StoreStamped compare
        // and store the plane as one value.
        std::array<float, 4> value;
        std::copy(plane, plane + 4, value.begin());
        StoreStamped(m_core->state.clipPlanes[index], value, m_core->state.environmentSerial);
        return D3D_OK;
    }

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        Log("SetRenderState", state, value);
        if (state >= kRenderStateCount) return D3DERR_INVALIDCALL;
        StoreStamped(m_core->state.renderStates[state], value, m_core->state.environmentSerial);
        return D3D_OK;
    }

    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override
    {
        Log("SetTexture", stage, SerialOf(texture));
        const int slot = SamplerSlot(stage);
        if (slot < 0) return D3DERR_INVALIDCALL;
        // The slot keeps a reference, so the program may release a texture that is still bound. A
        // null texture empties the slot and is recorded as serial 0.
        m_textures[static_cast<std::size_t>(slot)] = Ref<IDirect3DBaseTexture9>(texture);
        m_core->state.textures[static_cast<std::size_t>(slot)] = SerialOf(texture);
        m_core->state.bindingSerial = NextNullStateSerial();
        return D3D_OK;
    }

    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override
    {
        Log("SetTextureStageState", stage, type, value);
        if (stage >= kTextureStageCount || type >= kTextureStageStateCount) return D3DERR_INVALIDCALL;
        StoreStamped(m_core->state.stageStates[stage][type], value, m_core->state.environmentSerial);
        return D3D_OK;
    }

    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override
    {
        Log("SetSamplerState", sampler, type, value);
        const int slot = SamplerSlot(sampler);
        if (slot < 0 || type >= kSamplerStateCount) return D3DERR_INVALIDCALL;
        // Sampler states are stamped together with the bound textures, while texture stage states
        // go under environmentSerial.
        StoreStamped(m_core->state.samplerStates[static_cast<std::size_t>(slot)][type], value,
                     m_core->state.bindingSerial);
        return D3D_OK;
    }

    HRESULT SetSoftwareVertexProcessing(BOOL software) override
    {
        Log("SetSoftwareVertexProcessing", software);
        m_core->state.softwareVertexProcessing = software;
        return D3D_OK;
    }

    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override
    {
        Log("SetVertexDeclaration", SerialOf(declaration));
        // A declaration and an FVF exclude each other: this call sets fvf to 0 and SetFVF drops
        // the declaration, so at most one of them describes the vertices.
        m_declaration = Ref<IDirect3DVertexDeclaration9>(declaration);
        m_ownDeclaration = dynamic_cast<NullDeclaration*>(declaration);
        m_core->state.declaration = SerialOf(declaration);
        m_core->state.fvf = 0;
        m_core->state.streamSerial = NextNullStateSerial();
        return D3D_OK;
    }

    HRESULT SetFVF(DWORD fvf) override
    {
        Log("SetFVF", fvf);
        m_core->state.fvf = fvf;
        m_declaration = {};
        m_ownDeclaration = nullptr;
        m_core->state.declaration = 0;
        m_core->state.streamSerial = NextNullStateSerial();
        return D3D_OK;
    }

    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override
    {
        Log("SetStreamSource", stream, SerialOf(buffer), offset, stride);
        if (stream >= 16) return D3DERR_INVALIDCALL;
        m_streams[stream] =
            StreamBinding{Ref<IDirect3DVertexBuffer9>(buffer), offset, stride, dynamic_cast<NullVertexBuffer*>(buffer)};
        m_core->state.streamSerial = NextNullStateSerial();
        // Stream 0 is kept a second time in m_stream0 and in the record. The draw calls test
        // m_stream0 and are refused while it is empty.
        if (stream == 0) {
            m_stream0 = Ref<IDirect3DVertexBuffer9>(buffer);
            m_core->state.stream0 = SerialOf(buffer);
            m_core->state.stream0Offset = offset;
            m_core->state.stream0Stride = stride;
        }
        return D3D_OK;
    }

    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override
    {
        Log("SetIndices", SerialOf(buffer));
        m_indices = Ref<IDirect3DIndexBuffer9>(buffer);
        m_ownIndices = dynamic_cast<NullIndexBuffer*>(buffer);
        m_core->state.indices = SerialOf(buffer);
        m_core->state.bindingSerial = NextNullStateSerial();
        return D3D_OK;
    }

    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override
    {
        Log("SetVertexShader", SerialOf(shader));
        m_vertexShader = Ref<IDirect3DVertexShader9>(shader);
        m_core->state.vertexShader = SerialOf(shader);
        m_core->state.bindingSerial = NextNullStateSerial();
        return D3D_OK;
    }

    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override
    {
        Log("SetVertexShaderConstantF", start, count);
        return StoreConstants(m_core->state.vertexConstantsF, start, data, count);
    }

    HRESULT SetVertexShaderConstantI(UINT start, const int* data, UINT count) override
    {
        Log("SetVertexShaderConstantI", start, count);
        return StoreConstants(m_core->state.vertexConstantsI, start, data, count);
    }

    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override
    {
        Log("SetPixelShader", SerialOf(shader));
        m_pixelShader = Ref<IDirect3DPixelShader9>(shader);
        m_core->state.pixelShader = SerialOf(shader);
        m_core->state.bindingSerial = NextNullStateSerial();
        return D3D_OK;
    }

    HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override
    {
        Log("SetPixelShaderConstantF", start, count);
        return StoreConstants(m_core->state.pixelConstantsF, start, data, count);
    }

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override
    {
        Log("DrawPrimitive", type, startVertex, primitiveCount);
        if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN || !m_stream0) return D3DERR_INVALIDCALL;
        // Counted once the checks have passed, so refused draws do not show up here. A draw that
        // the back end then fails has still been counted.
        ++m_core->state.drawCount;
        if (m_core->backend) {
            DrawCall call;
            call.type = type;
            call.startVertex = startVertex;
            call.primitiveCount = primitiveCount;
            return m_core->backend->Draw(*this, call);
        }
        return D3D_OK;
    }

    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT vertexCount,
                                 UINT startIndex, UINT primitiveCount) override
    {
        Log("DrawIndexedPrimitive", type, baseVertex, minIndex, vertexCount, startIndex, primitiveCount);
        if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN || !m_stream0 || !m_indices) return D3DERR_INVALIDCALL;
        ++m_core->state.drawCount;
        if (m_core->backend) {
            DrawCall call;
            call.type = type;
            call.indexed = true;
            call.baseVertex = baseVertex;
            call.minIndex = minIndex;
            call.vertexCount = vertexCount;
            call.startIndex = startIndex;
            call.primitiveCount = primitiveCount;
            return m_core->backend->Draw(*this, call);
        }
        return D3D_OK;
    }

    // Used by both CreateDevice and Reset, and static because the first of them calls it before a
    // device exists. It completes params in place, so the code after it sees final sizes, format
    // and buffer count.
    static HRESULT CheckPresentParameters(const NullConfig& config, const NullAdapter& adapter,
                                          D3DPRESENT_PARAMETERS& params)
    {
        if (params.BackBufferCount > 3 || params.SwapEffect < D3DSWAPEFFECT_DISCARD ||
            params.SwapEffect > D3DSWAPEFFECT_COPY)
            return D3DERR_INVALIDCALL;
        if (params.MultiSampleType != D3DMULTISAMPLE_NONE && params.SwapEffect != D3DSWAPEFFECT_DISCARD)
            return D3DERR_INVALIDCALL;
        // The type is tested against the highest known value before it indexes
        // multiSampleQualities. A type with 0 quality levels is unsupported: even quality 0 fails,
        // because 0 >= 0.
        if (params.MultiSampleType > D3DMULTISAMPLE_16_SAMPLES ||
            (params.MultiSampleType != D3DMULTISAMPLE_NONE &&
             params.MultiSampleQuality >= config.multiSampleQualities[params.MultiSampleType]))
            return D3DERR_INVALIDCALL;
        // A window may leave its size and format open and gets the configured client size and the
        // desktop format. Full screen has to name a mode the adapter lists; a refresh rate of 0
        // accepts whatever rate that mode has.
        if (params.Windowed) {
            if (params.BackBufferWidth == 0) params.BackBufferWidth = config.windowClientWidth;
            if (params.BackBufferHeight == 0) params.BackBufferHeight = config.windowClientHeight;
            if (params.BackBufferFormat == D3DFMT_UNKNOWN) params.BackBufferFormat = adapter.desktopMode.Format;
        } else {
            const bool found = std::any_of(adapter.modes.begin(), adapter.modes.end(), [&](const D3DDISPLAYMODE& m) {
                return m.Width == params.BackBufferWidth && m.Height == params.BackBufferHeight &&
                       (params.FullScreen_RefreshRateInHz == 0 || m.RefreshRate == params.FullScreen_RefreshRateInHz);
            });
            if (!found) return D3DERR_INVALIDCALL;
        }
        // Placed after the defaults are filled in, so a windowed caller's D3DFMT_UNKNOWN has
        // already been replaced by a real format.
        if (!Contains(config.backBufferFormats, params.BackBufferFormat)) return D3DERR_INVALIDCALL;
        if (params.EnableAutoDepthStencil && !Contains(config.depthFormats, params.AutoDepthStencilFormat))
            return D3DERR_INVALIDCALL;
        // There has to be at least one back buffer, because render target 0 and Present both use
        // the first.
        if (params.BackBufferCount == 0) params.BackBufferCount = 1;
        return D3D_OK;
    }

private:
    void BuildBuffers(const D3DPRESENT_PARAMETERS& params)
    {
        m_core->params = params;
        D3DDISPLAYMODE desktop = m_adapterInfo.desktopMode;
        m_swapChain = Ref<NullSwapChain>::Adopt(new NullSwapChain(m_core, params, desktop));
        NullSurface* back = m_swapChain->BackBuffer(0);
        // The swap chain already owns this surface, so slot 0 adds a reference of its own and does
        // not adopt one.
        m_renderTargets[0] = Ref<NullSurface>(back);
        m_core->state.renderTargets[0] = SerialOf(back);
        // The automatic depth buffer takes its size and multisampling from the back buffer, so the
        // two fit together when drawing.
        if (params.EnableAutoDepthStencil) {
            auto* depth = new NullSurface(MakeDesc(params.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL,
                                                   D3DPOOL_DEFAULT, params.BackBufferWidth, params.BackBufferHeight,
                                                   params.MultiSampleType, params.MultiSampleQuality),
                                          params.AutoDepthStencilFormat == D3DFMT_D16_LOCKABLE);
            depth->Charge(m_core, false);
            if (m_core->backend) depth->AttachBackend(m_core->backend, nullptr, 0, 0);
            m_depthStencil = Ref<NullSurface>::Adopt(depth);
            m_core->state.depthStencil = SerialOf(depth);
        }
        // Stamped without a comparison: the surfaces are new objects, so they must be bound again
        // even when size and format equal the old ones.
        m_core->state.bindingSerial = NextNullStateSerial();
        m_core->state.viewportSerial = NextNullStateSerial();
        m_core->state.viewport = D3DVIEWPORT9{0, 0, params.BackBufferWidth, params.BackBufferHeight, 0.0f, 1.0f};
        m_core->state.scissor =
            RECT{0, 0, static_cast<LONG>(params.BackBufferWidth), static_cast<LONG>(params.BackBufferHeight)};
    }

    HRESULT CheckTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, UINT* count)
    {
        const FormatInfo* info = FindFormat(format);
        if (width == 0 || height == 0 || !info || info->kind == FormatInfo::Index || info->kind == FormatInfo::Video)
            return D3DERR_INVALIDCALL;
        if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && pool != D3DPOOL_DEFAULT)
            return D3DERR_INVALIDCALL;
        if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
        // Depth format and depth usage have to come together; either one without the other is
        // refused.
        if ((info->kind == FormatInfo::Depth) != ((usage & D3DUSAGE_DEPTHSTENCIL) != 0)) return D3DERR_INVALIDCALL;
        // A pixel back end refuses sizes beyond what it reports before any memory is taken (the
        // null runtime answers them with its memory accounting).
        const D3DCAPS9& caps = m_adapterInfo.caps;
        if (m_core->backend && (width > caps.MaxTextureWidth || height > caps.MaxTextureHeight))
            return D3DERR_INVALIDCALL;
        const UINT full = FullMipCount(width, height);
        // A chain cannot go beyond its smallest level. After this test 0 is replaced by the full
        // count, except that D3DUSAGE_AUTOGENMIPMAP gives the texture a single level.
        if (levels > full) return D3DERR_INVALIDCALL;
        *count = (usage & D3DUSAGE_AUTOGENMIPMAP) ? 1 : levels == 0 ? full : levels;
        return D3D_OK;
    }

    bool MultiSampleOk(D3DMULTISAMPLE_TYPE type, DWORD quality) const
    {
        if (type == D3DMULTISAMPLE_NONE) return true;
        return type <= D3DMULTISAMPLE_16_SAMPLES && quality < m_core->config->multiSampleQualities[type];
    }

    static int SamplerSlot(DWORD sampler)
    {
        // Ordinary samplers keep their number. The displacement sampler and the four vertex
        // samplers, numbered from 256, are packed behind them: D3DVERTEXTEXTURESAMPLER0 + 3 lands
        // in slot kSamplerCount + 4. Other numbers give -1, which the setters turn into an error.
        if (sampler < kSamplerCount) return static_cast<int>(sampler);
        if (sampler >= D3DDMAPSAMPLER && sampler <= D3DVERTEXTEXTURESAMPLER0 + 3)
            return static_cast<int>(kSamplerCount + (sampler - D3DDMAPSAMPLER));
        return -1;
    }

    static RECT Clip(RECT r, const D3DSURFACE_DESC& desc)
    {
        // Can return an inverted rectangle when r lies outside the surface, so Clear tests the
        // result with IsEmpty before using it.
        r.left = std::max<LONG>(r.left, 0);
        r.top = std::max<LONG>(r.top, 0);
        r.right = std::min<LONG>(r.right, static_cast<LONG>(desc.Width));
        r.bottom = std::min<LONG>(r.bottom, static_cast<LONG>(desc.Height));
        return r;
    }

    template <typename... A> void Log(const char* name, A... arguments)
    {
        if (m_core->record) Record(name, arguments...);
    }

    template <typename T> static HRESULT StoreConstants(std::vector<T>& store, UINT start, const T* data, UINT count)
    {
        // start and count are in registers of four values. With 256 registers, start 254 with
        // count 2 passes and count 3 fails; the sum is done in 64 bits so that it cannot wrap. A
        // refused call stores nothing.
        if (!data || std::uint64_t{start} + count > store.size() / 4) return D3DERR_INVALIDCALL;
        std::copy(data, data + std::size_t{count} * 4, store.begin() + std::size_t{start} * 4);
        return D3D_OK;
    }

    std::shared_ptr<DeviceCore> m_core;
    // A copy, so the device keeps the adapter data it was created with even if the configuration
    // changes later.
    NullAdapter m_adapterInfo;
    Ref<NullSwapChain> m_swapChain;
    std::array<Ref<NullSurface>, 4> m_renderTargets;
    Ref<NullSurface> m_depthStencil;
    std::array<Ref<IDirect3DBaseTexture9>, kSamplerSlotCount> m_textures;
    Ref<IDirect3DVertexDeclaration9> m_declaration;
    // Points at the object that m_declaration keeps alive, so the setters always change the two
    // together.
    NullDeclaration* m_ownDeclaration = nullptr;
    Ref<IDirect3DVertexBuffer9> m_stream0;
    std::array<StreamBinding, 16> m_streams;
    Ref<IDirect3DIndexBuffer9> m_indices;
    NullIndexBuffer* m_ownIndices = nullptr;
    Ref<IDirect3DVertexShader9> m_vertexShader;
    Ref<IDirect3DPixelShader9> m_pixelShader;
};

// ---- runtime ----------------------------------------------------------------------------

// The runtime object. The null runtime answers from the process-wide configuration and
// faults; a pixel back end passes its own configuration and makes each device's core (with
// its back end and no injected faults).
class NullDirect3D final : public NullObject<IDirect3D9> {
public:
    // Makes a device's core; `window` is the device window (the focus window when the
    // parameters name none).
    using CoreFactory = std::function<std::shared_ptr<DeviceCore>(const D3DPRESENT_PARAMETERS&, HWND window)>;
    // Leaves both members empty, which makes this the null runtime: Config() then falls back to
    // the process-wide configuration and CreateDevice to the process-wide faults.
    NullDirect3D() = default;
    NullDirect3D(std::shared_ptr<const NullConfig> config, CoreFactory makeCore)
        : m_ownConfig(std::move(config)), m_makeCore(std::move(makeCore))
    {
    }

    UINT GetAdapterCount() override { return static_cast<UINT>(Config().adapters.size()); }

    HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) override
    {
        const NullAdapter* a = Adapter(adapter);
        if (!a || !identifier) return D3DERR_INVALIDCALL;
        *identifier = a->identifier;
        return D3D_OK;
    }

    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override
    {
        const NullAdapter* a = Adapter(adapter);
        if (!a) return 0;
        return static_cast<UINT>(std::count_if(a->modes.begin(), a->modes.end(),
                                               [format](const D3DDISPLAYMODE& m) { return m.Format == format; }));
    }

    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* out) override
    {
        const NullAdapter* a = Adapter(adapter);
        if (!a || !out) return D3DERR_INVALIDCALL;
        // index counts modes of the requested format alone, because && evaluates index-- only on a
        // match. With index 1 the first matching mode lowers it to 0 and the second one is
        // returned. Indexes below the result of GetAdapterModeCount therefore succeed.
        for (const D3DDISPLAYMODE& mode : a->modes)
            if (mode.Format == format && index-- == 0) {
                *out = mode;
                return D3D_OK;
            }
        return D3DERR_INVALIDCALL;
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        const NullAdapter* a = Adapter(adapter);
        if (!a || !mode) return D3DERR_INVALIDCALL;
        *mode = a->desktopMode;
        return D3D_OK;
    }

    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL) override
    {
        if (!Adapter(adapter)) return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
        return Contains(Config().displayFormats, adapterFormat) &&
                       Contains(Config().backBufferFormats, backBufferFormat)
                   ? D3D_OK
                   : D3DERR_NOTAVAILABLE;
    }

    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override
    {
        if (!Adapter(adapter)) return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL || !Contains(Config().displayFormats, adapterFormat)) return D3DERR_NOTAVAILABLE;
        const NullConfig& c = Config();
        bool ok;
        // Usage decides before the resource type: a texture asked for as a render target is looked
        // up in renderTargetFormats and not in textureFormats.
        if (usage & D3DUSAGE_DEPTHSTENCIL)
            ok = Contains(c.depthFormats, checkFormat);
        else if (usage & D3DUSAGE_RENDERTARGET)
            ok = Contains(c.renderTargetFormats, checkFormat);
        else if (resourceType == D3DRTYPE_SURFACE)
            ok = Contains(c.surfaceFormats, checkFormat);
        else if (resourceType == D3DRTYPE_TEXTURE || resourceType == D3DRTYPE_CUBETEXTURE)
            ok = Contains(c.textureFormats, checkFormat);
        else
            ok = false;
        return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE multiSample,
                                       DWORD* qualityLevels) override
    {
        if (!Adapter(adapter) || multiSample > D3DMULTISAMPLE_16_SAMPLES) return D3DERR_INVALIDCALL;
        const DWORD levels = multiSample == D3DMULTISAMPLE_NONE ? 1 : Config().multiSampleQualities[multiSample];
        // Written even when the answer is D3DERR_NOTAVAILABLE, so a caller can read 0 levels for
        // an unsupported type.
        if (qualityLevels) *qualityLevels = levels;
        return type == D3DDEVTYPE_HAL && levels > 0 ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override
    {
        const NullAdapter* a = Adapter(adapter);
        if (!a || !caps) return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
        *caps = a->caps;
        // Overwrites the stored ordinal with the number that was asked for, so the two agree
        // whatever the configuration holds.
        caps->AdapterOrdinal = adapter;
        return D3D_OK;
    }

    HMONITOR GetAdapterMonitor(UINT adapter) override
    {
        const NullAdapter* a = Adapter(adapter);
        return a ? a->monitor : 0;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD behaviourFlags, D3DPRESENT_PARAMETERS* params,
                         IDirect3DDevice9** device) override
    {
        if (!device) return D3DERR_INVALIDCALL;
        *device = nullptr;
        const NullAdapter* a = Adapter(adapter);
        if (!a || !params) return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
        // A runtime that has a core factory looks at its private m_noFaults, so failures injected
        // for the null runtime do not reach it.
        NullFaults& faults = m_makeCore ? m_noFaults : Globals().faults;
        if (Take(faults.createDeviceLost)) return D3DERR_DEVICELOST;
        if (Take(faults.createDeviceFailures)) return faults.createDeviceFailure;
        const DWORD vp = behaviourFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                           D3DCREATE_MIXED_VERTEXPROCESSING);
        // Exactly one of the three vertex processing modes must be chosen. popcount is 0 for none
        // and 2 for a pair, and both are refused.
        if (std::popcount(vp) != 1) return D3DERR_INVALIDCALL;
        const bool hardware = (a->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
        // Without hardware transform and lighting, software processing is the one mode left, and a
        // pure device is refused along with the other two modes.
        if (!hardware && (vp != D3DCREATE_SOFTWARE_VERTEXPROCESSING || (behaviourFlags & D3DCREATE_PUREDEVICE)))
            return D3DERR_INVALIDCALL;
        // Comes before the core is made, so the factory receives parameters whose size, format and
        // buffer count are already filled in.
        const HRESULT hr = NullDevice::CheckPresentParameters(Config(), *a, *params);
        if (FAILED(hr)) return hr;
        // Stays null in the null runtime, where NullDevice makes a core of its own. From a
        // factory, null means that no core could be made and is reported as D3DERR_NOTAVAILABLE.
        std::shared_ptr<DeviceCore> core;
        if (m_makeCore) {
            core = m_makeCore(*params, params->hDeviceWindow ? params->hDeviceWindow : focus);
            if (!core) return D3DERR_NOTAVAILABLE;
        }
        *device = new NullDevice(adapter, *a, *params, vp == D3DCREATE_SOFTWARE_VERTEXPROCESSING, std::move(core));
        return D3D_OK;
    }

private:
    const NullConfig& Config() const { return m_ownConfig ? *m_ownConfig : Globals().config; }
    const NullAdapter* Adapter(UINT adapter) const
    {
        const NullConfig& c = Config();
        return adapter < c.adapters.size() ? &c.adapters[adapter] : nullptr;
    }

    std::shared_ptr<const NullConfig> m_ownConfig;
    CoreFactory m_makeCore;
    NullFaults m_noFaults;
};


} // namespace platform::d9::cpu

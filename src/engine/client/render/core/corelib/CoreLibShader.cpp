/*
 * Turns the library's reflection of a shader into constant buffer layouts, refills those buffers
 * from device and material values, and keeps the library objects behind shaders, programs and data
 * blocks. A program's Create makes one shader per stage that has code; each shader's Init creates
 * the library object, reflects it and builds a binding per constant buffer, reusing the bindings
 * the program already holds. Link later joins the stage handles into one program object. Handles
 * are made on demand and dropped by Release, so a handle getter or Link has to run again before
 * the object can be used.
 */
#include "engine/client/render/core/corelib/CoreLibShader.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "engine/client/render/core/MaterialPorts.h"
#include "engine/client/render/core/corelib/RenderDeviceCoreLib.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"

namespace corelibshader_detail {

constexpr std::uint32_t kGlobalsType = 12;
// Compared with the group number the device returns for a buffer name, so a material binding is
// published to the other stages only when that number is 13.
constexpr std::uint32_t kMaterialType = 13;

bool NameIs(const std::string& name, const char* wanted)
{
    return strcasecmp(name.c_str(), wanted) == 0;
}

// "ShaderGlobals" from the device's constant table: the reflection's places are not used,
// the device packs the values itself so that every program shares one layout per name list.
std::shared_ptr<ShaderConstantLayout> BuildGlobalsLayout(const CoreShaderConstantBuffer& buffer,
                                                         RenderDeviceCoreLib& device)
{
    // The vectors classes, records, offsets and sizes run in parallel, one element per reflected
    // variable. A variable the device does not know still gets a null record and the placeholder
    // class (0, 1), so that index i means the same variable in each of them.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> classes;
    std::vector<const ShaderConstantRecord*> records;
    for (const CoreShaderVariable& variable : buffer.variables) {
        const ShaderConstantRecord* record = device.FindShaderConstant(variable.name);
        records.push_back(record);
        classes.push_back(record != nullptr ? std::make_pair(record->valueType, record->count)
                                            : std::make_pair(0u, 1u));
    }
    auto layout = std::make_shared<ShaderConstantLayout>();
    layout->type = kGlobalsType;
    std::vector<std::uint32_t> offsets, sizes;
    layout->size = PackShaderGlobals(classes, offsets, sizes);
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i] == nullptr || sizes[i] == 0) continue;
        const float* source = device.GetShaderConstantSource(records[i]->id);
        // Variables without a source in the device's store are left out here, so Update has
        // nothing to look up for them.
        if (source != nullptr) layout->entries.push_back({records[i]->id, offsets[i], sizes[i], source, true});
    }
    return layout;
}

// Any other buffer: the reflection's places; variables the device and the material both
// lack get no entry. Null when no constant group carries the buffer's name.
std::shared_ptr<ShaderConstantLayout> BuildBufferLayout(const CoreShaderConstantBuffer& buffer,
                                                        RenderDeviceCoreLib& device,
                                                        const ShaderLocalConstantNames* locals)
{
    const int group = device.FindConstantGroup(buffer.name);
    if (group < 0) return nullptr;
    auto layout = std::make_shared<ShaderConstantLayout>();
    layout->type = static_cast<std::uint32_t>(group);
    // Kept in 64 bits, because a 32-bit offset plus a 32-bit size could wrap and pass for a small
    // end.
    std::uint64_t end = 0;
    for (const CoreShaderVariable& variable : buffer.variables) {
        const std::uint64_t last = static_cast<std::uint64_t>(variable.offset) + variable.size;
        if (const ShaderConstantRecord* record = device.FindShaderConstant(variable.name)) {
            layout->entries.push_back({record->id, variable.offset, variable.size,
                                       device.GetShaderConstantSource(record->id), true});
        } else if (locals != nullptr) {
            const auto found = locals->find(variable.name);
            // Skipping here also bypasses the update of the end below, so a variable that nothing
            // feeds does not enlarge the buffer.
            if (found == locals->end()) continue;
            layout->entries.push_back({found->second, variable.offset, variable.size, nullptr, false});
        } else {
            continue;
        }
        end = std::max(end, last);
    }
    // The limit leaves room for the rounding below: an accepted end plus 15 still fits in 32 bits.
    if (end > 0xFFFF0000ull) return nullptr;
    // Rounds up to whole 16-byte rows with one row as the minimum: an end of 52 gives 64, 64 stays
    // 64, and a buffer without entries gets 16 rather than 0.
    layout->size = static_cast<std::uint32_t>(std::max<std::uint64_t>((end + 15) / 16 * 16, 16));
    return layout;
}

} // namespace corelibshader_detail

using namespace corelibshader_detail;

// ---------------------------------------------------------------- constant buffers

ShaderConstantBuffer::~ShaderConstantBuffer()
{
    // A pooled buffer may still serve other bindings, so only a buffer of its own is released
    // here.
    if (m_owned && m_library != nullptr && m_handle != nullptr) m_library->ReleaseObject(m_handle);
}

bool ShaderConstantBuffer::Update(const MaterialValueSource* material, double time)
{
    if (m_library == nullptr || m_handle == nullptr) return false;
    const ShaderConstantLayout& layout = *m_layout;
    void* mapped = nullptr;
    // Discard gives up the previous contents, which is why the loop writes the entries anew on
    // each call instead of only those that changed. A failed mapping returns before there is
    // anything to unmap.
    if (m_library->MapBuffer(m_handle, 0, layout.size, kLockDiscard, &mapped) < 0 || mapped == nullptr) return false;
    auto* bytes = static_cast<std::uint8_t*>(mapped);
    for (const ShaderConstantEntry& entry : layout.entries) {
        // An entry that would run past the mapped range is skipped; the sum is taken in 64 bits so
        // that it cannot wrap below the size.
        if (static_cast<std::uint64_t>(entry.offset) + entry.size > layout.size) continue;
        // A null material pointer and an empty function both count as no material: device entries
        // are still written, material entries are passed over.
        const float* value = entry.fromDevice ? entry.source
                             : material != nullptr && *material ? (*material)(entry.id, time)
                                                                 : nullptr;
        if (value == nullptr) continue;
        // A material value is one register, however much room the layout gives it.
        const std::uint32_t size =
            entry.fromDevice ? entry.size : std::min<std::uint32_t>(entry.size, kMaterialValueFloats * sizeof(float));
        // For a device value the length comes from the layout alone, so its source must be
        // readable for entry.size bytes.
        std::memcpy(bytes + entry.offset, value, size);
    }
    m_library->UnmapBuffer(m_handle);
    return true;
}

// ---------------------------------------------------------------- shaders

CoreLibShader::~CoreLibShader()
{
    ReleaseHandle();
}

// Clearing the handle makes repeated calls harmless, which the destructor relies on after an
// earlier Release.
void CoreLibShader::ReleaseHandle()
{
    if (m_handle != nullptr && m_library != nullptr) m_library->ReleaseObject(m_handle);
    m_handle = nullptr;
}

bool CoreLibShader::Release(bool force, bool keepData)
{
    ReleaseHandle();
    return Shader::Release(force, keepData);
}

void* CoreLibShader::GetHandle()
{
    // A handle whose contents were lost is replaced just like a missing one. The lost flag is
    // cleared only after a successful creation, so a refused attempt is tried again on the next
    // call.
    if (m_handle == nullptr || contentsLost) {
        ReleaseHandle();
        void* handle = nullptr;
        if (m_library == nullptr || m_code.GetLength() == 0 ||
            m_library->CreateShader(m_type, m_code.GetData(), m_code.GetLength(), &handle) < 0 || handle == nullptr)
            return nullptr;
        m_handle = handle;
        contentsLost = false;
    }
    // Runs for a cached handle as well as a new one, so each successful request counts as a use.
    Touch();
    return m_handle;
}

// The first stage that has a shared buffer builds its binding and stores it through the request; a
// later stage copies that binding and its own variable list is not laid out. With a vertex and a
// pixel shader that both have "ShaderGlobals", the vertex shader's list decides the layout.
bool CoreLibShader::BuildBinding(const CoreShaderConstantBuffer& buffer, const CoreLibShaderRequest& request,
                                 ShaderConstantBinding& binding)
{
    std::shared_ptr<ShaderConstantLayout> layout;
    if (NameIs(buffer.name, "ShaderGlobals")) {
        if (request.globalsBinding != nullptr && *request.globalsBinding) {
            binding = *request.globalsBinding;
            return true;
        }
        layout = BuildGlobalsLayout(buffer, *m_device);
    } else {
        if (NameIs(buffer.name, "MaterialShaderConstants") && request.materialBinding != nullptr &&
            *request.materialBinding) {
            binding = *request.materialBinding;
            return true;
        }
        layout = BuildBufferLayout(buffer, *m_device, request.localConstants);
        if (layout == nullptr) return false;
    }
    if (!m_device->GetConstantBuffer(layout, binding) || !binding) return false;
    // Published only once the device has delivered a buffer, so a failed attempt leaves the
    // program's shared binding empty.
    if (layout->type == kGlobalsType && request.globalsBinding != nullptr) *request.globalsBinding = binding;
    if (layout->type == kMaterialType && request.materialBinding != nullptr) *request.materialBinding = binding;
    return true;
}

bool CoreLibShader::Init(const CoreLibShaderRequest& request)
{
    // The base takes type and code first, because GetHandle creates the library object from them.
    // Bindings, signature and layout record are then cleared, since they described the previous
    // code.
    Shader::Init(request.type, request.version, request.code);
    m_bindings.clear();
    inputSignature.clear();
    layoutRecord = -1;
    if (m_device == nullptr || GetHandle() == nullptr) return false;
    CoreShaderReflection reflection;
    if (m_library->ReflectShader(m_handle, reflection) < 0) return false;
    inputSignature = reflection.inputSignature;
    // Binding i belongs to the reflection's constant buffer i. A failure part way leaves the
    // remaining elements empty, and Create discards such a shader.
    m_bindings.resize(reflection.constantBuffers.size());
    for (std::size_t i = 0; i < reflection.constantBuffers.size(); ++i)
        if (!BuildBinding(reflection.constantBuffers[i], request, m_bindings[i])) return false;
    if (m_type != 2) return true;
    static const std::vector<std::string> kNone;
    return MapSamplers(reflection.samplers, request.materialSamplers != nullptr ? *request.materialSamplers : kNone);
}

// ---------------------------------------------------------------- programs

CoreLibShaderProgram::~CoreLibShaderProgram()
{
    ReleaseShaders();
}

std::uint32_t CoreLibShaderProgram::ReleaseReference()
{
    // The count is copied to a local because the member no longer exists after the delete.
    const std::uint32_t left = --m_references;
    if (left == 0) delete this;
    return left;
}

void CoreLibShaderProgram::Describe(RefString& text) const
{
    std::string out;
    const auto add = [&out](const char* label, const void* shader) {
        if (shader == nullptr) return;
        // Only the low 32 bits of the address are printed: a shader at 0x7f0012345678 appears as
        // 0x12345678. An absent stage adds no text.
        out += RefString::FromFormat("%s: 0x%08x  ", label,
                                     static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(shader)))
                   .CStr();
    };
    add("Vtx", vertex);
    add("Pxl", pixel);
    add("Geo", m_geometry);
    out += RefString::FromFormat("[refs: %d]", static_cast<int>(m_references)).CStr();
    text = RefString(out.c_str());
}

void CoreLibShaderProgram::ReleaseHandle()
{
    if (m_handle != nullptr && m_library != nullptr) m_library->ReleaseObject(m_handle);
    m_handle = nullptr;
}

bool CoreLibShaderProgram::Release(bool force, bool keepData)
{
    // Only the linked program goes; the stage shaders and shared bindings stay, so Link can make
    // the program again without another Create.
    ReleaseHandle();
    return GraphicsResource::Release(force, keepData);
}

void CoreLibShaderProgram::ReleaseShaders()
{
    // Gives back the program's share in each stage shader. The pointers are cleared right after,
    // so a second call, such as the destructor's after a failed Create, releases nothing twice.
    for (::Shader* shader : {vertex, pixel, static_cast<::Shader*>(m_geometry)})
        if (shader != nullptr) shader->ReleaseShare();
    vertex = pixel = nullptr;
    m_geometry = nullptr;
    m_materialBinding.reset();
    m_globalsBinding.reset();
    ReleaseHandle();
}

// The old shaders are dropped before anything can fail, so a false result leaves the program
// empty. Stages without code are skipped, and a description with no code at all succeeds with no
// shaders. Linking is left to Link.
bool CoreLibShaderProgram::Create(const ShaderProgramDescription& description,
                                  const std::vector<std::string>& materialSamplers,
                                  const ShaderLocalConstantNames& localConstants)
{
    ReleaseShaders();
    if (m_device == nullptr) return false;
    const std::pair<std::uint32_t, const BufferSlice*> stages[3] = {
        {1, &description.vertexCode}, {2, &description.pixelCode}, {3, &description.geometryCode}};
    for (const auto& [type, code] : stages) {
        if (code->GetLength() == 0) continue;
        CoreLibShader* shader = m_device->CreateShader();
        if (shader == nullptr) return false;
        CoreLibShaderRequest request;
        request.type = type;
        request.version = description.version;
        request.code = *code;
        request.materialSamplers = &materialSamplers;
        request.localConstants = &localConstants;
        request.globalsBinding = &m_globalsBinding;
        request.materialBinding = &m_materialBinding;
        if (!shader->Init(request)) {
            // A program is whole or empty: the shaders made so far go with the failed one.
            shader->ReleaseShare();
            ReleaseShaders();
            return false;
        }
        // Stored only after Init succeeded; the failure path above therefore releases the new
        // shader itself, as ReleaseShaders does not know it yet.
        if (type == 1)
            vertex = shader;
        else if (type == 2)
            pixel = shader;
        else
            m_geometry = shader;
    }
    return true;
}

std::int32_t CoreLibShaderProgram::Link()
{
    // The usual E_FAIL code, negative as a signed number (-2147467259), so callers can test for a
    // result below zero.
    constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005u);
    if (m_library == nullptr) return kFail;
    std::vector<void*> handles;
    for (::Shader* shader : {vertex, pixel, static_cast<::Shader*>(m_geometry)}) {
        if (shader == nullptr) continue;
        // GetHandle remakes a shader that was released or lost, so linking also works after a
        // device loss. The cast relies on Create having stored only CoreLibShader objects.
        void* handle = static_cast<CoreLibShader*>(shader)->GetHandle();
        if (handle == nullptr) return kFail;
        handles.push_back(handle);
    }
    void* program = nullptr;
    const std::int32_t result =
        m_library->CreateShaderProgram(handles.data(), static_cast<std::uint32_t>(handles.size()), &program);
    // Success without a program object is reported as a failure too. In either case the handle
    // held before stays in place.
    if (result < 0 || program == nullptr) return result < 0 ? result : kFail;
    // The old handle is released only when the library returns a different object, so one that is
    // handed back again stays held.
    if (program != m_handle) {
        ReleaseHandle();
        m_handle = program;
    }
    contentsLost = false;
    return result;
}

// ---------------------------------------------------------------- data blocks

CoreLibShaderDataBlock::~CoreLibShaderDataBlock()
{
    if (m_library == nullptr) return;
    // The second object was made over the buffer, so it goes first.
    if (m_shared != nullptr) m_library->ReleaseObject(m_shared);
    if (m_handle != nullptr) m_library->ReleaseObject(m_handle);
}

void* CoreLibShaderDataBlock::GetHandle()
{
    // Returns the cached buffer if there is one, and null when there is no library or no data to
    // upload.
    if (m_handle != nullptr || m_library == nullptr || m_data.GetLength() == 0) return m_handle;
    CoreBufferDesc desc;
    // Rounded up to whole rows: 20 bytes make a 32-byte buffer, of which the copy below writes the
    // first 20.
    desc.size = (m_data.GetLength() + 15) / 16 * 16;
    desc.usage = 4;
    desc.bind = 0;
    desc.cpuAccess = 1;
    void* handle = nullptr;
    if (m_library->CreateBuffer(desc, nullptr, &handle) < 0 || handle == nullptr) return nullptr;
    void* mapped = nullptr;
    if (m_library->MapBuffer(handle, 0, desc.size, kLockDiscard, &mapped) < 0 || mapped == nullptr) {
        // The buffer is stored in the member only after its upload, so a failed mapping releases
        // it here and a later call starts over.
        m_library->ReleaseObject(handle);
        return nullptr;
    }
    std::memcpy(mapped, m_data.GetData(), m_data.GetLength());
    m_library->UnmapBuffer(handle);
    m_handle = handle;
    return m_handle;
}

void* CoreLibShaderDataBlock::GetSharedHandle()
{
    if (m_shared != nullptr) return m_shared;
    void* buffer = GetHandle();
    void* shared = nullptr;
    // The null test comes first: a non-null buffer implies a library pointer, which the call then
    // uses. A failure stores nothing, so the next request tries again.
    if (buffer == nullptr || m_library->CreateSharedResource(buffer, &shared) < 0) return nullptr;
    m_shared = shared;
    return m_shared;
}

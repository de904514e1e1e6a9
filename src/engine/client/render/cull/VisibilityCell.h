// VisibilityCell: the scene's counted wrapper of one occlusion-library cell, with the matrix
// conversion every visibility wrapper uses on its way into the library.
//
// Engine matrices are row-vector matrices with Z up; the library takes column-vector matrices
// with Y up, so each matrix is transposed with its Y and Z axes exchanged. Wrappers cache the
// last engine matrix they accepted and compare new ones byte for byte, so unchanged state
// never reaches the library (-0.0 against 0.0 counts as a change). Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/render/scene/Scene.h"
#include "engine/shared/geometry/Matrix4.h"
#include "platform/base/Result.h"
#include "platform/viskit/VisKit.h"

namespace viskit = platform::viskit;

// The all-zero matrix every cache starts from, so the first real matrix reaches the library.
const Matrix4& DefaultCullMatrix();
viskit::Matrix4x4 ToLibraryMatrix(const Matrix4& engine);
// A program point (x, y, z) in the library's axis order (x, z, y).
viskit::Vector3 ToLibraryVector(float x, float y, float z);
bool SameMatrixBytes(const Matrix4& a, const Matrix4& b);
// The full inverse by cofactors; exactly singular gives the identity. Element 15 ends as 1.
Matrix4 InvertCellMatrix(const Matrix4& m);

// The end of every wrapper's creation: null allocation or a failed set-up gives E_FAIL and a
// null result (the half-made object released); otherwise S_OK with the object.
template <class T, class Setup>
HRESULT FinishCreation(T* object, Setup&& setUp, T*& out)
{
    out = nullptr;
    if (object == nullptr) return E_FAIL;
    if (!setUp(*object)) {
        object->Release();
        return E_FAIL;
    }
    out = object;
    return S_OK;
}

// The intrusive count the visibility wrappers share.
class CullCounted {
public:
    CullCounted() = default;
    CullCounted(const CullCounted&) = delete;
    CullCounted& operator=(const CullCounted&) = delete;
    void AddRef() { ++m_references; }
    void Release()
    {
        if (--m_references <= 0) delete this;
    }
    std::int32_t ReferenceCount() const { return m_references; }

protected:
    virtual ~CullCounted() = default;

private:
    std::int32_t m_references = 1;
};

class VisibilityCell final : public VisibilityCellPort {
public:
    static HRESULT Create(VisibilityCell*& out);
    bool Init();

    void AddRef() override { ++m_references; }
    void Release() override;
    void SetCellToWorld(const Matrix4& matrix) override;
    VisibilityCell* GetVisibilityCell() override { return this; }

    viskit::Cell* GetLibraryCell() const { return m_cell; }
    const Matrix4& GetCellToWorld() const { return m_cellToWorld; }
    const Matrix4& GetWorldToCell() const { return m_worldToCell; }
    std::int32_t ReferenceCount() const { return m_references; }

private:
    VisibilityCell() = default;
    ~VisibilityCell() override;

    std::int32_t m_references = 1;
    viskit::Cell* m_cell = nullptr;
    Matrix4 m_cellToWorld = DefaultCullMatrix();
    Matrix4 m_worldToCell = DefaultCullMatrix();
};

// Installs VisibilityCell as the cell every scene creates (the scene library's factory).
void InstallVisibilityCellFactory();

// Takes a reference on the new cell before dropping the old one; no change for the same cell.
void ExchangeCellReference(VisibilityCell*& slot, VisibilityCell* cell);

/*
 * Wraps a culling library cell with its engine-side placement, and converts engine matrices and
 * vectors to the library's layout. SetCellToWorld keeps the library's matrix, the engine's copy
 * and its inverse in step. Lifetime is by reference count, and ExchangeCellReference moves a held
 * reference from one cell to another.
 */
#include "engine/client/render/cull/VisibilityCell.h"

#include <cstring>
#include <new>

namespace visibilitycell_detail {

const Matrix4 g_zeroMatrix = [] {
    Matrix4 m;
    std::memset(m.m, 0, sizeof(m.m));
    return m;
}();

VisibilityCellPort* CreateLibraryCell()
{
    VisibilityCell* cell = nullptr;
    return VisibilityCell::Create(cell) == S_OK ? cell : nullptr;
}

} // namespace visibilitycell_detail

const Matrix4& DefaultCullMatrix()
{
    return visibilitycell_detail::g_zeroMatrix;
}

viskit::Matrix4x4 ToLibraryMatrix(const Matrix4& engine)
{
    static constexpr int kSwap[4] = {0, 2, 1, 3};
    // Transposes the matrix and swaps the y and z axes: the engine's y translation in m[3][1]
    // lands in m[2][3], matching ToLibraryVector, which turns (1,2,3) into (1,3,2).
    viskit::Matrix4x4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = engine.m[kSwap[c]][kSwap[r]];
    return out;
}

viskit::Vector3 ToLibraryVector(float x, float y, float z)
{
    return {x, z, y};
}

bool SameMatrixBytes(const Matrix4& a, const Matrix4& b)
{
    // The comparison is bitwise, so 0.0 and -0.0 count as different.
    return std::memcmp(a.m, b.m, sizeof(a.m)) == 0;
}

Matrix4 InvertCellMatrix(const Matrix4& m)
{
    // Matrix4::Inverse already answers the identity for a zero determinant.
    Matrix4 inverse = m.Inverse();
    inverse.m[3][3] = 1.0f;
    return inverse;
}

HRESULT VisibilityCell::Create(VisibilityCell*& out)
{
    return FinishCreation(new (std::nothrow) VisibilityCell(), [](VisibilityCell& cell) { return cell.Init(); }, out);
}

bool VisibilityCell::Init()
{
    // A library cell from an earlier Init is released first, so a second call does not leak it.
    if (m_cell != nullptr) m_cell->release();
    m_cell = nullptr;
    m_cellToWorld = DefaultCullMatrix();
    m_worldToCell = DefaultCullMatrix();
    m_cell = viskit::Cell::create();
    return m_cell != nullptr;
}

VisibilityCell::~VisibilityCell()
{
    if (m_cell != nullptr) m_cell->release();
    m_cell = nullptr;
}

void VisibilityCell::Release()
{
    if (--m_references <= 0) delete this;
}

void VisibilityCell::SetCellToWorld(const Matrix4& matrix)
{
    // An unchanged matrix skips both the library call and the inversion.
    if (SameMatrixBytes(matrix, m_cellToWorld)) return;
    if (m_cell != nullptr) m_cell->setCellToWorldMatrix(ToLibraryMatrix(matrix));
    m_cellToWorld = matrix;
    m_worldToCell = InvertCellMatrix(matrix);
}

void InstallVisibilityCellFactory()
{
    SetVisibilityCellFactory(&visibilitycell_detail::CreateLibraryCell);
}

void ExchangeCellReference(VisibilityCell*& slot, VisibilityCell* cell)
{
    if (cell == slot) return;
    // The new cell is referenced and stored before the old one is released, so the slot does not
    // point at a destroyed cell while Release runs.
    if (cell != nullptr) cell->AddRef();
    VisibilityCell* old = slot;
    slot = cell;
    if (old != nullptr) old->Release();
}

/*
 * Builds the 3 x 3 matrices of the colour base: RGB-to-XYZ matrices from primary and white
 * chromaticities, their Bradford adaptation to D50, inverses and solutions of linear systems.
 * LUDecomposition factors a matrix once in its constructor, and Solve reuses the stored factors
 * and permutations for each right-hand side. MatrixInverse and ChromaticityToXYZ both go through
 * it, so any singular matrix surfaces as std::invalid_argument from the constructor.
 * ChromaticityToXYZ ends by calling AdaptToD50, which itself inverts the Bradford matrix.
 */
#include "Almek/ColorMatrix.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace ozt {
namespace {

// The Bradford cone response matrix.
constexpr Matrix3 kBradford{{{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}};
// The D50 white in XYZ at Y = 1, the white every AdaptToD50 result is mapped to.
constexpr Vector3 kD50{0.9642, 1.0, 0.8249};

// Marked noreturn so the pivot check needs no return path after the call.
[[noreturn]] void Singular() { throw std::invalid_argument("matrix is not invertable!"); }

} // namespace

Vector3 XyzOf(const Chromaticity& c)
{
    // Dividing by y gives Y = 1; for (0.25, 0.5) the result is (0.5, 1, 0.5). y must be nonzero.
    return {c.x / c.y, 1.0, (1.0 - c.x - c.y) / c.y};
}

Matrix3 Multiply(const Matrix3& a, const Matrix3& b)
{
    Matrix3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return r;
}

Vector3 Multiply(const Matrix3& m, const Vector3& v)
{
    // Each component is one row of m times the column vector v.
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

LUDecomposition::LUDecomposition(const Matrix3& a) : lu_(a)
{
    // Each step k moves the largest element of the trailing block to (k, k), records that move in
    // rows_ and columns_, then eliminates below the pivot.
    for (int k = 0; k < 3; ++k) {
        // The largest remaining element becomes the pivot.
        int pr = k, pc = k;
        for (int i = k; i < 3; ++i)
            for (int j = k; j < 3; ++j)
                if (std::fabs(lu_[i][j]) > std::fabs(lu_[pr][pc])) {
                    pr = i;
                    pc = j;
                }
        // Whole rows move, so the multipliers already stored to the left follow their row, as P
        // requires.
        std::swap(lu_[k], lu_[pr]);
        std::swap(rows_[k], rows_[pr]);
        // The column swap runs over every row, so U entries above row k also follow Q.
        for (auto& row : lu_)
            std::swap(row[k], row[pc]);
        std::swap(columns_[k], columns_[pc]);
        // With full pivoting a zero pivot leaves only zeros below and to the
        // right, so the last pivot is zero exactly when the matrix is singular.
        if (lu_[k][k] == 0.0)
            Singular();
        // Each multiplier is stored in place below the diagonal, then the trailing block is
        // updated with it.
        for (int i = k + 1; i < 3; ++i) {
            lu_[i][k] /= lu_[k][k];
            for (int j = k + 1; j < 3; ++j)
                lu_[i][j] -= lu_[i][k] * lu_[k][j];
        }
    }
}

Vector3 LUDecomposition::Solve(const Vector3& b) const
{
    // Forward substitution with the unit-diagonal L, reading b in the row order P gave.
    Vector3 y{};
    for (int i = 0; i < 3; ++i) {
        y[i] = b[rows_[i]];
        for (int j = 0; j < i; ++j)
            y[i] -= lu_[i][j] * y[j];
    }
    Vector3 z{};
    // Back substitution with U; lu_[i][i] is nonzero because the constructor threw on a zero
    // pivot.
    for (int i = 2; i >= 0; --i) {
        z[i] = y[i];
        for (int j = i + 1; j < 3; ++j)
            z[i] -= lu_[i][j] * z[j];
        z[i] /= lu_[i][i];
    }
    Vector3 x{};
    // z solves for the columns in permuted order, so each value is put back at its original column
    // index.
    for (int j = 0; j < 3; ++j)
        x[columns_[j]] = z[j];
    return x;
}

Matrix3 MatrixInverse(const Matrix3& m)
{
    // Factoring once here serves all three solves.
    const LUDecomposition lu(m);
    Matrix3 inverse{};
    for (int c = 0; c < 3; ++c) {
        Vector3 unit{};
        unit[c] = 1.0;
        // The solution for unit vector c is column c of the inverse.
        const Vector3 column = lu.Solve(unit);
        for (int r = 0; r < 3; ++r)
            inverse[r][c] = column[r];
    }
    return inverse;
}

Matrix3 AdaptToD50(const Matrix3& m, const Vector3& sourceWhite)
{
    // Both whites are taken into cone space; the ratios of their cone responses form a diagonal
    // scale.
    const Vector3 destinationCone = Multiply(kBradford, kD50);
    const Vector3 sourceCone = Multiply(kBradford, sourceWhite);
    Matrix3 scale{};
    for (int i = 0; i < 3; ++i)
        scale[i][i] = destinationCone[i] / sourceCone[i];
    // The adaptation is inverse(Bradford) times scale times Bradford, applied after m; when
    // sourceWhite equals kD50, scale is the identity and the result is m up to rounding.
    return Multiply(Multiply(Multiply(MatrixInverse(kBradford), scale), kBradford), m);
}

Matrix3 ChromaticityToXYZ(const Chromaticity& red, const Chromaticity& green, const Chromaticity& blue,
                          const Chromaticity& white)
{
    const Vector3 r = XyzOf(red), g = XyzOf(green), b = XyzOf(blue);
    // Column c holds primary c's XYZ at Y = 1.
    Matrix3 m{{{r[0], g[0], b[0]}, {r[1], g[1], b[1]}, {r[2], g[2], b[2]}}};
    const Vector3 w = XyzOf(white);
    // Scale each primary so that the three add up to the white.
    const Vector3 s = LUDecomposition(m).Solve(w);
    for (auto& row : m)
        for (int c = 0; c < 3; ++c)
            row[c] *= s[c];
    // The white found from the chromaticity is the source white of the adaptation.
    return AdaptToD50(m, w);
}

} // namespace ozt

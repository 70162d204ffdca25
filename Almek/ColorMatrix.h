// 3 x 3 matrix arithmetic of the colour base: the RGB-to-XYZ matrix of a set
// of chromaticities, its adaptation to the D50 white of the profile
// connection space, inversion and linear systems.
#pragma once

#include <array>

namespace ozt {

using Vector3 = std::array<double, 3>;
// Rows of columns: m[row][column].
using Matrix3 = std::array<Vector3, 3>;

// A chromaticity (x, y).
struct Chromaticity {
    double x = 0;
    double y = 0;
};

// The XYZ of a chromaticity at Y = 1.
Vector3 XyzOf(const Chromaticity& c);

Matrix3 Multiply(const Matrix3& a, const Matrix3& b);
Vector3 Multiply(const Matrix3& m, const Vector3& v);

// LU decomposition with full pivoting (rows and columns): P A Q = L U.
// A singular matrix (a zero last pivot) raises std::invalid_argument.
class LUDecomposition {
public:
    explicit LUDecomposition(const Matrix3& a);
    // x with A x = b.
    Vector3 Solve(const Vector3& b) const;

private:
    Matrix3 lu_{};                  // L below the diagonal (unit diagonal), U on and above
    std::array<int, 3> rows_{0, 1, 2};    // row i of P A is row rows_[i] of A
    std::array<int, 3> columns_{0, 1, 2}; // column j of A Q is column columns_[j] of A
};

// Solves for the three unit vectors; a singular matrix raises
// std::invalid_argument ("matrix is not invertable!").
Matrix3 MatrixInverse(const Matrix3& m);

// The matrix m of a space whose white is sourceWhite (XYZ), adapted to
// D50 with the Bradford cone responses.
Matrix3 AdaptToD50(const Matrix3& m, const Vector3& sourceWhite);

// The RGB-to-XYZ matrix (columns: the primaries' XYZ) whose sum is the
// given white, adapted to D50.
Matrix3 ChromaticityToXYZ(const Chromaticity& red, const Chromaticity& green, const Chromaticity& blue,
                          const Chromaticity& white);

} // namespace ozt

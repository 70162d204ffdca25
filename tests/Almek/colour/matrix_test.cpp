/*
 * Checks the chromaticity-to-XYZ matrix builder on the built-in spaces, and the pivoted inverse
 * and LU solve on a hand-made matrix. It also checks the invalid_argument thrown when no inverse
 * exists, and that the builder's rows sum to the D50 white whatever white a space declares.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "Almek/BuiltInSpaces.h"
#include "Almek/ColorMatrix.h"

using namespace ozt;

TEST(ColorMatrix, SrgbPrimariesAdaptedToD50)
{
    const BuiltInSpace& s = *FindBuiltInSpace(1);
    const Matrix3 m = ChromaticityToXYZ(s.red, s.green, s.blue, s.white);
    const Matrix3 expected{{{0.4360413, 0.3851129, 0.1430458},
                            {0.2224845, 0.7169051, 0.0606104},
                            {0.0139202, 0.0970672, 0.7139126}}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m[r][c], expected[r][c], 1e-6) << "row " << r << " column " << c;
}

TEST(ColorMatrix, EveryBuiltInSpaceAddsUpToTheD50White)
{
    const Vector3 d50{0.9642, 1.0, 0.8249};
    for (int index = kFirstBuiltInSpace; index <= kLastBuiltInSpace; ++index) {
        const BuiltInSpace& s = *FindBuiltInSpace(index);
        const Matrix3 m = ChromaticityToXYZ(s.red, s.green, s.blue, s.white);
        // A row sum is the matrix applied to (1,1,1), so this checks that full-scale RGB lands on
        // the D50 white for every space in the built-in range.
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(m[r][0] + m[r][1] + m[r][2], d50[r], 1e-6) << "space " << index << " row " << r;
    }
}

TEST(ColorMatrix, InverseUndoesTheMatrix)
{
    // A zero in the first pivot position needs the pivot search.
    const Matrix3 m{{{0.0, 2.0, 1.0}, {3.0, 0.5, -1.0}, {1.0, 1.0, 4.0}}};
    const Matrix3 product = Multiply(m, MatrixInverse(m));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(product[r][c], r == c ? 1.0 : 0.0, 1e-12);
    // Each row of m sums to the right-hand side (0+2+1=3, 3+0.5-1=2.5, 1+1+4=6), so the solution
    // must be (1,1,1).
    const Vector3 x = LUDecomposition(m).Solve({3.0, 2.5, 6.0});
    EXPECT_NEAR(x[0], 1.0, 1e-12);
    EXPECT_NEAR(x[1], 1.0, 1e-12);
    EXPECT_NEAR(x[2], 1.0, 1e-12);
}

TEST(ColorMatrix, SingularMatrixIsRefused)
{
    // The second row is twice the first, so the determinant is zero.
    const Matrix3 singular{{{1.0, 2.0, 3.0}, {2.0, 4.0, 6.0}, {0.0, 1.0, 1.0}}};
    try {
        MatrixInverse(singular);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        // The message is matched exactly, so rewording it breaks this check.
        EXPECT_STREQ(e.what(), "matrix is not invertable!");
    }
    // Primaries on one line cannot span a white.
    EXPECT_THROW(ChromaticityToXYZ({0.2, 0.2}, {0.3, 0.3}, {0.4, 0.4}, {0.3127, 0.329}), std::invalid_argument);
}

/*
 * Rectangle helpers on RECT, with the right and bottom edges exclusive. Each returns FALSE for a
 * null pointer instead of writing through it. IsRectEmpty counts a null or inverted rect as empty,
 * and IntersectRect, UnionRect and SubtractRect build their empty cases on it.
 */
#include "platform/gdi/rect.h"

#include <algorithm>

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(RECT* destination, const RECT* source)
{
    if (!destination || !source)
        return FALSE;
    *destination = *source;
    return TRUE;
}

// Positive dx and dy grow the rect on both sides; negative values shrink it, possibly into an
// empty rect.
BOOL InflateRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left -= dx;
    rect->top -= dy;
    rect->right += dx;
    rect->bottom += dy;
    return TRUE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect)
{
    // An inverted rect (right < left) counts as empty, just as a zero-width one does.
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL IntersectRect(RECT* result, const RECT* a, const RECT* b)
{
    if (!result || !a || !b)
        return FALSE;
    const RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                 std::min(a->bottom, b->bottom)};
    // An empty overlap writes the all-zero rect and returns FALSE: {0,0,10,10} and {10,0,20,10}
    // only touch at x = 10, so they give {0,0,0,0}.
    if (IsRectEmpty(&r) || IsRectEmpty(a) || IsRectEmpty(b)) {
        *result = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *result = r;
    return TRUE;
}

BOOL UnionRect(RECT* result, const RECT* a, const RECT* b)
{
    if (!result || !a || !b)
        return FALSE;
    // An empty input is ignored rather than stretching the union toward its corners; only two
    // empty inputs give FALSE.
    if (IsRectEmpty(a) && IsRectEmpty(b)) {
        *result = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (IsRectEmpty(a)) {
        *result = *b;
        return TRUE;
    }
    if (IsRectEmpty(b)) {
        *result = *a;
        return TRUE;
    }
    *result = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                   std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL SubtractRect(RECT* result, const RECT* a, const RECT* b)
{
    if (!result || !a || !b)
        return FALSE;
    *result = *a;
    RECT overlap;
    // With no overlap the result stays a, and the return says whether a itself is non-empty.
    if (!IntersectRect(&overlap, a, b))
        return !IsRectEmpty(result);
    // Only a cut that leaves a rectangle changes the result.
    if (overlap.top == a->top && overlap.bottom == a->bottom) {
        // An overlap that spans a's full height and touches its left edge trims from the left:
        // {0,0,10,10} minus {0,0,4,10} gives {4,0,10,10}. An overlap in the middle of a leaves a
        // unchanged.
        if (overlap.left == a->left)
            result->left = overlap.right;
        else if (overlap.right == a->right)
            result->right = overlap.left;
    } else if (overlap.left == a->left && overlap.right == a->right) {
        if (overlap.top == a->top)
            result->top = overlap.bottom;
        else if (overlap.bottom == a->bottom)
            result->bottom = overlap.top;
    }
    // When b covers all of a, the trim leaves an empty rect, which is reported as the zero rect
    // and FALSE.
    if (IsRectEmpty(result)) {
        *result = RECT{0, 0, 0, 0};
        return FALSE;
    }
    return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT p)
{
    // Right and bottom edges are outside the rect: (10,5) is not in {0,0,10,10}.
    return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom ? TRUE : FALSE;
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

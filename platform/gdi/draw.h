// Lines and filled shapes with the DC's pen and brush. Right and bottom
// edges of rectangles are outside, as are the end points of lines.
#pragma once

#include "platform/gdi/types.h"

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL GetCurrentPositionEx(HDC dc, POINT* position);
// Draws from the current position to the point (not included), which
// becomes the current position.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
// Filled with the brush under the DC's fill mode, outlined with the pen.
BOOL Polygon(HDC dc, const POINT* points, int count);
// The pen draws the outline inside [left, right) x [top, bottom); the brush
// fills the inside. With a null pen the filled area is one pixel smaller on
// the right and bottom, as on the original.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// Fills [left, right) x [top, bottom) with the brush; no pen.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// A frame one device pixel wide just inside the rectangle, in the brush.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);

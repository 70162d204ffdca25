// The application's message box: a modal box over the active window with
// the application's name as its title.
#pragma once

#include "platform/win32/types.h"

inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;

// Shows text with the buttons of type and returns the id of the button
// pressed (closing the box counts as Cancel, or as the only button). Without
// an icon in type, OK boxes show the exclamation icon and Yes/No boxes the
// question. The box's object name is "AfxMessageBox".
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK);

#pragma once
// The one way this folder includes the system headers, with the same
// settings in every file.

// Wide by default (IDC_ARROW and friends); the ANSI calls that paths and
// the path box need are named explicitly.
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef STRICT
#define STRICT
#endif

#include <windows.h>

#include <commdlg.h>
#include <objbase.h>
#include <oleauto.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windowsx.h>

; kv528 setup program, built by makensis from the release folder (see CMakeLists.txt
; in this folder, which passes the defines below).
;
;   KV528_VERSION   four-part version, e.g. 1.0.0.0
;   KV528_RELEASE   the release folder: kv528.exe, PHook.dll, kv528.dll, README-windows.txt
;   KV528_ICON      the program's icon
;   KV528_OUTFILE   the setup program to write
;   KV528_MUTEX     the name the running program holds in the user's session
;
; It installs for the current user only, without administrator rights, into a folder
; the user can write: the program keeps its settings (Config.ini) beside itself.
; Silent with /S (setup and uninstaller); /D=folder picks the folder then.
;
; Neither setup nor the uninstaller touches anything while the program runs: they ask
; the user to close it (Retry / Cancel); silent, they end at once with exit code 2.
; The uninstaller's own exit code is seen only by a caller that runs it with
; _?=<install folder>: without it, it runs on as a copy in the temp folder.

!macro KV528_REQUIRE NAME
  !ifndef ${NAME}
    !error "makensis needs -D${NAME}"
  !endif
!macroend
!insertmacro KV528_REQUIRE KV528_VERSION
!insertmacro KV528_REQUIRE KV528_RELEASE
!insertmacro KV528_REQUIRE KV528_ICON
!insertmacro KV528_REQUIRE KV528_OUTFILE
!insertmacro KV528_REQUIRE KV528_MUTEX

Unicode true
; 64-bit only: the program is 64-bit, and so are the machines it runs on.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestSupportedOS all
ManifestDPIAware true
RequestExecutionLevel user
; A file that cannot be replaced stops setup: it never goes on to register the new
; version over a folder that still holds parts of the old one.
AllowSkipFiles off

!define PRODUCT "kv528"
!define MAKER "http://kv528.example"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define UNINSTALLER "Uninstall.exe"

Name "${PRODUCT}"
OutFile "${KV528_OUTFILE}"
; A user-writable folder; an earlier install's folder wins, so an update lands on it.
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show
BrandingText "${PRODUCT} ${KV528_VERSION}"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define MUI_ICON "${KV528_ICON}"
!define MUI_UNICON "${KV528_ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\kv528.exe"
!define MUI_FINISHPAGE_NOREBOOTSUPPORT
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The pages follow the system's language; any other language than these gets the first.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString SectionProgram ${LANG_ENGLISH} "kv528 (required)"
LangString SectionProgram ${LANG_SIMPCHINESE} "kv528（必需）"
LangString SectionDesktop ${LANG_ENGLISH} "Desktop shortcut"
LangString SectionDesktop ${LANG_SIMPCHINESE} "桌面快捷方式"
LangString ProgramRunning ${LANG_ENGLISH} "kv528 is running. Close it with its exit button (or its taskbar button's Close), then choose Retry."
LangString ProgramRunning ${LANG_SIMPCHINESE} "kv528 正在运行。请先用它的“退出”按钮（或任务栏按钮上的“关闭”）关闭它，然后点“重试”。"

; The running program holds a mutex of this name in the user's session for as long as
; it runs. $0 is 0 once no program runs, 1 when the user (or silent mode) gives up.
!define SYNCHRONIZE 0x00100000
!macro KV528_WAIT_UNTIL_CLOSED PREFIX ONINIT
Function ${PREFIX}WaitUntilProgramClosed
  Push $1
  ${Do}
    System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${KV528_MUTEX}") p .r1'
    ${If} $1 P= 0
      StrCpy $0 0
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r1)'
    StrCpy $0 1
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(ProgramRunning)" /SD IDCANCEL IDCANCEL closed
  ${Loop}
  closed:
  Pop $1
FunctionEnd

; Before anything is changed: silent, exit code 2; the user's Cancel, exit code 1.
Function ${ONINIT}
  Call ${PREFIX}WaitUntilProgramClosed
  ${If} $0 <> 0
    ${If} ${Silent}
      SetErrorLevel 2
    ${Else}
      SetErrorLevel 1
    ${EndIf}
    Quit
  ${EndIf}
FunctionEnd
!macroend
!insertmacro KV528_WAIT_UNTIL_CLOSED "" .onInit
!insertmacro KV528_WAIT_UNTIL_CLOSED un. un.onInit

; The version record of the setup program; the uninstaller is written from the same
; program and carries it too.
VIProductVersion "${KV528_VERSION}"
VIFileVersion "${KV528_VERSION}"
!macro KV528_VERSION_RECORD LANG DESCRIPTION
  VIAddVersionKey /LANG=${LANG} "ProductName" "${PRODUCT}"
  VIAddVersionKey /LANG=${LANG} "CompanyName" "${MAKER}"
  VIAddVersionKey /LANG=${LANG} "FileDescription" "${DESCRIPTION}"
  VIAddVersionKey /LANG=${LANG} "FileVersion" "${KV528_VERSION}"
  VIAddVersionKey /LANG=${LANG} "ProductVersion" "${KV528_VERSION}"
  VIAddVersionKey /LANG=${LANG} "LegalCopyright" ""
!macroend
!insertmacro KV528_VERSION_RECORD ${LANG_SIMPCHINESE} "kv528 安装程序"
!insertmacro KV528_VERSION_RECORD ${LANG_ENGLISH} "kv528 Setup"

Section "!$(SectionProgram)" SecProgram
  SectionIn RO
  ; The program may have been started while the pages were open.
  Call WaitUntilProgramClosed
  ${If} $0 <> 0
    Abort
  ${EndIf}
  SetOutPath "$INSTDIR"
  ; Only the shipped files: a Config.ini from an earlier install stays as it is.
  File "${KV528_RELEASE}/kv528.exe"
  File "${KV528_RELEASE}/PHook.dll"
  ; The watermark source is the user's to replace with a picture of their own: an
  ; update leaves whatever kv528.dll is there, and only a missing one is installed.
  SetOverwrite off
  File "${KV528_RELEASE}/kv528.dll"
  SetOverwrite on
  File "${KV528_RELEASE}/README-windows.txt"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; Shortcuts start in $OUTDIR, the install folder.
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\kv528.exe" "" "$INSTDIR\kv528.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${KV528_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${MAKER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${MAKER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kv528.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "$(SectionDesktop)" SecDesktop
  SetOutPath "$INSTDIR"
  CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\kv528.exe" "" "$INSTDIR\kv528.exe" 0
  ; The uninstaller removes the Desktop shortcut only when setup made it.
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "DesktopShortcut" 1
SectionEnd

; Last, so the size counts everything in the folder (settings and captures kept there too).
Section "-Size"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Removes what setup put down, by name. Never a whole folder: the settings file, a
; capture folder the user chose inside the install folder, captures and the cached
; watermark (games_kv.dll) all stay. The folder itself goes only once it is empty.
Section "Uninstall"
  Call un.WaitUntilProgramClosed
  ${If} $0 <> 0
    Abort
  ${EndIf}
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  ; A shortcut of that name that setup did not make is the user's own.
  ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "DesktopShortcut"
  ${If} $0 = 1
    Delete "$DESKTOP\${PRODUCT}.lnk"
  ${EndIf}
  Delete "$INSTDIR\kv528.exe"
  Delete "$INSTDIR\PHook.dll"
  Delete "$INSTDIR\kv528.dll"
  Delete "$INSTDIR\README-windows.txt"
  Delete "$INSTDIR\${UNINSTALLER}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  RMDir "$INSTDIR"
SectionEnd

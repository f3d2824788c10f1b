; kv528 setup program, built by makensis from the release folder (see CMakeLists.txt
; in this folder, which passes the defines below).
;
;   KV528_VERSION   four-part version, e.g. 1.0.0.0
;   KV528_RELEASE   the release folder: kv528.exe, PHook.dll, kv528.dll, README-windows.txt
;   KV528_ICON      the program's icon
;   KV528_OUTFILE   the setup program to write
;
; It installs for the current user only, without administrator rights, into a folder
; the user can write: the program keeps its settings (Config.ini) beside itself.
; Silent with /S (setup and uninstaller); /D=folder picks the folder then.

!macro KV528_REQUIRE NAME
  !ifndef ${NAME}
    !error "makensis needs -D${NAME}"
  !endif
!macroend
!insertmacro KV528_REQUIRE KV528_VERSION
!insertmacro KV528_REQUIRE KV528_RELEASE
!insertmacro KV528_REQUIRE KV528_ICON
!insertmacro KV528_REQUIRE KV528_OUTFILE

Unicode true
; 64-bit only: the program is 64-bit, and so are the machines it runs on.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestSupportedOS all
ManifestDPIAware true
RequestExecutionLevel user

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
  SetOutPath "$INSTDIR"
  ; Only the shipped files: a Config.ini from an earlier install stays as it is.
  File "${KV528_RELEASE}/kv528.exe"
  File "${KV528_RELEASE}/PHook.dll"
  File "${KV528_RELEASE}/kv528.dll"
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
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  Delete "$INSTDIR\kv528.exe"
  Delete "$INSTDIR\PHook.dll"
  Delete "$INSTDIR\kv528.dll"
  Delete "$INSTDIR\README-windows.txt"
  Delete "$INSTDIR\${UNINSTALLER}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  RMDir "$INSTDIR"
SectionEnd

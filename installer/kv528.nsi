; kv528 setup program, built by makensis from the release folder (see CMakeLists.txt
; in this folder, which passes the defines below).
;
;   KV528_VERSION   four-part version, e.g. 1.0.0.0
;   KV528_RELEASE   the release folder: kv528.exe, PHook.dll, kv528.dll, README-windows.txt
;   KV528_ICON      the program's icon
;   KV528_OUTFILE   the setup program to write
;   KV528_MUTEX     the name the running program holds in the user's session
;   KV528_SAMPLE_SHA256  the SHA-256 of the sample watermark, kv528.dll, in the release
;
; It installs for the current user only, without administrator rights, into a folder
; the user can write: the program keeps its settings (Config.ini) beside itself.
; Silent with /S (setup and uninstaller); /D=folder picks the folder then.
;
; The program gets a folder of its own: a chosen folder that is not already kv528's
; gets a kv528 folder inside it. Setup writes down what it put there and elsewhere
; (each file with its SHA-256, each shortcut, each folder it made) in a record beside
; the uninstaller; the uninstaller removes those and only those, and a file only while
; it still holds what setup wrote. Whoever can write the install folder can edit the
; record, so it is read as a list of digests for paths setup makes and nothing more:
; the files by their names in the install folder, the two shortcuts by their places,
; and of its folders only the install folder and its own parents. Setup run with another folder than the installed
; one removes the earlier install first.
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
!insertmacro KV528_REQUIRE KV528_SAMPLE_SHA256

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
; The maker's website: the version records' company field and the installed programs'
; link; the list shows the publisher by name ("Uninstall Registry Key", Microsoft Learn:
; Publisher is the publisher's name, URLInfoAbout its website).
!define MAKER "http://kv528.example"
!define PUBLISHER "The kv528 developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; Names of the program's own, so they never stand for another program's files.
!define UNINSTALLER "kv528-uninstall.exe"
!define RECORD "kv528-uninstall.ini"
; The uninstaller of the versions before the record, which removed its files by name.
!define EARLIER_UNINSTALLER "Uninstall.exe"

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
!include "Sections.nsh"

!define MUI_ICON "${KV528_ICON}"
!define MUI_UNICON "${KV528_ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

; The first page says what kv528 does, for a player who got the setup program alone.
!define MUI_WELCOMEPAGE_TEXT "$(Welcome)"
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE OwnFolderOnPage
; Which folder names work depends on the Windows: said where the folder is chosen.
!define MUI_DIRECTORYPAGE_TEXT_TOP "$(FolderNames)"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\kv528.exe"
!define MUI_FINISHPAGE_NOREBOOTSUPPORT
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; What the uninstaller kept of the user's and where, worked out as it ends.
Var Kept
!define MUI_FINISHPAGE_TEXT "$Kept"
!insertmacro MUI_UNPAGE_FINISH

; The pages follow the system's language; any other language than these gets the first.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString Welcome ${LANG_ENGLISH} "kv528 keeps a running record of your game screen: after you press its start button, it saves the whole screen once a second as a JPEG picture with a watermark at its centre, into a folder of your choice (kv528 on your Desktop unless you pick another).$\r$\n$\r$\nClick Next to continue."
LangString Welcome ${LANG_SIMPCHINESE} "kv528 为您的游戏画面留下连续的记录：按下它的开始按钮后，它每秒把整个屏幕保存为一张中央带水印的 JPEG 图片，放进您选择的文件夹（默认是桌面上的 kv528 文件夹）。$\r$\n$\r$\n点击“下一步”继续。"
LangString KeptIntro ${LANG_ENGLISH} "kv528 has been removed. What is yours stays where it is (delete it yourself if you no longer want it):"
LangString KeptIntro ${LANG_SIMPCHINESE} "kv528 已卸载。属于您的文件仍留在原处（如不再需要，请自行删除）："
LangString KeptNothing ${LANG_ENGLISH} "kv528 has been removed. It left no captures, settings or watermark copy behind."
LangString KeptNothing ${LANG_SIMPCHINESE} "kv528 已卸载。没有留下截图、设置或水印副本。"
LangString KeptCaptures ${LANG_ENGLISH} "Captures:"
LangString KeptCaptures ${LANG_SIMPCHINESE} "截图："
LangString KeptSettings ${LANG_ENGLISH} "Settings (Config.ini):"
LangString KeptSettings ${LANG_SIMPCHINESE} "设置（Config.ini）："
LangString KeptWatermark ${LANG_ENGLISH} "Watermark copy (games_kv.dll):"
LangString KeptWatermark ${LANG_SIMPCHINESE} "水印副本（games_kv.dll）："
LangString SectionProgram ${LANG_ENGLISH} "kv528 (required)"
LangString SectionProgram ${LANG_SIMPCHINESE} "kv528（必需）"
LangString SectionDesktop ${LANG_ENGLISH} "Desktop shortcut"
LangString SectionDesktop ${LANG_SIMPCHINESE} "桌面快捷方式"
LangString ProgramRunning ${LANG_ENGLISH} "kv528 is running. Close it with its exit button (or its taskbar button's Close), then choose Retry."
LangString ProgramRunning ${LANG_SIMPCHINESE} "kv528 正在运行。请先用它的“退出”按钮（或任务栏按钮上的“关闭”）关闭它，然后点“重试”。"
LangString FolderNames ${LANG_ENGLISH} "Setup will install kv528 in the folder below. On Windows 10 version 1903 and later, folder names in any language work: this folder, your Desktop and the folder you choose for captures. On earlier Windows they must be names that Windows can write in its language for non-Unicode programs; kv528 refuses any other with a message."
LangString FolderNames ${LANG_SIMPCHINESE} "安装程序将把 kv528 安装到下面的文件夹。在 Windows 10 1903 版及更高版本上，任何语言的文件夹名称都可以使用：本文件夹、您的桌面以及您为截图选择的文件夹。在更早的 Windows 上，这些名称必须能用系统“非 Unicode 程序的语言”表示；否则 kv528 会给出提示并拒绝使用。"
LangString EarlierNotRemoved ${LANG_ENGLISH} "The earlier kv528 in $EarlierFolder could not be removed. Setup changes nothing."
LangString EarlierNotRemoved ${LANG_SIMPCHINESE} "无法卸载 $EarlierFolder 中原有的 kv528。安装程序不做任何更改。"

; The folder the list of installed programs names for an earlier install that is still
; there, "" when there is none.
Var EarlierFolder
; What setup finds in the folder it installs into: "record" (an install with a record),
; "unrecorded" (an install by a version before the record), or "" (none).
Var EarlierHere
; For "unrecorded": whether that version noted a Desktop shortcut it made (1) or not.
Var EarlierDesktopShortcut

; The running program holds a mutex of this name, followed by "." and the user's SID, in
; the user's session for as long as it runs. $0 is 0 once no program runs, 1 when the
; user (or silent mode) gives up.
!define SYNCHRONIZE 0x00100000
!define TOKEN_QUERY 0x0008
!define TOKEN_USER_CLASS 1
!macro KV528_WAIT_UNTIL_CLOSED PREFIX
; The user's SID as text (S-1-5-21-...) in $2; "" when the system cannot say.
Function ${PREFIX}UserSid
  Push $3
  Push $4
  Push $5
  Push $6
  StrCpy $2 ""
  System::Call 'kernel32::GetCurrentProcess() p .r3'
  System::Call 'advapi32::OpenProcessToken(p r3, i ${TOKEN_QUERY}, *p .r3) i .r4'
  ${If} $4 <> 0
    System::Call 'advapi32::GetTokenInformation(p r3, i ${TOKEN_USER_CLASS}, p 0, i 0, *i .r4)'
    ${If} $4 > 0
      System::Alloc $4
      Pop $5
      System::Call 'advapi32::GetTokenInformation(p r3, i ${TOKEN_USER_CLASS}, p r5, i r4, *i .r4) i .r4'
      ${If} $4 <> 0
        ; TOKEN_USER begins with the SID's address.
        System::Call '*$5(p .r6)'
        System::Call 'advapi32::ConvertSidToStringSidW(p r6, *p .r6) i .r4'
        ${If} $4 <> 0
          System::Call '*$6(&w${NSIS_MAX_STRLEN} .r2)'
          System::Call 'kernel32::LocalFree(p r6)'
        ${EndIf}
      ${EndIf}
      System::Free $5
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r3)'
  ${EndIf}
  Pop $6
  Pop $5
  Pop $4
  Pop $3
FunctionEnd

Function ${PREFIX}WaitUntilProgramClosed
  Push $1
  Push $2
  Call ${PREFIX}UserSid
  ${Do}
    System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${KV528_MUTEX}.$2") p .r1'
    ${If} $1 P= 0
      StrCpy $0 0
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r1)'
    StrCpy $0 1
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(ProgramRunning)" /SD IDCANCEL IDCANCEL closed
  ${Loop}
  closed:
  Pop $2
  Pop $1
FunctionEnd

; Before anything is changed: silent, exit code 2; the user's Cancel, exit code 1.
Function ${PREFIX}QuitWhileProgramRuns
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
!insertmacro KV528_WAIT_UNTIL_CLOSED ""
!insertmacro KV528_WAIT_UNTIL_CLOSED un.

; The SHA-256 of a file as 64 hex digits; "" when it cannot be read whole.
; Push the path, call, pop the digest.
!define PROV_RSA_AES 24
!define CRYPT_VERIFYCONTEXT 0xF0000000
!define CALG_SHA_256 0x800C
!define HP_HASHVAL 2
!define HASH_CHUNK 65536
!macro KV528_FILE_HASH PREFIX
Function ${PREFIX}FileHash
  Exch $R0
  Push $R1
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  Push $R6
  Push $R7
  StrCpy $R7 ""
  ; GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING
  System::Call 'kernel32::CreateFileW(w R0, i 0x80000000, i 1, p 0, i 3, i 0, p 0) p .R1'
  ${If} $R1 P<> -1
    System::Call 'advapi32::CryptAcquireContextW(*p .R2, p 0, p 0, i ${PROV_RSA_AES}, i ${CRYPT_VERIFYCONTEXT}) i .R3'
    ${If} $R3 <> 0
      System::Call 'advapi32::CryptCreateHash(p R2, i ${CALG_SHA_256}, p 0, i 0, *p .R4) i .R3'
      ${If} $R3 <> 0
        System::Alloc ${HASH_CHUNK}
        Pop $R5
        ; $R6: the bytes of the last read; -1 once a read or the hash fails.
        ${Do}
          System::Call 'kernel32::ReadFile(p R1, p R5, i ${HASH_CHUNK}, *i .R6, p 0) i .R3'
          ${If} $R3 = 0
            StrCpy $R6 -1
          ${EndIf}
          ${If} $R6 <= 0
            ${Break}
          ${EndIf}
          System::Call 'advapi32::CryptHashData(p R4, p R5, i R6, i 0) i .R3'
          ${If} $R3 = 0
            StrCpy $R6 -1
            ${Break}
          ${EndIf}
        ${Loop}
        ${If} $R6 = 0
          System::Call 'advapi32::CryptGetHashParam(p R4, i ${HP_HASHVAL}, p R5, *i 32, i 0) i .R3'
          ${If} $R3 <> 0
            ${For} $R6 0 31
              IntPtrOp $R3 $R5 + $R6
              System::Call '*$R3(&i1 .R3)'
              IntOp $R3 $R3 & 0xFF
              IntFmt $R3 "%02x" $R3
              StrCpy $R7 "$R7$R3"
            ${Next}
          ${EndIf}
        ${EndIf}
        System::Free $R5
        System::Call 'advapi32::CryptDestroyHash(p R4)'
      ${EndIf}
      System::Call 'advapi32::CryptReleaseContext(p R2, i 0)'
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p R1)'
  ${EndIf}
  StrCpy $R0 $R7
  Pop $R7
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

; Deletes a recorded file while it still holds what setup wrote: $1 the path, $2 the
; recorded digest ("" when setup did not write it).
Function ${PREFIX}DeleteIfUnchanged
  ${If} $2 != ""
  ${AndIf} ${FileExists} $1
    Push $1
    Call ${PREFIX}FileHash
    Pop $3
    ${If} $3 == $2
      Delete $1
    ${Else}
      DetailPrint "Kept (not what setup wrote): $1"
    ${EndIf}
  ${EndIf}
FunctionEnd

; Removes, when empty, the folders a record ($1) says setup made for the install in
; $4, innermost first. A folder setup makes is the install folder or a parent of it,
; each the parent of the one before: any other path in the record stays.
Function ${PREFIX}RemoveMadeFolders
  StrCpy $2 0
  ${Do}
    ReadINIStr $3 $1 "Folders" $2
    ${If} $3 == ""
      ${Break}
    ${EndIf}
    ${If} $3 == $4
      RMDir $3
      ${GetParent} $4 $4
    ${Else}
      DetailPrint "Kept (not a folder setup makes): $3"
    ${EndIf}
    IntOp $2 $2 + 1
  ${Loop}
FunctionEnd
!macroend
!insertmacro KV528_FILE_HASH ""
!insertmacro KV528_FILE_HASH un.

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

; The record setup writes while it works, copied beside the uninstaller at the end; the
; record of an earlier install in the same folder, read to know what is setup's there.
!define NEW_RECORD "$PLUGINSDIR\record.ini"
!define EARLIER_RECORD "$PLUGINSDIR\earlier.ini"

Function .onInit
  Call QuitWhileProgramRuns
  InitPluginsDir
  ReadRegStr $EarlierFolder HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${IfNot} ${FileExists} "$EarlierFolder\kv528.exe"
    StrCpy $EarlierFolder ""
  ${EndIf}
  ; The folder page does it as the user leaves it; /D= has no page.
  ${If} ${Silent}
    Call OwnFolder
  ${EndIf}
FunctionEnd

Function un.onInit
  Call un.QuitWhileProgramRuns
  InitPluginsDir
FunctionEnd

; The program's own folder: the chosen one when it is kv528's already (named kv528, or
; an earlier install), else a kv528 folder inside it, as Browse on the page gives. A
; typed folder or /D=Documents then never mixes the program's files with others.
Function OwnFolder
  Push $0
  StrCpy $0 $INSTDIR 1 -1
  ${If} $0 == "\"
    StrCpy $INSTDIR $INSTDIR -1
  ${EndIf}
  ${GetFileName} $INSTDIR $0
  ${If} $0 == "${PRODUCT}"
  ${OrIf} $INSTDIR == $EarlierFolder
  ${OrIf} ${FileExists} "$INSTDIR\${RECORD}"
    ; kv528's already
  ${Else}
    StrCpy $INSTDIR "$INSTDIR\${PRODUCT}"
  ${EndIf}
  Pop $0
FunctionEnd

; The page takes the folder from its text box once more as it goes: the box gets it.
!define IDC_DIR 1019
Function OwnFolderOnPage
  Call OwnFolder
  FindWindow $0 "#32770" "" $HWNDPARENT
  GetDlgItem $0 $0 ${IDC_DIR}
  SendMessage $0 ${WM_SETTEXT} 0 "STR:$INSTDIR"
FunctionEnd

; Whether an earlier version's uninstall entry names the uninstaller in $INSTDIR: then
; the files there by the names it removed are that version's.
!macro KV528_UNRECORDED_INSTALL_IN FOLDER RESULT
  ReadRegStr ${RESULT} HKCU "${UNINSTALL_KEY}" "UninstallString"
  ${If} ${RESULT} == '"${FOLDER}\${EARLIER_UNINSTALLER}"'
    StrCpy ${RESULT} 1
  ${Else}
    StrCpy ${RESULT} 0
  ${EndIf}
!macroend

; An install in another folder than $INSTDIR goes before the new one is made, so no
; install is left behind that nothing removes. Its Config.ini, a kv528.dll of the
; user's and anything else not setup's stay in that folder.
Function RemoveEarlierInstall
  DetailPrint "Removing the earlier install in $EarlierFolder"
  ${If} ${FileExists} "$EarlierFolder\${RECORD}"
  ${AndIf} ${FileExists} "$EarlierFolder\${UNINSTALLER}"
    ; Its own uninstaller, in place so setup waits for it; in place, it cannot remove
    ; itself nor its folder, so setup does that after it from its record.
    CopyFiles /SILENT "$EarlierFolder\${RECORD}" "$PLUGINSDIR\moved.ini"
    ClearErrors
    ExecWait '"$EarlierFolder\${UNINSTALLER}" /S _?=$EarlierFolder' $0
    ${If} ${Errors}
    ${OrIf} $0 <> 0
      MessageBox MB_OK|MB_ICONSTOP "$(EarlierNotRemoved)" /SD IDOK
      SetErrorLevel 3
      Abort
    ${EndIf}
    Delete "$EarlierFolder\${UNINSTALLER}"
    StrCpy $1 "$PLUGINSDIR\moved.ini"
    StrCpy $4 $EarlierFolder
    Call RemoveMadeFolders
    Return
  ${EndIf}
  !insertmacro KV528_UNRECORDED_INSTALL_IN $EarlierFolder $0
  ${If} $0 = 1
    ; A version before the record: what it installed, by name, and its shortcuts. Its
    ; own uninstaller would take a kv528.dll of the user's too.
    Delete "$EarlierFolder\kv528.exe"
    Delete "$EarlierFolder\PHook.dll"
    Delete "$EarlierFolder\README-windows.txt"
    StrCpy $1 "$EarlierFolder\kv528.dll"
    StrCpy $2 "${KV528_SAMPLE_SHA256}"
    Call DeleteIfUnchanged
    Delete "$EarlierFolder\${EARLIER_UNINSTALLER}"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "DesktopShortcut"
    ${If} $0 = 1
      Delete "$DESKTOP\${PRODUCT}.lnk"
    ${EndIf}
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ; That version made a folder named kv528 by default; any other was the user's.
    ${GetFileName} $EarlierFolder $0
    ${If} $0 == "${PRODUCT}"
      RMDir $EarlierFolder
    ${EndIf}
  ${EndIf}
FunctionEnd

; Whether the shortcut $1 (record key $2) is setup's: made by the earlier install in
; this folder and unchanged since. $0 is 1 when it is.
Function IsEarlierShortcut
  StrCpy $0 0
  ${If} $EarlierHere == "record"
    ReadINIStr $3 "${EARLIER_RECORD}" "Shortcuts" $2
    StrCpy $4 $3 "" 65
    ${If} $4 == $1
      Push $1
      Call FileHash
      Pop $4
      StrCpy $3 $3 64
      ${If} $4 == $3
        StrCpy $0 1
      ${EndIf}
    ${EndIf}
  ${ElseIf} $EarlierHere == "unrecorded"
    ; That version always made the Start-menu one, and noted a Desktop one it made.
    ${If} $2 == "StartMenu"
      StrCpy $0 1
    ${ElseIf} $EarlierDesktopShortcut = 1
      StrCpy $0 1
    ${EndIf}
  ${EndIf}
FunctionEnd

; Records shortcut $1 under key $2 with its digest.
Function RecordShortcut
  Push $1
  Call FileHash
  Pop $3
  WriteINIStr "${NEW_RECORD}" "Shortcuts" $2 "$3 $1"
FunctionEnd

; Makes shortcut $1 (record key $2) to the program, unless a shortcut of that name is
; someone else's: the user's own stays as it is and out of the record.
Function PutShortcut
  ${If} ${FileExists} $1
    Call IsEarlierShortcut
    ${If} $0 <> 1
      DetailPrint "Kept (not setup's): $1"
      Return
    ${EndIf}
  ${EndIf}
  ; Shortcuts start in $OUTDIR, the install folder.
  CreateShortcut $1 "$INSTDIR\kv528.exe" "" "$INSTDIR\kv528.exe" 0
  Call RecordShortcut
FunctionEnd

; Records file $1 (record key $2) as setup's, with its digest.
Function RecordFile
  Push $1
  Call FileHash
  Pop $3
  WriteINIStr "${NEW_RECORD}" "Files" $2 $3
FunctionEnd

Section "!$(SectionProgram)" SecProgram
  SectionIn RO
  ; The program may have been started while the pages were open.
  Call WaitUntilProgramClosed
  ${If} $0 <> 0
    Abort
  ${EndIf}
  ${If} $EarlierFolder != ""
  ${AndIf} $EarlierFolder != $INSTDIR
    Call RemoveEarlierInstall
  ${EndIf}

  ; The record as UTF-16, so that any path fits.
  FileOpen $0 "${NEW_RECORD}" w
  FileWriteWord $0 0xFEFF
  FileClose $0
  StrCpy $EarlierHere ""
  ${If} ${FileExists} "$INSTDIR\${RECORD}"
    StrCpy $EarlierHere "record"
    CopyFiles /SILENT "$INSTDIR\${RECORD}" "${EARLIER_RECORD}"
  ${Else}
    !insertmacro KV528_UNRECORDED_INSTALL_IN $INSTDIR $0
    ${If} $0 = 1
      StrCpy $EarlierHere "unrecorded"
      ReadRegDWORD $EarlierDesktopShortcut HKCU "${UNINSTALL_KEY}" "DesktopShortcut"
    ${EndIf}
  ${EndIf}

  ; The folders setup makes, innermost first: the uninstaller removes these (once
  ; empty) and no other.
  ${If} $EarlierHere == "record"
    ; Of the earlier record's folders, those setup makes, as the uninstaller reads them.
    StrCpy $1 0
    StrCpy $3 0
    StrCpy $4 $INSTDIR
    ${Do}
      ReadINIStr $2 "${EARLIER_RECORD}" "Folders" $1
      ${If} $2 == ""
        ${Break}
      ${EndIf}
      ${If} $2 == $4
        WriteINIStr "${NEW_RECORD}" "Folders" $3 $2
        IntOp $3 $3 + 1
        ${GetParent} $4 $4
      ${EndIf}
      IntOp $1 $1 + 1
    ${Loop}
  ${ElseIf} $EarlierHere == "unrecorded"
    ; The earlier version made a folder named kv528 by default; any other was the user's.
    ${GetFileName} $INSTDIR $2
    ${If} $2 == "${PRODUCT}"
      WriteINIStr "${NEW_RECORD}" "Folders" 0 $INSTDIR
    ${EndIf}
  ${Else}
    StrCpy $1 0
    StrCpy $2 $INSTDIR
    ${Do}
      ${If} $2 == ""
      ${OrIf} ${FileExists} "$2\*.*"
        ${Break}
      ${EndIf}
      WriteINIStr "${NEW_RECORD}" "Folders" $1 $2
      IntOp $1 $1 + 1
      ${GetParent} $2 $2
    ${Loop}
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "${KV528_RELEASE}/kv528.exe"
  File "${KV528_RELEASE}/PHook.dll"
  File "${KV528_RELEASE}/README-windows.txt"
  StrCpy $1 "$INSTDIR\kv528.exe"
  StrCpy $2 "kv528.exe"
  Call RecordFile
  StrCpy $1 "$INSTDIR\PHook.dll"
  StrCpy $2 "PHook.dll"
  Call RecordFile
  StrCpy $1 "$INSTDIR\README-windows.txt"
  StrCpy $2 "README-windows.txt"
  Call RecordFile

  ; The watermark source is the user's to replace with a picture of their own: an
  ; update leaves whatever kv528.dll is there, and only a missing one is installed.
  ; A kv528.dll that is there stays setup's only when the earlier install wrote it.
  StrCpy $1 "$INSTDIR\kv528.dll"
  StrCpy $2 "kv528.dll"
  ${If} ${FileExists} $1
    Push $1
    Call FileHash
    Pop $3
    StrCpy $4 ""
    ${If} $EarlierHere == "record"
      ReadINIStr $4 "${EARLIER_RECORD}" "Files" $2
    ${ElseIf} $EarlierHere == "unrecorded"
      ; The earlier version recorded nothing: the sample as shipped counts as its own.
      StrCpy $4 "${KV528_SAMPLE_SHA256}"
    ${EndIf}
    ${If} $4 != ""
    ${AndIf} $4 == $3
      WriteINIStr "${NEW_RECORD}" "Files" $2 $3
    ${EndIf}
  ${Else}
    File "${KV528_RELEASE}/kv528.dll"
    Call RecordFile
  ${EndIf}

  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  ${If} $EarlierHere == "unrecorded"
    ; Its uninstaller would remove the user's kv528.dll and the new registration.
    Delete "$INSTDIR\${EARLIER_UNINSTALLER}"
  ${EndIf}

  StrCpy $1 "$SMPROGRAMS\${PRODUCT}.lnk"
  StrCpy $2 "StartMenu"
  Call PutShortcut

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${KV528_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${MAKER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kv528.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; The note of earlier versions on the Desktop shortcut: the record holds it now.
  DeleteRegValue HKCU "${UNINSTALL_KEY}" "DesktopShortcut"
SectionEnd

Section "$(SectionDesktop)" SecDesktop
  SetOutPath "$INSTDIR"
  StrCpy $1 "$DESKTOP\${PRODUCT}.lnk"
  StrCpy $2 "Desktop"
  Call PutShortcut
SectionEnd

Section "-Record"
  ; Left out this time, a Desktop shortcut the earlier install made stays, and stays
  ; the uninstaller's to remove.
  ${IfNot} ${SectionIsSelected} ${SecDesktop}
    StrCpy $1 "$DESKTOP\${PRODUCT}.lnk"
    StrCpy $2 "Desktop"
    ${If} ${FileExists} $1
      Call IsEarlierShortcut
      ${If} $0 = 1
        Call RecordShortcut
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ; Last, when everything is in place: a setup stopped part way leaves the earlier
  ; record, under which files it replaced no longer match and so stay.
  CopyFiles /SILENT "${NEW_RECORD}" "$INSTDIR\${RECORD}"
  ; The size counts everything in the folder (settings and captures kept there too).
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; A file (by name in the install folder) and a shortcut (digest and path) from the
; record $R0, removed while unchanged.
!macro KV528_REMOVE_RECORDED_FILE NAME
  StrCpy $1 "$INSTDIR\${NAME}"
  ReadINIStr $2 $R0 "Files" "${NAME}"
  Call un.DeleteIfUnchanged
!macroend
; A shortcut's path in the record counts only when it is where setup puts it.
!macro KV528_REMOVE_RECORDED_SHORTCUT KEY PATH
  ReadINIStr $1 $R0 "Shortcuts" "${KEY}"
  StrCpy $2 $1 64
  StrCpy $1 $1 "" 65
  ${If} $1 == "${PATH}"
    Call un.DeleteIfUnchanged
  ${ElseIf} $1 != ""
    DetailPrint "Kept (not a shortcut setup makes): $1"
  ${EndIf}
!macroend

; The folder $0 as kv528 wrote it into Config.ini: in UTF-8 where Windows gave the
; program that code page, which this uninstaller's ANSI reading (the system's code page)
; garbles; the bytes read back, taken as UTF-8, give the name again. $0 stays as it is
; when they are not UTF-8.
!define CP_ACP 0
!define CP_UTF8 65001
!define MB_ERR_INVALID_CHARS 8
Function un.AsWrittenByTheProgram
  Push $1
  Push $2
  Push $3
  System::Call 'kernel32::WideCharToMultiByte(i ${CP_ACP}, i 0, w r0, i -1, p 0, i 0, p 0, p 0) i .r1'
  ${If} $1 > 0
    System::Alloc $1
    Pop $2
    System::Call 'kernel32::WideCharToMultiByte(i ${CP_ACP}, i 0, w r0, i -1, p r2, i r1, p 0, p 0) i .r1'
    System::Call 'kernel32::MultiByteToWideChar(i ${CP_UTF8}, i ${MB_ERR_INVALID_CHARS}, p r2, i -1, w .r3, i ${NSIS_MAX_STRLEN}) i .r1'
    ${If} $1 > 0
      StrCpy $0 $3
    ${EndIf}
    System::Free $2
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
FunctionEnd

; Adds a line "$1 $0" to what the uninstaller kept.
Function un.NoteKept
  DetailPrint "Kept: $1 $0"
  StrCpy $Kept "$Kept$\r$\n$1 $0"
FunctionEnd

; What stays of the user's after the uninstall, and where: the captures (the folder on
; the Desktop the program saves into by default, and the one chosen in Config.ini), the
; settings file and the watermark copies.
Function un.SayWhatWasKept
  StrCpy $Kept ""
  StrCpy $1 "$(KeptCaptures)"
  StrCpy $0 "$DESKTOP\${PRODUCT}"
  ${If} ${FileExists} "$0\*.*"
    Call un.NoteKept
  ${EndIf}
  ReadINIStr $0 "$INSTDIR\Config.ini" "setting" "FileSavePath"
  ${If} $0 != ""
    StrCpy $2 $0 1 -1
    ${If} $2 == "\"
      StrCpy $0 $0 -1
    ${EndIf}
    ${IfNot} ${FileExists} "$0\*.*"
      Call un.AsWrittenByTheProgram
    ${EndIf}
    ${If} ${FileExists} "$0\*.*"
    ${AndIf} $0 != "$DESKTOP\${PRODUCT}"
      Call un.NoteKept
    ${EndIf}
  ${EndIf}
  StrCpy $1 "$(KeptSettings)"
  StrCpy $0 $INSTDIR
  ${If} ${FileExists} "$0\Config.ini"
    Call un.NoteKept
  ${EndIf}
  StrCpy $1 "$(KeptWatermark)"
  StrCpy $0 $SYSDIR
  ${If} ${FileExists} "$0\games_kv.dll"
    Call un.NoteKept
  ${EndIf}
  StrCpy $0 "$LOCALAPPDATA\${PRODUCT}"
  ${If} ${FileExists} "$0\games_kv.dll"
    Call un.NoteKept
  ${EndIf}
  ${If} $Kept == ""
    StrCpy $Kept "$(KeptNothing)"
  ${Else}
    StrCpy $Kept "$(KeptIntro)$Kept"
  ${EndIf}
FunctionEnd

; Removes what the record says setup put down, each file only while it holds what setup
; wrote, each folder only when setup made it and it is empty. So the settings file, a
; capture folder the user chose inside the install folder, captures, the cached
; watermark (games_kv.dll), a kv528.dll of the user's and any file that was there
; before setup all stay.
Section "Uninstall"
  Call un.WaitUntilProgramClosed
  ${If} $0 <> 0
    Abort
  ${EndIf}
  StrCpy $R0 "$INSTDIR\${RECORD}"
  ${If} ${FileExists} $R0
    !insertmacro KV528_REMOVE_RECORDED_FILE "kv528.exe"
    !insertmacro KV528_REMOVE_RECORDED_FILE "PHook.dll"
    !insertmacro KV528_REMOVE_RECORDED_FILE "kv528.dll"
    !insertmacro KV528_REMOVE_RECORDED_FILE "README-windows.txt"
    !insertmacro KV528_REMOVE_RECORDED_SHORTCUT "StartMenu" "$SMPROGRAMS\${PRODUCT}.lnk"
    !insertmacro KV528_REMOVE_RECORDED_SHORTCUT "Desktop" "$DESKTOP\${PRODUCT}.lnk"
    CopyFiles /SILENT $R0 "$PLUGINSDIR\record.ini"
    Delete $R0
  ${EndIf}
  Delete "$INSTDIR\${UNINSTALLER}"
  ; The entry may name an install in another folder by now.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${EndIf}
  ${If} ${FileExists} "$PLUGINSDIR\record.ini"
    StrCpy $1 "$PLUGINSDIR\record.ini"
    StrCpy $4 $INSTDIR
    Call un.RemoveMadeFolders
  ${EndIf}
  Call un.SayWhatWasKept
SectionEnd

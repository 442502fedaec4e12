; The operator's installer: Jogbridge.exe, ncbridge1.dll and README.txt into one folder under the
; 32-bit Program Files, a Start-menu entry, and an uninstaller listed among the installed programs.
;
; Built by scripts/build-installer.sh, which passes:
;   VERSION  four numbers, a.b.c.d: the version compared on upgrades and shown in the list
;   BUILD    the source revision, shown in the version information
;   STAGE    the folder holding Jogbridge.exe, ncbridge1.dll and README.txt
;   OUTFILE  the installer to write
;   ICON     (optional) the program's icon as an .ico file
;
; The program writes its start-with-Windows value under HKEY_LOCAL_MACHINE when it starts, so
; the installer runs with administrator rights and offers to start it at the end. Both the
; installer and the program are 32-bit: they see the same view of the registry.

Unicode true
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include WordFunc.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!define PRODUCT "Jogbridge"
!define PUBLISHER "Quellan"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Jogbridge"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
; The program's hidden main window, found by its caption alone (any window class), and the tray
; menu's exit command.
!define MAIN_WINDOW_CAPTION "MXRP-1.4"
!define EXIT_COMMAND 32773
; The exit command stops the poll thread within about 2 s; the process then unloads the library.
!define EXIT_WAIT_MS 10000

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show
; A file that cannot be replaced fails the install: an old program beside a new library, or a
; silent install that reports success over the old copy, would be worse.
AllowSkipFiles off

!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
; An upgrade goes where the installed copy is, so no second copy is left behind.
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipDirectoryOnUpgrade
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\Jogbridge.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one shown where the system's language is neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString MsgNeedAdmin ${LANG_ENGLISH} "Installing ${PRODUCT} needs administrator rights. Start the installer again with $\"Run as administrator$\"."
LangString MsgNeedAdmin ${LANG_SIMPCHINESE} "安装 ${PRODUCT} 需要管理员权限。请右键点击安装程序，选择“以管理员身份运行”。"
LangString MsgSameVersion ${LANG_ENGLISH} "${PRODUCT} ${VERSION} is already installed. Install it again?"
LangString MsgSameVersion ${LANG_SIMPCHINESE} "${PRODUCT} ${VERSION} 已经安装。是否重新安装？"
LangString MsgNewerInstalled ${LANG_ENGLISH} "A newer ${PRODUCT} ($0) is installed. Replace it with the older version ${VERSION}?"
LangString MsgNewerInstalled ${LANG_SIMPCHINESE} "已安装较新的 ${PRODUCT} ($0)。是否用较旧的版本 ${VERSION} 替换它？"
LangString MsgStillRunning ${LANG_ENGLISH} "${PRODUCT} is running and did not exit. Choose $\"退出$\" in its notification-area menu, then press Retry."
LangString MsgStillRunning ${LANG_SIMPCHINESE} "${PRODUCT} 正在运行且未能退出。请在通知区域图标的菜单中选择“退出”，然后点击“重试”。"
LangString DetailEnding ${LANG_ENGLISH} "Ending the running ${PRODUCT}..."
LangString DetailEnding ${LANG_SIMPCHINESE} "正在结束运行中的 ${PRODUCT}..."

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
!macro VERSION_KEYS LANG DESCRIPTION
  VIAddVersionKey /LANG=${LANG} "ProductName" "${PRODUCT}"
  VIAddVersionKey /LANG=${LANG} "CompanyName" "${PUBLISHER}"
  VIAddVersionKey /LANG=${LANG} "FileDescription" "${DESCRIPTION}"
  VIAddVersionKey /LANG=${LANG} "FileVersion" "${VERSION}"
  VIAddVersionKey /LANG=${LANG} "ProductVersion" "${VERSION}"
  VIAddVersionKey /LANG=${LANG} "LegalCopyright" "${PUBLISHER}"
  VIAddVersionKey /LANG=${LANG} "Comments" "${BUILD}"
!macroend
!insertmacro VERSION_KEYS ${LANG_SIMPCHINESE} "${PRODUCT} 安装程序"
!insertmacro VERSION_KEYS ${LANG_ENGLISH} "${PRODUCT} Setup"

; Ends a running Jogbridge the way its tray menu's "退出" does: the exit command to its hidden
; main window stops the pendant link and the poll thread in order, then the process ends and
; lets go of its files. Waits for the process itself, not only for its window. Aborts when the
; program will not end (the silent answer is Cancel).
!macro END_RUNNING_PROGRAM UN
Function ${UN}EndRunningProgram
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  retry:
  FindWindow $0 "" "${MAIN_WINDOW_CAPTION}"
  StrCmp $0 0 done
  DetailPrint "$(DetailEnding)"
  StrCpy $1 0
  System::Call "user32::GetWindowThreadProcessId(p r0, *i .r1) i"
  ; SYNCHRONIZE: enough to wait for the end.
  System::Call "kernel32::OpenProcess(i 0x00100000, i 0, i r1) p .r2"

  ; An open tray menu, About box or message box runs a loop of its own that keeps the program
  ; alive after the exit command: close them first, as a click beside the menu or on a close
  ; box would. They are the program's visible top-level windows other than menus. Each closing
  ; starts the search over, since the window it went from is gone.
  SendMessage $0 ${WM_CANCELMODE} 0 0 /TIMEOUT=2000
  StrCpy $4 0
  closing:
  StrCpy $3 0
  next_window:
  FindWindow $3 "" "" 0 $3
  StrCmp $3 0 closed
  StrCmp $3 $0 next_window
  System::Call "user32::GetWindowThreadProcessId(p r3, *i .r5) i"
  StrCmp $5 $1 0 next_window
  System::Call "user32::IsWindowVisible(p r3) i .r5"
  StrCmp $5 0 next_window
  System::Call "user32::GetClassNameW(p r3, w .r5, i 64) i"
  StrCmp $5 "#32768" next_window
  SendMessage $3 ${WM_CLOSE} 0 0 /TIMEOUT=2000
  IntOp $4 $4 + 1
  IntCmp $4 16 closed closing closed
  closed:

  SendMessage $0 ${WM_COMMAND} ${EXIT_COMMAND} 0 /TIMEOUT=${EXIT_WAIT_MS}
  ${If} $2 != 0
    System::Call "kernel32::WaitForSingleObject(p r2, i ${EXIT_WAIT_MS}) i"
    System::Call "kernel32::CloseHandle(p r2)"
  ${Else}
    ; No handle to the process: wait for its window to go instead.
    StrCpy $3 0
    waiting:
    IsWindow $0 0 gone
    Sleep 100
    IntOp $3 $3 + 100
    IntCmp $3 ${EXIT_WAIT_MS} gone waiting gone
    gone:
    Sleep 500
  ${EndIf}
  FindWindow $0 "" "${MAIN_WINDOW_CAPTION}"
  StrCmp $0 0 done
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(MsgStillRunning)" /SD IDCANCEL IDRETRY retry
  SetErrorLevel 5
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
  Abort
  done:
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro END_RUNNING_PROGRAM ""
!insertmacro END_RUNNING_PROGRAM "un."

!macro REQUIRE_ADMIN
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "$(MsgNeedAdmin)" /SD IDOK
    ; ERROR_ELEVATION_REQUIRED
    SetErrorLevel 740
    Quit
  ${EndIf}
!macroend

Function .onInit
  SetShellVarContext all
  !insertmacro REQUIRE_ADMIN
  ; The same version again is a repair; an older one over a newer one must be confirmed, and a
  ; silent install refuses it.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $0 != ""
    ${VersionCompare} "${VERSION}" "$0" $1
    ${If} $1 == 0
      MessageBox MB_YESNO|MB_ICONQUESTION "$(MsgSameVersion)" /SD IDYES IDYES go_on
      SetErrorLevel 1
      Quit
    ${ElseIf} $1 == 2
      MessageBox MB_YESNO|MB_ICONEXCLAMATION "$(MsgNewerInstalled)" /SD IDNO IDYES go_on
      SetErrorLevel 3
      Quit
    ${EndIf}
  ${EndIf}
  go_on:
FunctionEnd

Function SkipDirectoryOnUpgrade
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    Abort
  ${EndIf}
FunctionEnd

Section "Jogbridge" SecMain
  SectionIn RO
  SetShellVarContext all
  ; A running copy holds the program and the library open: end it before replacing them.
  Call EndRunningProgram

  SetOutPath "$INSTDIR"
  SetOverwrite on
  File "${STAGE}\Jogbridge.exe"
  File "${STAGE}\ncbridge1.dll"
  File "${STAGE}\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Jogbridge.exe" "" "$INSTDIR\Jogbridge.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Jogbridge.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  SetShellVarContext all
  !insertmacro REQUIRE_ADMIN
FunctionEnd

; The long form of a path, or the path itself when it names no file.
Function un.LongPath
  Exch $0
  Push $1
  Push $2
  System::Call "kernel32::GetLongPathNameW(w r0, w .r1, i ${NSIS_MAX_STRLEN}) i .r2"
  ${If} $2 > 0
    StrCpy $0 $1
  ${EndIf}
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  Call un.EndRunningProgram

  ; The program records itself under "Jogbridge" at every start. Remove the value only while it
  ; names this copy: one that names another copy belongs to that one.
  ReadRegStr $0 HKLM "${RUN_KEY}" "Jogbridge"
  ${If} $0 != ""
    Push $0
    Call un.LongPath
    Pop $0
    Push "$INSTDIR\Jogbridge.exe"
    Call un.LongPath
    Pop $1
    ${If} $0 == $1
      DeleteRegValue HKLM "${RUN_KEY}" "Jogbridge"
    ${EndIf}
  ${EndIf}

  Delete "$INSTDIR\Jogbridge.exe"
  Delete "$INSTDIR\ncbridge1.dll"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  ; Only an empty folder goes: files the operator put there stay.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

; The Windows installer of Spindora, built on Linux by makensis (Debian's
; nsis) from the files that scripts/package-windows.sh has staged:
;   makensis -DVERSION=1.2.3 -DSTAGE=DIR -DOUTFILE=FILE spindora.nsi
; STAGE holds spindora.exe, data\, README.txt and CREDITS.txt. (makensis reads
; the paths of this script from its own folder.)
;
; By default it installs for the user who runs it, without administrator
; rights: into %LOCALAPPDATA%\Programs\Spindora, with its Start-menu
; shortcut, its entry in Apps & features and the .spdcurve file type under
; HKEY_CURRENT_USER. Started as administrator with /ALLUSERS it installs for
; everyone instead (Program Files, HKEY_LOCAL_MACHINE, the common Start
; menu). /S installs silently; the uninstaller takes /S as well. The
; uninstaller removes exactly what was installed: files the user made
; (Documents\Spindora) stay.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define PRODUCT "Spindora"
!define PUBLISHER "The Spindora developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Spindora"
!define CURVE_EXTENSION ".spdcurve"
!define CURVE_TYPE "Spindora.Curve"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; No elevation is asked for: a per-user install needs none.
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 the Spindora developers"

!define MUI_ICON "spindora.ico"
!define MUI_UNICON "spindora.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\spindora.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var all_users

Function .onInit
  StrCpy $all_users 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ALLUSERS" $1
  ${IfNot} ${Errors}
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      MessageBox MB_ICONSTOP "Installing for all users needs administrator rights: start the installer as administrator." /SD IDOK
      SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
      Quit
    ${EndIf}
    StrCpy $all_users 1
    SetShellVarContext all
    ; Unless a folder was given with /D=.
    ${If} $INSTDIR == "$LOCALAPPDATA\Programs\${PRODUCT}"
      StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${EndIf}
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Section "Spindora"
  SetOutPath "$INSTDIR"
  File "${STAGE}\spindora.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\CREDITS.txt"
  SetOutPath "$INSTDIR\data"
  File "${STAGE}\data\font.bmp"
  File "${STAGE}\data\earth.bmp"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The program reads data\ from its working folder: the shortcut starts it
  ; in the install folder (the folder set last by SetOutPath).
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\spindora.exe" "" "$INSTDIR\spindora.exe" 0 \
    SW_SHOWNORMAL "" "View and model surfaces of revolution"

  ; Apps & features. SHCTX is HKEY_CURRENT_USER, or HKEY_LOCAL_MACHINE for
  ; all users.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\spindora.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"

  ; Curve files open in Spindora: spindora.exe FILE.
  WriteRegStr SHCTX "Software\Classes\${CURVE_EXTENSION}" "" "${CURVE_TYPE}"
  WriteRegStr SHCTX "Software\Classes\${CURVE_TYPE}" "" "Spindora curve"
  WriteRegStr SHCTX "Software\Classes\${CURVE_TYPE}\DefaultIcon" "" "$INSTDIR\spindora.exe,0"
  WriteRegStr SHCTX "Software\Classes\${CURVE_TYPE}\shell\open\command" "" '"$INSTDIR\spindora.exe" "%1"'
  ; Explorer reads the new file type at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

; The uninstaller finds how it was installed from the entry that names its
; own folder.
Function un.onInit
  SetShellVarContext current
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != $INSTDIR
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
      SetShellVarContext all
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\spindora.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\CREDITS.txt"
  Delete "$INSTDIR\data\font.bmp"
  Delete "$INSTDIR\data\earth.bmp"
  Delete "$INSTDIR\uninstall.exe"
  ; Only if empty: nothing else that may be there is taken away.
  RMDir "$INSTDIR\data"
  RMDir "$INSTDIR"

  ; The file type only while it is still ours.
  ReadRegStr $0 SHCTX "Software\Classes\${CURVE_EXTENSION}" ""
  ${If} $0 == "${CURVE_TYPE}"
    DeleteRegKey SHCTX "Software\Classes\${CURVE_EXTENSION}"
  ${EndIf}
  DeleteRegKey SHCTX "Software\Classes\${CURVE_TYPE}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

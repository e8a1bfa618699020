; The Windows installer of Spindora, built on Linux by makensis (Debian's
; nsis) from the files that scripts/package-windows.sh has staged:
;   makensis -DVERSION=1.2.3 -DSTAGE=DIR -DOUTFILE=FILE spindora.nsi
; STAGE holds spindora.exe, data\, README.txt, CREDITS.txt and LICENSE.txt.
; (makensis reads the paths of this script from its own folder.)
;
; By default it installs for the user who runs it, without administrator
; rights: into %LOCALAPPDATA%\Programs\Spindora, with its Start-menu
; shortcut, its entry in Apps & features and the .spdcurve file type under
; HKEY_CURRENT_USER. Started as administrator with /ALLUSERS it installs for
; everyone instead (Program Files, HKEY_LOCAL_MACHINE, the common Start
; menu). An installed copy is upgraded where it is and as it was installed
; (for this user or for everyone), unless /D= names another folder. /S
; installs silently; the uninstaller takes /S as well.
;
; Neither replaces nor removes anything while Spindora runs (the program
; holds the mutex SpindoraRunning): they ask to close it, or silently end
; with exit code 3. Installing an older version over a newer one asks
; first; silently it ends with exit code 4. Installing for everyone without
; administrator rights ends with 740. Nothing has changed when they end so.
;
; The uninstaller removes the files it installed, and the shortcut, the
; file type and the Apps & features entry only while they point into its
; own folder: another copy installed since keeps its own. Files the user
; made (Documents\Spindora) stay.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; Sharp on dense screens, as the program itself.
ManifestDPIAware true

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include WordFunc.nsh

!define PRODUCT "Spindora"
!define PUBLISHER "The Spindora developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Spindora"
!define CURVE_EXTENSION ".spdcurve"
!define CURVE_TYPE "Spindora.Curve"
!define RUNNING_MUTEX "SpindoraRunning"
!define EXIT_RUNNING 3
!define EXIT_NEWER_INSTALLED 4
!define EXIT_ELEVATION_REQUIRED 740

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; No elevation is asked for: a per-user install needs none.
RequestExecutionLevel user
; The folder of this user's copy, if there is one; .onInit chooses the
; folder otherwise, once it knows for whom it installs.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 the Spindora developers (MIT licence)"

!define MUI_ICON "spindora.ico"
!define MUI_UNICON "spindora.ico"
; The finish page only offers to start the program; README.txt is beside it.
!define MUI_FINISHPAGE_RUN "$INSTDIR\spindora.exe"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var all_users

; While the program runs (its mutex exists), asks to close it and checks
; again; Cancel, or any silent run, ends with EXIT_RUNNING.
!macro CHECK_RUNNING un
Function ${un}check_running
  retry:
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
    ${If} $0 == 0
      Return
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Spindora is running. Close it, then choose Retry." \
      /SD IDCANCEL IDRETRY retry
    SetErrorLevel ${EXIT_RUNNING}
    Quit
FunctionEnd
!macroend
!insertmacro CHECK_RUNNING ""
!insertmacro CHECK_RUNNING "un."

Function .onInit
  ; $R0, $R1: the folders of the copies for this user and for everyone.
  ReadRegStr $R0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ; $R2: the folder given with /D=, if any (else $INSTDIR is this user's
  ; copy, from InstallDirRegKey, or empty).
  StrCpy $R2 $INSTDIR
  ${If} $R2 == $R0
    StrCpy $R2 ""
  ${EndIf}

  ; For whom: /ALLUSERS; else as the installed copy that is upgraded.
  StrCpy $all_users 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ALLUSERS" $1
  ${IfNot} ${Errors}
    StrCpy $all_users 1
  ${ElseIf} $R0 == ""
  ${AndIf} $R1 != ""
    ${If} $R2 == ""
    ${OrIf} $R2 == $R1
      StrCpy $all_users 1
    ${EndIf}
  ${EndIf}
  ${If} $all_users == 1
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      MessageBox MB_ICONSTOP "Installing for all users needs administrator rights: start the installer as administrator." /SD IDOK
      SetErrorLevel ${EXIT_ELEVATION_REQUIRED}
      Quit
    ${EndIf}
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}

  ; Where: the folder given, else the installed copy's, else the default of
  ; the mode.
  ${If} $R2 != ""
    StrCpy $INSTDIR $R2
  ${ElseIf} $all_users == 1
    StrCpy $INSTDIR $R1
    ${If} $INSTDIR == ""
      StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${EndIf}
  ${Else}
    StrCpy $INSTDIR $R0
    ${If} $INSTDIR == ""
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
    ${EndIf}
  ${EndIf}

  ; An older version over a newer one only when asked for.
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $0 != ""
    ${VersionCompare} $0 "${VERSION}" $1
    ${If} $1 == 1
      MessageBox MB_YESNO|MB_ICONQUESTION "Spindora $0 is installed, which is newer than this version ${VERSION}.$\n$\nReplace it with ${VERSION}?" \
        /SD IDNO IDYES downgrade
      SetErrorLevel ${EXIT_NEWER_INSTALLED}
      Quit
      downgrade:
    ${EndIf}
  ${EndIf}

  Call check_running
FunctionEnd

Section "Spindora"
  ; Spindora may have been started while the pages were shown.
  Call check_running
  SetOutPath "$INSTDIR"
  File "${STAGE}\spindora.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\CREDITS.txt"
  File "${STAGE}\LICENSE.txt"
  SetOutPath "$INSTDIR\data"
  File "${STAGE}\data\font.bmp"
  File "${STAGE}\data\earth.bmp"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut starts the program in the install folder (the folder set
  ; last by SetOutPath).
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\spindora.exe" "" "$INSTDIR\spindora.exe" 0 \
    SW_SHOWNORMAL "" "View and model surfaces of revolution"

  ; Apps & features. SHCTX is HKEY_CURRENT_USER, or HKEY_LOCAL_MACHINE for
  ; all users. InstallLocation is also what the next version upgrades.
  ; (No URLInfoAbout or HelpLink: there is no web address to give.)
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

Function un.onInit
  Call un.check_running
FunctionEnd

; The target of the shortcut $R9 in $R8 (IShellLinkW::GetPath after
; IPersistFile::Load); "" when there is none or it cannot be read.
Function un.shortcut_target
  StrCpy $R8 ""
  IfFileExists $R9 0 done
  System::Call 'ole32::CoCreateInstance(g "{00021401-0000-0000-C000-000000000046}", p 0, i 1, \
    g "{000214F9-0000-0000-C000-000000000046}", *p .r1) i .r0'
  ${If} $0 = 0
    System::Call '$1->0(g "{0000010b-0000-0000-C000-000000000046}", *p .r2) i .r0'
    ${If} $0 = 0
      System::Call '$2->5(w R9, i 0) i .r0'
      ${If} $0 = 0
        System::Call '$1->3(w .R8, i ${NSIS_MAX_STRLEN}, p 0, i 0) i .r0'
        ${If} $0 <> 0
          StrCpy $R8 ""
        ${EndIf}
      ${EndIf}
      System::Call '$2->2()'
    ${EndIf}
    System::Call '$1->2()'
  ${EndIf}
  done:
FunctionEnd

; In the shell context set (this user's or everyone's): the shortcut, the
; file type and the Apps & features entry, each only if it points into this
; uninstaller's folder.
!macro REMOVE_OWN_ENTRIES
  StrCpy $R9 "$SMPROGRAMS\${PRODUCT}.lnk"
  Call un.shortcut_target
  ${If} $R8 == "$INSTDIR\spindora.exe"
    Delete $R9
  ${EndIf}
  ReadRegStr $0 SHCTX "Software\Classes\${CURVE_TYPE}\shell\open\command" ""
  ${If} $0 == '"$INSTDIR\spindora.exe" "%1"'
    ReadRegStr $1 SHCTX "Software\Classes\${CURVE_EXTENSION}" ""
    ${If} $1 == "${CURVE_TYPE}"
      DeleteRegKey SHCTX "Software\Classes\${CURVE_EXTENSION}"
    ${EndIf}
    DeleteRegKey SHCTX "Software\Classes\${CURVE_TYPE}"
  ${EndIf}
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ${EndIf}
!macroend

Section "Uninstall"
  Call un.check_running
  Delete "$INSTDIR\spindora.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\CREDITS.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\data\font.bmp"
  Delete "$INSTDIR\data\earth.bmp"
  Delete "$INSTDIR\uninstall.exe"
  ; Only if empty: nothing else that may be there is taken away.
  RMDir "$INSTDIR\data"
  RMDir "$INSTDIR"

  ; Whichever way this copy was installed. (Without administrator rights
  ; nothing of everyone's can be removed, nor is it this user's to remove.)
  SetShellVarContext current
  !insertmacro REMOVE_OWN_ENTRIES
  SetShellVarContext all
  !insertmacro REMOVE_OWN_ENTRIES
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

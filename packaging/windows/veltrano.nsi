; The Windows installer, made by scripts/windows with makensis:
;   makensis -DSTAGE=<folder> -DOUTFILE=<veltrano-setup.exe> veltrano.nsi
; <folder>\program holds the program with every DLL, plugin and catalogue it needs, and
; <folder>\data\cysj.db the delivered database. The program goes to Program Files; the database
; to %ProgramData%\Veltrano, only when none is there, writable by every user of the computer.
; The uninstaller leaves the data where it is and says so. /S installs and uninstalls silently.

; A 64-bit installer for a 64-bit program, which wine64 runs as it is.
Target amd64-unicode
!include "MUI2.nsh"

!ifndef STAGE
  !error "STAGE names the folder the program was staged in"
!endif
!ifndef OUTFILE
  !define OUTFILE "veltrano-setup.exe"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Veltrano"

Name "Veltrano"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Veltrano"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define MUI_ICON "${STAGE}\veltrano.ico"
!define MUI_UNICON "${STAGE}\veltrano.ico"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Function .onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Section "Veltrano"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\program\*.*"

  ; With the shell's folders for all users, $APPDATA is %ProgramData%.
  CreateDirectory "$APPDATA\Veltrano"
  IfFileExists "$APPDATA\Veltrano\cysj.db" keep_data
    SetOutPath "$APPDATA\Veltrano"
    File "${STAGE}\data\cysj.db"
  keep_data:
  ; Every user of the computer takes orders: the folder and what is made in it are theirs to write.
  nsExec::ExecToLog 'icacls "$APPDATA\Veltrano" /grant *S-1-5-32-545:(OI)(CI)M /T'
  Pop $0

  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\Veltrano.lnk" "$INSTDIR\veltrano.exe"
  CreateShortcut "$DESKTOP\Veltrano.lnk" "$INSTDIR\veltrano.exe"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Veltrano"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\veltrano.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Veltrano"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Veltrano.lnk"
  Delete "$DESKTOP\Veltrano.lnk"
  RMDir /r "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DetailPrint "餐厅的数据（cysj.db、备份和设置）保留在 $APPDATA\Veltrano，没有删除。"
  MessageBox MB_OK|MB_ICONINFORMATION "Veltrano 已卸载。$\r$\n餐厅的数据（cysj.db、备份和设置）保留在 $APPDATA\Veltrano，没有删除。" /SD IDOK
SectionEnd

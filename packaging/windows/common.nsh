; What the installer (installer.nsi) and the uninstaller (uninstaller.nsi) share: the program's
; names, its publisher, the version information of both files, the Russian texts both show, and
; the one rule that both keep: nothing is changed while the program is open.
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin
BrandingText " "

!include MUI2.nsh
!include LogicLib.nsh
!include WinVer.nsh

!define NAME "Итоговая контрольная работа по географии"
; Where a sentence needs a short name in the nominative.
!define SHORT_NAME "Контрольная по географии"
!define PUBLISHER "Geography Test Developers"
!define COPYRIGHT "© 2026 ${PUBLISHER}"
!define PROGRAM "geography-test.exe"
!define UNINSTALLER "uninstall.exe"
!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\geography-test"
; The exit code of a run that refused to change anything (NSIS's own code for "aborted").
!define EXIT_REFUSED 2

!macro VERSION_INFO DESCRIPTION
    VIProductVersion "${VERSION}.0"
    VIFileVersion "${VERSION}.0"
    VIAddVersionKey /LANG=1049 "ProductName" "${NAME}"
    VIAddVersionKey /LANG=1049 "FileDescription" "${DESCRIPTION}"
    VIAddVersionKey /LANG=1049 "CompanyName" "${PUBLISHER}"
    VIAddVersionKey /LANG=1049 "LegalCopyright" "${COPYRIGHT}"
    VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
    VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
!macroend

; NSIS's stock Russian texts in straight quotes, said again in «ёлочки».
!macro RUSSIAN_TEXTS
    LangString ^ClickNext ${LANG_RUSSIAN} "Нажмите «Далее», чтобы продолжить."
    LangString ^ClickInstall ${LANG_RUSSIAN} "Нажмите «Установить», чтобы установить программу."
    LangString ^FileError ${LANG_RUSSIAN} "Не удаётся открыть файл для записи:$\r$\n$\t$\"$0$\"$\r$\n«Прервать» — остановить установку,$\r$\n«Повтор» — попробовать ещё раз,$\r$\n«Пропустить» — пропустить этот файл."
    LangString ^FileError_NoIgnore ${LANG_RUSSIAN} "Не удаётся открыть файл для записи:$\r$\n$\t$\"$0$\"$\r$\n«Повтор» — попробовать ещё раз,$\r$\n«Отмена» — прервать установку."
!macroend

; While the program runs from $INSTDIR its file is locked: Windows refuses to open a running
; program's file for writing (ERROR_SHARING_VIOLATION, 32), whatever sharing the caller allows,
; while any other program may still read it. The handle is closed at once, the file unchanged.
; Asks the teacher to close the program, for as long as it runs; a silent run, or a teacher who
; cancels, leaves everything as it was and ends with EXIT_REFUSED. A running test is never closed
; from here: a student may be in the middle of an attempt.
;   !insertmacro REFUSE_WHILE_RUNNING <prefix: "" or "un."> <what is refused: "установку", "удаление">
!macro REFUSE_WHILE_RUNNING PREFIX WHAT
Function ${PREFIX}RefuseWhileRunning
    check:
        System::Call 'kernel32::CreateFileW(w "$INSTDIR\${PROGRAM}", i 0x40000000, i 7, p 0, i 3, i 0x80, p 0) i .r0 ?e'
        Pop $1
        IntCmp $0 -1 0 closed closed
        IntCmp $1 32 running done done
    closed:
        System::Call 'kernel32::CloseHandle(i r0)'
        Goto done
    running:
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "Программа «${NAME}» сейчас открыта.$\r$\n$\r$\nЗакройте программу и нажмите «Повтор».$\r$\n«Отмена» прервёт ${WHAT}$\r$\nи ничего не изменит." \
            /SD IDCANCEL IDRETRY check
        SetErrorLevel ${EXIT_REFUSED}
        Quit
    done:
FunctionEnd
!macroend

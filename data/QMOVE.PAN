)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
^ TYPE(INPUT) INTENS(LOW) CAPS(OFF)
! TYPE(OUTPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Move a File In \-\
%Command ===>_ZCMD                                                             +

+   Move the lines of a file into the file you are editing:
!ZDSN                                                                          +

%File
+   Name  . . . .^XFERDSN                                                      +

+   A name without a folder is taken in the current folder.
+   A name with * or ? shows the matching files to choose from.
+   Press$Enter+to move the file in (it is deleted afterwards),$F3+to cancel,$F1+for help.
)PROC QPXFER
)HELP QHMOVE
)END

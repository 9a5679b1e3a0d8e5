)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
^ TYPE(INPUT) INTENS(LOW) CAPS(OFF)
! TYPE(OUTPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Create a File \-\
%Command ===>_ZCMD                                                             +

+   Write the marked lines of the file you are editing:
!ZDSN                                                                          +

%File
+   Name  . . . .^XFERDSN                                                      +

+   A name without a folder is taken in the current folder.
+   CREATE never writes over a file that exists; use REPLACE for that.
+   Press$Enter+to write a new file,$F3+to cancel,$F1+for help.
)PROC QPXFER
)HELP QHCREA
)END

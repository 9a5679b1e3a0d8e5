)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
^ TYPE(INPUT) INTENS(LOW) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Browse - Entry Panel \-\
%Command ===>~ZCMD                                                             +

%File
+   Folder  . . .^PATH1                                                        +
+   File name . .^FNAME                                                        +

+   or a full name, a pattern such as *.txt for a file list:
+   Name  . . . .^DSN                                                          +

+   Browse shows the file without letting it change. A name with * or ?
+   shows the matching files in a file list to choose from.
+   A folder with no file name shows its files.

+   Press$Enter+to browse,$F3+to go back,$F1+for help.
)PROC QPBROW
)HELP QHVED1
)END

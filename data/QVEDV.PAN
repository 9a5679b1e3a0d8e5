)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
^ TYPE(INPUT) INTENS(LOW) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ View - Entry Panel \-\
%Command ===>~ZCMD                                                             +

%File
+   Folder  . . .^PATH1                                                        +
+   File name . .^FNAME                                                        +

+   or a full name, a pattern such as *.txt for a file list:
+   Name  . . . .^DSN                                                          +

+   View edits the file but never saves it over itself. A name with * or ?
+   shows the matching files in a file list to choose from.
+   A folder with no file name shows its files.

+   Press$Enter+to view,  $F3+to go back,$F1+for help.
)PROC QPVIEW
)HELP QHVEDV
)END

)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
^ TYPE(INPUT) INTENS(LOW) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Edit - Entry Panel \-\
%Command ===>~ZCMD                                                             +

%File
+   Folder  . . .^PATH1                                                        +
+   File name . .^FNAME                                                        +

+   or a full name, a pattern such as *.txt for a file list:
+   Name  . . . .^DSN                                                          +

%Options
+   Edit profile ._EDITPROF+ (empty: the profile of the file's extension)
+   Initial macro._IMACRO  + (runs when the file has been read)
+   Longest line .^MAXLRECL+ (record length limit, empty for the default)

+   A name with * or ? shows the matching files in a file list to choose from.
+   Press$Enter+to edit,$F3+to go back,$F1+for help.
)PROC QPEDIT
)HELP QHVED2
)END

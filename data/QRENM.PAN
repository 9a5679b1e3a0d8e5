)ATTR
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
^ TYPE(INPUT) INTENS(LOW) CAPS(OFF) MAXLEN(4096)
! TYPE(OUTPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Rename \-\
%Command ===>~ZCMD                                                             +
+
+   File  . . . .!ZDSN                                                         +
+
+   New name  . .^ZDSNRET                                                      +
+
+   A name without a folder stays in the file's folder; a full name moves
+   the file there. An existing file is never replaced.
+
+   Press$Enter+to rename the file.
+   Press$F3+to leave it as it is.
)PROC QPRENM
)HELP QHRENM
)END

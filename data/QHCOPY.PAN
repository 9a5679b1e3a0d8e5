)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Help: Copy a File In \-\
%Command ===>_ZCMD                                                             +
+
+   COPY brings the lines of a whole file into the file you are edit-
+   ing. Where they go: after the line with an A line command, before
+   the line with a B (A3 or B3 puts them there three times), or, on
+   the command line, AFTER .label or BEFORE .label. Into an empty file
+   they go at the top.
+
+   Give the file's name here. A name with * or ? lists the matching
+   files; type S before the one to copy. The file is read as a file of
+   yours would be: the same record format, line ends and tabs.
+
+   Press$Enter+with a name to go on,$F3+on the panel to cancel.
)END

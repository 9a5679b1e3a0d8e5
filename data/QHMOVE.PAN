)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Help: Move a File In \-\
%Command ===>_ZCMD                                                             +
+
+   MOVE brings the lines of a whole file into the file you are editing
+   and then deletes that file. The file is deleted only once its lines
+   are in; if it cannot be deleted it stays, and so do the lines.
+
+   Where the lines go: after the line with an A line command, before
+   the line with a B, or AFTER .label or BEFORE .label on the command
+   line. A name with * or ? lists the matching files to choose from.
+
+   Press$Enter+with a name to go on,$F3+on the panel to cancel.
)END

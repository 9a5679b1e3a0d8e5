)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Help: Replace a File \-\
%Command ===>_ZCMD                                                             +
+
+   REPLACE writes lines into a file, replacing what it held: the lines
+   you marked with C, CC, M or MM line commands, or the lines between
+   two labels (REPLACE name .A .B). A file that does not exist yet is
+   created. The new text is written beside the old file and put in its
+   place in one step, so a failure leaves the old file as it was.
+
+   A file open in an edit session is not replaced. A name with * or ?
+   lists the matching files to choose from.
+
+   Press$Enter+with a name to go on,$F3+on the panel to cancel.
)END

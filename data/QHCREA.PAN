)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Help: Create a File \-\
%Command ===>_ZCMD                                                             +
+
+   CREATE writes lines into a new file: the lines you marked with C,
+   CC, M or MM line commands, or the lines between two labels given on
+   the command line (CREATE name .A .B). Lines marked with M or MM are
+   taken out of the file you edit once the new file is written.
+
+   CREATE never writes over a file that exists, nor over a file that
+   is open in an edit session; use REPLACE to replace a file. The new
+   file gets the record format of the file you are editing.
+
+   Press$Enter+with a name to go on,$F3+on the panel to cancel.
)END

)ATTR
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Help: Rename \-\
%Command ===>~ZCMD                                                             +
+
+   The R line command of the file list gives a file another name.
+
+   Type the new name over the old one and press$Enter+:
+     $report.txt+              stays in the same folder
+     $old/report.txt+          goes to the folder old below it
+     $/home/me/report.txt+     goes to that folder
+
+   The rename is refused, and nothing changes, when a file of the new
+   name exists already or the folder does not exist.
+
+   Press$F3+on the rename panel to leave the file as it is.
+   Press$F3+to go back.
)END

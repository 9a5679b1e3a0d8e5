)ATTR
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Help: Confirm Delete \-\
%Command ===>~ZCMD                                                             +
+
+   The D line command of the file list asks before it deletes a file.
+
+   $Enter+   deletes the file. The list shows it as ** DELETED ** until
+            it is left.
+   $F3+      keeps the file; nothing is changed.
+
+   Only the file named is deleted. A symbolic link is removed itself;
+   the file or folder it points to stays. Folders are not deleted here.
+
+   Type CONFIRM OFF on the file list's command line to delete without
+   asking, CONFIRM ON to be asked again. The choice is kept in your
+   profile (ZDELCONF).
+
+   Press$F3+to go back.
)END

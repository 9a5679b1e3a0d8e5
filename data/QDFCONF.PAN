)ATTR
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
! TYPE(OUTPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Confirm Delete \-\
%Command ===>~ZCMD                                                             +
+
+   The file
+     !ZDSN                                                                    +
+   is to be deleted. Only this file is deleted; a symbolic link is removed
+   without touching what it points to. This cannot be undone.
+
+   Press$Enter+to delete the file.
+   Press$F3+to keep it.
+
+   CONFIRM OFF on the file list stops these questions; CONFIRM ON brings
+   them back.
)PROC QPDFCONF
)HELP QHDFCONF
)END

)ATTR
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
! TYPE(OUTPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ File Information \-\
%Command ===>~ZCMD                                                             +
+
+   File  !ZDSN                                                                +
+
$      Size     Space Created        Last read      Last written   DRAHS
!Z                                                                             +
+
+   D folder, R read-only, A archive (a regular file), H hidden, S system.
+   Space is what the file takes on the disk. Linux keeps no creation
+   date, so that column stays empty.
+
+   Press$F3+or$Enter+to go back to the list.
)INIT QPINFO
)PROC QPINFOE
)HELP QHINFO
)END

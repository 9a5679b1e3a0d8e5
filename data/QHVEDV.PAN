)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Help: View \-\
%Command ===>~ZCMD                                                             +
+
+   View works like edit (you may change, find and change text) but the
+   file is never saved over itself: END leaves it unchanged. Use CREATE or
+   REPLACE to write what you changed to another file.
+
+   Give the file as a folder and a file name, or as one full name. A name
+   with * or ? lists the matching files, and a folder alone lists all its
+   files: choose one with V in the list.
+
+   Press$F3+to go back to the panel you came from.
)END

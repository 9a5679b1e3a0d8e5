)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Help: File List \-\
%Command ===>~ZCMD                                                             +
+
+   The file list shows the files of a folder, or the files that match a
+   pattern, with their size and date. Type a line command in front of a
+   file and press$Enter+:
+     $E+edit  $V+view  $B+browse  $D+delete  $R+rename  $C+copy  $M+move
+     $P+print  $I+information  $F+run a foreground program on it
+
+   Patterns: * matches any characters, ? one character. A pattern without
+   a folder is taken from the current folder; an empty pattern lists it.
+   The list can be sorted by name, extension, date or size (SORT command);
+   the settings panel chooses the default order and whether hidden files
+   are shown.
+
+   Press$F3+to go back to the panel you came from.
)END

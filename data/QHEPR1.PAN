)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Help: Edit Profile \-\
%Command ===>_ZCMD                                                             +
+
+   An edit profile holds how a file is read and written and how the editor
+   shows it. A file opens the profile named by its extension (prog.c: C),
+   or NULL without one. Type a new value over a setting; a value that does
+   not fit is not taken, and the field shows the setting as it stays.
+
+     Record format: D lines with delimiters, F fixed length, H records
+     with a header, V records with a length prefix. Line ends: AUTO reads
+     any and writes back the one the file had. Tab width 0 keeps tab
+     characters as they are. LRECL is the longest record; longer lines
+     still load whole. Backups: 0 none, 1 keep name.BAK, 2 only while
+     saving. Lock Y keeps the profile as it is now: later changes in an
+     edit session are not stored. Mask line: what the I line command
+     inserts. Tabs line: an * marks a tab position.
+
+   Changes are stored when you leave with$F3+and the profile is not
+   locked; the edit session takes them when it continues.
)END

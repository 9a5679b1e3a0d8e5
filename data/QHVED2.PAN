)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Help: Edit \-\
%Command ===>~ZCMD                                                             +
+
+   Edit reads a file so you can change it; SAVE or END writes it back, and
+   CANCEL leaves it as it was. Give the file as a folder and a file name, or
+   as one full name. A name with * or ? lists the matching files to choose
+   from, and a folder alone lists all its files.
+
+   Edit profile: the settings the file is edited with (record format, tabs,
+   caps, the initial macro ...). Empty: the profile named by the file's
+   extension. Initial macro: an edit macro (NAME.VED) run once the file has
+   been read. Longest line: the record length limit for this file.
+
%   While editing
+     Line commands go in the prefix area: I insert, D delete, R repeat,
+     C and M copy and move with A or B as the target, X exclude.
+     $FIND$CHANGE$SAVE$END$CANCEL+and more on the command line.
+
+   Press$F3+to go back to the panel you came from.
)END

)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Help: Browse \-\
%Command ===>~ZCMD                                                             +
+
+   Browse shows a file and lets you scroll and search in it, but never
+   changes it. Give the file as a folder and a file name, or as one full
+   name. A name with * or ? (for example *.log) lists the matching files,
+   and a folder alone lists all its files: choose one with B in the list.
+
+   Names keep their case: README and readme are different files.
+   A name that does not start with / is taken from the current folder.
+
%   While browsing
+     $F7$F8+scroll up and down   $F10$F11+left and right
+     $FIND text+find text   $F5+find it again   $F3+end
+
+   Press$F3+to go back to the panel you came from.
)END

)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
^ TYPE(INPUT) INTENS(LOW) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ File List \-\
%Command ===>~ZCMD                                                             +

%Files to list
+   Pattern . . .^FLPAT                                                        +

+   A folder lists all its files; a pattern lists the matching ones:
+      $/home/me/src+      every file in that folder
+      $*.txt+             the .txt files of the current folder
+      $notes/*.md+        the .md files of the folder notes
+   An empty pattern lists the current folder.

+   In the list, type a line command before a file:
+      $E+edit  $V+view  $B+browse  $D+delete  $R+rename  $C+copy  $P+print
+      $I+information   $F+foreground   $S+select (when picking a file)

+   Press$Enter+to list,$F3+to go back,$F1+for help.
)PROC QPFLIST
)HELP QHVED34
)END

)ATTR
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Help: Foreground Definitions \-\
%Command ===>~ZCMD                                                             +
+
+   A foreground definition runs a program on a file and shows what it
+   wrote before you come back. Its fields:
+   $Description+    shown in the foreground list
+   $Program+        the program to run, for example cc or make
+   $Arguments+      what follows the program, for example -c &&ZEDFQNM
+   $Working folder+ where it runs; empty: the current folder
+   $Setting+        kept with the definition
+
+   A dialog variable's value is always one word for the shell: a file
+   named$a b; rm -rf x+is handed over as that one name and runs nothing.
+
+   In the file list, U before a file shows the foreground list with
+   &&ZEDFQNM, &&ZEDNAME and &&ZEDBASE set for that file; there S runs a
+   definition, E changes it, D deletes it, and E NAME on the command line
+   makes a new one. USER NAME runs one from any panel.
+
+   Press$F3+to go back.
)END

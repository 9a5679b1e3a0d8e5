)ATTR
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Help: File Information \-\
%Command ===>~ZCMD                                                             +
+
+   The I line command of the file list shows one file:
+
+   $Size+          its length in bytes (K: in kilobytes)
+   $Space+         the room it takes on the disk
+   $Created+       Linux keeps no creation date: empty
+   $Last read+     when the file was last read
+   $Last written+  when it was last changed
+   $D R A H S+     Y or N: a folder, read-only for you, a regular file,
+                  hidden (its name begins with a dot), system (never)
+
+   Dates and times follow the date and time settings.
+
+   Press$F3+to go back.
)END

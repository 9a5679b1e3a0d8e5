)ATTR
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
^ TYPE(INPUT) INTENS(LOW) CAPS(OFF) MAXLEN(300)
! TYPE(OUTPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Foreground Definition !ZFGNAME %\-\
%Command ===>~ZCMD                                                             +
+
+   Description . .^ZFGDESC                                                    +
+
+   Program . . . .^ZFGPGMN                                                    +
+   Arguments . . .^ZFGARGS                                                    +
+   Working folder ^ZFGWDIR                                                    +
+   Setting . . . .^ZFGOS2P                                                    +
+
+   The command run is the program, a blank and the arguments. In them
+  $&&NAME+stands for the value of the dialog variable NAME, given to the
+   program as one word however it is written; after the U line command
+   of a file list$&&ZEDFQNM+is the file's full name,$&&ZEDNAME+its name and
+  $&&ZEDBASE+its name without the extension. Write$&&&&+for an && itself.
+   An empty working folder runs the program in the current one.
+
+   Press$F3+to keep the changes and go back.
)HELP QHFGND
)END

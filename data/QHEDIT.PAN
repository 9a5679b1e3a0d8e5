)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Help: Edit a file \-\
%Command ===>~ZCMD                                                             +
+
+   The data area shows the file: type over a line to change it, use
+   $Insert+to switch between typing over and inserting. Line numbers on the
+   left take line commands: I insert, D delete, R repeat, C or M with A or B.
+
%   Commands
+     $SAVE+writes the file,$END+(F3) saves and leaves,$CANCEL+leaves without
+     saving (asked again when there are changes).$UP$DOWN$LEFT$RIGHT$TOP
+     $BOTTOM+scroll by the amount in the Scroll field or given with them:
+     a number, PAGE, HALF, DATA, CSR or MAX.$LOCATE+a line number or a
+     label.$RESET$PROFILE$HEX ON$CAPS ON$BOUNDS$LRECL$COLS+and more.
+     Several commands: separate them with the command delimiter (;).
+     A command starting with & stays on the command line.
+
+   Press$F3+to go back to the data.
)END

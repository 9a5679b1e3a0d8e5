)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Help: Browse a file \-\
%Command ===>~ZCMD                                                             +
+
+   Browse shows the file without changing it. The data cannot be typed
+   over, and there is no prefix area.
+
%   Commands
+     $UP$DOWN$LEFT$RIGHT$TOP$BOTTOM+scroll by the amount in the Scroll field
+     or given with them: a number, PAGE, HALF, DATA, CSR or MAX.
+     $LOCATE+a line number or a label;$.name+sets a label on the first line.
+     $FIND+finds text,$COLS+shows a column ruler,$HEX ON+shows hex digits,
+     $RESET+removes the ruler and other special lines.$END+(F3) leaves.
+
+   Press$F3+to go back to the data.
)END

)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Help: Screen and Session Settings \-\
%Command ===>~ZCMD                                                             +
+
+   Each setting takes effect when you press$Enter+and is kept in your
+   profile for the next session. An empty field takes the default.
+
+     Logical screens: how many screens SWAP and SPLIT may keep (1 to 4).
+     Sound: whether the alarm of error messages beeps.
+     Default scroll amount: PAGE, HALF, DATA, CSR or a number of lines.
+     Command delimiter: separates several commands typed together.
+     Margins: how near the edge of the data the cursor may come before
+     the edit screen scrolls.
+     Cursor sizes: in percent of the character cell (0: the terminal's).
+     Insert off ...: when insert mode switches itself off.
+     Date order: 0 month day year, 1 day month year, 2 and 3 year first.
+     Sort keys: N name, E extension, D date, S size, in the order given.
+
+   Press$F3+to go back to the panel you came from.
)END

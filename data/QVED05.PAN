)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Screen Colors \-\
%Command ===>~ZCMD                                                             +

+  Use colors (Y/N)_Z+   Each color: background and foreground digit, 0 to F.
+                        0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown
%                Color  Mono  +7 white 8 gray, 9 to F the bright forms of 1 to 7
+  Input field  .  _Z +  _Z +
+  Input, low . .  _Z +  _Z +   +Panel names and help panels use the same
+  Input, medium   _Z +  _Z +   +colors as the fields they show. The edit
+  Input, high  .  _Z +  _Z +   +screen uses them for its data, prefix and
+  Text field . .  _Z +  _Z +   +special lines.
+  Text, low  . .  _Z +  _Z +
+  Text, medium .  _Z +  _Z +   +$Enter+applies the colors.
+  Text, high . .  _Z +  _Z +   +Empty fields take the default colors.
+  (spare)  . . .  _Z +  _Z +
+  Status line  .  _Z +  _Z +
)INIT QPCLRIN
)PROC QPCLR
)HELP QHVED05
)END

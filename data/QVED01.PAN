)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
# TYPE(INPUT) INTENS(LOW) CAPS(ON) JUST(RIGHT)
! TYPE(OUTPUT) INTENS(LOW)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Screen and Session Settings \-\
%Command ===>~ZCMD                                                             +

%Screen                                   %Keyboard and cursor
+  Logical screens (1-4) .#ZSCRMAX+       +  Cursor size in insert .#ZCSRINS +
+  Screen rows, columns  .!Z   !Z   +     +  Cursor size overtype  .#ZCSROVR +
+  Sound (Y/N) . . . . . ._Z+             +  Cursor shows insert mode_Z+
+  Upper case names (Y/N)_Z+              +  Insert off on busy . ._Z+
+  Default scroll amount ._ZSCROLL+       +  Insert off when full ._Z+
+  Command delimiter . . ._Z+             +  Insert off on PROT . ._Z+
+  Vertical margin . . . .#ZVMARGIN+      +  Insert off on RESET  ._Z+
+  Horizontal margin . . .#ZHMARGIN+      +  Field in cursor position_Z+

%File lists                               %Date and time
+  Hidden files (Y/N). . ._Z+             +  Date order (0-3) . . .#ZDATEORD+
+  Sort keys (N E D S) . ._ZFLSORT+       +  Date separator . . . ._Z+
+                                         +  24-hour clock (1/0) .#ZCLOCK+
+                                         +  Time separator . . . ._Z+

+  Changes take effect with$Enter+and stay for the next session.
+  An empty field takes the default setting.
)INIT QPSET
)HELP QHVED01
)END

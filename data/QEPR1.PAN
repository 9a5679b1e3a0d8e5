)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
^ TYPE(INPUT) INTENS(LOW) CAPS(OFF)
! TYPE(OUTPUT) INTENS(HIGH)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Edit Profile !Z      %\-\
%Command ===>_ZCMD                                                             +
+
%Reading and writing the file    %In  %Out  %Display and editing
+ Record format (D F H V) . . . ._Z+  _Z+   + Caps . . . . . . . . ._Z  +
+ Characters (A ASCII, E EBCDIC)_Z+  _Z+   + Hex. . . . . . . . . ._Z  +
+ Line ends (CRLF CR LF LFCR AUTO)_Z   +_Z   + Notes. . . . . . . . ._Z  +
+ Ctrl-Z ends the data (Y N) . ._Z+  _Z+   + Nulls. . . . . . . . ._Z  +
+ Tab width (0 keeps tabs) . . ._Z   +_Z   + Number . . . . . . ._Z            
+ EBCDIC table (B exact, T display)_Z+     + Pack . . . . . . . . ._Z  +
+ Keep blanks on output (Y N) . . ._Z+     + Recovery . . . . . . ._Z  +
+ Header holds longest record (Y N)_Z+     + Sequence area. . . . ._Z  +
+ Progress window when loading (Y N)_Z+    + Stats. . . . . . . . ._Z  +
+ Pause after loading (Y N) . . . ._Z+     + Tabs . . . . . . . . ._Z  +
%Session                                   + Autolist . . . . . . ._Z  +
+ Record length._Z    +Bounds._Z          + Autonum. . . . . . . ._Z  +
+ Lock (Y N). . ._Z+ Backups (0 1 2)._Z+   + Model (S M L). . . . ._Z+
+ Autosave. . . ._Z           +            + Case (T C) ._Z+ Shift (C D)._Z+
+ Scroll amounts: browse._Z   +edit._Z   + Macros: initial._Z       +
+                         recovery._Z       +exit._Z       +
+ Mask line, then tabs line (* marks a tab position):
^Z                                                                             +
^Z                                                                             +
)INIT QPEPR1
)HELP QHEPR1
)END

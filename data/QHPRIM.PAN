)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Help: Primary Option Panel \-\
%Command ===>~ZCMD                                                             +
+
+   The primary option panel is where every session starts. Type the
+   number or letter of an option on the command line and press$Enter+:
+     $0+settings   $1+browse   $2+edit   $3+file list   $4+view
+     $5+edit profiles   $6+foreground   $7+printers   $8+keys   $9+colors
+     $X+leave Qorvin VED
+   From any panel, =n (or #n) jumps to option n, for example =3.
+   An option may be followed by a file name: 2 notes.txt edits notes.txt.
+
%   Commands for every panel
+     $HELP+this help  $SPLIT+two screens  $SWAP+the other screen
+     $RETURN+back here  $RETRIEVE+the last command  $PANELID+panel names
+     $KEYS$COLORS$SCREEN+settings  $END+leave this panel
+
+   Press$F3+to go back to the panel you came from.
)END

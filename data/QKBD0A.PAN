)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
^ TYPE(INPUT) INTENS(LOW) CAPS(OFF) MAXLEN(300)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Function Keys \-\
%Command ===>~ZCMD                                                             +

%Key  Definition                          %Key       Definition
$F1 +^ZPF01                          +    $Shift-F1 +^ZSHIFT_PF01                +
$F2 +^ZPF02                          +    $Shift-F2 +^ZSHIFT_PF02                +
$F3 +^ZPF03                          +    $Shift-F3 +^ZSHIFT_PF03                +
$F4 +^ZPF04                          +    $Shift-F4 +^ZSHIFT_PF04                +
$F5 +^ZPF05                          +    $Shift-F5 +^ZSHIFT_PF05                +
$F6 +^ZPF06                          +    $Shift-F6 +^ZSHIFT_PF06                +
$F7 +^ZPF07                          +    $Shift-F7 +^ZSHIFT_PF07                +
$F8 +^ZPF08                          +    $Shift-F8 +^ZSHIFT_PF08                +
$F9 +^ZPF09                          +    $Shift-F9 +^ZSHIFT_PF09                +
$F10+^ZPF10                          +    $Shift-F10^ZSHIFT_PF10                +
$F11+^ZPF11                          +    $Shift-F11^ZSHIFT_PF11                +
$F12+^ZPF12                          +    $Shift-F12^ZSHIFT_PF12                +

+  A definition is a command (END, SPLIT, FIND ABC ...), DATA 'text' to type
+  text, KEYMACRO keys{ENTER} to play keys back, or PRIMITIVE and an editing
+  action. An empty definition restores the key's default. Long definitions
+  scroll in their field.
)HELP QHKBD0A
)END

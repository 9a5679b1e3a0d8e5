)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
! TYPE(OUTPUT) INTENS(LOW)
)BODY EXPAND(\\)
%\-\ Qorvin VED Primary Option Panel \-\
%Option ===>~ZCMD                                                              +

+   $0+ Settings   Screen, keyboard and session settings    +User   $&ZUSER
+   $1+ Browse     Look at a file without changing it       +Date   !ZDATE
+   $2+ Edit       Create or change a file                  +Time   !ZTIME
+   $3+ Files      File list: find, open, copy and print    +Screen !ZSCREEN
+   $4+ View       Edit a file without saving it            +Rows   !ZSCRROWS
+   $5+ Profiles   Edit profiles                            +Columns!ZSCRCOLS
+   $6+ Foreground Programs that run on files               +Release!ZVERSION
+   $7+ Printers   Printer definitions
+   $8+ Keys       Function key definitions
+   $9+ Colors     Screen colours
+   $X+ Exit       Leave Qorvin VED

+   Type an option, or jump from any panel with =n (for example =2).
+   Commands such as SPLIT, SWAP, HELP, KEYS and RETURN work on every panel.
+   F1 Help   F2 Split   F3 End   F4 Return   F9 Swap   F12 Retrieve
)PROC QPPRIM
)HELP QHPRIM
)END

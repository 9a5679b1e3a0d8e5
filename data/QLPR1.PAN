)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
^ TYPE(INPUT) INTENS(LOW) CAPS(OFF)
! TYPE(OUTPUT) INTENS(HIGH)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Printer Definition !Z       %\-\
%Command ===>_ZCMD                                                             +
+ Description:
^Z                                                                             +
+ Output: LPT1 to LPT3 or PRN for the print spooler, |command, or a file
^Z                                                                             +
+ REXX program that prints instead (NONE: print here) ._Z       +
%Page layout                               %Form feeds (Y N)
+ Lines per page (0: no pages) ._Z    +    + Before the job . . . ._Z+
+ Characters per line (0: any) ._Z    +    + After the job. . . . ._Z+
+ Top margin, lines  . . . . . ._Z    +    + Between pages. . . . ._Z+
+ Bottom margin, lines . . . . ._Z    +    + Substitute for unprintable
+ Left margin, characters  . . ._Z    +      characters (blank: none)^Z+
+ Right margin, characters . . ._Z    +
+ Header ._Z       + lines after it ._Z    + L C R: left, centre, right;
+ Footer ._Z       + lines before it._Z    + N name D date T time P page
+ Setup string (D=data, F=file, or the string itself), then reset string:
^Z                                                                             +
^Z                                                                             +
)INIT QPLPR1
)HELP QHLPR1
)END

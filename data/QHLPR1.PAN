)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Help: Printer Definition \-\
%Command ===>_ZCMD                                                             +
+
+   Output: LPT1, LPT2, LPT3 and PRN hand the job to the print spooler (lp,
+   or lpr); |command pipes it to a command (|lp -d laser, |cat > out.txt);
+   any other name is a file, and each job is added at its end.
+   REXX program: NAME.REX prints instead; it gets a file with the lines,
+   and ISPEXEC LPRTGET gives it these settings (ZLPRFILE names the file).
+
+   Lines per page 0 prints the lines as they are, without pages. A page
+   is: top margin, header, lines after it, the text, lines before the
+   footer, footer, bottom margin. A line longer than the characters per
+   line less both margins is printed in pieces.
+   Header and footer: L, C and R start the left, centre and right part;
+   N is the name of what is printed, D the date, T the time, P the page.
+   Setup and reset strings go before and after the job: D=text sends the
+   text, F=name the contents of a file, anything else goes as it is.
+
+   A value that does not fit is not taken, and the field shows the
+   setting as it stays. Changes are kept when you leave with$F3.+
)END

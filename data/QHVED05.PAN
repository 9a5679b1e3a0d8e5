)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Help: Screen Colors \-\
%Command ===>~ZCMD                                                             +
+
+   Each kind of field has a color for color screens and one for
+   monochrome screens: two hexadecimal digits, the background and then
+   the foreground. 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
+   6 brown, 7 white; 8 to F are the bright forms (8 gray, E yellow, F
+   bright white). 1F is bright white on blue, 0E yellow on black.
+
+   Input fields are where you type; text fields are titles and labels;
+   low, medium and high are the forms the panels choose for each field.
+   The status line is the bottom row of the screen.
+   Use colors N shows the monochrome colors on a color screen too.
+
+   Press$F3+to go back to the panel you came from.
)END

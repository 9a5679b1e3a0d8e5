)ATTR
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Help: Lists \-\
%Command ===>~ZCMD                                                             +
+
+   Type a line command before an entry and press$Enter+:
+     $B+browse $E+edit $V+view $S+select $D+delete $R+rename
+     $I+information $P+print $U+run a foreground definition on the file
+   A folder opens its own list. Each list takes the commands it shows
+   when a wrong one is typed; picking a file for COPY, MOVE or REPLACE
+   takes S. The foreground, printer and profile lists take S, E and D.
+
+   Commands:$SORT+NAME EXT DATE SIZE (up to four, -DATE for newest first;
+   NONE; alone: the default order)$LOCATE+name, date or size by the first
+   sort key$TOP BOTTOM UP DOWN+$B E V+name$SELECT+name$PRINT ALL
+  $CONFIRM ON+or$OFF+(ask before deleting)$END
+
+   A symbolic link shows as name -> target; its size and date are those
+   of what it points to. Names show ? for characters the screen cannot
+   show. Hidden files are listed when the setting says so, or when the
+   pattern begins with a dot.
+
+   Press$F3+to go back.
)END

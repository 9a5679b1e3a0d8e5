)ATTR
_ TYPE(INPUT) INTENS(LOW) CAPS(ON)
~ TYPE(INPUT) INTENS(HIGH) CAPS(OFF)
$ TYPE(TEXT) INTENS(MEDIUM)
)BODY EXPAND(\\)
%\-\ Help: Function Keys \-\
%Command ===>~ZCMD                                                             +
+
+   Each function key runs its definition when you press it:
+     a command, such as END, SPLIT, RETURN, FIND ABC or =2
+     DATA 'text'       types the text at the cursor
+     KEYMACRO keys     plays keys back: text, and {NAME} for a key by its
+                       name, {^M} for Ctrl+M, {HEX0D1C} for a key code
+     PRIMITIVE action  an editing action: TAB, HOME, ENTER, ROLLBACK,
+                       DEL_LOGICAL, ERASE_EOF_LOGICAL and the others
+   An empty definition gives the key its default back. Definitions are
+   kept in your key file for the next session.
+
+   Press$F3+to go back to the panel you came from.
)END

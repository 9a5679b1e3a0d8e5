/* The name panels of COPY, MOVE, CREATE and REPLACE: a name confirms
   (ZCONF Y, the name in ZDSNRET) and ends the panel, so the edit session
   carries the command out; F3 ends it without, which cancels. A pattern
   goes back the same way: the edit session offers the matching files. */
if strip(zcmd) <> '' then exit
name = strip(xferdsn)
if name = '' then do
  'SETMSG MSG(QSM1109)'
  exit
end
zconf = 'Y'
zdsnret = name
'VPUT (ZCONF ZDSNRET)'
zsel = 'END'

/* Rename: Enter (with no command) confirms the new name in ZDSNRET and */
/* ends the panel; F3 ends it with ZCONF still N.                        */
if strip(zcmd) <> '' then exit
zconf = 'Y'
'VPUT (ZCONF)'
zsel = 'END'

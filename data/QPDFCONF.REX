/* Delete confirmation: Enter (with no command) answers yes and ends the */
/* panel; F3 ends it with ZCONF still N. The file list reads ZCONF.      */
if strip(zcmd) <> '' then exit
zconf = 'Y'
'VPUT (ZCONF)'
zsel = 'END'

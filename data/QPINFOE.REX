/* File information: Enter with no command goes back, as F3 does. */
if strip(zcmd) = '' then zsel = 'END'

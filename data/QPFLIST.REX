/* File list panel: the pattern becomes the selection FLIST pattern; an */
/* empty pattern lists the current folder.                               */
if strip(zcmd) <> '' then exit
pattern = strip(flpat)
if pattern = '' then pattern = '*'
zsel = 'FLIST' pattern

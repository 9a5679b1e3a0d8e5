/* File information: the one field shows ZUFInnnn of this logical screen */
/* (nnnn its number, four digits).                                       */
'VGET (ZSCREEN)'
zvars = 'ZUFI'right(zscreen, 4, '0')
'VPUT (ZVARS)'

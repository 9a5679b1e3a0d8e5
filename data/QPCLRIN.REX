/* Colors panel: the colour table ZCLROPTS (a switch word, ten mono and */
/* ten colour attributes as 44 hex digits) is split into one field per  */
/* slot; the placeholders take the names row by row.                     */
'VGET (ZCLROPTS ZCLRDFLT)'
table = zclropts
if length(table) <> 44 | \datatype(table, 'X') then table = zclrdflt
vars = 'ZCOLOR'
do i = 0 to 9
  call value 'CLRC'i, substr(table, 25 + 2 * i, 2)
  call value 'CLRM'i, substr(table, 5 + 2 * i, 2)
  vars = vars 'CLRC'i 'CLRM'i
  'VPUT (CLRC'i 'CLRM'i')'
end
zvars = vars
'VPUT (ZVARS)'

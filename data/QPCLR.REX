/* Colors panel: the slot fields are joined into ZCLROPTS again and     */
/* applied. An empty field takes the default of its slot.               */
if strip(zcmd) <> '' then exit
'VGET (ZCLROPTS ZCLRDFLT ZCOLOR)'
vars = ''
do i = 0 to 9
  vars = vars 'CLRC'i 'CLRM'i
end
'VGET ('vars')'
default = zclrdflt
mono = ''
colour = ''
do i = 0 to 9
  c = strip(value('CLRC'i))
  m = strip(value('CLRM'i))
  if c = '' then c = substr(default, 25 + 2 * i, 2)
  if m = '' then m = substr(default, 5 + 2 * i, 2)
  if length(c) <> 2 | \datatype(c, 'X') | length(m) <> 2 | \datatype(m, 'X') then do
    'SETMSG MSG(QSM1508)'
    exit
  end
  colour = colour || translate(c)
  mono = mono || translate(m)
end
switch = left(zclropts, 4)
if length(switch) <> 4 then switch = '0100'
new = switch || mono || colour
if new <> zclropts then do
  zclropts = new
  'VPUT (ZCLROPTS)'
  'SETCLRS'
end

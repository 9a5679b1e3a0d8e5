/* Primary option panel: the option typed on the command line becomes   */
/* the selection (ZSEL). "=n" and "#n" jump the same way; the settings  */
/* panels are reached as 0.1, 0.5 and 0.A too.                           */
opt = translate(strip(zcmd))
if left(opt, 1) = '=' | left(opt, 1) = '#' then opt = strip(substr(opt, 2))
parse var opt opt rest
select
  when opt = '' then nop
  when opt = '0' | opt = '0.1' then zsel = 'QVED01'
  when opt = '1' then zsel = strip('BROWSE' rest)
  when opt = '2' then zsel = strip('EDIT' rest)
  when opt = '3' | opt = '3.4' then zsel = strip('FLIST' rest)
  when opt = '4' then zsel = strip('VIEW' rest)
  when opt = '5' then zsel = 'QFLPROF'
  when opt = '6' then zsel = 'QFLFGND'
  when opt = '7' then zsel = 'QFLLPRT'
  when opt = '8' | opt = '0.A' then zsel = 'QKBD0A'
  when opt = '9' | opt = '0.5' then zsel = 'QVED05'
  when opt = 'X' then zsel = 'EXIT'
  otherwise
    zmsg01 = opt
    'VPUT (ZMSG01)'
    'SETMSG MSG(QSM1506)'
end
if zsel <> '' then zcmd = ''

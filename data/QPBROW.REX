/* Browse entry panel: the full name, or the folder and file name, becomes
   the selection BROWSE name; a folder alone lists its files. A command
   on the command line is left to the application manager. */
if strip(zcmd) <> '' then exit
name = strip(dsn)
if name = '' then do
  folder = strip(path1)
  file = strip(fname)
  if folder = '' & file = '' then do
    'SETMSG MSG(QSM1507)'
    exit
  end
  select
    when file = '' then name = folder'/*'
    when folder = '' then name = file
    when right(folder, 1) = '/' then name = folder || file
    otherwise name = folder'/'file
  end
end
zsel = 'BROWSE' name

/* Primary option panel: the user's login name for the panel. */
zuser = value('USER', , 'ENVIRONMENT')
if zuser = '' then zuser = value('LOGNAME', , 'ENVIRONMENT')
'VPUT (ZUSER) SHARED'

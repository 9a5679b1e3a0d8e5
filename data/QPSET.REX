/* Settings panel: the one-character settings are placeholders, bound */
/* here in the order they appear on the panel.                          */
zvars = 'ZSCRROWS ZSCRCOLS ZSOUND ZCSRSHAP ZUPCASE ZINSBUSY ZINSFULL ZCMDDLM ZINSPROT',
        'ZINSRSET ZCSRFLD ZFLHIDDN ZDATESEP ZTIMESEP'
'VPUT (ZVARS)'

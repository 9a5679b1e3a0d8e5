/* Printer definition panel: its fields are placeholders for the ZLPR   */
/* variables of the definition being edited, bound here in panel order. */
zvars = 'ZLPRNAME ZLPRDESC ZLPRDEVN ZLPRREXX',
        'ZLPRROWS ZLPRIFFE ZLPRCOLS ZLPRFFFE ZLPRTMGN ZLPRPFFE',
        'ZLPRBMGN ZLPRLMGN ZLPRSUBU ZLPRRMGN',
        'ZLPRHDRO ZLPRHDRS ZLPRFTRO ZLPRFTRS ZLPRSETS ZLPRRESS'
'VPUT (ZVARS)'

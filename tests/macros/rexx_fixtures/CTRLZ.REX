say 'before the end'
 this is (( not REXX

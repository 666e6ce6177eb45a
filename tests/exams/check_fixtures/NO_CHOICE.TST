"No choices",2,0
\Q?\
a

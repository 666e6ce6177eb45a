"Les explorateurs, fran‡ais",3,3
\Qui a fond‚ Qu‚bec en 1608?\
Samuel de Champlain
Jacques Cartier
Ren‚-Robert Cavelier
\Quel fleuve Cartier a-t-il remont‚?\
Le Saint-Laurent
Le Mississippi
L'Ohio
\Le signe ÍÍÍ est:
\un double trait\
boŒte ÉÍ»
ligne ÄÄ
10ø degr‚

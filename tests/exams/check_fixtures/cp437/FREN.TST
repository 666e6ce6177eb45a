"Explorateurs fran‡ais",3,4
\Which Frenchman was the first European to see Lake Huron, in 1615?\
tienne Br–l‚
Jean Nicolet
Ren‚ M‚nard
Andr‚ Thevet
\Who reached the Sault Sainte-Marie and Lake Superior with
\M‚dard Chouart des Groseilliers?\
Pierre-Esprit Radisson
Jean Nicolet
No‰l Chabanel
Gabriel Lalemant
\Which priest went down the Mississippi with Louis Jolliet in 1673?\
PŠre Jacques Marquette
Claude Allouez
Jean de Br‚beuf
Ren‚ Goupil

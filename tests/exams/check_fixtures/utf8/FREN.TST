"Explorateurs français",3,4
\Which Frenchman was the first European to see Lake Huron, in 1615?\
Étienne Brûlé
Jean Nicolet
René Ménard
André Thevet
\Who reached the Sault Sainte-Marie and Lake Superior with
\Médard Chouart des Groseilliers?\
Pierre-Esprit Radisson
Jean Nicolet
Noël Chabanel
Gabriel Lalemant
\Which priest went down the Mississippi with Louis Jolliet in 1673?\
Père Jacques Marquette
Claude Allouez
Jean de Brébeuf
René Goupil

"Explorers, a Golden Quiz",9,4
\Who reached Florida in 1513?\
Ponce de Leon
Hernando de Soto
Panfilo de Narvaez
Francisco de Coronado
\Which river did Jacques Cartier sail up
\in 1535?\ (his second voyage)
St Lawrence
Hudson
Mississippi
Ohio
   \Who founded Quebec in 1608?\
   Samuel de Champlain
Jean Nicolet  
  Robert de La Salle
Louis Jolliet
\Which explorer, sailing for the Dutch
\in 1609, gave his name to a river
\and later to a bay?\
Henry Hudson
John Cabot
Peter Minuit
Martin Frobisher
Lewis and Clark
\Who led the Corps of Discovery?\
Pike and Long
Fremont and Carson
Powell and Dutton
\Who reached the mouth of the Mississippi in 1682?\
La Salle
Marquette
Hennepin
Duluth
\Who sailed for England in 1497?\
John Cabot
Sebastian Cabot
Henry Hudson
Walter Raleigh
\Who crossed the Rockies to the Pacific in 1793?\
Alexander Mackenzie
Simon Fraser
David Thompson
Zebulon Pike
\Who searched for the Seven Cities of Cibola?\
Francisco de Coronado
Estevanico
Juan de Onate
Cabeza de Vaca

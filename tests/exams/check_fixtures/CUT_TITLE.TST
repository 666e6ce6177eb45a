French Explorers, a sample,2,3
\Who sailed up the St Lawrence R to Montreal in 1535?\
Jacques Cartier
Samuel de Champlain
Jean Nicolet
\Which explorer reached the mouth of the
\Mississippi R in 1682?\
Robert C La Salle
Louis Jolliet
Henry de Tonty
